/*
 * Turns pointer events into a pressed state and handler calls, and shows that state on the node's
 * image. Changes to interactable_ or pressed_ are followed by ApplyState, which redraws the look
 * from both.
 */
#include "ButtonView.h"

#include "ViewNode.h"

namespace engine {

void ButtonView::Awake() {
    targetGraphic = node()->GetComponent<ImageView>();
}

void ButtonView::OnDestroy() {
    onClick_.clear();
}

void ButtonView::SetInteractable(bool on) {
    interactable_ = on;
    // A button disabled while held must not look pressed when it is enabled again.
    if (!on) pressed_ = false;
    ApplyState();
}

void ButtonView::Click() {
    if (!interactable_ || !enabled || !node()->ActiveInHierarchy()) return;
    // A handler may destroy this button (a dialog closing itself): run copies.
    auto handlers = onClick_;
    for (auto& h : handlers)
        if (h) h();
}

void ButtonView::OnPointerDown() {
    if (!interactable_) return;
    pressed_ = true;
    ApplyState();
}

void ButtonView::OnPointerUp() {
    pressed_ = false;
    ApplyState();
}

void ButtonView::ApplyState() {
    if (!targetGraphic) return;
    // Both looks are reset first, so nothing stays behind when the state or the transition
    // changes. Disabled wins over pressed.
    targetGraphic->overrideSprite = nullptr;
    targetGraphic->tint = Color::White();
    if (transition == Transition::SpriteSwap) {
        if (!interactable_)
            targetGraphic->overrideSprite = spriteState.disabledSprite;
        else if (pressed_)
            targetGraphic->overrideSprite = spriteState.pressedSprite;
    } else {
        if (!interactable_)
            targetGraphic->tint = kDisabledTint;
        else if (pressed_)
            targetGraphic->tint = kPressedTint;
    }
}

}  // namespace engine
