// The seams the program's assembly leaves unset: a new player's start against the local game
// server with its default data, as a player starts it (with the SDKs), asked with
// `--unset-seams` for the seams of every record alive once the application has started that
// nobody set. They are exactly the ones data/unset-seams.txt lists, each with the feature it
// belongs to; a seam wired since drops out of the list, one newly left unset goes into it.
// The records made later (the daily page's, a round's display's, the statistics', the message
// center's) are listed where they live by the play-through's "seams" steps, against the same list.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class UnsetSeamsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    UnsetSeamsFlowTest() : ProgramFlowTest("unsetseams") {}
};

TEST_F(UnsetSeamsFlowTest, TheSeamsLeftUnsetAreTheListedOnes)
{
    // No script and no frame count: the start of a player's run, whose SDKs start too.
    const std::string command = "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) + " '" +
                                TavoProgramTest::kGameProgram + "' --headless --unset-seams --data-dir '" +
                                At("data") + "' >'" + At("seams.txt") + "' 2>'" + At("err.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << TavoProgramTest::FileText(At("err.txt"));
    // The run's end calls no hook that nobody set (the tasks it cancels start nothing).
    EXPECT_EQ(LinesWith(TavoProgramTest::FileText(At("err.txt")), "unwired:"), std::vector<std::string>{});

    // One seam a line, each "<Record>::<member>", and nothing else on standard output.
    std::set<std::string> unset;
    std::istringstream lines(TavoProgramTest::FileText(At("seams.txt")));
    for (std::string line; std::getline(lines, line);) {
        const bool seamName = line.find("::") != std::string::npos &&
                              line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_:") ==
                                  std::string::npos;
        EXPECT_TRUE(seamName) << "not a seam: " << line;
        EXPECT_TRUE(unset.insert(line).second) << line << " is printed twice";
    }
    // A seam declared as having nothing behind it on this platform is left out.
    EXPECT_EQ(unset.count("WinJXAppServices::createGameCenter"), 0u);
    EXPECT_EQ(TavoProgramTest::CompareWithSeamList(unset, fs::path(TAVO_TEST_DATA_DIR) / "unset-seams.txt", "unset"), "");
}

}  // namespace
