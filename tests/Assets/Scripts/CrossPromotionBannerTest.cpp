/*
 * Runs the cross-promotion banner from query to tap against a local web server. A test sets the
 * answer, starts the query routine or brings the game back to the foreground, and then lets
 * server, web client and frames run until all is quiet. The query's answer names a picture and a
 * link; the picture passes through a cache folder on disk before a view with Download and Close
 * goes up on the canvas. The stored time of the last banner, the cache and the server's request
 * list carry over from step to step, so many checks compare counts before and after. A banner has
 * to be closed before the next one can show.
 */
#include <chrono>
#include <cmath>

#include "BannerFixture.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextView.h"
#include "platform/web/ExecUrlOpener.h"

namespace {

using namespace std::chrono_literals;
using engine::ViewNode;
using testing_game::BannerFixture;
using testing_web::LocalHttpServer;
using velmora::FormatUtc;

class Banner : public BannerFixture {
  protected:
    // The fallback text tells a key that was never written from one that holds an empty value.
    std::string Stored() { return prefs.GetString("Banner1.3.2", "<none>"); }
};

TEST_F(Banner, StartUpQueriesAboutHalfTheLaunchesOnlyAfterMoreThanTenSpins) {
    server.Route("/cross/", LocalHttpServer::Ok(""));
    // Ten plays is the highest count that stays silent, eleven the lowest that may ask.
    for (int playCount : {10, 11}) {
        SCOPED_TRACE(playCount);
        size_t before = Queries();
        int launches = 40;
        for (int seed = 1; seed <= launches; ++seed) {
            // Each launch gets a fixed seed, so the number of launches that ask is the same in
            // every run even though each is left to chance.
            random.Seed(seed);
            prefs.SetInt("PlayCount", playCount);
            // A new loop and a new game for each round, because the decision to ask is made once,
            // at start-up.
            engine::FrameLoop launch;
            auto* node = launch.AddRoot(engine::ViewNode::Make("Game"));
            auto* g = node->Attach(velmora::MakeGame(platform));
            launch.Step(1 / 60.f);
            // Server, web client and game all advance only when stepped from here, so each has to
            // get its turn until no request and no routine is left; waiting on one alone would
            // hang.
            while (web.Busy() || g->RoutineCount() > 0) {
                server.Pump(1);
                web.Poll();
                launch.Step(1 / 60.f);
            }
        }
        size_t asked = Queries() - before;
        if (playCount == 10)
            EXPECT_EQ(asked, 0u);
        else
            EXPECT_TRUE(asked >= 12 && asked <= 28) << asked << " of " << launches;
    }
    ASSERT_FALSE(server.requests.empty());
    EXPECT_EQ(server.requests.back(), "/cross/?title=velmora&platform=android&lang=en");
}

TEST_F(Banner, QueryNamesTitlePlatformAndLanguageEncoded) {
    struct Case {
        engine::Platform platform;
        const char* language;
        const char* url;
    } cases[] = {
        {engine::Platform::Android, "English", "/cross/?title=velmora&platform=android&lang=en"},
        {engine::Platform::IPhone, "ChineseTraditional",
         "/cross/?title=velmora&platform=ios&lang=tw"},
        {engine::Platform::Android, "Klingon", "/cross/?title=velmora&platform=android&lang=en"},
    };
    StartGame();
    for (auto& c : cases) {
        // The screen is shared state that the address is built from at each call, so the one game
        // can serve all the rows.
        engine::Screen::Current().platform = c.platform;
        engine::Screen::Current().language = c.language;
        EXPECT_EQ(game->BannerQueryUrl(), server.Url(c.url));
    }
    platform.crossUrl = server.Url("/");  // a trailing slash does not double
    auto other = velmora::MakeGame(platform);
    // Searches for the slashes together with the path, since the scheme has a double slash of its
    // own.
    EXPECT_EQ(other->BannerQueryUrl().find("//cross"), std::string::npos);
}

TEST_F(Banner, ReturningQueriesOnlyMoreThanFourHoursAfterTheLastBanner) {
    server.Route("/cross/", LocalHttpServer::Ok(""));
    StartGame();
    auto now = [&] { return clock.Now(); };
    struct Case {
        const char* what;
        // A function and not a ready string, because the clock is set anew for each row and the
        // time has to be worked out from that setting.
        std::function<std::string()> stored;
        bool queries;
    } cases[] = {
        {"never stored", [] { return std::string(); }, false},
        {"exactly 4 h ago", [&] { return FormatUtc(now() - 4h); }, false},
        {"4 h and a tick ago", [&] { return FormatUtc(now() - 4h - 100ns); }, true},
        {"a day ago", [&] { return FormatUtc(now() - 24h); }, true},
        {"3 h ago", [&] { return FormatUtc(now() - 3h); }, false},
        {"not a time", [] { return std::string("yesterday"); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored form has seven decimals, steps of 100 ns. A clock reading finer than that
        // would lose its rest when stored, and the rows at exactly 4 hours and one step beyond
        // could fall on the wrong side.
        clock.Set(testing_game::Utc("2026-12-23T10:00:00.0000000Z"));  // exact in the stored form
        prefs.SetString("Banner1.3.2", c.stored());
        // An empty value is replaced by the present time, so the four hours start to run from this
        // return. Text that is no time is left as it is and never leads to a query.
        std::string expectStored = c.stored().empty() ? FormatUtc(now()) : c.stored();
        size_t before = Queries();
        loop.SetPaused(false);
        // Checked before Settle, so that only what the return itself wrote can be seen.
        EXPECT_EQ(Stored(), expectStored);  // only an empty value is filled in
        Settle();
        EXPECT_EQ(Queries() - before, c.queries ? 1u : 0u);
    }
    // Going to the background never queries and never touches the stored time.
    prefs.SetString("Banner1.3.2", FormatUtc(now() - 24h));
    // The stored time is 24 hours old, so a return would query; what stays silent here is the way
    // to the background.
    std::string kept = Stored();
    size_t before = Queries();
    loop.SetPaused(true);
    Settle();
    EXPECT_EQ(Queries(), before);
    EXPECT_EQ(Stored(), kept);
}

TEST_F(Banner, BodyGivesPictureAndLinkFromItsFirstTwoFields) {
    struct Case {
        std::string body;
        bool shows;
        std::string link;
    } cases[] = {
        {"{pic}|https://store.example/a", true, "https://store.example/a"},
        {"{pic}|market://details?id=b|third|fourth", true, "market://details?id=b"},
        {"{pic}| https://x ", true, " https://x "},  // used as it is, not trimmed
        {"{pic}", false, ""},
        {"|https://store.example/a", false, ""},
        {"", false, ""},
    };
    StartGame();
    for (auto& c : cases) {
        std::string body = c.body;
        // The marker is five characters long. The row's index goes into the picture's name, so no
        // row is served from a picture that an earlier one cached.
        if (auto at = body.find("{pic}"); at != std::string::npos)
            body.replace(at, 5, Pic("b" + std::to_string(&c - cases) + ".png"));
        SCOPED_TRACE(body);
        Offer(body);
        opener.opened.clear();
        game->StartRoutine(game->WWWBannerInfo());
        Settle();
        ASSERT_EQ(BannerView() != nullptr, c.shows);
        if (!c.shows) continue;
        Click("Download");
        // Comparing the whole list also proves that the link was opened once and not twice.
        EXPECT_EQ(opener.opened, std::vector<std::string>{c.link});
        EXPECT_EQ(BannerView(), nullptr);
        EXPECT_FALSE(game->crossBanner().IsBanner());
    }
}

TEST_F(Banner, FailedQueriesShowNothingAndDoNotRetry) {
    StartGame();
    struct Case {
        const char* what;
        LocalHttpServer::Response answer;
    } cases[] = {
        {"server error", LocalHttpServer::Answer(500, "x.png|y")},
        {"not found", LocalHttpServer::Answer(404, "x.png|y")},
        {"over the cap", LocalHttpServer::Ok(Pic("x.png") + "|" + std::string(70000, 'y'))},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.Route("/cross/", c.answer);
        // Counts all requests and not only the queries, so that a picture fetched by mistake would
        // show up as well.
        size_t before = server.requests.size();
        game->StartRoutine(game->WWWBannerInfo());
        Settle();
        // Gives a retry half a second of frames to appear before the requests are counted.
        for (int i = 0; i < 30; ++i)
            Frame();
        EXPECT_EQ(server.requests.size(), before + 1);  // the one query, no picture, no retry
        EXPECT_EQ(BannerView(), nullptr);
    }
    // Nothing listening at all.
    std::string closed;
    {
        // Lives just long enough to get an address; once it is gone nothing answers there, and
        // connecting fails.
        LocalHttpServer gone;
        closed = gone.Url();
    }
    platform.crossUrl = closed;
    auto* lonely = loop.AddRoot(ViewNode::Make("Lonely"))->Attach(velmora::MakeGame(platform));
    // Shares the canvas with the first game, so a banner from this one would be found by
    // BannerView too.
    velmora::WireScene(*lonely, {.canvas = canvas});
    lonely->StartRoutine(lonely->WWWBannerInfo());
    // Waits on this game's own routines, as it is not the fixture's game that runs the query.
    while (web.Busy() || lonely->RoutineCount() > 0)
        Frame();
    EXPECT_EQ(BannerView(), nullptr);
}

// The test is on the last three letters, in either case and without the dot: "apng" counts as PNG,
// "photo.jpg" does not. The name decides the format on disk.
TEST_F(Banner, CachesAsPngOnlyWhenTheNameEndsInPng) {
    struct Case {
        const char* name;
        bool png;
    } cases[] = {
        {"upper.PNG", true},  {"lower.png", true}, {"photo.jpeg", false},
        {"photo.jpg", false}, {"apng", true},      {"a.gif", false},
    };
    StartGame();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Offer(Pic(c.name) + "|https://x");
        game->StartRoutine(game->WWWBannerInfo());
        Settle();
        ASSERT_NE(BannerView(), nullptr);
        Click("Close");
        std::string bytes = CacheBytes(c.name);
        ASSERT_GE(bytes.size(), 4u);
        // A PNG file has the letters PNG in its second to fourth bytes, a JPEG file starts with FF
        // D8. Both are checked, so a file in some third format fails.
        EXPECT_EQ(bytes.substr(1, 3) == "PNG", c.png);
        EXPECT_EQ(bytes.substr(0, 2) == "\xFF\xD8", !c.png);
    }
}

TEST_F(Banner, ALaterQueryTakesThePictureFromTheCache) {
    Offer(Pic("cached.png") + "|https://x", 64, 48);
    StartGame();
    for (int round = 0; round < 2; ++round) {
        game->StartRoutine(game->WWWBannerInfo());
        Settle();
        ASSERT_NE(BannerView(), nullptr);
        auto sprite = BannerView()->FindChild("Banner")->GetComponent<engine::ImageView>()->sprite;
        EXPECT_EQ(sprite->width, 64);
        EXPECT_EQ(sprite->height, 48);
        Click("Close");
    }
    EXPECT_EQ(Queries(), 2u);
    // Two queries but one download: the second round read the file that the first had written, and
    // the sizes above show that it came back whole.
    EXPECT_EQ(server.CountPath("/img/cached.png"), 1u);
}

TEST_F(Banner, UndecodableCacheBytesAreDroppedAndFetchedAgainNextTime) {
    Offer(Pic("bad.png") + "|https://x");
    // Put there under the name the picture will have, so the first query finds it and has no cause
    // to download.
    ASSERT_TRUE(cache->Write("bad.png", {'n', 'o', 'p', 'e'}));
    StartGame();
    game->StartRoutine(game->WWWBannerInfo());
    Settle();
    EXPECT_EQ(BannerView(), nullptr);
    // The removal is what lets the second query succeed. If the bytes stayed, each later query
    // would find them again and the banner could never show.
    EXPECT_FALSE(cache->Exists("bad.png"));
    EXPECT_EQ(server.CountPath("/img/bad.png"), 0u);

    game->StartRoutine(game->WWWBannerInfo());
    Settle();
    EXPECT_NE(BannerView(), nullptr);
    EXPECT_EQ(server.CountPath("/img/bad.png"), 1u);
    EXPECT_EQ(CacheBytes("bad.png").substr(1, 3), "PNG");
}

TEST_F(Banner, NoBannerWithoutACacheOrForANameUnderThreeCharacters) {
    Offer(Pic("ab") + "|https://x");
    StartGame();
    game->StartRoutine(game->WWWBannerInfo());
    Settle();
    EXPECT_EQ(BannerView(), nullptr);
    // The picture was downloaded, but a name of two characters is neither cached nor shown.
    EXPECT_EQ(server.CountPath("/img/ab"), 1u);
    EXPECT_TRUE(Listing(tmp / "cache").empty());

    // A cache folder that was refused: nothing is asked for, nothing downloaded.
    std::filesystem::create_symlink(tmp / "cache", tmp / "linked");
    // The folder is refused because the path is a symbolic link, even though it leads to a usable
    // cache.
    velmora::CacheDirectory refused(tmp / "linked");
    platform.cache = &refused;
    engine::ViewNode* node = loop.AddRoot(engine::ViewNode::Make("Second"));
    // Made after the cache was exchanged, so that this game starts out with the refused one.
    auto* second = node->Attach(velmora::MakeGame(platform));
    velmora::WireScene(*second, {.canvas = canvas});
    Offer(Pic("fine.png") + "|https://x");
    size_t before = Queries();
    second->StartRoutine(second->WWWBannerInfo());
    Settle();
    while (web.Busy() || second->RoutineCount() > 0)
        Frame();
    EXPECT_EQ(Queries(), before);
    EXPECT_EQ(server.CountPath("/img/fine.png"), 0u);
    EXPECT_EQ(BannerView(), nullptr);
}

// With the cache refused, returns to the foreground neither query nor download, and each one
// that would have asked moves the stored time on as a shown banner does.
TEST_F(Banner, ARefusedCacheQueriesNothingOverThreeReturns) {
    std::filesystem::create_symlink(tmp / "cache", tmp / "linked");
    velmora::CacheDirectory refused(tmp / "linked");
    ASSERT_FALSE(refused.Usable());
    platform.cache = &refused;
    Offer(Pic("fine.png") + "|https://x");
    StartGame();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Five hours is past the limit of four, so each of the three returns would ask if the
        // cache were usable.
        prefs.SetString("Banner1.3.2", FormatUtc(clock.Now() - 5h));
        Resume();
        auto stored = velmora::ParseUtc(Stored());
        ASSERT_TRUE(stored);
        // The time just written was five hours old, so a value within the last second can only
        // come from the return.
        EXPECT_GT(*stored, clock.Now() - 1s) << "moved to the time of the return";
        clock.Set(clock.Now() + 5h);
    }
    EXPECT_EQ(Queries(), 0u);
    EXPECT_EQ(server.CountPath("/img/fine.png"), 0u);
    EXPECT_EQ(BannerView(), nullptr);
}

TEST_F(Banner, PictureFitsTheWindowWithAFifthToSpare) {
    StartGame();
    engine::Vec2 win = game->WinSize();
    // The rows cover a picture with an odd height, one as wide as the window, a large one, one as
    // tall as the window and a very wide strip.
    struct Case {
        int w, h;
    } cases[] = {{200, 101}, {int(win.x), 100}, {1200, 900}, {300, int(win.y)}, {4000, 30}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        game->ShowBanner(testing_web::Gradient(c.w, c.h), "https://x");
        ViewNode* view = BannerView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->size.x, win.x);
        EXPECT_EQ(view->size.y, win.y);
        EXPECT_EQ(view->GetComponent<engine::ImageView>()->color.a, engine::dialog::kDim.a);
        ViewNode* pic = view->FindChild("Banner");
        // The node keeps the picture's size in pixels; fitting it to the window is left to the
        // scale.
        EXPECT_EQ(pic->size.x, c.w);
        EXPECT_EQ(pic->size.y, c.h);
        EXPECT_EQ(pic->localPosition.x, game->SafePosition().x);
        EXPECT_EQ(pic->localPosition.y, game->SafePosition().y + game->BannerHeight() * 0.5f);
        // The picture counts as a fifth larger than it is, and the tighter direction decides. One
        // as wide as the window gives 1 / 1.2 = 0.83 if the width decides; a small one is capped
        // at 1 and never enlarged.
        float s = std::min(1.f, 1 / std::max(c.w * 1.2f / win.x, c.h * 1.2f / win.y));
        // Its frame, and the picture with it, shrink further where the frame would not fit the
        // room the banner leaves (a tall picture).
        ViewNode* frame = view->FindChild("Popup");
        const float k = frame->localScale.x;
        EXPECT_LE(k, 1);
        EXPECT_FLOAT_EQ(pic->localScale.x, s * k);
        EXPECT_FLOAT_EQ(pic->localScale.y, s * k);
        EXPECT_EQ(pic->localScale.z, 1);
        // On screen it fits with the margin, whatever the scale.
        EXPECT_LE(c.w * s * 1.2f, win.x + 0.01f);
        EXPECT_LE(c.h * s * 1.2f, win.y + 0.01f);
        // Measured in the view's own coordinates, since the frame has a scale of its own and its
        // plain size would say too much.
        engine::dialog::Rect r = engine::dialog::RectIn(*frame, *view);
        EXPECT_GE(r.bottom, game->PopupCentre().y - game->PopupRoom().y / 2 - 0.01f);
        EXPECT_LE(r.top, game->PopupCentre().y + game->PopupRoom().y / 2 + 0.01f);
        ViewNode* download = pic->FindChild("Download");
        EXPECT_EQ(download->localPosition.x, 0);
        // Half sizes are rounded down to whole pixels. A height of 101 gives 50, so Download sits
        // at 80 - 50 = 30 and Close at 50 - 15 = 35.
        EXPECT_EQ(download->localPosition.y, 80 - std::floor(c.h / 2.f));
        EXPECT_EQ(download->size.x, 280);
        EXPECT_EQ(download->FindChild("Download")->GetComponent<engine::TextView>()->text,
                  "DOWNLOAD");
        ViewNode* close = pic->FindChild("Close");
        EXPECT_EQ(close->localPosition.x, std::floor(c.w / 2.f) - 15);
        EXPECT_EQ(close->localPosition.y, std::floor(c.h / 2.f) - 15);
        // Must be closed before the next row, as a second banner is not shown while one is up.
        Click("Close");
        EXPECT_EQ(BannerView(), nullptr);
    }
}

