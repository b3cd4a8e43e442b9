// The info view: the settings button's popup with the game-services screens, the review and
// more-games links, the version, the privacy options when they apply and the notification settings.
#pragma once

namespace velmora {

class Game;

class InfoView {
  public:
    explicit InfoView(Game& game) : game_(game) {}

    void ShowInfo();
    bool IsInfoView() const { return isInfoView; }

  private:
    Game& game_;
    bool isInfoView = false;
};

}  // namespace velmora
