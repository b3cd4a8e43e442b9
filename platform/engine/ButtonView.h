// Makes its node clickable. The press feedback is a sprite swap when the button has one, a tint of
// its target graphic otherwise.
#pragma once

#include <functional>
#include <vector>

#include "Component.h"
#include "ImageView.h"

namespace engine {

class ButtonView : public Component {
  public:
    enum class Transition { ColorTint, SpriteSwap };
    struct SpriteState {
        SpritePtr pressedSprite;
        SpritePtr disabledSprite;
    };

    ImageView* targetGraphic = nullptr;  // an ImageView of the same node
    Transition transition = Transition::ColorTint;
    SpriteState spriteState;

    void AddListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
    size_t ListenerCount() const { return onClick_.size(); }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool IsPressed() const { return pressed_; }
    // A click as the pointer makes it: nothing while not interactable.
    void Click();

    void Awake() override;
    void OnDestroy() override;
    bool TakesPointer() const override { return true; }
    bool TakesClick() const override { return true; }
    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerClick() override { Click(); }

    static constexpr Color kPressedTint{200 / 255.f, 200 / 255.f, 200 / 255.f, 1};
    static constexpr Color kDisabledTint{200 / 255.f, 200 / 255.f, 200 / 255.f, 0.5f};

  private:
    void ApplyState();
    std::vector<std::function<void()>> onClick_;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
