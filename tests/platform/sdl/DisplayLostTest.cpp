// A window whose X server goes away while a frame is being sent: the write that finds the
// connection closed must end the run through the display watch, with its message, never by a
// signal that says nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine/ImageView.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/SdlPlatform.h"

namespace velmora::sdl {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// Xvfb on a free display of its choosing; its number, or -1.
int StartXvfb(pid_t& pid) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", "64x64x24", "-nolisten",
                "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char text[16] = {};
    ssize_t n = 0;
    for (ssize_t got; n < ssize_t(sizeof text - 1) &&
                      (got = ::read(fds[0], text + n, sizeof text - 1 - size_t(n))) > 0;)
        n += got;
    ::close(fds[0]);
    return n > 0 ? std::atoi(text) : -1;
}

TEST(DisplayLost, DrawingToAServerThatHasGoneEndsTheRunWithoutASignal) {
    if (::access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no Xvfb here (tools/deps.sh installs it)";
    pid_t xvfb = -1;
    const int display = StartXvfb(xvfb);
    ASSERT_GE(display, 0) << "Xvfb did not start";
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t game = ::fork();
    if (game == 0) {
        ::setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("WAYLAND_DISPLAY");
        engine::Screen& s = engine::Screen::Current();
        s = engine::Screen{};
        s.width = 64, s.height = 64, s.safeW = 64, s.safeH = 64;
        SdlPlatform platform(SdlPlatform::Options{.headless = false, .audio = false});
        if (!platform.Init()) ::_exit(3);
        engine::FrameLoop loop;
        engine::ViewNode* root = loop.AddRoot(engine::ViewNode::Make("root"));
        root->size = {2000, 2000};
        auto* image = root->AddComponent<engine::ImageView>();
        platform.PollEvents(loop);
        platform.Render(loop);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);  // the server has gone now
        // What a server going between the X library's poll and its write brings: that write
        // raises SIGPIPE. The race is short, so it is raised here as it would be then.
        ::raise(SIGPIPE);
        image->color = {1, 0, 0, 1};
        for (int frame = 0; frame < 10; ++frame) {
            platform.Render(loop);
            if (!platform.PollEvents(loop)) break;
        }
        ::_exit(platform.DisplayLost() ? 0 : 4);
    }
    char c = 0;
    const bool started = ::read(ready[0], &c, 1) == 1;
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    (void)!::write(go[1], &c, 1);
    int status = 0;
    ::waitpid(game, &status, 0);
    ASSERT_TRUE(started) << "the window did not open";
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << " ("
                                      << strsignal(WTERMSIG(status)) << "), saying nothing";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no window, 4: the loss went unseen";
}

}  // namespace
}  // namespace velmora::sdl
