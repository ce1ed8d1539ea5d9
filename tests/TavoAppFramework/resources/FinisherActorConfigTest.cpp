/*
 * Feeds small JSON documents through JsonReader into a StructuredData tree, hands the tree to
 * FinisherActorConfig::Parse with a name and a size class, and checks what the getters give back.
 * The size class picks the block under "resources": 2 reads "2x". Within that block the states are
 * numbered from 0, with an optional pre-prestige state beside them. SetState then moves the
 * current state, and its mode flag also changes the sound event names.
 */
#include <gtest/gtest.h>

#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/StructuredDataDigest.h"
#include "TavoAppFramework/resources/FinisherActorConfig.h"

namespace {

using Tavo::FinisherActorConfig;

// Parses JSON text into tree; the test fails when the text is not JSON.
void ActorJson(const std::string& text, Tavo::StructuredData& tree)
{
    // Parse takes pointers into a buffer, so it gets a private copy and the caller's text stays as
    // it was.
    std::string copy = text;
    Tavo::JsonReader reader;
    // A fatal gtest assertion needs a void function, hence the tree as an out-parameter. It leaves
    // only this helper; the calling test carries on.
    ASSERT_TRUE(reader.Parse(copy.data(), copy.data() + copy.size(), tree, nullptr)) << text;
}

// Mixes numbers with numeric strings, repeats a frame and a key, and gives "1x" a width of 1, so
// that reading the wrong block would show in mWidth.
const char* const kFullConfig = R"({
  "popup": {"introEnd": "12.9", "idleEnd": 40, "timerOverlapAnimFrameTrigger": 55.7,
            "sounds": [{"soundID": "whoosh", "atFrame": 3}, {"soundID": 17, "atFrame": "8"},
                       {"soundID": "late", "atFrame": 3}, {"soundID": "noframe"}]},
  "resources": {
    "1x": {"State1": {"Rest": {"mWidth": 1}}},
    "2x": {
      "State1": {
        "Rest": {"mWidth": "120.5", "mActorGlobalIntro": "intro_all", "mActorGlobalExit": "exit_all",
                 "mStartNotificationName": "start", "mActorActiveBoardFrameAnimName": "frame",
                 "mPreviewName": "preview", "mPropName": 42},
        "ActorAction": {"lastState": 2, "0": "act0", "1": "", "2": "act2", "3": "beyond"},
        "ActorIntro": {"lastState": 1.9, "0": "in0", "1": 7},
        "ActorExit": {"lastState": "1", "1": "out1", "1": "second"},
        "PopUp": {"mBGAnim": "bg", "mTimerAnim": "timer", "mTimerOverlapAnim": "overlap",
                  "mBGAwesomeGameAnim": "awesome"}
      },
      "State2": {"Rest": {"mWidth": 80}},
      "PrePrestige": {"ActorAction": {"lastState": 0, "0": "pre"}}
    }
  }
})";

