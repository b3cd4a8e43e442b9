#include "Assets/Scripts/Item.h"

#include <cmath>
#include <string>

#include "Assets/Scripts/ElementFactory.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

float Item::TriangleWave(float t) {
    return 1.0f - std::fabs(std::fmod(t, 2.0f) - 1.0f);
}

void Item::RunEffect() {
    if (_type == 0) return;
    // A second flash without a stop in between must not stack a second overlay.
    RemoveCover();
    auto effect =
        ElementFactory::CreateImage("Effect", "Images/item_" + std::to_string(_type) + "_on",
                                    {0, 0}, Color{1, 1, 1, 0}, engine::ImageType::Simple);
    _cover = effect->GetComponent<engine::ImageView>();
    node()->InsertChild(0, std::move(effect));
    timerEffect = 0;
    isRunningEffect = true;
    isStopRequested = false;
}

void Item::StopEffect() {
    if (_type == 0 || !isRunningEffect) return;
    if (!isStopRequested) {
        isStopRequested = true;
        return;
    }
    RemoveCover();
    node()->localScale = {1, 1, 1};
    timerEffect = 0;
    isRunningEffect = false;
}

void Item::Update(float dt) {
    if (_type == 0 || !isRunningEffect) return;
    if (isStopRequested && timerEffect > MIN_FLASH_TIME) {
        StopEffect();
        return;
    }
    timerEffect += dt;
    // Reduced motion: the glow holds steady and the cell keeps its size, for the same time.
    float p = steady ? STEADY_GLOW : TriangleWave(timerEffect / PULSE_TIME);
    if (steady) {
        node()->localScale = {1, 1, 1};
        if (_cover) _cover->color.a = p;
        return;
    }
    float scale = 1 + SWELL * p;
    node()->localScale = {scale, scale, 1};
    if (_cover) _cover->color.a = p;
}

void Item::RemoveCover() {
    if (!_cover) return;
    // Immediate, so the cell never shows two overlays; the engine keeps memory until the frame
    // ends.
    _cover->node()->DestroyImmediate();
    _cover = nullptr;
}

double Item::NextUpdateIn() const {
    return _type == 0 || !isRunningEffect ? kIdle : 0;
}

}  // namespace velmora
