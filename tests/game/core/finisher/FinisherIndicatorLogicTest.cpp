// The finisher countdown and the indicators it shows and hides.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/finisher/FinisherIndicatorLogic.h"
#include "game/core/finisher/IFinisherIndicator.h"

namespace KruspCore {
namespace {

// Keeps both kinds of call in one list, so a test can check their order as well as their number.
class RecordingIndicator : public IFinisherIndicator {
public:
    void ShowIndicator() override { calls.push_back("show"); }
    void HideIndicator() override { calls.push_back("hide"); }
    std::vector<std::string> calls;
};

// The update on which the indicators are hidden after SetDuration (d) and Start.
int UpdatesUntilHidden(float duration) {
    FinisherIndicatorLogic logic(nullptr);
    RecordingIndicator indicator;
    logic.RegisterIndicator(&indicator);
    logic.SetDuration(duration);
    logic.Start();
    // The limit lies far above the longest case, 3302 updates, and ends the loop if the countdown
    // never stops; -1 then matches no expected value.
    for (int update = 1; update < 100000; ++update) {
        logic.Update();
        if (!logic.IsRunning()) return update;
    }
    return -1;
}

TEST(FinisherIndicatorLogicTest, IndicatorsAreHiddenOnTheUpdateAfterTheCountHasGoneBelowZero) {
    struct Case {
        float duration;
        int hiddenOn;
    };
    // Each update first looks for a count below zero and otherwise takes 1 off. From 1 the count
    // goes to 0, then to -1, and the third update hides. -5 is below zero already, so the first
    // update hides.
    for (const Case c : {Case{0.0f, 2}, Case{1.0f, 3}, Case{3300.0f, 3302}, Case{-5.0f, 1}}) {
        EXPECT_EQ(UpdatesUntilHidden(c.duration), c.hiddenOn) << c.duration;
    }
}

TEST(FinisherIndicatorLogicTest, StartAndStopTellTheIndicatorsOnce) {
    FinisherIndicatorLogic logic(nullptr);
    RecordingIndicator a;
    RecordingIndicator b;
    logic.RegisterIndicator(&a);
    logic.RegisterIndicator(&b);
    logic.SetDuration(10.0f);
    logic.Start();
    logic.Update();
    logic.Start();  // running: no restart, no second show
    // One update took 10 to 9; a restart would have put it back to 10.
    EXPECT_FLOAT_EQ(logic.GetRemaining(), 9.0f);
    logic.Stop();
    logic.Stop();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"show", "hide"}));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"show", "hide"}));
}

TEST(FinisherIndicatorLogicTest, StopAfterTheCountdownRanOutDoesNotHideAgain) {
    FinisherIndicatorLogic logic(nullptr);
    RecordingIndicator indicator;
    logic.RegisterIndicator(&indicator);
    logic.SetDuration(0.0f);
    logic.Start();
    logic.Update();
    // The first update takes 0 to -1 and this one hides and stops, so the Stop and Update that
    // follow find nothing running.
    logic.Update();
    logic.Stop();
    logic.Update();
    EXPECT_EQ(indicator.calls, (std::vector<std::string>{"show", "hide"}));
}

TEST(FinisherIndicatorLogicTest, ResetStopsSilentlyAndRewindsToTheDuration) {
    FinisherIndicatorLogic logic(nullptr);
    RecordingIndicator indicator;
    logic.RegisterIndicator(&indicator);
    logic.SetDuration(5.0f);
    EXPECT_FLOAT_EQ(logic.GetDuration(), 5.0f);
    logic.Start();
    logic.Update();
    logic.Update();
    // Goes from 3 back to 5 without a hide call, so indicators that were showing are not told that
    // the countdown ended.
    logic.Reset();
    EXPECT_FALSE(logic.IsRunning());
    EXPECT_FLOAT_EQ(logic.GetRemaining(), 5.0f);
    EXPECT_EQ(indicator.calls, (std::vector<std::string>{"show"}));
}

TEST(FinisherIndicatorLogicTest, UnregisterRemovesOneRegistration) {
    FinisherIndicatorLogic logic(nullptr);
    RecordingIndicator indicator;
    RecordingIndicator absent;
    logic.RegisterIndicator(&indicator);
    logic.RegisterIndicator(&indicator);
    logic.UnregisterIndicator(&absent);
    // Registering the same indicator twice keeps two entries, and this takes away one of them, so
    // Start shows it once. Removing one that was never registered changes nothing.
    logic.UnregisterIndicator(&indicator);
    logic.Start();
    EXPECT_EQ(indicator.calls, (std::vector<std::string>{"show"}));
    EXPECT_EQ(logic.GetIndicators().size(), 1u);
}

}  // namespace
}  // namespace KruspCore
