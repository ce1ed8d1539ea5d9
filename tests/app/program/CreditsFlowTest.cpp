// The credits as a player opens them from the settings' Help page: their lines scroll up by
// themselves, slowly, to the end, wait there, start again from the top, and CLOSE brings the
// settings back.

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <sstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;
namespace tp = TavoProgramTest;

class CreditsFlowTest : public tp::ProgramFlowTest {
protected:
    CreditsFlowTest() : ProgramFlowTest("creditsflow") {}
    // How high the credits' content stands where a "texts" step saw it (design points, y up): the
    // bottom of a shown line plus the 250 points each line stands below the one before it, the
    // same for every line at one position of the scroll; a value no position gives when none is
    // shown.
    double ContentHeight(const std::string& name) const
    {
        std::istringstream lines(tp::FileText(At(name + ".txt")));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string place, node, text;
            double left = 0, bottom = 0;
            if (words >> place >> node >> text >> left >> bottom && place == "@place" &&
                node.rfind("Text_Credit", 0) == 0 && node.size() == 12 &&
                std::isdigit(static_cast<unsigned char>(node[11])))
                return bottom + 250.0 * (node[11] - '0');
        }
        return -1e9;
    }
};

TEST_F(CreditsFlowTest, TheCreditsScrollByThemselvesToTheEndStartAgainAndCloseBackToTheSettings)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    // The top bar's settings, the Help tab, CREDITS; the credits' lines a second apart at first,
    // then after a pass (25 s at 4 per cent of the scroll a second) and its hold at the end
    // (3 s); the credits' CLOSE (320, 880).
    std::string script = tp::kClosePromotion +
                         "idle\nframes 20\ntap 50 45\nwait SettingsMenu\nframes 20\ntap 320 140\nframes 30\n"
                         "tap 320 630\nwait Credits\nframes 30\n";
    for (const char* name : {"start", "later"})
        script += "texts " + At(std::string(name) + ".txt") + "\nframes 30\n";
    script += "frames 660\ntexts " + At("end.txt") + "\nframes 150\ntexts " + At("again.txt") +
              "\ntap 320 880\nwait SettingsMenu\nframes 30\ntexts " + At("settings.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    EXPECT_TRUE(tp::ShowsText(tp::ReadScreenTexts(At("start.txt")), "Text_Credit0", "VANTRELLE KRUSP"))
        << tp::FileText(At("start.txt"));
    const double start = ContentHeight("start"), later = ContentHeight("later"), end = ContentHeight("end"),
                 again = ContentHeight("again");
    // A second of scrolling lifts the lines by about 4 per cent of the 1,100 points the content
    // stands taller than its view.
    EXPECT_GT(later - start, 30.0) << start << " then " << later;
    EXPECT_LT(later - start, 60.0) << start << " then " << later;
    // At the end the lines stand the whole range higher; started again, they are back near the top.
    EXPECT_GT(end - start, 900.0) << start << " then " << end;
    EXPECT_LT(again - start, 200.0) << start << " then, started again, " << again;
    // CLOSE took the credits away and left the settings in front.
    const tp::ScreenTexts settings = tp::ReadScreenTexts(At("settings.txt"));
    EXPECT_TRUE(tp::ShowsText(settings, "@popup", "SettingsMenu shown")) << tp::FileText(At("settings.txt"));
    EXPECT_EQ(tp::FirstText(settings, "Text_Credit0"), "<none>");
}

}  // namespace
