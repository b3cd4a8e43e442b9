// A frame loop with a game root under the overlay, a temp data directory, a fixed UTC clock and
// helpers to find, read and tap what the service draws.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ButtonView.h"
#include "platform/engine/DebugLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextView.h"
#include "platform/engine/UtcClock.h"
#include "platform/gameservices/LocalGameServices.h"
#include "tests/platform/engine/OverlayServiceFixture.h"

namespace velmora::testing {

inline const char* kBoard = "CgkI_board_total_wins";

// The order is part of the contract: the achievements screen numbers its rows by it, so ach_seven,
// second here, is expected in row Achievement1.
inline std::vector<LocalGameServices::Achievement> FiveAchievements() {
    return {{"ach_diamonds", "Three Triple Diamonds"},
            {"ach_seven", "Triple Seven"},
            {"ach_triple_bar", "Three Triple Bars"},
            {"ach_double_bar", "Three Double Bars"},
            {"ach_single_bar", "Three Single Bars"}};
}

class GameServicesTest : public OverlayServiceTest {
  protected:
    GameServicesTest() : OverlayServiceTest(kWin) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-gs-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // writable buffer. Each test thereby gets a separate directory.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
        engine::UtcClock::SetCurrent(&clock_);
    }
    ~GameServicesTest() override {
        // The service goes first, while the overlay, clock and directory it was given still exist.
        // The current clock is then cleared because clock_ is a member about to be destroyed.
        services_.reset();
        engine::UtcClock::SetCurrent(nullptr);
        // With an error code, a failed removal is reported there and does not throw out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    LocalGameServices& Open(LocalGameServices::Options options = {}) {
        // Assigning alone would build the new service before destroying the old one, leaving two
        // in the overlay at once. A reference from an earlier Open is invalid from here on.
        services_.reset();
        services_ = std::make_unique<LocalGameServices>(
            dir_, loop_.Overlay(), kWin, FiveAchievements(),
            LocalGameServices::Leaderboard{kBoard, "Total Wins"}, options);
        return *services_;
    }

    // Signs in through the options, so it needs no prompt.
    void SignIn() {
        Open({.signinAnswer = "accept"});
        services_->Authenticate(true, nullptr);
        // Completions arrive on a later frame, so the player is not signed in until one has run.
        Frames();
        ASSERT_TRUE(services_->IsAuthenticated());
    }

    engine::ViewNode* Find(const std::string& path) const {
        // Paths are relative to the service's own node, so Find("#1") asks for a second screen
        // beside the first.
        return loop_.FindPath(std::string("_overlay/") + LocalGameServices::kNodeName + "/" + path);
    }
    // Screens are laid out unscaled and unrotated: a node's centre is the sum of its offsets.
    static engine::Vec2 Centre(const engine::ViewNode* n) {
        engine::Vec2 p;
        for (; n; n = n->Parent())
            p = p + engine::Vec2{n->localPosition.x, n->localPosition.y};
        return p;
    }
    void TapOn(const std::string& path) {
        engine::ViewNode* n = Find(path);
        ASSERT_NE(n, nullptr) << path;
        loop_.Tap(Centre(n));
        Frames();
    }

    std::string ProfileFile() const { return dir_ + "/" + LocalGameServices::kProfileFile; }
    void WriteProfile(const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a service reads them. Binary mode keeps them unchanged.
        std::ofstream(ProfileFile(), std::ios::binary | std::ios::trunc) << bytes;
    }

    static constexpr engine::Vec2 kWin{640, 1138};
    static engine::UtcTime At(int y, unsigned m, unsigned d) {
        return engine::UtcTime(std::chrono::sys_days(std::chrono::year(y) / m / d));
    }

    std::string dir_;
    // Tests that expect an unlock date of 2026-12-23 rely on this starting day.
    engine::ManualUtcClock clock_{At(2026, 12, 23)};
    std::unique_ptr<LocalGameServices> services_;
};

// Records a completion and the frame it came on.
template <class T>
struct Outcome {
    // Empty means not yet answered, which a plain bool could not tell from a false result.
    std::optional<T> value;
    int calls = 0;
    auto Callback() {
        // The callback holds this, so the Outcome must stay in place until the completion has come
        // or the service is gone. Counting calls exposes a repeated completion with the same
        // value.
        return [this](T v) { value = v, ++calls; };
    }
};

}  // namespace velmora::testing
