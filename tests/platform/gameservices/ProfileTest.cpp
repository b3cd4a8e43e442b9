/*
 * Checks how the player's profile is turned into text, parsed back, and loaded from and saved to
 * disk. Parsing is all or nothing: text that breaks a rule gives no profile, and a service opened
 * on such a file starts with a default one, signed out. The disk tests put awkward things at the
 * profile's path, such as a directory, a symbolic link or a pipe, and check both the result and
 * what is left in the directory.
 */
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <limits>

#include "GameServicesFixture.h"
#include "platform/gameservices/GameServicesProfile.h"

namespace velmora::testing {
namespace {

// The reference file: a version line, then key=value lines, each ended by a newline. It is signed
// in and holds a score, so a test can tell it from a default profile.
const char* kGood =
    "velmora-gameservices 1\n"
    "signed_in=true\n"
    "player=Player\n"
    "score.CgkI_board_total_wins=1230\n"
    "unlocked.ach_seven=2026-12-23T04:35:23.1234567Z\n";

TEST(GameServicesProfileText, RoundTripsAwkwardIdsAndNames) {
    GameServicesProfile p;
    p.signedIn = true;
    // The name holds the characters the format itself uses: the equals sign, the line break and
    // the percent sign that begins an escape.
    p.playerName = "Ana = B\n%20";
    // The largest int64 would lose digits if it passed through a double, and the id %41 would come
    // back as A if its percent sign were not escaped.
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
    // One case holds a NUL byte, kept because its length is given: 23 bytes of header line plus 3
    // more make 26.
    for (const std::string& text : kDamaged) {
        SCOPED_TRACE(::testing::PrintToString(text));
        // Examples of what must fail are a last line without its newline, a repeated key, an
        // unknown key, and a score of 20 nines, which is above the int64 limit of
        // 9223372036854775807.
        EXPECT_FALSE(GameServicesProfile::FromText(text).has_value());
        WriteProfile(text);
        LocalGameServices& gs = Open();
        EXPECT_EQ(gs.Profile(), GameServicesProfile{});
        Outcome<SignInStatus> silent;
        gs.Authenticate(false, silent.Callback());
        Frames();
        // Many of these texts say signed_in=true, so a refusal here shows that no field was kept
        // from a file that failed elsewhere.
        EXPECT_EQ(silent.value, SignInStatus::NotAuthenticated);
    }
    EXPECT_NE(log_.find("damaged"), std::string::npos);
}

TEST_F(GameServicesTest, DamagedProfileIsReplacedByTheNextGoodOne) {
    WriteProfile("velmora-gameservices 1\n\x01\x02 junk");
    // Opening over the junk and signing in saves a new profile, which is then read straight from
    // disk and not from the service.
    SignIn();
    auto reread = GameServicesProfile::Load(ProfileFile()).value();
    EXPECT_TRUE(reread.signedIn);
    EXPECT_EQ(reread.playerName, "Player");
}

TEST_F(GameServicesTest, UnreadableOrUnwritablePlaceDoesNotCrash) {
    std::filesystem::create_directory(ProfileFile());
    // Load returns an optional, and an empty one would not equal a profile, so this demands an
    // actual default profile even when the path is a directory.
    EXPECT_EQ(GameServicesProfile::Load(ProfileFile()), GameServicesProfile{});
    GameServicesProfile p;
    p.signedIn = true;
    EXPECT_FALSE(p.Save(ProfileFile()));
    // Save does not create missing parent directories; it reports failure through its result.
    EXPECT_FALSE(p.Save(dir_ + "/missing/dir/gameservices.txt"));
}

TEST_F(GameServicesTest, SaveReplacesTheFileAndLeavesNoTemporary) {
    WriteProfile(kGood);
    GameServicesProfile p = GameServicesProfile::Load(ProfileFile()).value();
    p.bestScores[kBoard] = 5000;
    ASSERT_TRUE(p.Save(ProfileFile()));
    EXPECT_EQ(GameServicesProfile::Load(ProfileFile()), p);
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir_))
        names.push_back(e.path().filename().string());
    // Comparing the whole listing catches any temporary file left beside the profile, whatever its
    // name.
    EXPECT_EQ(names, std::vector<std::string>{LocalGameServices::kProfileFile});
}

