/*
 * Tweens a node's scale, position, rotation, fill and alpha toward targets, a step per frame. An
 * operation stores its target and speed, then its state_ field is set at once or after a delay:
 * move and rotate-by wait in the Wait routine, the other kinds in a timer_ field that Update
 * counts down. Update then steps the kinds whose state is set and changes the state when the
 * target is reached. A later call of the same kind overwrites these fields, and both fades share
 * fadeSpeed, image and text.
 */
#include "Animating.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ViewNode.h"

namespace velmora {

using engine::Vec3;

// The scale, fill and fade tweens end on equality with the target, so the last step returns the
// target itself: from 0.95 toward 1 with a step of 0.1 the result is 1, not 1.05.
float Animating::StepToward(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return target - current >= 0 ? current + maxDelta : current - maxDelta;
}

Vec3 Animating::StepToward(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float sq = d.SqrMagnitude();
    // Squares are compared so that the root is taken only for a partial step; sq == 0 must return
    // here because the step below divides by the length.
    if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
    float len = std::sqrt(sq);
    return {current.x + d.x / len * maxDelta, current.y + d.y / len * maxDelta,
            current.z + d.z / len * maxDelta};
}

float Animating::CurrentScale() const {
    return node()->localScale.x;
}

void Animating::WriteScale(float s) {
    node()->localScale = {s, s, s};
}

Animating& Animating::Stop() {
    state_popup = state_move = state_scaleto = state_fadeout = state_fadeto = state_fillto =
        state_rotateby = 0;
    return *this;
}

Animating& Animating::Popup(float delay, float bScale, float mScale) {
    baseScale = bScale;
    // The peak is never below the resting scale. With bScale 1 and mScale 1.2 the speed becomes
    // 2.8, so 1.2 up takes about 0.43 s and 0.2 down about 0.07 s.
    maxScale = std::max(mScale, bScale);
    // A popup from scale 0 then lasts 0.5 s: maxScale up plus maxScale - bScale down.
    maxSpeed = 2 * (2 * maxScale - bScale);
    if (delay <= 0) {
        // Zeroing the timer drops a delay left by an earlier call, which would otherwise start the
        // popup a second time.
        timer_popup_delay = 0;
        state_popup = 1;
    } else {
        timer_popup_delay = delay;
    }
    return *this;
}

Animating& Animating::ScaleTo(float duration, float scale, float delay) {
    scaleTarget = scale;
    // The speed is fixed from the scale at call time, even when a delay follows. Update drops the
    // sign: from 1 to 0.5 in 0.25 s gives 2, the way back gives -2.
    scaleSpeed = (CurrentScale() - scale) / duration;
    if (delay <= 0) {
        timer_scaleto_delay = 0;
        state_scaleto = 1;
    } else {
        timer_scaleto_delay = delay;
    }
    return *this;
}

Animating& Animating::MoveBy(float duration, Vec3 change, float delay) {
    moveSpeed = change.Magnitude() / duration;
    // The end point comes from the position at the call, so movement during the delay does not
    // shift it.
    moveTarget = node()->localPosition + change;
    StartRoutine(Wait(delay, "move", 1));
    return *this;
}

Animating& Animating::MoveTo(float duration, Vec3 target, float delay) {
    moveSpeed = (node()->localPosition - target).Magnitude() / duration;
    moveTarget = target;
    StartRoutine(Wait(delay, "move", 1));
    return *this;
}

Animating& Animating::FillTo(float duration, float target, float delay) {
    image = node()->GetComponent<engine::ImageView>();
    if (!image) return *this;
    fillTarget = std::clamp(target, 0.0f, 1.0f);
    fillSpeed = (fillTarget - image->fillAmount) / duration;
    if (delay <= 0) {
        timer_fillto_delay = 0;
        state_fillto = 1;
    } else {
        timer_fillto_delay = delay;
    }
    return *this;
}

Animating& Animating::FadeOut(float duration, const std::string& type, float delay) {
    // A type other than "Image" means the text view. State 1 or 2 later tells Update which of the
    // two to fade.
    if (type == "Image") {
        image = node()->GetComponent<engine::ImageView>();
        if (!image) return *this;
        fadeSpeed = image->color.a / duration;
        if (delay <= 0) {
            timer_fadeout_image_delay = 0;
            state_fadeout = 1;
        } else {
            timer_fadeout_image_delay = delay;
        }
    } else {
        text = node()->GetComponent<engine::TextView>();
        if (!text) return *this;
        fadeSpeed = text->color.a / duration;
        if (delay <= 0) {
            timer_fadeout_text_delay = 0;
            state_fadeout = 2;
        } else {
            timer_fadeout_text_delay = delay;
        }
    }
    return *this;
}

Animating& Animating::FadeTo(float duration, float alpha, const std::string& type, float delay) {
    fadeTarget = alpha;
    if (type == "Image") {
        image = node()->GetComponent<engine::ImageView>();
        if (!image) return *this;
        // Signed, unlike the speed in FadeOut, as alpha may rise or fall here; Update passes its
        // absolute value.
        fadeSpeed = (alpha - image->color.a) / duration;
        if (delay <= 0) {
            timer_fadeto_image_delay = 0;
            state_fadeto = 1;
        } else {
            timer_fadeto_image_delay = delay;
        }
    } else {
        text = node()->GetComponent<engine::TextView>();
        if (!text) return *this;
        fadeSpeed = (alpha - text->color.a) / duration;
        if (delay <= 0) {
            timer_fadeto_text_delay = 0;
            state_fadeto = 2;
        } else {
            timer_fadeto_text_delay = delay;
        }
    }
    return *this;
}

Animating& Animating::RotateBy(float duration, float degree, float delay) {
    rotateDuration = duration;
    // Only an amount until Wait resumes and turns it into the absolute end angle.
    targetDegree = degree;
    StartRoutine(Wait(delay, "rotateby", 1));
    return *this;
}

engine::TimedRoutine Animating::Wait(float sec, std::string type, int value) {
    co_await engine::WaitSeconds{sec};
    if (type == "move") {
        node()->SetActive(true);
        state_move = value;
    } else if (type == "rotateby") {
        state_rotateby = value;
        // The start angle is read after the delay, so the turn begins from where the node is by
        // then. At 30 degrees, an amount of 90 becomes an end angle of 120.
        float angle = node()->EulerZ();
        angle_timer = 0;
        baseDegree = angle;
        targetDegree = angle + targetDegree;
    }
}

namespace {
// Counts a delay down by one frame; true on the frame it runs out.
bool RunsOut(float& timer, float dt) {
    if (timer <= 0) return false;
    timer -= dt;
    if (timer > 0) return false;
    timer = 0;
    return true;
}
}  // namespace

void Animating::Update(float dt) {
    // Delays come first, so a tween whose delay runs out now also takes its first step in this
    // frame.
    if (RunsOut(timer_popup_delay, dt)) state_popup = 1;
    if (RunsOut(timer_scaleto_delay, dt)) {
        state_scaleto = 1;
        // Popup and scale-to both write the scale; a popup still running would pull against the
        // new target.
        state_popup = 0;
    }
    if (RunsOut(timer_fillto_delay, dt)) state_fillto = 1;
    if (RunsOut(timer_fadeout_image_delay, dt)) state_fadeout = 1;
    if (RunsOut(timer_fadeout_text_delay, dt)) state_fadeout = 2;
    if (RunsOut(timer_fadeto_image_delay, dt)) state_fadeto = 1;
    if (RunsOut(timer_fadeto_text_delay, dt)) state_fadeto = 2;

    if (state_popup > 0) {
        WriteScale(StepToward(CurrentScale(), maxScale, maxSpeed * dt));
        // -1 is the way back to baseScale; it begins on the next frame, because the two branches
        // exclude each other.
        if (CurrentScale() >= maxScale) state_popup = -1;
    } else if (state_popup < 0) {
        WriteScale(StepToward(CurrentScale(), baseScale, maxSpeed * dt));
        if (CurrentScale() <= baseScale) state_popup = 0;
    }

    if (state_move > 0) {
        node()->localPosition = StepToward(node()->localPosition, moveTarget, moveSpeed * dt);
        if ((node()->localPosition - moveTarget).SqrMagnitude() < 9.9999994e-11f) state_move = 0;
    }

    if (state_scaleto > 0) {
        WriteScale(StepToward(CurrentScale(), scaleTarget, std::fabs(scaleSpeed) * dt));
        if (CurrentScale() == scaleTarget) state_scaleto = 0;
    }

    if (state_fillto > 0) {
        if (!image) {
            state_fillto = 0;
        } else {
            image->fillAmount =
                StepToward(image->fillAmount, fillTarget, std::fabs(fillSpeed) * dt);
            if (image->fillAmount == fillTarget) state_fillto = 0;
        }
    }

    // Fade-out and fade-to share one shape; only the view, target and speed differ.
    auto fade = [dt](int& state, engine::ImageView* img, engine::TextView* txt, float target,
                     float speed) {
        engine::Component* view = state == 1 ? static_cast<engine::Component*>(img) : txt;
        if (!view) {
            state = 0;
            return;
        }
        view->enabled = true;
        engine::Color& color = state == 1 ? img->color : txt->color;
        color.a = StepToward(color.a, target, speed * dt);
        if (color.a == target) state = 0;
    };
    if (state_fadeout == 1 || state_fadeout == 2) fade(state_fadeout, image, text, 0, fadeSpeed);
    if (state_fadeto == 1 || state_fadeto == 2)
        fade(state_fadeto, image, text, fadeTarget, std::fabs(fadeSpeed));

    if (state_rotateby > 0) {
        angle_timer += dt;
        // Rotation follows elapsed time, and the clamp keeps a long last frame from turning past
        // the end. From 30 to 120 degrees over 2 s, 0.5 s gives t = 0.25 and 52.5 degrees.
        float t = std::clamp(angle_timer / rotateDuration, 0.0f, 1.0f);
        node()->rotationZ = baseDegree + (targetDegree - baseDegree) * t;
        if (angle_timer >= rotateDuration) {
            state_rotateby = -1;
            angle_timer = 0;
        }
    }
}

double Animating::NextUpdateIn() const {
    for (int state : {state_popup, state_move, state_scaleto, state_fadeout, state_fadeto,
                      state_fillto, state_rotateby})
        if (state != 0) return 0;
    // Just the timer_ delays count here, since Wait times move and rotate-by itself: pending
    // delays of 0.5 and 0.2 give 0.2, none gives kIdle.
    double due = kIdle;
    for (float delay :
         {timer_popup_delay, timer_scaleto_delay, timer_fillto_delay, timer_fadeout_image_delay,
          timer_fadeout_text_delay, timer_fadeto_image_delay, timer_fadeto_text_delay})
        if (delay > 0) due = std::min(due, double(delay));
    return due;
}

}  // namespace velmora
