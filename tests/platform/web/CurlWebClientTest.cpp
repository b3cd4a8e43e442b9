/*
 * Runs a web client against a small HTTP server in the same process and checks how each request
 * ends. The server moves only when pumped and the client takes in answers when polled, so a single
 * thread can drive both. Most tests set routes first and then pass a request to Finish, which
 * hands it back once it has ended. Others wait for the request in a routine on a frame loop, where
 * pumping, polling and stepping are done by hand. Two more cover when libcurl is loaded and what
 * happens when it can't be.
 */
#include <dlfcn.h>

#include <functional>

#include "WebFixture.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"

namespace {

using testing_web::LocalHttpServer;
using velmora::WebRequest;
using velmora::WebRequestPtr;
using Result = WebRequest::Result;

class WebClientTest : public testing_web::WebFixture {};

TEST_F(WebClientTest, GetsTextAndDecodedPictures) {
    server.Route("/cross/", LocalHttpServer::Ok("http://h/a.png|market://details?id=x"));
    server.Route("/a.png", LocalHttpServer::Ok(Png(30, 20), "image/png"));
    server.Route("/b.jpg", LocalHttpServer::Ok(Jpeg(16, 12), "image/jpeg"));

    WebRequestPtr text = Finish(web.GetText(server.Url("/cross/?title=velmora")));
    EXPECT_EQ(text->result, Result::Success);
    EXPECT_EQ(text->status, 200);
    EXPECT_EQ(text->text, "http://h/a.png|market://details?id=x");

    WebRequestPtr png = Finish(web.GetImage(server.Url("/a.png")));
    ASSERT_EQ(png->result, Result::Success);
    EXPECT_EQ(png->texture.width, 30);
    EXPECT_EQ(png->texture.height, 20);
    // PNG is lossless, so every pixel can be compared; for the JPEG below only the width is.
    EXPECT_EQ(*png->texture.rgba, *testing_web::Gradient(30, 20).rgba);

    WebRequestPtr jpg = Finish(web.GetImage(server.Url("/b.jpg")));
    ASSERT_EQ(jpg->result, Result::Success);
    EXPECT_EQ(jpg->texture.width, 16);
    EXPECT_FALSE(web.Busy());
}

// Every answer here is one a broken or hostile server could give. Each ends as a failure, within
// the request's own time-out, and never as a success.
TEST_F(WebClientTest, HostileAnswersFailWithinTheTimeOut) {
    std::string png = Png(8, 8);
    // One byte past the limit for text, 65537 in all.
    std::string big(64 * 1024 + 1, 'a');
    // 60000 bytes stay under the 64 KiB limit, so size can't end this request. At one byte a pump
    // the answer takes over 60000 pumps, which leaves the time-out to stop it.
    LocalHttpServer::Response drip = LocalHttpServer::Ok(std::string(60000, 'x'));
    drip.dripBytes = 1;
    server.Route("/big", LocalHttpServer::Ok(big));
    // Without a Content-Length the client can only notice the excess by counting what arrives.
    server.Route("/big-unsized", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big});
    // Sends headers and no body at all, so the claimed length alone has to bring about the
    // refusal.
    server.Route("/claims-9mb", {"HTTP/1.1 200 OK\r\nContent-Length: 9000000\r\n\r\n"});
    server.Route("/drip", drip);
    server.Route("/loop", LocalHttpServer::Redirect("/loop"));
    server.Route("/to-file", LocalHttpServer::Redirect("file:///etc/passwd"));
    server.Route("/to-gopher", LocalHttpServer::Redirect("gopher://127.0.0.1/x"));
    server.Route("/error", LocalHttpServer::Answer(500, "down"));
    server.Route("/missing", LocalHttpServer::Answer(404, "no"));
    server.Route("/huge.png", LocalHttpServer::Ok(testing_web::PngClaiming(png, 60000, 60000)));
    // The end chunk of a PNG is 12 bytes long, so cutting 20 also takes the last 8 bytes of the
    // chunk before it.
    server.Route("/cut.png", LocalHttpServer::Ok(png.substr(0, png.size() - 20)));
    server.Route("/text.png", LocalHttpServer::Ok("not a picture"));