TEST(GameServicesProfileText, HandEditedSizesAreCapped) {
    const std::string head = "velmora-gameservices 1\nsigned_in=true\n";
    std::string manyScores = head + "player=P\n", accents, cutAccents = "B";
    // Each of the 600 lines is valid by itself, so only their number can make the file fail.
    for (int i = 0; i < 600; ++i)
        manyScores += "score.b" + std::to_string(i) + "=1\n";
    // Each pair of escapes decodes to one two-byte letter, so the name is B plus 80 bytes and has
    // to be cut.
    for (int i = 0; i < 40; ++i)
        accents += "%C3%A9";
    for (int i = 0; i < 31; ++i)
        cutAccents += "\xc3\xa9";  // 63 bytes: the 32nd letter would be cut in two
    // An over-long name is shortened to at most 64 bytes, as 100 letters become 64. A name of
    // 1,048,576 letters, an id of 200 or a file of 600 scores is refused whole.
    struct Case {
        std::string text;
        std::optional<std::string> name;  // nullopt: read as damaged
    } cases[] = {
        {head + "player=" + std::string(1 << 20, 'A') + "\n", std::nullopt},
        {head + "player=" + std::string(100, 'B') + "\n", std::string(64, 'B')},
        {head + "player=B" + accents + "\n", cutAccents},
        {head + "player=P\nscore." + std::string(200, 'x') + "=1\n", std::nullopt},
        {head + "player=P\nunlocked." + std::string(200, 'x') + "=2026-12-23T04:35:23.1234567Z\n",
         std::nullopt},
        {manyScores, std::nullopt},
    };
    for (const Case& c : cases) {
        // Only the start of the text is shown on failure, since one case is over a megabyte long.
        SCOPED_TRACE(c.text.substr(0, 80));
        auto p = GameServicesProfile::FromText(c.text);
        // After this assertion p and c.name are either both set or both empty, so c.name can be
        // dereferenced inside the branch.
        ASSERT_EQ(p.has_value(), c.name.has_value());
        if (p) {
            EXPECT_EQ(p->playerName, *c.name);
        }
    }
}

TEST_F(GameServicesTest, LinkOrPipeInTheProfilesPlaceIsNeverFollowed) {
    const std::string outside = dir_ + "/outside.txt";
    { std::ofstream(outside) << kGood; }
    std::filesystem::create_symlink(outside, ProfileFile());
    // The link's target is a good, signed-in profile, so a default result proves that it was not
    // read.
    EXPECT_EQ(GameServicesProfile::Load(ProfileFile()), GameServicesProfile{});
    // The link itself has been moved aside under this name, not deleted and not replaced by a copy
    // of its target.
    EXPECT_TRUE(std::filesystem::is_symlink(ProfileFile() + ".notafile"));
    // A link where the old fixed temporary name was is left alone as well.
    std::filesystem::create_symlink(outside, ProfileFile() + ".tmp");
    GameServicesProfile p;
    p.playerName = "Saved";
    ASSERT_TRUE(p.Save(ProfileFile()));
    EXPECT_FALSE(std::filesystem::is_symlink(ProfileFile()));
    EXPECT_EQ(GameServicesProfile::Load(ProfileFile())->playerName, "Saved");
    std::ifstream in(outside);
    // The target still holds its first contents, so Save wrote through neither of the two links.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kGood);

    std::filesystem::remove(ProfileFile());
    // Opening a pipe for reading normally blocks until a writer appears, so a plain open in Load
    // would stop the test here.
    ASSERT_EQ(::mkfifo(ProfileFile().c_str(), 0600), 0);
    EXPECT_EQ(GameServicesProfile::Load(ProfileFile()), GameServicesProfile{});  // no hang
}

}  // namespace
}  // namespace velmora::testing
