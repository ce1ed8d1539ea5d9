#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "TavoAppFramework/widgets/MultilineEditWidget.h"

namespace {

using TavoTest::EventLog;

class MultilineServices : public Tavo::WidgetAppServices {
public:
    EventLog* log = nullptr;
    bool extended = false;
    bool fieldActive = true;
    void ShowKeyboard() override { log->push_back("show keyboard"); }
    void HideKeyboard() override { log->push_back("hide keyboard"); }
    bool IsTextFieldActive() const override { return fieldActive; }
    bool ExtendedCharacterInput() const override { return extended; }
    void SetCursorShape(int shape) override { log->push_back("cursor shape " + std::to_string(shape)); }
};

class MultilineController : public Tavo::UIController {
public:
    EventLog* log = nullptr;
    bool OnMessage(const std::string& m) override {
        log->push_back("message " + m);
        return true;
    }
};

// A 60 x 21 text rectangle in the fixed test font (6 pixels a character, lines 12 apart):
// two lines of ten characters fit, a third does not.
struct MultilineScene {
    EventLog log;
    MultilineServices services;
    Tavo::WidgetManager manager{&services};
    TavoTest::FixedTestFont font;
    MultilineController controller;
    Tavo::TaggableMultilineEditWidget edit;

    MultilineScene() {
        services.log = &log;
        controller.log = &log;
        manager.SetScreenRects(Tavo::TRect<int>(0, 0, 320, 240), Tavo::TRect<int>(0, 0, 320, 240));
        edit.Resize(0, 0, 100, 50);
        edit.font = &font;
        edit.textBounds = Tavo::Rect(0, 0, 60, 21);
        edit.SetController(&controller);
        manager.AddWidget(&edit);
    }
    ~MultilineScene() { manager.RemoveAllWidgets(); }
    void Type(const std::wstring& s) {
        for (wchar_t c : s)
            edit.KeyChar(c);
    }
    void Keys(std::initializer_list<int> keys) {
        for (int k : keys)
            edit.KeyDown(k);
    }
    std::string Text() const { return Tavo::NarrowWidgetText(edit.text); }
};

struct MultilineCase {
    const char* name;
    std::function<void(MultilineScene&)> steps;
    const char* text;
    int cursor;
};

TEST(MultilineEditTest, EditingKeysAndLimits) {
    const MultilineCase cases[] = {
        {"the rectangle's height refuses the 21st character",
         [](MultilineScene& s) { s.Type(std::wstring(21, L'a')); }, "aaaaaaaaaaaaaaaaaaaa", 20},
        {"max chars caps the length", [](MultilineScene& s) { s.edit.maxChars = 3; s.Type(L"abcdef"); }, "abc", 3},
        {"backspace at 0 and moves past either end change nothing",
         [](MultilineScene& s) { s.Type(L"ab"); s.Keys({36, 8, 37}); s.Keys({35, 39}); }, "ab", 2},
        {"backspace, delete, home and end",
         [](MultilineScene& s) { s.Type(L"abcd"); s.Keys({37, 8, 36, 46, 35}); s.Type(L"e"); }, "bde", 3},
        {"control characters and shift are ignored",
         [](MultilineScene& s) { s.Type(L"a\x07"); s.Keys({16, 17, 240}); s.Type(L"\tb"); }, "ab", 2},
        {"characters above 127 only when extended, never above 255",
         [](MultilineScene& s) {
             s.Type(L"\xE9");
             s.services.extended = true;
             s.Type(L"\xE9\x100");
         }, "\xE9", 1},
    };
    for (const MultilineCase& c : cases) {
        SCOPED_TRACE(c.name);
        MultilineScene s;
        c.steps(s);
        EXPECT_EQ(s.Text(), c.text);
        EXPECT_EQ(s.edit.cursor, c.cursor);
    }
}

TEST(MultilineEditTest, FocusKeyboardBlinkAndTouches) {
    MultilineScene s;
    s.manager.SetFocus(&s.edit);
    EXPECT_TRUE(s.edit.cursorVisible);
    for (int i = 0; i < 41; ++i)
        s.edit.Update();
    EXPECT_FALSE(s.edit.cursorVisible);  // toggled after 41 ticks
    s.Type(L"abcdefghijklm");
    // Second line [11, 21) holds "klm": x 13 is past 'k' and 'l' (12) but not 'm' (18).
    EXPECT_EQ(s.edit.CharIndexAtPoint(13, 14), 12);
    EXPECT_EQ(s.edit.CharIndexAtPoint(3, 2), 0);
    EXPECT_EQ(s.edit.CharIndexAtPoint(0, 50), 13);  // below the text: the end
    s.edit.MouseDown(7, 2, 0, 1);
    EXPECT_EQ(s.edit.cursor, 1);
    s.edit.MouseEnter();
    s.Keys({13});  // Return: focus goes, the keyboard hides, the controller hears
    EXPECT_FALSE(s.edit.mHasFocus);
    EXPECT_EQ(s.log, (EventLog{"show keyboard", "show keyboard", "cursor shape 3", "hide keyboard",
                               "message LOST_FOCUS"}));

    // The system closing the keyboard ends the edit at the next tick.
    s.manager.SetFocus(&s.edit);
    s.services.fieldActive = false;
    s.edit.Update();
    EXPECT_FALSE(s.edit.mHasFocus);
}

TEST(MultilineEditTest, PlaceholderAndCursorWhenEmpty) {
    MultilineScene s;
    s.edit.placeholder = "Say hi";
    s.edit.textColor = Tavo::Color(10, 20, 30, 255);
    s.manager.SetFocus(&s.edit);
    TavoTest::RecordingGraphics gfx{320, 240};
    s.edit.Draw(gfx.g.get());
    ASSERT_EQ(s.font.mDrawn.size(), 1u);
    // The tag field's placeholder is its grey hint, whatever the text's colour.
    EXPECT_EQ(s.font.mDrawn[0].substr(s.font.mDrawn[0].find(' ')), " Say hi 181,181,181,255");
    // The cursor: x 0 on a line one font height tall, one pixel wide whatever cursorWidth says.
    bool found = false;
    for (const std::string& call : gfx.host.mDevice.mCalls)
        found = found || call.rfind("FillRect 0,0,1,10", 0) == 0;
    EXPECT_TRUE(found);
}

TEST(MultilineEditTest, TagsAreEnteredAndDeletedWhole) {
    MultilineScene s;
    Tavo::EditTagTarget target;
    target.tagged = true;
    s.edit.text = L"abcTAGGDxyz";
    auto tag = std::make_unique<Tavo::EditTag>();
    tag->target = &target;
    tag->label = L"AGG";
    tag->prefix = L"T";
    tag->suffix = L"D";
    tag->position = 3;
    Tavo::EditTag* t = tag.get();
    s.edit.tags.push_back(std::move(tag));

    s.edit.SetCursor(4);
    EXPECT_EQ(s.edit.cursor, 3);  // nearer the start
    s.edit.SetCursor(6);
    EXPECT_EQ(s.edit.cursor, 8);  // nearer the end
    s.edit.SetCursor(0);
    s.Type(L"!");
    EXPECT_EQ(t->position, 4);  // typing before a tag moves it along
    s.edit.SetCursor(9);
    s.Keys({8});
    EXPECT_EQ(s.Text(), "!abcxyz");
    EXPECT_EQ(s.edit.cursor, 4);
    EXPECT_EQ(t->position, -1);
    EXPECT_FALSE(target.tagged);

    // The only tag of a text with nothing else: the text empties.
    s.edit.text = L"TAGGD ";
    t->position = 0;
    target.tagged = true;
    s.edit.SetCursor(5);
    s.Keys({8});
    EXPECT_EQ(s.Text(), "");
    EXPECT_EQ(s.edit.cursor, 0);
}

} // namespace
