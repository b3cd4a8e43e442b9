// A whole scene started headless, as the program builds it, three frames in. A first start asks
// for the notification permission over the game: answered (denied) here. Fixtures that need other
// service behaviour set `sim` in their constructor.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/Scene.h"
#include "tests/app/TestOptions.h"
#include "tests/platform/store/TempDir.h"

struct SceneFixture : ::testing::Test {
    velmora::testing::TempDir data;
    std::unique_ptr<velmora::app::Scene> scene;
    std::map<std::string, std::string> sim{{"notifications.permission", "deny"}};

    void SetUp() override {
        velmora::app::Options o = velmora::app::TestOptions(data.path());
        for (auto& [key, value] : sim)
            o.sim[key] = value;
        std::string error;
        scene = velmora::app::BuildScene(o, error);
        ASSERT_TRUE(scene) << error;
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene->loop.Step(1 / 60.f);
    }
};
