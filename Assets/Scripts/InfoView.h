// The info view: the settings button's popup with the game-services screens, the review and
// more-games links, the version, the privacy options when they apply and the notification settings.
#pragma once

#include "platform/engine/ViewNode.h"

namespace velmora {

class PopupHost;

class InfoView {
  public:
    explicit InfoView(PopupHost& game) : game_(game) {}

    void ShowInfo();
    bool IsInfoView() const { return isInfoView; }

  private:
    // A list of the languages over the info view; picking one rebuilds the view in it.
    void ShowLanguagePicker(engine::NodeRef view);

    PopupHost& game_;
    bool isInfoView = false;
};

}  // namespace velmora
