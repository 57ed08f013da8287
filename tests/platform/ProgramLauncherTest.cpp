/*
 * Checks that startProgram and SpawnLauncher run a program directly from an argument list, with no
 * shell, and report why a start failed through the error out-parameter.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ProgramLauncher.h"
#include "tests/support/TempHome.h"

// Every argument reaches the program as it stands: a shell would split the
// name at the blank, run the command substitution and expand the star.
TEST(ProgramLauncher, ArgumentsReachTheProgramUntouched) {
    TempHome home;
    const std::string name = home.path() + "/a b;$(echo x)'\"*";
    int error = 0;
    const int child = plat::startProgram({"touch", name}, error);
    ASSERT_GT(child, 0) << error;
    EXPECT_EQ(plat::waitForProgram(child), 0);
    EXPECT_TRUE(std::filesystem::exists(name));
    // A shell would have split the name at the blank and made a file named a.
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/a"));
}

TEST(ProgramLauncher, AProgramThatCannotStartIsRefusedWithItsError) {
    const struct {
        std::vector<std::string> arguments;
        int expectedError;
    } cases[] = {
        {{}, EINVAL},
        {{""}, EINVAL},
        {{"trellane-tables-no-such-program", "x"}, ENOENT},
    };
    // Each case is tried with both startProgram, which returns -1, and SpawnLauncher::launch,
    // which returns false; both report the same error.
    for (const auto& c : cases) {
        int error = 0;
        EXPECT_EQ(plat::startProgram(c.arguments, error), -1);
        EXPECT_EQ(error, c.expectedError);
        plat::SpawnLauncher launcher;
        error = 0;
        EXPECT_FALSE(launcher.launch(c.arguments, error));
        EXPECT_EQ(error, c.expectedError);
    }
    int error = 0;
    plat::SpawnLauncher launcher;
    EXPECT_TRUE(launcher.launch({"true"}, error));
    EXPECT_EQ(error, 0);
}
