// The paytable popup that tapping the marquee opens: the pays read from the machine's own table
// with the return and hit rate computed from it, and a page with the last spins. On a screen wider
// than the machine the cabinet's wings carry the same two pages for good: the paytable glass on
// the left, whose winning row lights with each win, and the last spins on the right.
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

class PopupHost;

class PaytableView {
  public:
    explicit PaytableView(PopupHost& game) : game_(game) {}

    // Over everything, on its pays page or its last-spins page; a second opening replaces the
    // first.
    void ShowPaytable(bool history = false);
    engine::ViewNode* View() const { return view_.Get(); }

    // The two wing pages on `machine` (centred at `machineCentre` on the canvas, `width` wide),
    // when the wings beside it are wide enough to read them; otherwise nothing.
    void BuildWings(engine::ViewNode* machine, engine::Vec2 machineCentre, float width);
    // After the banner's height changes: the wings shrunk or moved to stay clear of it.
    void FitWings();
    // After a spin is recorded: the last spins anew, and the row that paid the last spin lit.
    void RefreshWings();
    engine::ViewNode* PaytableWing() const { return payWing_.Get(); }
    engine::ViewNode* SpinsWing() const { return spinsWing_.Get(); }

  private:
    // The wings' scale in the room beside the machine, and their centre's height (y) on the canvas.
    float WingFit(float& y) const;

    PopupHost& game_;
    engine::Vec2 machineCentre_;
    float width_ = 0;
    engine::NodeRef view_;
    engine::NodeRef payWing_, spinsWing_;
    std::vector<engine::NodeRef> rowLights_;  // one per paytable row, in the table's order
};

}  // namespace velmora
