/*
 * Pulses the alpha of an image laid over the node. StartBlink replaces any earlier overlay and
 * does nothing while a blink is on; Update then writes the alpha each frame until a pause, which
 * hides the image but keeps the blink started.
 */
#include "Blink.h"

#include <cmath>

#include "ElementFactory.h"
#include "platform/engine/FrameLoop.h"

namespace velmora {

engine::ImageView* Blink::Cover() {
    if (!coverNode_) cover = nullptr;
    return cover;
}

void Blink::StartBlink(const std::string& sprite) {
    if (isBlinking) return;
    if (ViewNode* old = coverNode_.Get()) old->DestroyImmediate();
    auto overlay = ElementFactory::CreateImage("", sprite, {0, 0}, Color{1, 1, 1, 0},
                                               engine::ImageType::Simple);
    cover = overlay->GetComponent<engine::ImageView>();
    coverNode_ = node()->AddChild(std::move(overlay));
    isBlinking = true;
}

void Blink::PauseBlink() {
    if (isPaused || !isBlinking) return;
    if (auto* c = Cover()) c->color.a = 0;
    isPaused = true;
}

void Blink::ResumeBlink() {
    isPaused = false;
}

void Blink::Update(float /*dt*/) {
    if (isPaused || !isBlinking) return;
    // The triangle wave of the clock, not of the start: every blink pulses in step.
    double x = 2 * engine::FrameTime(node()).time;
    // One pulse lasts a second: time 0 gives alpha 0, 0.25 gives 0.5, 0.5 gives 1, and 1 is back
    // at 0.
    if (auto* c = Cover()) c->color.a = steady ? 0.5f : float(1 - std::fabs(std::fmod(x, 2.0) - 1));
}

void Blink::OnPointerDown() {
    PauseBlink();
}

void Blink::OnPointerUp() {
    isPaused = false;
}

double Blink::NextUpdateIn() const {
    return isPaused || !isBlinking ? kIdle : 0;
}

}  // namespace velmora
