#include <cstdint>
#include <limits>

#include "GameServicesFixture.h"
#include "platform/gameservices/GameServicesProfile.h"

namespace velmora::testing {
namespace {

const char* kGood =
    "velmora-gameservices 1\n"
    "signed_in=true\n"
    "player=Player\n"
    "score.CgkI_board_total_wins=1230\n"
    "unlocked.ach_seven=2026-12-23T04:35:23.1234567Z\n";

TEST(GameServicesProfileText, RoundTripsAwkwardIdsAndNames) {
    GameServicesProfile p;
    p.signedIn = true;
    p.playerName = "Ana = B\n%20";
    p.bestScores = {{"a=b", std::numeric_limits<int64_t>::max()}, {"line\nbreak", -5}, {"%41", 0}};
    p.unlockedAt = {{"x y", "2026-12-23T04:35:23.1234567Z"}};
    auto back = GameServicesProfile::FromText(p.ToText());
    ASSERT_TRUE(back.has_value()) << p.ToText();
    EXPECT_EQ(*back, p);
    ASSERT_TRUE(GameServicesProfile::FromText(kGood).has_value());
    EXPECT_EQ(GameServicesProfile::FromText(kGood)->bestScores.at(kBoard), 1230);
}

// Each case breaks one thing in an otherwise good file that says the player is signed in.
const std::string kDamaged[] = {
    "",
    "garbage",
    std::string("velmora-gameservices 1\n\0\xff\xfe", 26),
    "velmora-gameservices 2\nsigned_in=true\nplayer=Player\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player",
    "velmora-gameservices 1\nsigned_in=yes\nplayer=Player\n",
    "velmora-gameservices 1\nsigned_in=true\n",
    "velmora-gameservices 1\nplayer=Player\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=\n",
    "velmora-gameservices 1\nsigned_in=true\nsigned_in=true\nplayer=Player\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nscore.b=12x\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nscore.b=\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nscore.b=99999999999999999999\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nscore.b=1\nscore.b=2\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nscore.=5\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nscore.%G1=5\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nscore.b%4=5\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nunlocked.a=2026-13-40T00:00:00."
    "0000000Z\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nunlocked.a=yesterday\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nbonus=1\n",
    "velmora-gameservices 1\nsigned_in=true\nplayer=Player\nno equals sign\n",
};

TEST_F(GameServicesTest, DamagedProfileReadsAsFresh) {
    for (const std::string& text : kDamaged) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_FALSE(GameServicesProfile::FromText(text).has_value());
        WriteProfile(text);
        LocalGameServices& gs = Open();
        EXPECT_EQ(gs.Profile(), GameServicesProfile{});
        Outcome<SignInStatus> silent;
        gs.Authenticate(false, silent.Callback());
        Frames();
        EXPECT_EQ(silent.value, SignInStatus::NotAuthenticated);
    }
    EXPECT_NE(log_.find("damaged"), std::string::npos);
}

TEST_F(GameServicesTest, DamagedProfileIsReplacedByTheNextGoodOne) {
    WriteProfile("velmora-gameservices 1\n\x01\x02 junk");
    SignIn();
    auto reread = GameServicesProfile::Load(ProfileFile());
    EXPECT_TRUE(reread.signedIn);
    EXPECT_EQ(reread.playerName, "Player");
}

TEST_F(GameServicesTest, UnreadableOrUnwritablePlaceDoesNotCrash) {
    std::filesystem::create_directory(ProfileFile());
    EXPECT_EQ(GameServicesProfile::Load(ProfileFile()), GameServicesProfile{});
    GameServicesProfile p;
    p.signedIn = true;
    EXPECT_FALSE(p.Save(ProfileFile()));
    EXPECT_FALSE(p.Save(dir_ + "/missing/dir/gameservices.txt"));
}

TEST_F(GameServicesTest, SaveReplacesTheFileAndLeavesNoTemporary) {
    WriteProfile(kGood);
    GameServicesProfile p = GameServicesProfile::Load(ProfileFile());
    p.bestScores[kBoard] = 5000;
    ASSERT_TRUE(p.Save(ProfileFile()));
    EXPECT_EQ(GameServicesProfile::Load(ProfileFile()), p);
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir_))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{LocalGameServices::kProfileFile});
}

}  // namespace
}  // namespace velmora::testing
