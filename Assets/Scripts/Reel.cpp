#include "Assets/Scripts/Reel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Assets/Scripts/Animating.h"
#include "Assets/Scripts/ElementFactory.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

void Reel::InitReel(int i, const machine::Strip& reel, int shift) {
    _index = i;
    items.clear();
    const int n = static_cast<int>(reel.size());
    items.reserve(reel.size());
    for (int k = 0; k < n; ++k) {
        int p = ((shift - 1 + k) % n + n) % n;
        std::string name = node()->Name() + "_" + std::to_string(p);
        auto cell = reel[p] > 0 ? ElementFactory::CreateImage(
                                      name, "Images/item_" + std::to_string(reel[p]), {0, 0},
                                      engine::ImageType::Simple)
                                : ViewNode::Make(name);
        cell->localPosition = {0, (k - 1) * ITEM_HEIGHT, 0};
        auto* item = cell->AddComponent<Item>();
        item->SetIndex(p);
        item->SetType(reel[p]);
        node()->AddChild(std::move(cell));
        items.push_back(item);
    }
}

void Reel::SpinReel(float delay) {
    stop_at = -1;
    slammed = false;
    StartRoutine(StartReel(delay));
}

void Reel::StopReel(float delay, int index) {
    StartRoutine(BreakReel(delay, index));
}

void Reel::RunEffect() {
    if (isSpinning || items.size() < 2) return;
    items[1]->RunEffect();
}

void Reel::StopEffect() {
    if (items.size() < 2) return;
    items[1]->StopEffect();
}

engine::TimedRoutine Reel::StartReel(float delay) {
    co_await engine::WaitSeconds{delay, &slammed};
    StopEffect();
    isSpinning = true;
    speed = START_SPEED;
}

engine::TimedRoutine Reel::BreakReel(float delay, int index) {
    co_await engine::WaitSeconds{delay, &slammed};
    stop_at = index;
    const int n = static_cast<int>(items.size());
    int gap = (index - items[1]->Index() + n) % n;
    if (gap == 0 && leftReel && leftReel->isSpinning) {
        extraTurn_ = true;
        gap = n;
    }
    if (onBroke) onBroke(gap, _index);
}

void Reel::Update(float dt) {
    if (!isSpinning || items.size() < 2) return;
    const int n = static_cast<int>(items.size());
    int remaining = stop_at < 0 ? n : (stop_at - items[1]->Index() + n) % n;
    if (remaining == 0 && extraTurn_) remaining = n;
    if (remaining != n) extraTurn_ = false;
    if (slammed && stop_at >= 0) {
        if (remaining > 2) SkipCells(remaining - 2), remaining = 2;
        speed = std::max(speed, FULL_SPEED);
    }
    if (remaining == 0) {
        Rest();
        return;
    }
    if (remaining == 1 && leftReel && leftReel->isSpinning) {
        // Held short of the stop: the cells creep but never reach the end of the last cell.
        held_ = true;
        float y = items[1]->node()->localPosition.y;  // falls from 0 to -90 over this cell
        float ease = (y + ITEM_HEIGHT) * (1 - std::exp(-HOLD_EASE * dt));
        MoveCells(std::clamp(std::min(speed * dt, ease), 0.f, y + ITEM_HEIGHT - 0.5f));
        return;
    }
    if (held_) {
        // The neighbour rests: the last cell is finished at once, the rest comes next frame.
        held_ = false;
        MoveCells(ITEM_HEIGHT);
        return;
    }
    float target = remaining <= 2 ? ARRIVAL_SPEED : FULL_SPEED;
    speed = Animating::StepToward(speed, target, ACCELERATION * dt);
    MoveCells(speed * dt);
}

void Reel::MoveCells(float s) {
    const int n = static_cast<int>(items.size());
    for (int k = 0; k < n; ++k) {
        float& y = items[k]->node()->localPosition.y;
        float target = (k - 2) * ITEM_HEIGHT;
        float d = target - y;
        if (d == 0) continue;
        // Never past the target, so the strip advances at most one cell a frame; a negative
        // step moves away from it, which makes the start's short rise.
        if (std::fabs(d) <= s)
            y = target;
        else
            y += d > 0 ? s : -s;
    }
    if (items[0]->node()->localPosition.y <= -2 * ITEM_HEIGHT) {
        // Rotating in place keeps the per-frame step free of allocations.
        std::rotate(items.begin(), items.begin() + 1, items.end());
        items[n - 1]->node()->localPosition.y = items[n - 2]->node()->localPosition.y + ITEM_HEIGHT;
    }
}

void Reel::SkipCells(int count) {
    // The cells stay where they are on screen and take the symbols `count` places further on; the
    // cells keep their 90-unit spacing, so the lowest one's height places them all.
    float base = items[0]->node()->localPosition.y;
    std::rotate(items.begin(), items.begin() + count % int(items.size()), items.end());
    for (size_t k = 0; k < items.size(); ++k)
        items[k]->node()->localPosition.y = base + float(k) * ITEM_HEIGHT;
    extraTurn_ = false;
}

void Reel::Rest() {
    for (size_t k = 0; k < items.size(); ++k)
        items[k]->node()->localPosition.y = (static_cast<float>(k) - 1) * ITEM_HEIGHT;
    isSpinning = false;
    held_ = false;
    extraTurn_ = false;
    stop_at = -1;
    if (onStopped) onStopped(_index);
}

double Reel::NextUpdateIn() const {
    return isSpinning && items.size() >= 2 ? 0 : kIdle;
}

}  // namespace velmora
