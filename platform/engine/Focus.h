// Keyboard and controller focus over every button a tap could reach: a dialog's backdrop or a
// full-screen overlay hides what lies beneath it from the focus just as from a touch, so the
// frontmost modal is the scope without any view saying so. Tab goes in reading order (rows from
// the top, each left to right), the arrows to the nearest button in their direction.
//
// The ring stays hidden until the first key press and hides again on a pointer press, so mouse
// players see nothing. A button that gets covered (a dialog opens over it) is remembered and takes
// the focus back once it can be reached again (the dialog closed).
#pragma once

#include <optional>
#include <vector>

#include "Math.h"
#include "ViewNode.h"

namespace engine {

class FrameLoop;

class Focus {
  public:
    explicit Focus(FrameLoop& loop) : loop_(loop) {}

    enum class Move { Next, Previous, Up, Down, Left, Right };

    // Where the focus starts and goes when nothing remembered can be reached (SPIN).
    void SetHome(ViewNode* node) { home_ = node; }
    ViewNode* Home() const { return home_.Get(); }

    // Shows the ring; a move that finds the ring hidden only shows it, so the player sees where
    // the focus is before it goes anywhere.
    void Navigate(Move move);
    // Enter, Space, a pad's A: taps the focused button. With the ring hidden this keeps the old
    // shortcut: it taps home when home can be reached (and shows the ring there), and otherwise
    // only shows the ring, so an unseen button is never pressed.
    void Press();
    // A pointer press (the platform's, a script's tap): the ring hides, the focus stays.
    void Hide() { shown_ = false; }
    bool Shown() const { return shown_; }

    // The focused node, whether or not the ring shows.
    ViewNode* Focused() const { return focused_.Get(); }
    // Follows the screen after the frame changed it; the frame loop calls it at the end of each
    // step while the ring shows.
    void Refresh();

    // The buttons that can take the focus now, in reading order.
    std::vector<ViewNode*> Order() const;
    // The focused button's rectangle in layout units (axis-aligned, centre and half size) while
    // the ring shows.
    struct Box {
        Vec2 centre, half;
    };
    std::optional<Box> Ring() const;
    static Box BoxOf(const ViewNode& n);

  private:
    bool Reachable(ViewNode* n) const;
    bool Takes(ViewNode* n) const;  // an interactable, reachable control
    void Collect(ViewNode* n, std::vector<ViewNode*>& out) const;
    ViewNode* Toward(ViewNode* from, Move move, const std::vector<ViewNode*>& all) const;

    FrameLoop& loop_;
    NodeRef focused_, home_;
    std::vector<NodeRef> covered_;  // oldest first
    static constexpr size_t kMaxCovered = 16;
    bool shown_ = false;
};

}  // namespace engine
