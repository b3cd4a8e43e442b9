#include "Assets/Scripts/Celebration.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Resources.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

using engine::Vec2;
using engine::ViewNode;

float Celebration::Duration(WinTier t, bool reducedMotion) {
    float s = t == WinTier::Jackpot ? 5.0f
              : t == WinTier::Big   ? 3.0f
              : t == WinTier::Nice  ? 1.6f
                                    : 0;
    return reducedMotion ? s / 2 : s;
}

int Celebration::Coins(WinTier t, bool reducedMotion) {
    if (reducedMotion) return 0;
    return t == WinTier::Jackpot ? 48 : t == WinTier::Big ? 24 : 0;
}

namespace {
engine::ImageView* Piece(ViewNode* parent, const char* name, const char* sprite, Vec2 at) {
    auto n = ViewNode::Make(name);
    n->localPosition = {at.x, at.y, 0};
    auto* image = n->AddComponent<engine::ImageView>();
    image->sprite = engine::Resources::LoadSprite(sprite);
    image->SetNativeSize();
    image->raycastTarget = false;  // the machine stays playable under it
    parent->AddChild(std::move(n));
    return image;
}

// A fixed scatter, so that no celebration draws from the game's random generator: the spins
// after it draw the same outcomes whether it ran or not.
float Scatter(int i, int salt) {
    unsigned h = unsigned(i) * 2654435761u ^ unsigned(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h % 10000) / 10000.f;
}
}  // namespace

void Celebration::Run(WinTier t, Vec2 centre, Vec2 size, Vec2 winSize, bool reducedMotion) {
    tier = t;
    reduced = reducedMotion;
    duration = Duration(t, reducedMotion);
    win_ = winSize;
    timer = 0;
    if (t < WinTier::Nice) return;
    // The lamps go round the sign's edge, clockwise from its top left corner.
    const float perimeter = 2 * (size.x + size.y);
    for (int i = 0; i < LAMPS; ++i) {
        float d = perimeter * float(i) / LAMPS;
        Vec2 at;
        if (d < size.x)
            at = {-size.x / 2 + d, size.y / 2};
        else if ((d -= size.x) < size.y)
            at = {size.x / 2, size.y / 2 - d};
        else if ((d -= size.y) < size.x)
            at = {size.x / 2 - d, -size.y / 2};
        else
            at = {-size.x / 2, -size.y / 2 + (d - size.x)};
        lamps.push_back(
            Piece(node(), "Lamp", "Images/fx_lamp", {centre.x + at.x, centre.y + at.y}));
        lamps.back()->node()->localScale = {1.8f, 1.8f, 1};  // over the sign's own lamps
    }
    int n = Coins(t, reducedMotion);
    for (int i = 0; i < n; ++i) {
        Fall f{(Scatter(i, 1) - 0.5f) * winSize.x,
               winSize.y / 2 + 40 + Scatter(i, 2) * winSize.y * 0.6f, 420 + Scatter(i, 3) * 380,
               (Scatter(i, 4) - 0.5f) * 720};
        falls_.push_back(f);
        coins.push_back(Piece(node(), "Coin", "Images/fx_coin", {f.x, f.y}));
    }
    Update(0);
}

void Celebration::Update(float dt) {
    if (tier == WinTier::None) return;
    timer += dt;
    if (timer > duration) {
        node()->Destroy();
        tier = WinTier::None;
        return;
    }
    int step = int(timer / CHASE_STEP);
    for (size_t i = 0; i < lamps.size(); ++i) {
        // Every fourth lamp lit, the lit ones moving on; the jackpot lights every other one.
        int every = tier == WinTier::Jackpot ? 2 : 4;
        bool lit = reduced || (int(i) + step) % every == 0;
        float fade = std::min(1.f, (duration - timer) / 0.3f);
        lamps[i]->color.a = (lit ? 1.f : 0.15f) * fade;
    }
    for (size_t i = 0; i < coins.size(); ++i) {
        Fall& f = falls_[i];
        f.y -= f.speed * dt;
        if (f.y < -win_.y / 2 - 40 && timer < duration - 1.2f) f.y += win_.y + 80;  // round again
        ViewNode* c = coins[i]->node();
        c->localPosition = {f.x, f.y, 0};
        c->rotationZ += f.spin * dt;
    }
}

}  // namespace velmora
