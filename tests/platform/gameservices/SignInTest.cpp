/*
 * Checks signing in, both silently from the remembered profile and interactively through a prompt
 * or a preset answer. Opening a new service on the same directory stands for a new run, so what
 * one run saved decides how the next one's silent sign-in ends. Answers come by callback on a
 * frame after the request, never inside the call, and the tests look both before and after running
 * frames to hold the service to that. The last tests cover option parsing and a service destroyed
 * with an answer pending.
 */
#include "GameServicesFixture.h"

namespace velmora::testing {
namespace {

TEST_F(GameServicesTest, SilentSignInFollowsTheLastInteractiveOne) {
    Outcome<SignInStatus> before;
    Open().Authenticate(false, before.Callback());
    Frames();
    EXPECT_EQ(before.value, SignInStatus::NotAuthenticated);
    EXPECT_FALSE(services_->IsAuthenticated());

    SignIn();
    Outcome<SignInStatus> after;
    Open().Authenticate(false, after.Callback());  // a new run on the same data directory
    // The profile already remembers the player, but the state changes only when the completion's
    // frame runs.
    EXPECT_FALSE(services_->IsAuthenticated());
    Frames();
    EXPECT_EQ(after.value, SignInStatus::Success);
    EXPECT_TRUE(services_->IsAuthenticated());

    services_->SignOut();
    // Signing out takes effect at once, without a frame, and is saved, so the next run's silent
    // sign-in is refused.
    EXPECT_FALSE(services_->IsAuthenticated());
    Outcome<SignInStatus> signedOut;
    Open().Authenticate(false, signedOut.Callback());
    Frames();
    EXPECT_EQ(signedOut.value, SignInStatus::NotAuthenticated);
}

TEST_F(GameServicesTest, SilentFailsOptionKeepsARememberedPlayerOut) {
    SignIn();
    Outcome<SignInStatus> silent;
    // The profile on disk still says signed in, so the refusal comes from the option alone.
    Open({.signinAnswer = "", .silentFails = true}).Authenticate(false, silent.Callback());
    Frames();
    EXPECT_EQ(silent.value, SignInStatus::NotAuthenticated);
    EXPECT_FALSE(services_->IsAuthenticated());
}

TEST_F(GameServicesTest, SilentSignInNeverPrompts) {
    Open().Authenticate(false, nullptr);
    // Looked for both before and after a frame, so a prompt raised at either moment would be
    // caught.
    EXPECT_EQ(Find("SignIn"), nullptr);
    Frames();
    EXPECT_EQ(Find("SignIn"), nullptr);
    EXPECT_FALSE(OverlayBusy());
}

// One button of the prompt, with the status it must report and whether the player ends up signed
// in.
struct PromptCase {
    const char* button;
    SignInStatus status;
    bool signedIn;
};

TEST_F(GameServicesTest, PromptAnswersComeFromItsButtons) {
    for (PromptCase c : {PromptCase{"SignInButton", SignInStatus::Success, true},
                         PromptCase{"CancelButton", SignInStatus::Canceled, false}}) {
        SCOPED_TRACE(c.button);
        // The first pass leaves a signed-in profile behind; it is removed so that the second
        // starts without a remembered player.
        std::filesystem::remove(ProfileFile());
        Outcome<SignInStatus> result;
        Open().Authenticate(true, result.Callback());
        // Several frames pass with no input, and the request must still be unanswered.
        Frames(3);
        engine::ViewNode* prompt = Find("SignIn");
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(Shows(prompt, "Game services"));
        EXPECT_TRUE(Shows(prompt, "Sign in to save your scores and achievements?"));
        EXPECT_TRUE(Shows(prompt, "Sign in"));
        EXPECT_TRUE(Shows(prompt, "Cancel"));
        EXPECT_FALSE(result.value.has_value());

        // The backdrop swallows a tap beside the panel: the game never sees it.
        loop_.Tap({-300, 540});
        Frames();
        EXPECT_EQ(gameClicks_, 0);
        EXPECT_NE(Find("SignIn"), nullptr);

        TapOn("SignIn/Panel/" + std::string(c.button));
        // TapOn has already run the frame that handles the tap; the answer is due one frame later.
        EXPECT_FALSE(result.value.has_value()) << "answered inside the tap's frame";
        Frames();
        EXPECT_EQ(result.value, c.status);
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(services_->IsAuthenticated(), c.signedIn);
        EXPECT_EQ(GameServicesProfile::Load(ProfileFile())->signedIn, c.signedIn);
        EXPECT_EQ(Find("SignIn"), nullptr);

        Frames();
        EXPECT_FALSE(OverlayBusy());
        loop_.Tap({0, 0});
        Frames();
        EXPECT_EQ(gameClicks_, 1);
        // The next pass again expects a count of zero while its prompt is up.
        gameClicks_ = 0;
    }
}

TEST_F(GameServicesTest, RequestsWhileThePromptIsUpShareItsAnswer) {
    Outcome<SignInStatus> first, second;
    Open().Authenticate(true, first.Callback());
    // This request finds the prompt already open and joins it, so the single click on Cancel below
    // has to answer both callbacks.
    services_->Authenticate(true, second.Callback());
    Frames();
    ASSERT_NE(Find("SignIn"), nullptr);
    EXPECT_EQ(Find("#1"), nullptr) << "a second prompt was stacked";
    Find("SignIn/Panel/CancelButton")->GetComponent<engine::ButtonView>()->Click();
    Frames();
    EXPECT_EQ(first.value, SignInStatus::Canceled);
    EXPECT_EQ(second.value, SignInStatus::Canceled);
}

TEST_F(GameServicesTest, InteractiveSignInWhenSignedInSucceedsWithoutAPrompt) {
    SignIn();
    // The service is opened without a preset answer, so a prompt would appear if the later
    // interactive request raised one.
    Open().Authenticate(false, nullptr);
    Frames();
    ASSERT_TRUE(services_->IsAuthenticated());
    Outcome<SignInStatus> again;
    services_->Authenticate(true, again.Callback());
    Frames();
    EXPECT_EQ(again.value, SignInStatus::Success);
    EXPECT_EQ(Find("SignIn"), nullptr);
}

// A value for the answer option, the status it must produce, and whether the player is signed in
// both now and in the next run.
struct AnswerCase {
    const char* answer;
    SignInStatus status;
    bool remembered;
};

TEST_F(GameServicesTest, SignInAnswerOptionAnswersThePromptItself) {
    for (AnswerCase c : {AnswerCase{"accept", SignInStatus::Success, true},
                         AnswerCase{"cancel", SignInStatus::Canceled, false},
                         AnswerCase{"fail", SignInStatus::Failed, false}}) {
        SCOPED_TRACE(c.answer);
        std::filesystem::remove(ProfileFile());
        Outcome<SignInStatus> result;
        Open({.signinAnswer = c.answer}).Authenticate(true, result.Callback());
        // Checked before any frame, since a prompt would already exist if the preset answer were
        // applied only after drawing it.
        EXPECT_EQ(Find("SignIn"), nullptr);
        Frames();
        EXPECT_EQ(result.value, c.status);
        EXPECT_EQ(services_->IsAuthenticated(), c.remembered);
        Outcome<SignInStatus> nextRun;
        // The next run has default options and asks silently, so only the saved profile can let
        // the player in.
        Open().Authenticate(false, nextRun.Callback());
        Frames();
        // Two truths are compared: accept must give Success, while cancel and fail need only give
        // something else.
        EXPECT_EQ(nextRun.value == SignInStatus::Success, c.remembered);
    }
}

TEST(GameServicesSimOption, TakesTheCommandLineValues) {
    // The inputs are key and value; ok is the expected result of SetSimOption, and the last two
    // fields are the options expected afterwards.
    struct Case {
        const char* key;
        const char* value;
        bool ok;
        const char* answer;
        bool silentFails;
    };
    const Case cases[] = {
        {"gameservices.signin", "accept", true, "accept", false},
        {"gameservices.signin", "cancel", true, "cancel", false},
        {"gameservices.signin", "fail", true, "fail", false},
        {"gameservices.signin", "ask", true, "", false},
        {"gameservices.signin", "maybe", false, "cancel", false},
        {"gameservices.silent", "fail", true, "cancel", true},
        {"gameservices.silent", "ok", true, "cancel", false},
        {"gameservices.silent", "sometimes", false, "cancel", false},
        {"gameservices.other", "fail", false, "cancel", false},
    };
    for (const Case& c : cases) {
        // Starting from cancel shows whether a call changed the answer: the value ask clears it,
        // while the refused value maybe leaves it as it was.
        LocalGameServices::Options o{.signinAnswer = "cancel"};
        EXPECT_EQ(LocalGameServices::SetSimOption(o, c.key, c.value), c.ok)
            << c.key << "=" << c.value;
        EXPECT_EQ(o.signinAnswer, c.answer) << c.key << "=" << c.value;
        EXPECT_EQ(o.silentFails, c.silentFails) << c.key << "=" << c.value;
    }
}

// Every completion, asked for inside a frame or between frames, comes on the next frame, once.
TEST_F(GameServicesTest, CompletionsComeOnTheNextFrameNeverInsideTheCall) {
    SignIn();
    int calls = 0;
    // The generic parameter lets one counter serve sign-in statuses and the bool results of
    // reports.
    auto count = [&calls](auto) { ++calls; };
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"silent sign-in", [&] { services_->Authenticate(false, count); }},
        {"interactive sign-in", [&] { services_->Authenticate(true, count); }},
        {"progress", [&] { services_->ReportProgress("ach_seven", 100, count); }},
        {"score", [&] { services_->ReportScore(10, kBoard, count); }},
        {"unknown board", [&] { services_->ReportScore(10, "nope", count); }},
    };
    for (auto& [name, call] : operations) {
        SCOPED_TRACE(name);
        for (bool insideFrame : {true, false}) {
            calls = 0;
            if (insideFrame) {
                // Post has the loop make the call during the next frame. The count must still be
                // zero when that frame ends, so a completion may not join the frame that asked for
                // it.
                loop_.Post(call);
                Frames();
            } else {
                call();
            }
            EXPECT_EQ(calls, 0);
            Frames();
            EXPECT_EQ(calls, 1);
            // Further frames must not deliver the same completion again.
            Frames(3);
            EXPECT_EQ(calls, 1);
        }
    }
    // Signed out, the refusals arrive the same way.
    services_->SignOut();
    calls = 0;
    services_->ReportScore(10, kBoard, count);
    services_->Authenticate(false, count);
    EXPECT_EQ(calls, 0);
    Frames();
    EXPECT_EQ(calls, 2);
}

TEST_F(GameServicesTest, AServiceGoneBeforeItsCompletionCallsNothing) {
    int calls = 0;
    // The service is destroyed before a frame can deliver this answer, so the callback must be
    // dropped with it.
    Open().Authenticate(false, [&](SignInStatus) { ++calls; });
    ASSERT_NE(loop_.FindPath("_overlay/GameServices"), nullptr);
    services_.reset();
    // No frame has run since the reset, so the service's node must leave the overlay at once and
    // not at the end of a frame.
    EXPECT_EQ(loop_.FindPath("_overlay/GameServices"), nullptr);
    Frames(2);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace velmora::testing