    // The image flag picks GetImage or GetText. The result tells the kinds of failure apart: no
    // usable connection or redirect, an HTTP error status, or a body that was refused.
    struct Case {
        const char* what;
        std::string url;
        bool image;
        Result result;
    } cases[] = {
        {"text body over 64 KiB", server.Url("/big"), false, Result::DataProcessingError},
        {"over 64 KiB, no length given", server.Url("/big-unsized"), false,
         Result::DataProcessingError},
        {"image claiming 9 MB", server.Url("/claims-9mb"), true, Result::DataProcessingError},
        {"slow drip past the time-out", server.Url("/drip"), false, Result::ConnectionError},
        {"redirect loop", server.Url("/loop"), false, Result::ConnectionError},
        {"redirect to file:", server.Url("/to-file"), false, Result::ConnectionError},
        {"redirect to gopher:", server.Url("/to-gopher"), false, Result::ConnectionError},
        {"server error", server.Url("/error"), false, Result::ProtocolError},
        {"not found", server.Url("/missing"), true, Result::ProtocolError},
        {"picture claiming 60000 x 60000", server.Url("/huge.png"), true,
         Result::DataProcessingError},
        {"truncated PNG", server.Url("/cut.png"), true, Result::DataProcessingError},
        {"text sent as a picture", server.Url("/text.png"), true, Result::DataProcessingError},
        {"file: address", "file:///etc/passwd", false, Result::ConnectionError},
        {"address over 2048 characters", server.Url("/" + std::string(3000, 'a')), false,
         Result::ConnectionError},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        WebRequestPtr r = Finish(c.image ? web.GetImage(c.url) : web.GetText(c.url));
        EXPECT_EQ(r->result, c.result) << r->error;
        // A failed request must not hand over part of a body, so text and texture are both checked
        // whichever kind was asked for.
        EXPECT_TRUE(r->text.empty());
        EXPECT_TRUE(r->texture.Empty());
    }
    // The loop was followed exactly three times before giving up.
    EXPECT_EQ(server.CountPath("/loop"), 4u);
    EXPECT_FALSE(web.Busy());
}

TEST_F(WebClientTest, FollowsThreeRedirectsButNotFour) {
    server.Route("/body", LocalHttpServer::Ok("here"));
    // Builds the chain r4, r3, r2, r1, body. Starting at r3 takes three redirects to reach the
    // body, starting at r4 takes four.
    for (int i = 1; i <= 4; ++i)
        server.Route("/r" + std::to_string(i),
                     LocalHttpServer::Redirect(i == 1 ? "/body" : "/r" + std::to_string(i - 1)));
    EXPECT_EQ(Finish(web.GetText(server.Url("/r3")))->text, "here");
    EXPECT_EQ(Finish(web.GetText(server.Url("/r4")))->result, Result::ConnectionError);
}

TEST_F(WebClientTest, NoServerListeningIsAConnectionError) {
    std::string url;
    {
        // The server lives just long enough to be given a free port. Its destructor closes the
        // socket, so the address stays well formed but nobody listens there.
        LocalHttpServer gone;
        url = gone.Url("/cross/");
    }
    EXPECT_EQ(Finish(web.GetText(url))->result, Result::ConnectionError);
}

// A routine that waits for a request, on a component of a frame loop driven by hand.
struct Asker : engine::Component {
    // Both web and url must be set before the first Step, because Start runs the routine that uses
    // them.
    velmora::WebClient* web = nullptr;
    std::string url;
    // Stays -1 until the routine resumes, which tells "not resumed yet" apart from "resumed with
    // empty text".
    long resumedFrame = -1;
    std::string got;
    // The routine's own frame holds the request while it waits. After resuming it reads the frame
    // number through its node, so the node must still be alive then.
    engine::TimedRoutine Ask() {
        WebRequestPtr r = web->GetText(url);
        co_await r;
        resumedFrame = engine::FrameTime(node()).frameCount;
        got = r->text;
    }
    void Start() override { StartRoutine(Ask()); }
};

TEST_F(WebClientTest, ARoutineResumesAfterItsRequestOnALaterFrame) {
    server.Route("/cross/", LocalHttpServer::Ok("pic|link"));
    engine::FrameLoop loop;
    auto* asker = loop.AddRoot(engine::ViewNode::Make("n"))->AddComponent<Asker>();
    asker->web = &web;
    asker->url = server.Url("/cross/");
    loop.Step(1 / 60.f);  // starts the routine
    long finishedIn = -1;
    // Each pass lets the server write, the client read and the loop advance, in that order. An
    // answer taken in by Poll can therefore be seen by the Step of the same pass.
    while (asker->resumedFrame < 0) {
        server.Pump(1);
        web.Poll();
        // The Step below moves the count on by one: if the request ends while frameCount is 5, the
        // routine must resume in frame 6. The second condition keeps the first such value.
        if (!web.Busy() && finishedIn < 0) finishedIn = loop.time.frameCount + 1;
        loop.Step(1 / 60.f);
    }
    EXPECT_EQ(asker->got, "pic|link");
    EXPECT_EQ(asker->resumedFrame, finishedIn);  // the first frame after the answer came
}