// Covers the conversions and the state order on one full document.
TEST(FinisherActorConfigTest, ReadsPopupStatesAndFramesOfTheScreenClass)
{
    Tavo::StructuredData tree;
    ActorJson(kFullConfig, tree);
    FinisherActorConfig config;
    config.Parse(tree, "Hero", 2);

    EXPECT_EQ(config.GetName(), "Hero");
    EXPECT_EQ(config.GetDigest(), Tavo::GetStructuredDataMD5(tree));
    // Numeric strings count as numbers and the fraction is cut off, not rounded: "12.9" gives 12,
    // and 55.7 below gives 55.
    EXPECT_EQ(config.GetIntroEndFrame(), 12);
    EXPECT_EQ(config.GetIdleEndFrame(), 40);
    EXPECT_EQ(config.GetTimerOverlapTriggerFrame(), 55);
    // An entry without "atFrame" is filed under -1. "whoosh" and "late" both ask for frame 3 and
    // the first one keeps it. The numeric soundID 17 becomes the text "17".
    const std::map<int32_t, std::string> sounds = {{-1, "noframe"}, {3, "whoosh"}, {8, "17"}};
    EXPECT_EQ(config.GetPopupSounds(), sounds);

    // "State1", "State2" and "PrePrestige": the pre-prestige state is part of the count.
    ASSERT_EQ(config.GetStateCount(), 3u);
    EXPECT_TRUE(config.HasState(0));
    EXPECT_TRUE(config.HasState(1));
    EXPECT_TRUE(config.HasPrePrestigeState());
    // No SetState call has been made yet, so Parse itself leaves state 0 selected.
    const Tavo::FinisherActorState* first = config.GetCurrentState();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->mWidth, 120.5f);
    EXPECT_EQ(first->mActorGlobalIntro, "intro_all");
    EXPECT_EQ(first->mActorGlobalExit, "exit_all");
    EXPECT_EQ(first->mStartNotificationName, "start");
    EXPECT_EQ(first->mActiveBoardFrameAnimName, "frame");
    EXPECT_EQ(first->mPreviewName, "preview");
    EXPECT_EQ(first->mPropName, "42");
    // lastState is inclusive: with 2, frame 2 is kept and "3" is dropped. Frame 1 is missing
    // because its name is empty.
    EXPECT_EQ(first->mActionFrames, (std::map<int32_t, std::string>{{0, "act0"}, {2, "act2"}}));
    // A lastState of 1.9 still admits frame 1, and the number 7 is taken as a name.
    EXPECT_EQ(first->mIntroFrames, (std::map<int32_t, std::string>{{0, "in0"}, {1, "7"}}));
    // Key "1" occurs twice in the JSON; the first value stands.
    EXPECT_EQ(first->mExitFrames, (std::map<int32_t, std::string>{{1, "out1"}}));
    EXPECT_EQ(first->mPopupBGAnim, "bg");
    EXPECT_EQ(first->mPopupTimerAnim, "timer");
    EXPECT_EQ(first->mPopupTimerOverlapAnim, "overlap");
    EXPECT_EQ(first->mPopupBGAwesomeGameAnim, "awesome");

    // Indexes start at 0, so 1 selects "State2" with its width of 80.
    config.SetState(1, false);
    ASSERT_NE(config.GetCurrentState(), nullptr);
    EXPECT_FLOAT_EQ(config.GetCurrentState()->mWidth, 80.0f);
    // With the mode flag on, the key becomes the pre-prestige constant, whatever index is passed.
    config.SetState(0, true);
    EXPECT_EQ(config.GetCurrentStateKey(), FinisherActorConfig::kPrePrestigeStateKey);
    ASSERT_NE(config.GetCurrentState(), nullptr);
    EXPECT_EQ(config.GetCurrentState()->mActionFrames.at(0), "pre");
}

// Each row parses into a fresh config, so no defaults are hidden by values from the row before.
TEST(FinisherActorConfigTest, MissingBlocksKeepDefaults)
{
    // The states field counts the pre-prestige state too.
    struct Case {
        const char* json;
        int32_t sizeClass;
        size_t states;
        bool prePrestige;
    };
    const Case cases[] = {
        {R"({})", 2, 0, false},
        {R"({"resources": {"2x": {}}})", 3, 0, false},  // no ".3x" block: no states
        // A block without "State1" is the first state itself; the scan goes on with "State2".
        {R"({"resources": {"2x": {"Rest": {"mWidth": 9}}}})", 2, 1, false},
        {R"({"resources": {"2x": {"Rest": {}, "State2": {}, "PrePrestige": {}}}})", 2, 3, true},
        // "State3" without "State2": the scan stops at the gap and goes to "PrePrestige".
        {R"({"resources": {"1x": {"State1": {}, "State3": {}, "PrePrestige": {}}}})", 1, 2, true},
    };
    for (const Case& c : cases) {
        Tavo::StructuredData tree;
        ActorJson(c.json, tree);
        FinisherActorConfig config;
        config.Parse(tree, "N", c.sizeClass);
        // None of the rows has a "popup" block, so the frames stay at -1, meaning not set, and the
        // sound map stays empty.
        EXPECT_EQ(config.GetIntroEndFrame(), -1) << c.json;
        EXPECT_EQ(config.GetIdleEndFrame(), -1) << c.json;
        EXPECT_TRUE(config.GetPopupSounds().empty()) << c.json;
        EXPECT_EQ(config.GetStateCount(), c.states) << c.json;
        EXPECT_EQ(config.HasPrePrestigeState(), c.prePrestige) << c.json;
        // A current state exists exactly when the document gave at least one state.
        EXPECT_EQ(config.GetCurrentState() != nullptr, c.states > 0) << c.json;
    }
}

