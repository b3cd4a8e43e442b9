// velmora_sdl_demo [--headless] [--frames N] [--shot file.png]
// Space, Enter or the button spins the reels; the window closes on Escape.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/engine/ButtonView.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Outline.h"
#include "platform/engine/RectClip.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextView.h"
#include "platform/engine/Time.h"
#include "platform/sdl/SdlPlatform.h"

using engine::ImageType;
using engine::ViewNode;

namespace {

// Adds a named child to parent and returns it, so calls nest: main passes the result straight on
// to Picture or Label.
ViewNode* Node(ViewNode* parent, const char* name, engine::Vec2 at, engine::Vec2 size) {
    ViewNode* n = parent->AddChild(ViewNode::Make(name));
    n->localPosition = {at.x, at.y, 0};
    n->size = size;
    return n;
}

// The sprite is looked up under Images/, so callers give the bare name: "bg" asks for "Images/bg".
engine::ImageView* Picture(ViewNode* n, const char* sprite, ImageType type = ImageType::Simple) {
    auto* iv = n->AddComponent<engine::ImageView>();
    iv->sprite = engine::Resources::LoadSprite(std::string("Images/") + sprite);
    iv->type = type;
    return iv;
}

// Labels share one font and start out white; the caller picks the size and the anchor.
engine::TextView* Label(ViewNode* n, const std::string& text, int size, engine::TextAnchor a) {
    auto* tv = n->AddComponent<engine::TextView>();
    tv->font = engine::Resources::LoadFont("Fonts/Asap-Bold");
    tv->text = text;
    tv->fontSize = size;
    tv->alignment = a;
    tv->color = {1, 1, 1, 1};
    return tv;
}

// Scrolls its symbols while spinning, slowing to a stop.
class Reel : public engine::Component {
  public:
    // In layout units per second. doSpin in main sets it and Update lowers it; zero means at rest.
    float speed = 0;
    void Update(float dt) override {
        if (speed <= 0) return;
        for (size_t i = 0; i < node()->ChildCount(); ++i) {
            ViewNode* sym = node()->Child(i);
            sym->localPosition.y -= speed * dt;
            // A symbol that drops below -360 jumps up by 6 * 160 = 960, the full run of the six
            // symbols main gives each reel, so the spacing of 160 holds: one at -365 comes back at
            // 595.
            if (sym->localPosition.y < -360) sym->localPosition.y += 6 * 160;
        }
        // Loses 900 a second whatever the frame rate, and max stops it at 0 so a reel never runs
        // backwards: a start at 1800 lasts about 2 seconds.
        speed = std::max(0.f, speed - 900 * dt);
    }
};

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    // Negative means no limit.
    long frames = -1;
    std::string shot;
    // An option that takes a value counts only when another argument follows it; unknown arguments
    // are skipped silently.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--headless"))
            headless = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc)
            shot = argv[++i];
    }
    const char* res = std::getenv("VELMORA_RESOURCES");
    // The environment wins over the path built into the program. The root is set before the
    // sprites and fonts below are loaded.
    engine::Resources::SetRoot(res ? res : VELMORA_SOURCE_RESOURCES);

    velmora::sdl::SdlPlatform platform(headless);
    if (!platform.Init()) return 1;

    engine::FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("_canvas"));
    Picture(Node(root, "Background", {0, 0}, {640, 1138}), "bg", ImageType::Sliced);
    ViewNode* box = Node(root, "ReelBox", {0, 120}, {600, 420});
    Picture(box, "reelBox", ImageType::Sliced);
    Reel* reels[3];
    for (int r = 0; r < 3; ++r) {
        ViewNode* reel = Node(box, "Reel", {-180.f + r * 180, 0}, {170, 380});
        Picture(reel, "reel");
        reel->AddComponent<engine::RectClip>();
        // Symbols start at y = -320, -160, 0, 160, 320 and 480. The picture number (i + r * 2) % 6
        // + 1 stays within 1 to 6 and starts the reels at item_1, item_3 and item_5.
        for (int i = 0; i < 6; ++i)
            Picture(Node(reel, "Symbol", {0, -320.f + i * 160}, {150, 80}),
                    ("item_" + std::to_string((i + r * 2) % 6 + 1)).c_str());
        reels[r] = reel->AddComponent<Reel>();
    }
    ViewNode* bottom = Node(root, "Bottom", {0, -330}, {600, 160});
    Picture(bottom, "bottomBox", ImageType::Sliced);
    ViewNode* credits = Node(bottom, "Credits", {-60, 0}, {300, 80});
    auto* creditText = Label(credits, "1,000", 56, engine::TextAnchor::MiddleRight);
    credits->AddComponent<engine::Outline>()->effectColor = {0, 0, 0, 1};
    Label(Node(root, "Stars", {0, 420}, {600, 80}),
          "<color=#ff9900>★★★★★</color> VELMORA <color=#ff9900>★★★★★</color>", 40,
          engine::TextAnchor::MiddleCenter);

    ViewNode* spin = Node(root, "Spin", {0, -480}, {124, 88});
    auto* spinImage = Picture(spin, "bt_spin");
    auto* button = spin->AddComponent<engine::ButtonView>();
    button->targetGraphic = spinImage;
    long credit = 1000;
    // Captures main's locals by reference, so nothing may call it once main has returned. The
    // speeds are 1800, 2200 and 2600, so the left reel stops first and the right one last.
    auto doSpin = [&] {
        credit -= 10;
        creditText->text = std::to_string(credit);
        for (int r = 0; r < 3; ++r)
            reels[r]->speed = 1800 + 400 * r;
    };
    button->AddListener(doSpin);
    platform.onKey = [&](std::string_view key) {
        if (key == "Space" || key == "Return") loop.Post(doSpin);
        // Zero frames makes the loop's f < frames test fail the next time it is checked.
        if (key == "Escape") frames = 0;
    };
    // With a frame count given, one spin is posted before the first frame, so a short run shows
    // moving reels without any input.
    if (frames >= 0) loop.Post(doSpin);

    for (long f = 0; (frames < 0 || f < frames) && platform.PollEvents(loop); ++f) {
        loop.Step(platform.FrameDelta());
        platform.Render(loop);
    }
    // A failed screenshot is only reported; the exit code stays 0.
    if (!shot.empty() && !platform.Screenshot(shot)) std::fprintf(stderr, "no screenshot\n");
    return 0;
}
