// The browser's web client against a stand-in fetch (fake/emscripten/fetch.h): the test plays
// the browser, so the cap and the time-out are driven by hand, with no network and no clock.
#include "platform/browser/FetchWebClient.h"

#include <gtest/gtest.h>

#include "emscripten/fetch.h"

namespace {

using velmora::WebLimits;
using velmora::WebRequest;
using velmora::WebRequestPtr;
using velmora::browser::FetchWebClient;
using Result = WebRequest::Result;

class FetchWebClientTest : public ::testing::Test {
  protected:
    void SetUp() override { fake_fetch::Reset(); }
    void TearDown() override { fake_fetch::Reset(); }

    static WebLimits Limits() {
        WebLimits l;
        l.maxTextBytes = 100;
        l.maxImageBytes = 300;
        l.totalTimeoutMs = 4'500;
        return l;
    }
    static fake_fetch::Call& Last() { return *fake_fetch::Calls().back(); }
};

// The cap holds whether the server announces a length, streams without one, or the whole body
// lands in a single piece; the browser is stopped as soon as the cap is seen passed.
TEST_F(FetchWebClientTest, BodyCapEndsTheRequestAndStopsTheTransfer) {
    struct Case {
        const char* what;
        bool image;
        // The progress seen: bytes and announced length; none: 101 bytes land at the end.
        std::vector<std::pair<std::string, uint64_t>> pieces;
        bool completes;  // the browser finishes the load after the pieces
        Result result;
    };
    const std::string t60(60, 't'), t40(40, 't'), t41(41, 't');
    const std::vector<Case> cases = {
        {"announced over the text cap", false, {{"", 101}}, false, Result::DataProcessingError},
        {"no length, bytes past the cap",
         false,
         {{t60, 0}, {t41, 0}},
         false,
         Result::DataProcessingError},
        {"exactly the cap", false, {{t60, 100}, {t40, 100}}, true, Result::Success},
        {"one piece past the cap, no progress seen", false, {}, true, Result::DataProcessingError},
        {"a picture may be larger than a text", true, {{"", 300}}, false, Result::InProgress},
        {"announced over the picture cap", true, {{"", 301}}, false, Result::DataProcessingError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_fetch::Reset();
        FetchWebClient web(nullptr, Limits());
        WebRequestPtr r =
            c.image ? web.GetImage("http://127.0.0.1/a.png") : web.GetText("http://127.0.0.1/a");
        fake_fetch::Call& call = Last();
        for (const auto& [bytes, total] : c.pieces)
            call.Progress(bytes, total);
        if (c.pieces.empty()) call.body = std::string(101, 'x');
        if (c.completes) call.Succeed();
        EXPECT_FALSE(r->IsDone()) << "a callback only records";
        web.Poll();
        EXPECT_EQ(r->result, c.result) << r->error;
        if (c.result == Result::DataProcessingError) {
            EXPECT_EQ(r->error, "body larger than " + std::to_string(c.image ? 300 : 100));
        }
        if (c.result == Result::Success) {
            EXPECT_EQ(r->text, t60 + t40);
        }
        EXPECT_EQ(call.closed, r->IsDone());
        EXPECT_EQ(call.aborted, !c.completes && r->IsDone()) << "stopped before the end";
        EXPECT_FALSE(call.abortFoundUser);
        EXPECT_EQ(web.Busy(), !r->IsDone());
    }
}

// The browser keeps the time-out's clock: the client hands it the total time-out, and a load
// that ran out of it (the browser's status 0) fails as no answer, never as an empty success.
TEST_F(FetchWebClientTest, TimeOutIsTheBrowsersAndEndsAsConnectionError) {
    FetchWebClient web(nullptr, Limits());
    WebRequestPtr r = web.GetText("http://127.0.0.1/slow");
    fake_fetch::Call& call = Last();
    EXPECT_EQ(call.attr.timeoutMSecs, 4'500u);
    EXPECT_STREQ(call.attr.requestMethod, "GET");
    EXPECT_EQ(call.attr.attributes & EMSCRIPTEN_FETCH_LOAD_TO_MEMORY,
              uint32_t(EMSCRIPTEN_FETCH_LOAD_TO_MEMORY));
    call.Progress("partial", 0);
    web.Poll();
    EXPECT_FALSE(r->IsDone());
    call.Fail(0, "");
    web.Poll();
    EXPECT_EQ(r->result, Result::ConnectionError);
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->error, "no answer");
    EXPECT_TRUE(r->text.empty());
    EXPECT_FALSE(web.Busy());
}

// A request dropped or a client closed while the browser still loads: the fetch is aborted, and
// the abort's own error callback finds nothing (it would reach freed memory otherwise).
TEST_F(FetchWebClientTest, DroppingARequestOrTheClientAbortsItsFetch) {
    auto web = std::make_unique<FetchWebClient>(nullptr, Limits());
    WebRequestPtr dropped = web->GetText("http://127.0.0.1/a");
    WebRequestPtr kept = web->GetText("http://127.0.0.1/b");
    fake_fetch::Call& first = *fake_fetch::Calls()[0];
    fake_fetch::Call& second = *fake_fetch::Calls()[1];
    dropped.reset();
    EXPECT_TRUE(first.aborted);
    EXPECT_TRUE(web->Busy());
    web->Poll();
    web.reset();
    EXPECT_TRUE(second.aborted);
    EXPECT_FALSE(first.abortFoundUser);
    EXPECT_FALSE(second.abortFoundUser);
    EXPECT_EQ(kept->result, Result::ConnectionError);
    EXPECT_EQ(kept->error, "web client closed");
}

}  // namespace
