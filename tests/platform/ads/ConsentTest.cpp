/*
 * Tests how a user's consent is stored, asked for and obeyed. ConsentRecord is checked on its own,
 * as text and as a file. The other tests drive the path through the local network:
 * UpdateConsentInfo first, then loading and showing a form, taps on its buttons, and the file left
 * in the data directory. Results arrive through callbacks on a later frame, so the tests step the
 * loop between the calls. The consent file survives a new Open, which is why the table tests that
 * use it delete it before each case.
 */
#include <unistd.h>

#include <fstream>

#include "AdNetworkFixture.h"
#include "platform/ads/ConsentRecord.h"

namespace velmora::testing {
namespace {

using ads::ConsentRecord;
using ads::ConsentStatus;
using ads::MaybeError;
using Privacy = ads::PrivacyOptionsRequirementStatus;

TEST(ConsentRecord, TextRoundTripsAndDamageIsRefused) {
    ConsentRecord r{ConsentStatus::Obtained, "custom", {true, false, true, false}};
    EXPECT_EQ(ConsentRecord::FromText(r.ToText()), r);
    // A valid text has the three keys once each and nothing else, known words for status and
    // choice, 0 or 1 for each purpose, and a newline at the very end. Choice and purposes may be
    // empty while the status is required, as nothing has been answered yet.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"status=required\nchoice=\npurposes=\n", true},
        {"status=obtained\nchoice=consent\npurposes=1111\n", true},
        {"status=obtained\nchoice=consent\npurposes=1111", false},  // cut short
        {"status=granted\nchoice=consent\npurposes=1111\n", false},
        {"status=obtained\nchoice=yes\npurposes=1111\n", false},
        {"status=obtained\nchoice=consent\npurposes=1121\n", false},
        {"status=obtained\nchoice=consent\n", false},
        {"status=obtained\nstatus=obtained\nchoice=consent\npurposes=1\n", false},
        {"status=obtained\nchoice=consent\npurposes=1\nextra=1\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsentRecord::FromText(c.text).has_value(), c.ok) << c.text;
    // 65 switches are refused although each one is valid, so the length of the list is limited.
    EXPECT_FALSE(ConsentRecord::FromText(
        "status=obtained\nchoice=consent\npurposes=" + std::string(65, '1') + "\n"));
}

TEST_F(AdNetworkTest, ADamagedOrLinkedConsentFileStartsOver) {
    ConsentRecord answered{ConsentStatus::Obtained, "consent", {true, true, true, true}};
    // The target is a valid record, so a blank result can only come from refusing the link.
    std::string target = dir_ + "/elsewhere.txt";
    ASSERT_TRUE(answered.Save(target));
    ASSERT_EQ(::symlink(target.c_str(), ConsentFile().c_str()), 0);
    EXPECT_EQ(ConsentRecord::Load(ConsentFile()), ConsentRecord{}) << "a link is not followed";
    ::unlink(ConsentFile().c_str());
    // The link has to be gone by now, or the stream would write through it into the target. The
    // temporary stream closes at the end of the statement, so the text is in the file before Load
    // reads it.
    std::ofstream(ConsentFile()) << std::string(5000, 'x');
    EXPECT_EQ(ConsentRecord::Load(ConsentFile()), ConsentRecord{});
    EXPECT_EQ(ConsentRecord::Load(dir_ + "/missing.txt"), ConsentRecord{});
}

// What an update of the consent information tells, by region, form and answer.
TEST_F(AdNetworkTest, TheConsentUpdateTellsStatusFormAndPrivacyOptions) {
    // region, form and updateFails set up the network; status, form_ and privacy are what the SDK
    // must report after the update.
    struct Case {
        const char *name, *region, *form;
        bool answeredBefore, updateFails;
        ConsentStatus status;
        bool form_;
        Privacy privacy;
    } cases[] = {
        {"outside the region", "other", "available", false, false, ConsentStatus::NotRequired,
         false, Privacy::NotRequired},
        {"first start in the region", "eea", "available", false, false, ConsentStatus::Required,
         true, Privacy::Required},
        {"answered before", "eea", "available", true, false, ConsentStatus::Obtained, true,
         Privacy::Required},
        {"no form in the region", "eea", "none", false, false, ConsentStatus::Required, false,
         Privacy::Required},
        {"update fails", "eea", "available", false, true, ConsentStatus::Unknown, false,
         Privacy::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(ConsentFile().c_str());
        if (c.answeredBefore) {
            ConsentRecord before{ConsentStatus::Obtained, "no_consent", {}};
            ASSERT_TRUE(before.Save(ConsentFile()));
        }
        auto o = Quick();
        o.region = c.region;
        o.form = c.form;
        o.updateFails = c.updateFails;
        Open(o);
        EXPECT_FALSE(ads_->IsConsentFormAvailable()) << "nothing is known before the update";
        // Two layers: the outer optional stays empty until the callback runs, the inner one is
        // empty when it ran without an error.
        std::optional<MaybeError> done;
        ads_->UpdateConsentInfo({}, [&](MaybeError e) { done = e; });
        EXPECT_FALSE(done) << "the completion comes on a later frame";
        Frames();
        ASSERT_TRUE(done);
        EXPECT_EQ(done->has_value(), c.updateFails);
        EXPECT_EQ(ads_->GetConsentStatus(),
                  c.answeredBefore && c.updateFails ? ConsentStatus::Obtained : c.status);
        EXPECT_EQ(ads_->IsConsentFormAvailable(), c.form_);
        EXPECT_EQ(ads_->GetPrivacyOptionsRequirementStatus(), c.privacy);
    }
}

// Shows the consent form of a first start in the region, as the game would.
void ShowForm(AdNetworkTest& t, ads::LocalMobileAds& sdk, std::optional<MaybeError>& dismissed) {
    // Needs a network with latency 0, since each step waits a single frame. The update has to
    // finish before the load, as no form counts as available until then. The callback writes to
    // the caller's dismissed when the form closes, so that variable must still exist by then.
    sdk.UpdateConsentInfo({}, [](MaybeError) {});
    std::shared_ptr<ads::ConsentForm> form;
    t.loop_.Step(1 / 60.f);
    sdk.LoadConsentForm([&](std::shared_ptr<ads::ConsentForm> f, MaybeError) { form = f; });
    t.loop_.Step(1 / 60.f);
    ASSERT_TRUE(form);
    form->Show([&](MaybeError e) { dismissed = e; });
}

// Each answer is kept in the data directory with its switches; a second start shows no form.
TEST_F(AdNetworkTest, TheConsentAnswerPersistsAndTheNextStartNeedsNoForm) {
    // The switches start off, so the manage case ends as on, off, off, on: Purpose0 is tapped
    // once, Purpose2 twice and Purpose3 once. Two purposes out of four are not enough for
    // personalised ads. After going back, the consent button still turns on all four.
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        const char* choice;
        std::vector<bool> purposes;
        bool personalized;  // what the network then serves to a request that asks for it
    } cases[] = {
        {"consent", {"Consent/Panel/ConsentButton"}, "consent", {true, true, true, true}, true},
        {"do not consent",
         {"Consent/Panel/DoNotConsentButton"},
         "no_consent",
         {false, false, false, false},
         false},
        {"manage options",
         {"Consent/Panel/ManageButton", "ConsentOptions/Panel/Purpose0/Switch",
          "ConsentOptions/Panel/Purpose2/Switch", "ConsentOptions/Panel/Purpose2/Switch",
          "ConsentOptions/Panel/Purpose3/Switch", "ConsentOptions/Panel/ConfirmButton"},
         "custom",
         {true, false, false, true},
         false},
        {"manage, then back",
         {"Consent/Panel/ManageButton", "ConsentOptions/Panel/BackButton",
          "Consent/Panel/ConsentButton"},
         "consent",
         {true, true, true, true},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(ConsentFile().c_str());
        auto o = Quick();
        o.region = "eea";
        Open(o);
        std::optional<MaybeError> dismissed;
        ShowForm(*this, *ads_, dismissed);
        Frames();
        ASSERT_TRUE(Showing("Consent"));
        loop_.Tap({0, 0});
        Frames();
        EXPECT_EQ(gameClicks_, 0) << "the form takes every touch";
        for (const std::string& tap : c.taps)
            TapOn("Ads/" + tap);
        EXPECT_FALSE(Showing("Consent") || Showing("ConsentOptions"));
        // Gives the dismissal callback one more frame to arrive after the last tap.
        Frames();
        ASSERT_TRUE(dismissed);
        EXPECT_FALSE(dismissed->has_value());
        ConsentRecord kept = ConsentRecord::Load(ConsentFile());
        EXPECT_EQ(kept.status, ConsentStatus::Obtained);
        EXPECT_EQ(kept.choice, c.choice);
        EXPECT_EQ(kept.purposes, c.purposes);
        // A refusal is honoured by the network itself, as a real SDK honours the stored answer:
        // a banner asked for as personalised comes back marked non-personalised.
        auto banner = ads_->CreateBannerView("unit", {411, 64}, ads::AdPosition::Bottom);
        banner->LoadAd({});
        Frames();
        engine::ViewNode* strip = Find("AdBanner/Banner");
        ASSERT_NE(strip, nullptr);
        // The mark must be missing exactly when ads may be personalised, so both a missing and a
        // stray mark fail.
        EXPECT_EQ(strip->FindChild(ads::LocalAdNetwork::kNonPersonalizedMark) == nullptr,
                  c.personalized);
        // Destroyed before Open replaces the SDK that made it.
        banner->Destroy();
        Frames();

        // Same options on the same folder, so only the kept file can tell the new SDK what was
        // answered.
        Open(o);  // the next start
        EXPECT_EQ(ads_->GetConsentStatus(), ConsentStatus::Obtained) << "known before the update";
        ads_->UpdateConsentInfo({}, [](MaybeError) {});
        Frames();
        EXPECT_EQ(ads_->GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(network_->personalizationRefused, !c.personalized) << "the answer is kept";
    }
}

TEST_F(AdNetworkTest, ThePrivacyOptionsFormReopensWithTheStoredSwitches) {
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    ASSERT_TRUE((ConsentRecord{ConsentStatus::Obtained, "custom", {false, true, false, true}}.Save(
        ConsentFile())));
    auto o = Quick();
    o.region = "eea";
    Open(o);
    ads_->UpdateConsentInfo({}, [](MaybeError) {});
    Frames();
    std::optional<MaybeError> dismissed;
    ads_->ShowPrivacyOptionsForm([&](MaybeError e) { dismissed = e; });
    Frames();
    ASSERT_TRUE(Showing("Consent"));
    // The form appears on the same Consent screen as at a first start, so the title is what
    // identifies it here.
    auto* title = Find("Ads/Consent/Panel/Title")->GetComponent<engine::TextView>();
    EXPECT_EQ(title->text, "Privacy options");
    TapOn("Ads/Consent/Panel/ManageButton");
    // The stored switches are off, on, off, on, so the odd ones must show the on picture.
    for (int k = 0; k < 4; ++k) {
        auto* face = Find("Ads/ConsentOptions/Panel/Purpose" + std::to_string(k) + "/Switch")
                         ->GetComponent<engine::ImageView>();
        EXPECT_EQ(face->sprite->path, k % 2 ? "Images/ad_switch_on" : "Images/ad_switch_off") << k;
    }
    TapOn("Ads/ConsentOptions/Panel/Purpose0/Switch");
    TapOn("Ads/ConsentOptions/Panel/ConfirmButton");
    Frames();
    ASSERT_TRUE(dismissed);
    EXPECT_FALSE(dismissed->has_value());
    // Only Purpose0 was tapped, so the other three keep their stored values.
    EXPECT_EQ(ConsentRecord::Load(ConsentFile()).purposes,
              (std::vector<bool>{true, true, false, true}));
}

TEST_F(AdNetworkTest, FormsThatCannotLoadOrShowReportAnError) {
    // dismissedWithError is read only where the form loads, since the loop skips to the next case
    // when there is nothing to show.
    struct Case {
        const char *name, *region, *form;
        bool loads, dismissedWithError;
    } cases[] = {
        {"load fails", "eea", "loadfail", false, false},
        {"no form available", "eea", "none", false, false},
        {"outside the region", "other", "available", false, false},
        {"show fails", "eea", "showfail", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(ConsentFile().c_str());
        auto o = Quick();
        o.region = c.region;
        o.form = c.form;
        Open(o);
        ads_->UpdateConsentInfo({}, [](MaybeError) {});
        Frames();
        std::shared_ptr<ads::ConsentForm> form;
        std::optional<MaybeError> loadError;
        ads_->LoadConsentForm(
            [&](std::shared_ptr<ads::ConsentForm> f, MaybeError e) { form = f, loadError = e; });
        Frames();
        ASSERT_TRUE(loadError);
        EXPECT_EQ(bool(form), c.loads);
        EXPECT_EQ(loadError->has_value(), !c.loads);
        if (!form) continue;
        std::optional<MaybeError> dismissed;
        form->Show([&](MaybeError e) { dismissed = e; });
        Frames();
        // A form that fails to show draws nothing but still calls back, with an error.
        EXPECT_FALSE(Showing("Consent"));
        ASSERT_TRUE(dismissed);
        EXPECT_EQ(dismissed->has_value(), c.dismissedWithError);
    }
    // The privacy-options form cannot show either.
    std::optional<MaybeError> dismissed;
    // Still the network of the last case, whose form setting is showfail.
    ads_->ShowPrivacyOptionsForm([&](MaybeError e) { dismissed = e; });
    Frames();
    ASSERT_TRUE(dismissed);
    EXPECT_TRUE(dismissed->has_value());
}

}  // namespace
}  // namespace velmora::testing
