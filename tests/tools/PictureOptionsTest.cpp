// The picture tools' shared option reading: where --out puts the pictures,
// and the options a tool adds of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Places.h"
#include "tools/offscreen/OffscreenPictures.h"

namespace {

namespace fs = std::filesystem;

// Runs the parser on a command line, from `folder` as the current folder.
class PictureOptions : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TT_TEST_TMP");
        folder = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "picture-options" /
                 "run-here";
        fs::create_directories(folder);
        before = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override { fs::current_path(before); }

    bool parse(std::vector<std::string> args, const std::vector<PictureOption>& own = {}) {
        args.insert(args.begin(), "some_pictures");
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        return parsePictureOptions("some_pictures", static_cast<int>(args.size()), argv.data(),
                                   outDir, own);
    }

    fs::path folder;
    fs::path before;
    std::string outDir;
};

// A relative --out is taken from the folder the command runs in, never from
// the program's; the folder comes back absolute either way.
TEST_F(PictureOptions, OutFolderIsTakenFromTheCurrentFolder) {
    const fs::path beside = fs::path(plat::executableDirectory()) / ".." / "pictures";
    struct Case {
        std::vector<std::string> args;
        fs::path expected;
    } cases[] = {
        {{}, beside},
        {{"--out", "shots"}, folder / "shots"},
        {{"--out", "shots/today"}, folder / "shots/today"},
        {{"--out", "../shots"}, folder / "../shots"},
        {{"--out", "."}, folder / "."},
        {{"--out", "/srv/pictures"}, "/srv/pictures"},
        {{"--out", "first", "--out", "second"}, folder / "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ASSERT_TRUE(parse(c.args));
        EXPECT_TRUE(fs::path(outDir).is_absolute()) << outDir;
        EXPECT_EQ(fs::path(outDir), c.expected);
        EXPECT_EQ(fs::weakly_canonical(outDir), fs::weakly_canonical(c.expected));
    }
}

// A tool's own options are read wherever they stand; anything else is
// refused: an unknown option, --out with no folder or an empty one, a value
// an option refuses (a number that is not one, or too large), and an
// option's missing value.
TEST_F(PictureOptions, ToolsOwnOptionsAreReadAndBadOnesRefused) {
    bool flag = false;
    uint32_t seed = 0;
    std::string data;
    std::string game;
    const std::vector<PictureOption> own{
        flagOption("--flag", flag),
        numberOption("--seed", seed),
        textOption("--data", data),
        {"--game", true,
         [&game](const char* value) {
             game = value;
             return game != "chess";
         }},
    };
    ASSERT_TRUE(parse(
        {"--seed", "7", "--out", "shots", "--flag", "--data", "here", "--game", "golf"}, own));
    EXPECT_TRUE(flag);
    EXPECT_EQ(seed, 7u);
    EXPECT_EQ(data, "here");  // the tool's own folders are kept as given
    EXPECT_EQ(game, "golf");
    EXPECT_EQ(fs::path(outDir), folder / "shots");

    const std::vector<std::vector<std::string>> refused{
        {"--bogus"},
        {"--out"},
        {"--out", ""},
        {"--game", "chess"},
        {"--seed"},
        {"shots"},
        {"--flag", "--bogus"},
        {"--out", "shots", "--flag", "x"},
        {"--seed", "seven"},
        {"--seed", "7x"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_FALSE(parse(args, own));
    }
    // Without options of its own, a tool refuses another's.
    EXPECT_FALSE(parse({"--flag"}));
}

}  // namespace
