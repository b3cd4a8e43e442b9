// One 1080x1920 frame with the software renderer: about 150 sprites, nine-slices and texts, some
// of them moving every frame, as the slot screen has while the reels spin.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/engine/ImageView.h"
#include "platform/engine/Outline.h"
#include "platform/engine/RectClip.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextView.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

using engine::ImageType;
using engine::ViewNode;

// Paints a w x h RGBA picture with a four-pixel rim of full red and green around the given colour.
// The border is set the same on all four sides and matters to sliced images alone.
engine::SpritePtr Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, float border = 0) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            bool rim = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            // Alpha drops to 200 wherever x + y divides by 7, so opaque and translucent pixels
            // mix: (3, 4) gets 200, (3, 5) gets 255.
            p[0] = rim ? 255 : r, p[1] = rim ? 255 : g, p[2] = b, p[3] = (x + y) % 7 ? 255 : 200;
        }
    auto s = std::make_shared<engine::Sprite>(*engine::Sprite::FromPixels(w, h, std::move(rgba)));
    for (float& v : s->border)
        v = border;
    return s;
}

ViewNode* Node(ViewNode* parent, engine::Vec2 at, engine::Vec2 size) {
    ViewNode* n = parent->AddChild(ViewNode::Make());
    n->localPosition = {at.x, at.y, 0};
    n->size = size;
    return n;
}

// The pointers in moving and counter lead into the tree that loop holds; they stay good because no
// node is removed after construction.
struct Scene {
    engine::FrameLoop loop;
    std::vector<ViewNode*> moving;
    engine::TextView* counter = nullptr;

    explicit Scene(bool realArt) {
        ViewNode* root = loop.AddRoot(ViewNode::Make("_canvas"));
        engine::SpritePtr bg = realArt ? engine::Resources::LoadSprite("Images/bg") : nullptr;
        auto* back = Node(root, {0, 0}, {640, 1138})->AddComponent<engine::ImageView>();
        // Without the background image a plain sprite takes its place, so the full-screen layer is
        // still there to draw.
        back->sprite = bg ? bg : Solid(320, 568, 20, 30, 60);
        auto item = Solid(150, 80, 200, 80, 40);
        // The 12-pixel border encloses the 4-pixel rim, so slicing to 90 x 70 leaves the rim
        // unstretched.
        auto panel = Solid(48, 48, 60, 60, 90, 12);
        auto font = engine::Resources::LoadFont("Fonts/Asap-Bold");
        // Three reels of 30 symbols each, clipped, scrolling.
        for (int r = 0; r < 3; ++r) {
            ViewNode* reel = Node(root, {-180.f + r * 180, 100}, {170, 420});
            reel->AddComponent<engine::RectClip>();
            // Rows are 85 apart and the reel is 420 high, so about six symbols are in view and the
            // rest fall outside the clip.
            for (int i = 0; i < 30; ++i) {
                ViewNode* sym = Node(reel, {0, -600.f + i * 85}, {150, 80});
                sym->AddComponent<engine::ImageView>()->sprite = item;
                // Pushed reel by reel, 30 at a time; Advance relies on this to get a symbol's row
                // from i % 30.
                moving.push_back(sym);
            }
        }
        // Panels and buttons with labels.
        for (int i = 0; i < 30; ++i) {
            // Six columns by five rows: i = 7 is column 1, row 1, at (-150, -380).
            ViewNode* box = Node(root, {-250.f + (i % 6) * 100, -300.f - (i / 6) * 80}, {90, 70});
            auto* iv = box->AddComponent<engine::ImageView>();
            iv->sprite = panel;
            iv->type = ImageType::Sliced;
            auto* tv = Node(box, {0, 0}, {90, 70})->AddComponent<engine::TextView>();
            tv->font = font;
            tv->text = "BET " + std::to_string(i);
            tv->fontSize = 22;
            tv->alignment = engine::TextAnchor::MiddleCenter;
            tv->color = {1, 1, 1, 1};
        }
        ViewNode* label = Node(root, {0, 450}, {600, 100});
        counter = label->AddComponent<engine::TextView>();
        counter->font = font;
        counter->fontSize = 60;
        counter->alignment = engine::TextAnchor::MiddleRight;
        counter->color = {1, 0.9f, 0.3f, 1};
        label->AddComponent<engine::Outline>()->effectColor = {0, 0, 0, 1};
        counter->text = "0";
    }

    void Advance(long frame, bool countUp) {
        for (size_t i = 0; i < moving.size(); ++i) {
            // Worked out afresh from the frame number, so rounding never adds up. The strip is 30
            // x 85 = 2550 long and moves 17 a frame, repeating after 150 frames; the remainder is
            // taken before the conversion to float.
            float y = -600.f + (i % 30) * 85 - float(frame * 17 % 2550);
            // A symbol that has sunk below -1275 re-enters one strip length higher: row 0 at frame
            // 40 is at -1280 and goes to 1270.
            moving[i]->localPosition.y = y < -1275 ? y + 2550 : y;
        }
        if (countUp) counter->text = std::to_string(frame * 10);
    }
};

void Frame(benchmark::State& state, bool countUp) {
    engine::Screen& screen = engine::Screen::Current();
    // Screen::Current is shared state, so each run puts it back to its defaults before the
    // platform and the scene are built.
    screen = engine::Screen{};
    engine::Resources::SetRoot(VELMORA_SOURCE_DIR "/resources");
    velmora::sdl::SdlPlatform platform(true);
    if (!platform.Init()) {
        state.SkipWithError("no SDL");
        return;
    }
    // Built after SetRoot, since its constructor loads the image and the font, and declared after
    // platform, so it is destroyed first.
    Scene scene(true);
    long frame = 0;
    for (auto _ : state) {
        scene.Advance(++frame, countUp);
        scene.loop.Step(platform.FrameDelta());
        platform.Render(scene.loop);
    }
    // A total for the whole run, not a figure per frame.
    state.counters["textures_made"] = double(platform.TexturesMade());
}

void BM_FrameReelsSpinning(benchmark::State& state) {
    Frame(state, false);
}
// A new counter text every frame, on top of the same scrolling; the difference from the other
// benchmark is what changing that text costs.
void BM_FrameReelsAndCounterChanging(benchmark::State& state) {
    Frame(state, true);
}
BENCHMARK(BM_FrameReelsSpinning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameReelsAndCounterChanging)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