// Extreme values must neither overflow an int32_t nor make the work grow with a number written in
// the document.
TEST(FinisherActorConfigTest, HugeOrOddFrameCountsStayBounded)
{
    Tavo::StructuredData tree;
    ActorJson(R"({"popup": {"introEnd": 1e300, "idleEnd": "-1e300", "sounds": [1, {"atFrame": "x"}]},
                  "resources": {"2x": {"ActorAction": {"lastState": 2147483647, "2000000000": "far", "01": "padded",
                                                       "-1": "negative"},
                                       "ActorExit": {"lastState": 1.5, "0": "needs a whole count"}}}})",
              tree);
    FinisherActorConfig config;
    config.Parse(tree, "N", 2);
    // Values outside the int32_t range are clamped to its ends, both for the number 1e300 and for
    // the string "-1e300".
    EXPECT_EQ(config.GetIntroEndFrame(), INT32_MAX);
    EXPECT_EQ(config.GetIdleEndFrame(), INT32_MIN);
    // The bare 1 is no object and is skipped. In the other entry the unreadable "x" becomes frame
    // 0, unlike a missing "atFrame", which gives -1, and the missing soundID becomes an empty
    // name.
    EXPECT_EQ(config.GetPopupSounds(), (std::map<int32_t, std::string>{{0, ""}}));
    ASSERT_NE(config.GetCurrentState(), nullptr);
    // Counting from 0 up to this lastState would mean over two billion lookups, yet frame
    // 2000000000 has to be found. "01" is not the plain spelling of 1 and "-1" is negative, so
    // neither becomes a frame.
    EXPECT_EQ(config.GetCurrentState()->mActionFrames, (std::map<int32_t, std::string>{{2000000000, "far"}}));
    // "ActorExit" is stricter than "ActorIntro": a fractional lastState such as 1.5 yields no
    // frames at all, though a numeric string is accepted.
    EXPECT_TRUE(config.GetCurrentState()->mExitFrames.empty());
}

// Separates the two things SetState changes, the state key and the pre-prestige mode, and shows
// that sound names follow the mode.
TEST(FinisherActorConfigTest, StateSelectionAndSoundNames)
{
    Tavo::StructuredData tree;
    ActorJson(R"({"resources": {"2x": {"State1": {}, "State2": {}, "State3": {}}}})", tree);
    FinisherActorConfig config;
    config.Parse(tree, "Name", 2);
    ASSERT_EQ(config.GetStateCount(), 3u);
    EXPECT_FALSE(config.HasPrePrestigeState());

    config.SetState(2, false);
    EXPECT_EQ(config.GetCurrentStateKey(), 2);
    // Turning the mode on sets the pre-prestige key even though this document has no such state
    // and index 5 does not exist.
    config.SetState(5, true);
    config.SetState(5, false);  // beyond the states: key kept, mode off
    EXPECT_EQ(config.GetCurrentStateKey(), FinisherActorConfig::kPrePrestigeStateKey);
    EXPECT_FALSE(config.IsPrePrestige());
    EXPECT_EQ(config.GetCurrentState(), nullptr);  // no pre-prestige state in this document

    // In normal mode the config's name is appended after an underscore; an empty event stays empty
    // and does not become "_Name".
    EXPECT_EQ(config.GetSoundEventName("Play_Rozazi_exit"), "Play_Rozazi_exit_Name");
    EXPECT_EQ(config.GetSoundEventName(""), "");
    config.SetState(0, true);
    // In pre-prestige mode the exit event has no sound, and the enter event is swapped for the
    // LastHurrah one.
    EXPECT_EQ(config.GetSoundEventName("Play_Rozazi_exit"), "");
    EXPECT_EQ(config.GetSoundEventName("Play_Rozazi_enter"), "Play_Rozazi_LastHurrah_Name");
    EXPECT_EQ(FinisherActorConfig::GetPopupSoundEventName("whoosh"), "Play_Rozazi_Popup_Sound_whoosh");
    // The name is upper-cased before it goes into the resource id.
    EXPECT_EQ(FinisherActorConfig::ResourceIdOf("Hero2"), "RESFILE_CONFIGS_HERO2_CONFIG");
}

} // namespace