TEST_F(Banner, OneBannerAtATimeAndEachShowMovesTheStoredTime) {
    Offer(Pic("one.png") + "|https://x");
    StartGame();
    game->StartRoutine(game->WWWBannerInfo());
    Settle();
    ASSERT_NE(BannerView(), nullptr);
    EXPECT_TRUE(game->crossBanner().IsBanner());
    // The last child is drawn on top and gets taps first.
    EXPECT_EQ(canvas->Child(canvas->ChildCount() - 1), BannerView());  // above everything
    std::string shownAt = Stored();
    EXPECT_EQ(velmora::ParseUtc(shownAt).has_value(), true);

    // A second query that finishes while the first banner is up shows nothing.
    game->StartRoutine(game->WWWBannerInfo());
    Settle();
    EXPECT_EQ(BannerViews(), 1u);
    // The time must stay as well: a query whose banner was not shown does not count as a showing.
    EXPECT_EQ(Stored(), shownAt);

    audio.played.clear();
    Click("Close");
    EXPECT_EQ(audio.played, std::vector<std::string>{"shot:Sounds/button"});
    EXPECT_FALSE(game->crossBanner().IsBanner());
    EXPECT_TRUE(opener.opened.empty());

    // After closing, a later one shows again and moves the time.
    clock.Advance(60);
    game->StartRoutine(game->WWWBannerInfo());
    Settle();
    EXPECT_EQ(BannerViews(), 1u);
    // The stored form has a fixed width and runs from year to fraction, so comparing the text
    // compares the times.
    EXPECT_GT(Stored(), shownAt);
}

