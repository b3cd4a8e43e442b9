// Reviewed pictures, as text, of what the code builds: the main screen's tree on each screen shape
// and the language code of each system language. A change to either shows up as a diff of the
// committed files; tools/update-golden.sh rewrites them for review.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "platform/engine/TreeDump.h"

using namespace testing_game;

namespace {

// Points into the source tree and not the build directory, so an update run rewrites the committed
// files themselves.
const std::string kGoldenDir = VELMORA_SOURCE_DIR "/tests/Assets/Scripts/golden/";

// Equal to the committed file, or (with VELMORA_UPDATE_GOLDEN set) written to it.
void ExpectGolden(const std::string& file, const std::string& actual) {
    const std::string path = kGoldenDir + file;
    // In this mode the file is written and nothing is compared, so the test does not fail on a
    // changed tree or table.
    if (std::getenv("VELMORA_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(kGoldenDir);
        std::ofstream(path, std::ios::binary) << actual;
        std::printf("wrote %s\n", path.c_str());
        return;
    }
    // Binary mode here and in the writer keeps line ends as they are, so the comparison is byte
    // for byte.
    std::ifstream in(path, std::ios::binary);
    // A missing file fails and is not created, so a new shape needs an update run before its test
    // can pass.
    ASSERT_TRUE(in) << "no " << path << ": run tools/update-golden.sh and review what it writes";
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual) return;
    std::istringstream a(actual), e(expected.str());
    std::string la, le;
    int line = 1;
    while (std::getline(a, la) && std::getline(e, le) && la == le)
        ++line;
    ADD_FAILURE() << file << " differs from line " << line << ":\n  committed: " << le
                  << "\n  now:       " << la
                  << "\nIf the change is meant, run tools/update-golden.sh and review the diff.";
}

struct Shape {
    // Becomes part of the file name, as in main-phone.json, so a renamed shape looks for another
    // file.
    const char* name;
    int w, h;
    // The safe area in pixels. For the notch shape it is 2250 of 2340 high, which leaves 90 px
    // outside it.
    float safeX, safeY, safeW, safeH;
};

class GoldenMainScreen : public GameFixture, public ::testing::WithParamInterface<Shape> {};
class GoldenLanguage : public GameFixture {};

}  // namespace

TEST_P(GoldenMainScreen, TreeEqualsTheReviewedDump) {
    const Shape& s = GetParam();
    engine::Screen& screen = engine::Screen::Current();
    // Set before StartGame, so the tree is built for this shape and not laid out again for it
    // afterwards.
    screen.width = s.w, screen.height = s.h;
    screen.safeX = s.safeX, screen.safeY = s.safeY, screen.safeW = s.safeW, screen.safeH = s.safeH;
    StartGame();
    // The dump starts at the canvas, so a node added beside the main view changes the file too.
    ExpectGolden(std::string("main-") + s.name + ".json", engine::DumpTree(*canvas));
}

INSTANTIATE_TEST_SUITE_P(Shapes, GoldenMainScreen,
                         ::testing::Values(Shape{"phone", 1080, 1920, 0, 0, 1080, 1920},
                                           Shape{"notch", 1080, 2340, 0, 0, 1080, 2250},
                                           Shape{"tablet", 1536, 2048, 0, 0, 1536, 2048},
                                           Shape{"wide", 1920, 1080, 0, 0, 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoldenLanguage, CodesEqualTheReviewedTable) {
    // Every system language the device may report, and a few it may not.
    const char* systems[] = {"Afrikaans",
                             "Arabic",
                             "Basque",
                             "Belarusian",
                             "Bulgarian",
                             "Catalan",
                             "Chinese",
                             "ChineseSimplified",
                             "ChineseTraditional",
                             "Czech",
                             "Danish",
                             "Dutch",
                             "English",
                             "Estonian",
                             "Faroese",
                             "Finnish",
                             "French",
                             "German",
                             "Greek",
                             "Hebrew",
                             "Hungarian",
                             "Icelandic",
                             "Indonesian",
                             "Italian",
                             "Japanese",
                             "Korean",
                             "Latvian",
                             "Lithuanian",
                             "Norwegian",
                             "Polish",
                             "Portuguese",
                             "Romanian",
                             "Russian",
                             "SerboCroatian",
                             "Slovak",
                             "Slovenian",
                             "Spanish",
                             "Swedish",
                             "Thai",
                             "Turkish",
                             "Ukrainian",
                             "Vietnamese",
                             "Hindi",
                             "Unknown",
                             "",
                             "portuguese"};
    // The rows go into one text compared at the end, so a single update run records each changed
    // code. They keep the order of the list, so moving a name changes the file as well.
    std::string table;
    for (const char* system : systems) {
        // Language takes no argument and reads the name from the current screen, so the name has
        // to be set before each call. The empty name gets a row marked (empty), which keeps it
        // visible in the file.
        engine::Screen::Current().language = system;
        table +=
            std::string(*system ? system : "(empty)") + " " + velmora::GameFace::Language() + "\n";
    }
    ExpectGolden("languages.txt", table);
}
