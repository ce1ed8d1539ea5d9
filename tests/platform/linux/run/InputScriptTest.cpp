/*
 * Feeds short texts to the input script parser and checks the steps it makes or the error it
 * gives. No window, loop or application is needed, since the parser works on the text alone and
 * the run loop takes the finished steps later. One test reads good scripts and looks at each
 * step's kind and fields, one offers lines that must be refused, and one breaks the pairing rules
 * that span several lines. In the refusal tables a refused script must also be left empty, with an
 * error saying where it went wrong, so a caller cannot run the part before the mistake.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include <string>

#include "platform/linux/run/InputScript.h"

namespace {

// One script object serves the whole test, so it also shows that Parse replaces the steps of the
// call before and that a refused text does not spoil the object for the next one. A new kind of
// step needs a good case here and its malformed lines in the refusal table of the next test.
TEST(InputScriptTest, StepsAreReadInOrder)
{
    Tavo::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("# the flow\r\nwait MainMenu\n\n  tap 320 660.5\nframes 30\nshot /tmp/a b.png\n", &error) ==
                false);
    EXPECT_NE(error.find("line 6"), std::string::npos) << error;
    ASSERT_TRUE(script.Parse("# the flow\r\nwait MainMenu\n\n  tap 320 660.5\nframes 30\nshot /tmp/a.png\ntexts /tmp/a.txt\n",
                             &error))
        << error;
    // Seven lines give five steps, the comment and the empty line being passed over. The size is
    // asserted rather than expected because the test must stop here when it is wrong: indexing
    // Steps() past its end would be undefined.
    ASSERT_EQ(script.Steps().size(), 5u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kWait);
    EXPECT_EQ(script.Steps()[0].text, "MainMenu");
    EXPECT_EQ(script.Steps()[1].kind, Tavo::InputStep::kTap);
    EXPECT_FLOAT_EQ(script.Steps()[1].y, 660.5f);
    EXPECT_EQ(script.Steps()[2].count, 30);
    EXPECT_EQ(script.Steps()[3].text, "/tmp/a.png");
    EXPECT_EQ(script.Steps()[4].kind, Tavo::InputStep::kTexts);
    EXPECT_EQ(script.Steps()[4].text, "/tmp/a.txt");

    ASSERT_TRUE(script.Parse("swipe 500 400 100.5 420\n", &error)) << error;
    // One step and not six: the five of the previous parse are gone.
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kSwipe);
    EXPECT_FLOAT_EQ(script.Steps()[0].x, 500.0f);
    EXPECT_FLOAT_EQ(script.Steps()[0].y, 400.0f);
    EXPECT_FLOAT_EQ(script.Steps()[0].toX, 100.5f);
    EXPECT_FLOAT_EQ(script.Steps()[0].toY, 420.0f);

    ASSERT_TRUE(script.Parse("drag 320 490 320 310\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kDrag);
    EXPECT_FLOAT_EQ(script.Steps()[0].toY, 310.0f);

    // The name comes before the point, and goes into text while the point goes into x and y, the
    // fields a plain tap uses.
    ASSERT_TRUE(script.Parse("tapuntil GameEnd 457 626.5\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kTapUntil);
    EXPECT_EQ(script.Steps()[0].text, "GameEnd");
    EXPECT_FLOAT_EQ(script.Steps()[0].x, 457.0f);
    EXPECT_FLOAT_EQ(script.Steps()[0].y, 626.5f);
    ASSERT_TRUE(script.Parse("waitfile /tmp/pics/a.tga\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kWaitFile);
    EXPECT_EQ(script.Steps()[0].text, "/tmp/pics/a.tga");
    ASSERT_TRUE(script.Parse("waitpage /pages/help-more.html\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kWaitPage);
    EXPECT_EQ(script.Steps()[0].text, "/pages/help-more.html");
    // A step lacking its argument is refused, and the same object then reads the next good text.
    EXPECT_FALSE(script.Parse("waitpage\n", &error));
    // A log line's text is the rest of the step's line, with its inner blanks.
    ASSERT_TRUE(script.Parse("waitlog  token gem horalin show: the box waits \n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kWaitLog);
    // The two blanks after the step's name and the one before the line's end are dropped. Most
    // other steps here count their words, so blanks inside the text would get them refused.
    EXPECT_EQ(script.Steps()[0].text, "token gem horalin show: the box waits");
    EXPECT_FALSE(script.Parse("waitlog\n", &error));
    // std::pair deduces const char* from the literals, so texts of different lengths share one
    // type, which the braced list needs.
    for (const auto& [text, kind] :
         {std::pair{"idle\n", Tavo::InputStep::kIdle}, std::pair{"online\n", Tavo::InputStep::kOnline},
          std::pair{"offline\n", Tavo::InputStep::kOffline}, std::pair{"lowmemory\n", Tavo::InputStep::kLowMemory}}) {
        ASSERT_TRUE(script.Parse(text, &error)) << error;
        ASSERT_EQ(script.Steps().size(), 1u);
        EXPECT_EQ(script.Steps()[0].kind, kind) << text;
        // The length less one cuts off the newline, so the argument lands on the same line:
        // "idle\n" is tried as "idle 5\n". With the newline left in, the 5 would be a line of its
        // own and the test would prove nothing about idle.
        EXPECT_FALSE(script.Parse(std::string(text, std::strlen(text) - 1) + " 5\n", &error)) << text << " takes nothing";
    }
    ASSERT_TRUE(script.Parse("minimize\nwaitfile /tmp/stopped\nrestore\nframes 2\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 4u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kMinimize);
    EXPECT_EQ(script.Steps()[1].kind, Tavo::InputStep::kWaitFile);
    EXPECT_EQ(script.Steps()[2].kind, Tavo::InputStep::kRestore);
    // The restore is there so that the pair is complete and the extra word is what is left to
    // refuse.
    EXPECT_FALSE(script.Parse("minimize 5\nrestore\n", &error)) << "minimize takes nothing";
    // A press may stay down across a loss of focus, and the release carries its own point, here 42
    // against the press's 40.
    ASSERT_TRUE(script.Parse("press 40 41.5\nfocus out\nfocus in\nrelease 42 40\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 4u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kPress);
    EXPECT_FLOAT_EQ(script.Steps()[0].y, 41.5f);
    EXPECT_EQ(script.Steps()[1].kind, Tavo::InputStep::kFocus);
    EXPECT_EQ(script.Steps()[1].text, "out");
    EXPECT_EQ(script.Steps()[2].text, "in");
    EXPECT_EQ(script.Steps()[3].kind, Tavo::InputStep::kRelease);
    EXPECT_FLOAT_EQ(script.Steps()[3].x, 42.0f);
    for (const char* key : {"escape", "backspace", "f9"}) {
        ASSERT_TRUE(script.Parse(std::string("key ") + key + "\n", &error)) << error;
        ASSERT_EQ(script.Steps().size(), 1u);
        EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kKey);
        EXPECT_EQ(script.Steps()[0].text, key);
    }
    ASSERT_TRUE(script.Parse("syncs round-end\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kSyncs);
    EXPECT_EQ(script.Steps()[0].text, "round-end");
    ASSERT_TRUE(script.Parse("type Zorvik7\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kType);
    EXPECT_EQ(script.Steps()[0].text, "Zorvik7");
    // The count comes first and the label second; "measure a 10" is among the refused lines.
    ASSERT_TRUE(script.Parse("measure 120 store\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kMeasure);
    EXPECT_EQ(script.Steps()[0].count, 120);
    EXPECT_EQ(script.Steps()[0].text, "store");
    ASSERT_TRUE(script.Parse("heap round-10\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kHeap);
    EXPECT_EQ(script.Steps()[0].text, "round-10");
    ASSERT_TRUE(script.Parse("seams daily.txt\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kSeams);
    EXPECT_EQ(script.Steps()[0].text, "daily.txt");
    ASSERT_TRUE(script.Parse("crashkeys keys.txt\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kCrashKeys);
    EXPECT_EQ(script.Steps()[0].text, "keys.txt");
    // With two words after the step, the first goes into name and the last, the file, into text.
    // The mesh step below splits its words the same way.
    ASSERT_TRUE(script.Parse("effect RENDEREFFECT_TINT tint.txt\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kEffect);
    EXPECT_EQ(script.Steps()[0].name, "RENDEREFFECT_TINT");
    EXPECT_EQ(script.Steps()[0].text, "tint.txt");
    ASSERT_TRUE(script.Parse("mesh meshes/panel.mesh mesh.txt\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kMesh);
    EXPECT_EQ(script.Steps()[0].name, "meshes/panel.mesh");
    EXPECT_EQ(script.Steps()[0].text, "mesh.txt");
    ASSERT_TRUE(script.Parse("cutinstall movedin\n", &error)) << error;
    ASSERT_EQ(script.Steps().size(), 1u);
    EXPECT_EQ(script.Steps()[0].kind, Tavo::InputStep::kCutInstall);
    EXPECT_EQ(script.Steps()[0].text, "movedin");
}

// Each bad line is tried behind a good one, so the parser already holds a valid step when it meets
// the mistake and has to give that up too.
TEST(InputScriptTest, AnythingElseRefusesTheWholeScript)
{
    // The cases cover missing and surplus words, unknown words, and numbers out of range or
    // malformed. "frames 3x" must not pass as 3. The "nan" cases matter because every ordered
    // comparison with a NaN is false, so a test for a value below zero or above a limit lets it
    // through. "tap 1e6 2" and "frames 2000000" are well formed but too large.
    const char* const bad[] = {"jump 1 2",
                               "tap 1",
                               "tap -1 2",
                               "tap 1 nan",
                               "tap 1e6 2",
                               "frames 0",
                               "frames 1.5",
                               "frames 2000000",
                               "wait",
                               "shot",
                               "wait A B",
                               "tap 1 2 3",
                               "frames 3x",
                               "texts",
                               "texts a b",
                               "swipe 1 2 3",
                               "swipe 1 2 3 4 5",
                               "swipe 1 2 3 -4",
                               "swipe 1 2 nan 4",
                               "tapuntil 1 2",
                               "tapuntil GameEnd 1",
                               "tapuntil GameEnd 1 2 3",
                               "tapuntil GameEnd -1 2",
                               "key",
                               "key enter",
                               "key f10",
                               "waitfile",
                               "waitfile a b",
                               "key escape escape",
                               "syncs",
                               "syncs a b",
                               "type",
                               "type a b",
                               "measure",
                               "measure 10",
                               "measure 0 a",
                               "measure 1.5 a",
                               "measure a 10",
                               "heap",
                               "heap a b",
                               "cutinstall",
                               "cutinstall later",
                               "press 1",
                               "press -1 2",
                               "release 1 2 3",
                               "release 1 nan",
                               "focus",
                               "focus away",
                               "focus out in",
                               "cutinstall aside synced",
                               "seams",
                               "seams a b",
                               "crashkeys",
                               "crashkeys a b",
                               "effect",
                               "effect RENDEREFFECT_TINT",
                               "effect a b c",
                               "mesh",
                               "mesh meshes/panel.mesh",
                               "mesh a b c"};
    for (const char* text : bad) {
        // A fresh script and error for each case keep a message left by one from satisfying the
        // next.
        Tavo::InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("wait MainMenu\n") + text + "\n", &error)) << text;
        EXPECT_TRUE(script.Empty()) << text;
        EXPECT_NE(error.find("line 2"), std::string::npos) << text << ": " << error;
    }
}

// No frame passes while the window is without the focus or minimized: a "focus out" is followed
// by its "focus in", a "minimize" by its "restore" (with at most waits for files between), or the
// script is refused at the step that breaks the pair (or at its end).
TEST(InputScriptTest, AFocusOutIsFollowedByItsFocusInAndAMinimizeByItsRestore)
{
    const std::pair<const char*, const char*> bad[] = {
        {"focus out\nframes 5\nfocus in\n", "line 2"},
        {"focus out\nfocus out\n", "line 2"},
        {"frames 1\nfocus out\n", "ends without the focus"},
        {"focus out\nminimize\nrestore\nfocus in\n", "line 2"},
        // Nor while the window is minimized: only a wait for a file comes before its restore.
        {"minimize\nframes 5\nrestore\n", "line 2"},
        {"minimize\nminimize\nrestore\n", "line 2"},
        {"minimize\nfocus in\nrestore\n", "line 2"},
        {"frames 1\nrestore\n", "line 2"},
        {"minimize\nwaitfile /tmp/a\n", "ends minimized"},
    };
    for (const auto& [text, where] : bad) {
        Tavo::InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(text, &error)) << text;
        // Some of these scripts have no bad line at all: in "frames 1\nfocus out\n" both steps
        // read well and the fault shows only once the text has ended. The steps gathered by then
        // must still be dropped.
        EXPECT_TRUE(script.Empty()) << text;
        EXPECT_NE(error.find(where), std::string::npos) << text << ": " << error;
    }
}

} // namespace
