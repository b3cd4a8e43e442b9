// A game on a scene driven by hand: memory store, manual UTC clock, recorded sounds and links.
#pragma once

#include <gtest/gtest.h>

#include <deque>

#include "Assets/Scripts/CrossPromotionBanner.h"
#include "Assets/Scripts/Dialogs.h"
#include "Assets/Scripts/FreeCreditsView.h"
#include "Assets/Scripts/GameFace.h"
#include "Assets/Scripts/InfoView.h"
#include "Assets/Scripts/PaytableView.h"
#include "GameSetup.h"
#include "platform/engine/AudioChannel.h"
#include "platform/engine/DateTimeText.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Services.h"
#include "platform/engine/UtcClock.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/web/UrlOpener.h"

namespace testing_game {

// Remembers the order of writes, and counts commits: a write outside a batch, or a whole batch.
struct RecordingStore : velmora::MemoryPreferenceStore {
    std::vector<std::string> writes;
    int commits = 0, depth = 0;
    void Write(const std::string& key, const std::string& value) override {
        writes.push_back(key);
        commits += depth == 0;
        MemoryPreferenceStore::Write(key, value);
    }
    void BeginBatch() override { ++depth; }
    void CommitBatch() override { commits += --depth == 0; }
};

// Answers Range with queued values while it has them, else draws for real. Tests that queue
// values depend on the order in which the game draws: a spin's luck (0..999, unless a streak runs
// or the credit is below ten bets; 7..11 when a streak starts), then for each reel 0..99 and its
// stop (Machine.h); then the reel sound 0..3, the first stop 10..19 and, as each of the first two
// reels stops, 2..4 and for a suspense pair 20..29 (GameSpin.cpp).
struct ScriptedRandom : engine::Random {
    std::deque<int> next;
    std::vector<std::pair<int, int>> asked;
    using Random::Random;
    int Range(int a, int b) override {
        asked.push_back({a, b});
        if (next.empty()) return Random::Range(a, b);
        int v = next.front();
        next.pop_front();
        return v;
    }
};

struct RecordingAudio : engine::AudioDevice {
    std::vector<std::string> played;  // "shot:PATH", "play:PATH", "stop"
    int channels = 0;
    int OpenChannel() override { return channels++; }
    void CloseChannel(int) override {}
    void Play(int, const engine::AudioClip& c, float, bool) override {
        played.push_back("play:" + c.path);
    }
    void Stop(int) override { played.push_back("stop"); }
    void SetVolume(int, float) override {}
    void PlayOneShot(const engine::AudioClip& c, float) override {
        played.push_back("shot:" + c.path);
    }
    void PauseAll(bool) override {}
};

struct RecordingOpener : velmora::UrlOpener {
    std::vector<std::string> opened;
    std::vector<std::string>* journal = nullptr;
    bool Open(const std::string& link) override {
        opened.push_back(link);
        if (journal) journal->push_back("open:" + link);
        return true;
    }
};

inline engine::UtcTime Utc(const char* text) {
    return *velmora::ParseUtc(text);
}

class GameFixture : public ::testing::Test {
  protected:
    RecordingStore prefs;
    engine::ManualUtcClock clock{Utc("2026-12-23T04:00:00.0000000Z")};
    ScriptedRandom random{1234};
    RecordingAudio audio;
    RecordingOpener opener;
    engine::ScopedServices services{{.screen = engine::Screen{},
                                     .clock = &clock,
                                     .random = &random,
                                     .audio = &audio,
                                     .resourceRoot = VELMORA_SOURCE_DIR "/resources"}};
    engine::FrameLoop loop;
    velmora::GameFace* game = nullptr;
    engine::ViewNode* canvas = nullptr;
    velmora::GamePlatform platform{.prefs = &prefs, .urlOpener = &opener};
    // Runs before Game is attached (and wakes): the scene's wiring of components beside it.
    std::function<void(engine::ViewNode* gameNode, velmora::GameFace& game)> beforeAttach;

    // Builds the scene; withView puts the main screen on a canvas. Runs the first frame.
    void StartGame(bool withView = true) {
        auto g = velmora::MakeGame(platform);
        engine::ViewNode* gameNode = loop.AddRoot(engine::ViewNode::Make("Game"));
        if (withView) canvas = loop.AddRoot(engine::ViewNode::Make("_canvas"));
        velmora::WireScene(*g, {.canvas = canvas, .clips = true});
        if (beforeAttach) beforeAttach(gameNode, *g);
        game = gameNode->Attach(std::move(g));
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            loop.Step(1 / 60.f);
            clock.Advance(1 / 60.0);
        }
    }
    // Steps until cond holds; returns the frames taken, or -1 after the limit.
    template <class F>
    int StepUntil(F cond, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (cond()) return i;
        }
        return -1;
    }
};

// The sprite an image shows, or "" for a plain one.
inline std::string SpritePath(const engine::ViewNode* n) {
    auto* image = n->GetComponent<engine::ImageView>();
    return image && image->sprite ? image->sprite->path : "";
}

}  // namespace testing_game