// A link that the opener lets through starts the opener; these must start nothing.
struct CountingOpener : velmora::ExecUrlOpener {
    using ExecUrlOpener::ExecUrlOpener;
    int started = 0;
    bool Open(const std::string& link) override {
        bool ok = ExecUrlOpener::Open(link);
        // Adds one only when the base class accepted the link, so a refused link leaves the count
        // at zero.
        started += ok;
        return ok;
    }
};

// What a hostile server may send. Each row: no crash, no wait past the time-out, nothing written
// outside the cache, and no process started for a refused link.
TEST_F(Banner, HostileServersGetNoFurtherThanTheCache) {
    // The program to start is one that does nothing and exits, so a link that got through would be
    // counted without opening anything.
    CountingOpener counting("/bin/true");
    platform.urlOpener = &counting;
    LocalHttpServer::Response drip = LocalHttpServer::Ok(std::string(60000, 'x'));
    // One byte at a time. The 60000 bytes are fewer than the 65537 of the row that tests the cap,
    // so here the time-out has to end the request.
    drip.dripBytes = 1;
    std::string png = Png(8, 8);
    struct Case {
        const char* what;
        std::string body;                     // the query's answer, "{url}" = the server
        LocalHttpServer::Response query{};    // used when body is empty
        LocalHttpServer::Response picture{};  // every other path; empty raw: an 8 x 8 PNG
        bool shows;
    } cases[] = {
        {"query over the cap", "", LocalHttpServer::Ok(std::string(65537, '|')), {}, false},
        {"query drips past the time-out", "", drip, {}, false},
        {"query redirects in a loop", "", LocalHttpServer::Redirect("/cross/"), {}, false},
        {"query redirects to file:",
         "",
         LocalHttpServer::Redirect("file:///etc/passwd"),
         {},
         false},
        {"picture claims 60000 x 60000",
         "{url}/img/huge.png|https://x",
         {},
         LocalHttpServer::Ok(testing_web::PngClaiming(png, 60000, 60000)),
         false},
        {"picture truncated",
         "{url}/img/cut.png|https://x",
         {},
         LocalHttpServer::Ok(png.substr(0, png.size() / 2)),
         false},
        {"picture drips past the time-out", "{url}/img/slow.png|https://x", {}, drip, false},
        {"picture address file:", "file:///etc/passwd|https://x", {}, {}, false},
        {"name ../../x.png", "{url}/img/../../x.png|https://x", {}, {}, true},
        {"name ..", "{url}/img/..|https://x", {}, {}, false},
        {"name .hidden.png", "{url}/img/.hidden.png|https://x", {}, {}, true},
        {"name of 300 characters",
         "{url}/img/" + std::string(296, 'n') + ".png|https://x",
         {},
         {},
         true},
        {"name a/b\\c.png", "{url}/img/a/b\\c.png|https://x", {}, {}, true},
        {"link file:///etc/passwd", "{url}/img/p1.png|file:///etc/passwd", {}, {}, true},
        {"link javascript:", "{url}/img/p2.png|javascript:alert(1)", {}, {}, true},
        {"link starting with -", "{url}/img/p3.png|--help", {}, {}, true},
    };
    StartGame();
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = c.body;
        if (auto at = body.find("{url}"); at != std::string::npos)
            body.replace(at, 5, server.Url());
        server.Route("/cross/", body.empty() ? c.query : LocalHttpServer::Ok(body));
        // Answers every path without a route of its own, so the picture is found whatever its name
        // in the row turns into.
        server.RouteAll(c.picture.raw.empty() ? LocalHttpServer::Ok(png) : c.picture);
        game->StartRoutine(game->WWWBannerInfo());
        Settle();
        // The folder above the cache must hold nothing else, which is where a name with ../ in it
        // would show up.
        EXPECT_EQ(Listing(tmp.path()), std::set<std::string>{"cache"});
        // Holds for the row .hidden.png too: its banner shows, yet no file with a leading dot may
        // be in the cache.
        for (auto& name : Listing(tmp / "cache"))
            EXPECT_NE(name[0], '.') << name;  // no temporary file left behind
        EXPECT_EQ(BannerView() != nullptr, c.shows);
        // Only the refused links are tapped: the rest would start the opener for real.
        if (BannerView()) Click(std::string(c.what).rfind("link", 0) == 0 ? "Download" : "Close");
    }
    EXPECT_EQ(counting.started, 0);
}

}  // namespace
