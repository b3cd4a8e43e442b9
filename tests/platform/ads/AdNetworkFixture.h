// A frame loop with a game root under the overlay, a temp data directory and the local ad
// network with both SDK faces, plus helpers to find and tap what the network draws.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/LocalMobileAds.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/DebugLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextView.h"
#include "platform/videoads/LocalVideoAds.h"
#include "platform/web/UrlOpener.h"

namespace velmora::testing {

// Keeps each link instead of opening it and reports success, so tests can read what a tap would
// have opened.
struct RecordingOpener : UrlOpener {
    std::vector<std::string> opened;
    bool Open(const std::string& link) override {
        opened.push_back(link);
        return true;
    }
};

class AdNetworkTest : public ::testing::Test {
  public:
    AdNetworkTest() {
        // mkdtemp replaces the X's in place, so the pattern must be a writable string that ends in
        // them.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-ads-XXXXXX").string();
        // The ASSERT macros return from the function, which a constructor does not allow, so a
        // failure here aborts.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
        engine::Resources::SetRoot(std::string(VELMORA_SOURCE_DIR) + "/resources");
        engine::Screen::Current() = engine::Screen{};
        // The sink captures this object, so the destructor has to clear it.
        engine::SetLogSink([this](bool isError, const std::string& m) {
            (isError ? errors_ : log_).push_back(m);
        });
        auto game = engine::ViewNode::Make("_canvas");
        game->size = {640, 1138};
        game->AddComponent<engine::ImageView>();
        // A button on the game's own canvas counts the touches that the overlay lets through.
        game->AddComponent<engine::ButtonView>()->AddListener([this] { ++gameClicks_; });
        loop_.AddRoot(std::move(game));
    }
    // Closes the network first, while the loop and the log sink are still in place, then puts the
    // global sink and screen back.
    ~AdNetworkTest() override {
        Close();
        engine::SetLogSink(nullptr);
        engine::Screen::Current() = engine::Screen{};
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A fresh start of the network on the same data directory. Latency 0: results next frame.
    void Open(ads::LocalAdOptions options = {}) {
        Close();
        // The network comes first because both SDK faces are built on it; Close takes them down in
        // the reverse order.
        network_ = std::make_unique<ads::LocalAdNetwork>(loop_.Overlay(), &opener_, options);
        ads_ = std::make_unique<ads::LocalMobileAds>(*network_, dir_);
        video_ = std::make_unique<videoads::LocalVideoAds>(*network_);
    }
    static ads::LocalAdOptions Quick() {
        ads::LocalAdOptions o;
        o.latency = 0;
        return o;
    }
    void Close() {
        video_.reset();
        ads_.reset();
        network_.reset();
        Frames();
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            loop_.Step(1 / 60.f);
    }
    // Rounds to the nearest frame, since a product just under a whole number would lose one to the
    // cast: 1.5 s gives int(90.5) = 90.
    void Seconds(double s) { Frames(int(s * 60 + 0.5)); }

    engine::ViewNode* Find(const std::string& path) const {
        return loop_.FindPath("_overlay/" + path);
    }
    // A destroyed node can still hang in the tree, so only live children count; a missing layer
    // gives 0.
    size_t Banners() const {
        engine::ViewNode* layer = Find(ads::LocalAdNetwork::kBannerNode);
        size_t n = 0;
        for (size_t i = 0; layer && i < layer->ChildCount(); ++i)
            n += !layer->Child(i)->IsDestroyed();
        return n;
    }
    // A missing node ends only this helper, and the calling test goes on. The extra frame lets the
    // tap take effect before the test looks.
    void TapOn(const std::string& path) {
        engine::ViewNode* n = Find(path);
        ASSERT_NE(n, nullptr) << path;
        loop_.Tap(engine::FrameLoop::WorldCentre(*n));
        Frames();
    }
    bool Showing(const std::string& screen) const {
        return Find(std::string(ads::LocalAdNetwork::kScreenNode) + "/" + screen) != nullptr;
    }
    // One loaded ad, with the latency of the options.
    std::shared_ptr<ads::InterstitialAd> LoadInterstitial() {
        // Waits up to 600 frames, 10 seconds at 60 a second, and returns null if no ad came.
        std::shared_ptr<ads::InterstitialAd> got;
        ads_->LoadInterstitialAd("unit", {}, [&](auto ad, const ads::MaybeError&) { got = ad; });
        for (int i = 0; i < 600 && !got; ++i)
            Frames();
        return got;
    }
    std::shared_ptr<ads::RewardedAd> LoadRewarded() {
        std::shared_ptr<ads::RewardedAd> got;
        ads_->LoadRewardedAd("unit", {}, [&](auto ad, const ads::MaybeError&) { got = ad; });
        for (int i = 0; i < 600 && !got; ++i)
            Frames();
        return got;
    }
    std::string ConsentFile() const { return dir_ + "/" + ads::LocalMobileAds::kConsentFile; }

    std::string dir_;
    // Declared before the network so that it is destroyed after it; the network is built on its
    // overlay.
    engine::FrameLoop loop_;
    RecordingOpener opener_;
    std::unique_ptr<ads::LocalAdNetwork> network_;
    std::unique_ptr<ads::LocalMobileAds> ads_;
    std::unique_ptr<videoads::LocalVideoAds> video_;
    std::vector<std::string> errors_, log_;
    int gameClicks_ = 0;
};

}  // namespace velmora::testing
