// The paytable popup that tapping the marquee opens: the pays read from the machine's own table
// with the return and hit rate computed from it, and a page with the last spins.
#pragma once

#include "platform/engine/ViewNode.h"

namespace velmora {

class Game;

class PaytableView {
  public:
    explicit PaytableView(Game& game) : game_(game) {}

    // Over everything, on its pays page or its last-spins page; a second opening replaces the
    // first.
    void ShowPaytable(bool history = false);
    engine::ViewNode* View() const { return view_.Get(); }

  private:
    Game& game_;
    engine::NodeRef view_;
};

}  // namespace velmora