TEST_F(WebClientTest, ARoutineThatDiesWithItsNodeCancelsItsRequest) {
    // 1000 bytes at one a pump can't be through after the five pumps below, so the request is sure
    // to be still running when the node goes.
    LocalHttpServer::Response drip = LocalHttpServer::Ok(std::string(1000, 'x'));
    drip.dripBytes = 1;
    server.Route("/slow", drip);
    engine::FrameLoop loop;
    engine::ViewNode* node =
        loop.AddRoot(engine::ViewNode::Make("root"))->AddChild(engine::ViewNode::Make("n"));
    auto* asker = node->AddComponent<Asker>();
    asker->web = &web;
    asker->url = server.Url("/slow");
    // Starts the routine, and with it the request.
    loop.Step(1 / 60.f);
    for (int i = 0; i < 5; ++i) {
        server.Pump(1);
        web.Poll();
    }
    ASSERT_TRUE(web.Busy());
    // Only the child is destroyed; its root stays in the loop, and the Step that follows lets the
    // removal take effect before Busy is checked.
    node->Destroy();
    loop.Step(1 / 60.f);
    EXPECT_FALSE(web.Busy());
    web.Poll();  // nothing left to touch the freed routine
}

// A start that makes no request never loads libcurl (nor what it brings): checked in a fresh
// process, since an earlier test in this one may have opened it.
TEST_F(WebClientTest, LibcurlIsOpenedByTheFirstRequestNotBefore) {
    // In this style the child process runs the test program afresh instead of continuing from a
    // fork, so it doesn't inherit libraries opened by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so asking
    // doesn't load it.
    auto loaded = [] { return dlopen(velmora::CurlWebClient::kLibrary, RTLD_NOW | RTLD_NOLOAD); };
    // The exit code says what went wrong: 1 if the library was there before any request, 2 if
    // GetText did not bring it in. _Exit leaves at once, without running destructors or exit
    // handlers.
    EXPECT_EXIT(
        {
            if (loaded()) std::_Exit(1);
            WebRequestPtr r = web.GetText(server.Url("/cross/"));
            std::_Exit(loaded() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// No libcurl to open is the network's failure for every request: it ends at once as one that
// could not connect, says why, and a routine waiting on it resumes as after any failed request.
TEST_F(WebClientTest, ALibcurlThatCannotBeLoadedFailsEveryRequestAsANetworkError) {
    velmora::CurlWebClient missing{&codec, testing_web::ShortLimits(), "libvelmora-no-curl.so.4"};
    server.Route("/cross/", LocalHttpServer::Ok("pic|link"));
    server.Route("/a.png", LocalHttpServer::Ok(Png(4, 4), "image/png"));
    for (bool image : {false, true}) {
        for (int attempt = 0; attempt < 2; ++attempt) {  // the second asks the loader no more
            SCOPED_TRACE(std::string(image ? "image" : "text") + " #" + std::to_string(attempt));
            WebRequestPtr r = image ? missing.GetImage(server.Url("/a.png"))
                                    : missing.GetText(server.Url("/cross/"));
            // The request is done as soon as the call returns, with no Poll in between.
            ASSERT_TRUE(r->IsDone());
            EXPECT_EQ(r->result, Result::ConnectionError);
            EXPECT_NE(r->error.find("libvelmora-no-curl.so.4"), std::string::npos) << r->error;
            EXPECT_TRUE(r->text.empty());
            EXPECT_FALSE(missing.Busy());
        }
    }
    // Both calls must also work on a client that has no library behind it.
    missing.Poll();
    missing.Wait(0);

    engine::FrameLoop loop;
    auto* asker = loop.AddRoot(engine::ViewNode::Make("n"))->AddComponent<Asker>();
    asker->web = &missing;
    asker->url = server.Url("/cross/");
    // The first Step starts the routine, whose request has already failed, and the second gives it
    // a later frame to resume in.
    loop.Step(1 / 60.f);
    loop.Step(1 / 60.f);
    EXPECT_GE(asker->resumedFrame, 0);
    EXPECT_EQ(asker->got, "");
    // The working client beside it is not touched by the other's failure.
    EXPECT_EQ(Finish(web.GetText(server.Url("/cross/")))->text, "pic|link");
}

TEST(UrlEncode, LeavesOnlyUnreservedCharacters) {
    EXPECT_EQ(velmora::UrlEncode("velmora"), "velmora");
    // Encoding goes byte by byte: "é" is two bytes in UTF-8 and becomes %C3%A9. A space becomes
    // %20, not "+".
    EXPECT_EQ(velmora::UrlEncode("a b&c=d/é~._-"), "a%20b%26c%3Dd%2F%C3%A9~._-");
}

}  // namespace
