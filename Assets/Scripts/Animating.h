// A small tween component: seven independent kinds (popup, scale-to, move, fill-to, fade-out,
// fade-to, rotate-by) that may run at once on the node it is attached to. Each operation sets up
// its kind at call time and returns the component, so calls chain. It never removes itself.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Math.h"
#include "platform/engine/TextView.h"
#include "platform/engine/TimedRoutine.h"

namespace velmora {

class Animating : public engine::Component {
  public:
    float maxSpeed = 5;
    float maxScale = 1.2f;
    float baseScale = 1;
    float moveSpeed = 100;
    engine::Vec3 moveTarget{0, 0, 0};
    float scaleSpeed = 1;
    float scaleTarget = 0;
    float fadeSpeed = 1;
    float fadeTarget = 0;
    float fillSpeed = 1;
    float fillTarget = 0;
    float rotateDuration = 1;
    float baseDegree = 0;
    float targetDegree = 360;
    int state_popup = 0;
    int state_move = 0;
    int state_scaleto = 0;
    int state_fadeout = 0;
    int state_fadeto = 0;
    int state_fillto = 0;
    int state_rotateby = 0;
    float angle_timer = 0;
    // Components of this same node: they live exactly as long as this component.
    engine::ImageView* image = nullptr;
    engine::TextView* text = nullptr;
    float timer_popup_delay = 0;
    float timer_scaleto_delay = 0;
    float timer_fillto_delay = 0;
    float timer_fadeout_image_delay = 0;
    float timer_fadeout_text_delay = 0;
    float timer_fadeto_image_delay = 0;
    float timer_fadeto_text_delay = 0;

    // Pending delays and Wait routines survive a Stop on purpose.
    Animating& Stop();
    Animating& Popup(float delay, float bScale, float mScale);
    Animating& ScaleTo(float duration, float scale, float delay);
    Animating& MoveBy(float duration, engine::Vec3 change, float delay);
    Animating& MoveTo(float duration, engine::Vec3 target, float delay);
    Animating& FillTo(float duration, float target, float delay);
    Animating& FadeOut(float duration, const std::string& type, float delay);
    Animating& FadeTo(float duration, float alpha, const std::string& type, float delay);
    Animating& RotateBy(float duration, float degree, float delay);

    void Update(float dt) override;
    // Every frame while a tween runs; the first delay to run out while one waits.
    double NextUpdateIn() const override;

    // Lands exactly on the target once it is within one step.
    static float StepToward(float current, float target, float maxDelta);
    static engine::Vec3 StepToward(engine::Vec3 current, engine::Vec3 target, float maxDelta);

  private:
    engine::TimedRoutine Wait(float sec, std::string type, int value);
    float CurrentScale() const;
    void WriteScale(float s);
};

}  // namespace velmora
