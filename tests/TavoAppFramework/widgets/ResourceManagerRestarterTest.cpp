#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/widgets/ResourceManagerRestarter.h"

namespace {

struct RestartLog : Tavo::ResourceRestartHost, Tavo::ResourceManagerRestarterClient {
    std::vector<std::string> events;
    int tick = 0;
    void Note(const std::string& what) { events.push_back(std::to_string(tick) + " " + what); }
    void ShowLoadingScreen(const std::string& icon) override { if (tick == 1) Note("show " + icon); }
    void HideLoadingScreen() override { Note("hide"); }
    void ReloadResources() override { Note("reload"); }
    void OnBeforeRestart() override { Note("before"); }
    void OnAfterRestart() override { Note("after"); }
};

TEST(ResourceManagerRestarterTest, SkipsTwentyThreeTicksAndRebuildsInTheTwentySecond) {
    for (bool withClient : {true, false}) {
        SCOPED_TRACE(withClient);
        RestartLog log;
        Tavo::ResourceManagerRestarter restarter(&log);
        EXPECT_FALSE(restarter.Step());  // idle: nothing
        restarter.Start(withClient ? &log : nullptr);
        restarter.Start(&log);  // ignored while running
        int skipped = 0;
        for (log.tick = 1; log.tick <= 30; ++log.tick) {
            if (!restarter.Step())
                break;
            ++skipped;
        }
        EXPECT_EQ(skipped, 23);
        EXPECT_EQ(log.tick, 24);
        const std::vector<std::string> expected =
            withClient ? std::vector<std::string>{"1 show KZW_Icon_iOS7_100.png", "22 before", "22 reload", "22 after", "23 hide"}
                       : std::vector<std::string>{"1 show KZW_Icon_iOS7_100.png", "22 reload", "23 hide"};
        EXPECT_EQ(log.events, expected);
        EXPECT_FALSE(restarter.IsRunning());
    }
}

} // namespace
