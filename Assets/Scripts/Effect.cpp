#include "Effect.h"

#include <algorithm>
#include <cmath>

#include "ElementFactory.h"

namespace velmora {

void Effect::RunEffect(const std::string& file) {
    auto overlay =
        ElementFactory::CreateImage("", file, {0, 0}, Color{1, 1, 1, 1}, engine::ImageType::Simple);
    cover = overlay->GetComponent<engine::ImageView>();
    coverNode_ = node()->AddChild(std::move(overlay));
    timer = 0;
    isRunningEffect = true;
}

void Effect::StopEffect() {
    // Every child goes, so no overlay of an earlier glow stays drawn. Destroying in place keeps
    // the memory alive until the frame's end if the loop is walking the tree right now.
    ViewNode* self = node();
    for (size_t i = self->ChildCount(); i-- > 0;)
        self->Child(i)->DestroyImmediate();
    cover = nullptr;
    coverNode_ = {};
    timer = 0;
    isRunningEffect = false;
}

void Effect::Update(float dt) {
    if (!isRunningEffect) return;
    if (timer > duration * times) {
        StopEffect();
        return;
    }
    timer += dt;
    if (!coverNode_) cover = nullptr;
    if (cover) {
        float half = duration / 2;
        float a = steady ? 0.6f : std::clamp(half - std::fabs(timer - half), 0.1f, 1.0f);
        cover->color = {1, 1, 1, a};
    }
}

double Effect::NextUpdateIn() const {
    return isRunningEffect ? 0 : kIdle;
}

}  // namespace velmora
