// What the tests of a local service's overlay screens share: a frame loop whose game root (a
// full-screen button counting taps) lies under the overlay, the log caught, and helpers to step
// frames and read what a screen says.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ButtonView.h"
#include "platform/engine/DebugLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextView.h"

namespace velmora::testing {

class OverlayServiceTest : public ::testing::Test {
  protected:
    explicit OverlayServiceTest(engine::Vec2 win) {
        engine::Resources::SetRoot(std::string(VELMORA_SOURCE_DIR) + "/resources");
        engine::SetLogSink([this](bool, const std::string& m) { log_ += m + "\n"; });
        // Stands in for the game: a full-screen button under the overlay.
        auto game = engine::ViewNode::Make("_canvas");
        game->size = win;
        game->AddComponent<engine::ImageView>();
        game->AddComponent<engine::ButtonView>()->AddListener([this] { ++gameClicks_; });
        loop_.AddRoot(std::move(game));
    }
    ~OverlayServiceTest() override { engine::SetLogSink(nullptr); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            loop_.Step(1 / 60.f);
    }
    static std::vector<std::string> Texts(const engine::ViewNode* n) {
        std::vector<std::string> out;
        if (!n) return out;
        if (auto* t = n->GetComponent<engine::TextView>()) out.push_back(t->text);
        for (size_t i = 0; i < n->ChildCount(); ++i)
            for (auto& s : Texts(n->Child(i)))
                out.push_back(s);
        return out;
    }
    static bool Shows(const engine::ViewNode* n, const std::string& text) {
        for (auto& s : Texts(n))
            if (s == text) return true;
        return false;
    }
    bool OverlayBusy() const { return loop_.HitTest({0, 0}) != loop_.FindRoot("_canvas"); }

    engine::FrameLoop loop_;
    int gameClicks_ = 0;
    std::string log_;
};

}  // namespace velmora::testing
