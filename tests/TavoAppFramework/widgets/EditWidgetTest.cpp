/*
 * Runs an edit field through scripted input and compares its final state with a table. Each case
 * is a list of steps that EditWidgetCases feeds to the field, mostly through the widget manager,
 * with a fake platform for the keyboard and pasteboard and a listener that can veto text. Text,
 * cursor, selection, pasteboard and submissions are then checked together. Separate tests cover
 * the listener's text check, scrolling, and blinking with drawing, which need a look at the state
 * in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "TavoAppFramework/widgets/EditWidget.h"

namespace {

// The platform as the field sees it: a keyboard that opens and closes, and a pasteboard.
class EditTestServices : public Tavo::WidgetAppServices {
public:
    // The field opens the keyboard through ShowKeyboard, while a dismissal by the user is imitated
    // by clearing this flag behind the field's back.
    bool mKeyboardOpen = false;
    std::wstring mPasteboard;
    void ShowKeyboard() override { mKeyboardOpen = true; }
    void HideKeyboard() override { mKeyboardOpen = false; }
    bool IsTextFieldActive() const override { return mKeyboardOpen; }
    void CopyToPasteboard(const std::wstring& text) override { mPasteboard = text; }
    std::wstring GetPasteboard() const override { return mPasteboard; }
};

// Accepts everything except texts holding vetoChar; records submissions and text checks.
class EditTestListener : public Tavo::EditListener {
public:
    wchar_t mVetoChar = 0;
    std::vector<std::wstring> mSubmitted;
    int mAllowTextCalls = 0;
    void EditWidgetText(int, const std::wstring& text) override { mSubmitted.push_back(text); }
    bool AllowKey(int, int) override { return true; }
    bool AllowChar(int, wchar_t) override { return true; }
    bool AllowText(int, const std::wstring& text) override {
        // Counted before the decision, so vetoed texts count as well.
        ++mAllowTextCalls;
        // A veto character of 0 switches the veto off.
        return mVetoChar == 0 || text.find(mVetoChar) == std::wstring::npos;
    }
};

// Key presses and releases a key, while Hold leaves it down until Release, so that a modifier can
// span several steps.
enum class EditOp { Type, Key, Char, Hold, Release, Tap, DismissKeyboard };

// The meaning of `value` depends on the operation: a key code, a character or the x of a tap. Only
// Type uses the text.
struct EditStep {
    EditOp op;
    int value = 0;
    std::wstring text;
};

EditStep EditType(const std::wstring& text) { return {EditOp::Type, 0, text}; }
EditStep EditKey(int key) { return {EditOp::Key, key, {}}; }
// The character travels as an int and is cast back when the step runs.
EditStep EditChar(wchar_t ch) { return {EditOp::Char, static_cast<int>(ch), {}}; }
EditStep EditHold(int key) { return {EditOp::Hold, key, {}}; }
EditStep EditRelease(int key) { return {EditOp::Release, key, {}}; }
EditStep EditTap(int x) { return {EditOp::Tap, x, {}}; }
EditStep EditDismiss() { return {EditOp::DismissKeyboard, 0, {}}; }

// One row of the table: the setup first, then the steps, then the state expected after the last
// step.
struct EditCase {
    const char* name;
    std::wstring initialText;  // set with SetText (all selected) when not empty
    std::wstring pasteboard;
    wchar_t passwordChar;
    // -1 means no limit, here and for the pixels.
    int maxChars;
    int maxPixels;
    wchar_t vetoChar;
    std::vector<EditStep> steps;
    std::wstring text;
    // The selection lies between cursor and hilite, in either direction, and a hilite of -1 means
    // none. Cursor 2 with hilite 3 in \"abc\" selects the \"c\"; cursor 3 with hilite 0 selects
    // everything.
    int cursor;
    int hilite;
    std::wstring pasteboardAfter;
    std::vector<std::wstring> submitted;
};

constexpr int kEditShift = Tavo::EditWidget::kKeyShift;
constexpr int kEditControl = Tavo::EditWidget::kKeyControl;
constexpr int kEditLeft = Tavo::EditWidget::kKeyLeft;
constexpr int kEditRight = Tavo::EditWidget::kKeyRight;
constexpr int kEditHome = Tavo::EditWidget::kKeyHome;
constexpr int kEditBack = Tavo::EditWidget::kKeyBackspace;
constexpr int kEditDelete = Tavo::EditWidget::kKeyDelete;
constexpr int kEditEnter = Tavo::EditWidget::kKeyEnter;
constexpr wchar_t kEditCopy = Tavo::EditWidget::kCharCopy;
constexpr wchar_t kEditCut = Tavo::EditWidget::kCharCut;
constexpr wchar_t kEditPaste = Tavo::EditWidget::kCharPaste;
constexpr wchar_t kEditUndo = Tavo::EditWidget::kCharUndo;

// The table is built on the first call, so the suite's instantiation can use it whatever the order
// of static initialisation. Its fields are filled by position, so a new member of EditCase must
// keep every row in step.
const std::vector<EditCase>& EditCases() {
    static const std::vector<EditCase> cases = {
        {"TypingMergesIntoOneUndo", L"", L"", 0, -1, -1, 0,
         {EditType(L"abc"), EditChar(kEditUndo)}, L"", 0, -1, L"", {}},
        {"SecondUndoRedoes", L"", L"", 0, -1, -1, 0,
         {EditType(L"abc"), EditChar(kEditUndo), EditChar(kEditUndo)}, L"abc", 3, -1, L"", {}},
        {"BackspacesMergeIntoOneUndo", L"abc", L"", 0, -1, -1, 0,
         {EditKey(Tavo::EditWidget::kKeyEnd), EditKey(kEditBack), EditKey(kEditBack)},
         L"a", 1, -1, L"", {}},
        {"UndoOfBackspacesRestoresAll", L"abc", L"", 0, -1, -1, 0,
         {EditKey(Tavo::EditWidget::kKeyEnd), EditKey(kEditBack), EditKey(kEditBack),
          EditChar(kEditUndo)},
         L"abc", 3, -1, L"", {}},
        {"BackspaceAtStartKeepsText", L"abc", L"", 0, -1, -1, 0,
         {EditKey(kEditHome), EditKey(kEditBack)}, L"abc", 0, -1, L"", {}},
        {"DeleteRemovesCharacterAtCursor", L"abc", L"", 0, -1, -1, 0,
         {EditKey(kEditHome), EditKey(kEditDelete)}, L"bc", 0, -1, L"", {}},
        {"PasswordCopiesMask", L"abc", L"", L'*', -1, -1, 0,
         {EditChar(kEditCopy)}, L"abc", 3, 0, L"***", {}},
        {"CutThenUndo", L"abc", L"", 0, -1, -1, 0,
         {EditChar(kEditCut)}, L"", 0, -1, L"abc", {}},
        {"CutUndoneRestoresSelection", L"abc", L"", 0, -1, -1, 0,
         {EditChar(kEditCut), EditChar(kEditUndo)}, L"abc", 3, 0, L"abc", {}},
        {"MaxCharsCutsPaste", L"", L"hello", 0, 3, -1, 0,
         {EditChar(kEditPaste)}, L"hel", 3, -1, L"hello", {}},
        {"PasteStopsAtLineBreak", L"", L"ab\ncd", 0, -1, -1, 0,
         {EditChar(kEditPaste)}, L"ab", 2, -1, L"ab\ncd", {}},
        {"MaxPixelsDropsLastCharacters", L"", L"", 0, -1, 20, 0,
         {EditType(L"abcd")}, L"abc", 3, -1, L"", {}},
        {"ShiftLeftSelectsLastCharacter", L"abc", L"", 0, -1, -1, 0,
         {EditKey(kEditHome), EditKey(Tavo::EditWidget::kKeyEnd), EditHold(kEditShift),
          EditKey(kEditLeft), EditRelease(kEditShift)},
         L"abc", 2, 3, L"", {}},
        {"LeftGoesToSelectionStart", L"abc", L"", 0, -1, -1, 0,
         {EditKey(kEditHome), EditKey(Tavo::EditWidget::kKeyEnd), EditHold(kEditShift),
          EditKey(kEditLeft), EditRelease(kEditShift), EditKey(kEditLeft)},
         L"abc", 2, -1, L"", {}},
        {"ControlRightToNextWord", L"abc  def", L"", 0, -1, -1, 0,
         {EditKey(kEditHome), EditHold(kEditControl), EditKey(kEditRight)},
         L"abc  def", 5, -1, L"", {}},
        {"ControlLeftToWordStart", L"abc  def", L"", 0, -1, -1, 0,
         {EditKey(Tavo::EditWidget::kKeyEnd), EditHold(kEditControl), EditKey(kEditLeft),
          EditKey(kEditLeft)},
         L"abc  def", 0, -1, L"", {}},
        {"SetTextSelectsAllSoTypingReplaces", L"abc", L"", 0, -1, -1, 0,
         {EditType(L"x")}, L"x", 1, -1, L"", {}},
        {"VetoedEditLeavesNoTrace", L"", L"", 0, -1, -1, L'z',
         {EditType(L"ab"), EditType(L"z")}, L"ab", 2, -1, L"", {}},
        {"ControlCharactersAreDropped", L"", L"", 0, -1, -1, 0,
         {EditType(L"a"), EditChar(7), EditChar(200)}, L"a", 1, -1, L"", {}},
        {"TapPlacesCursorAndEnterSubmits", L"abc", L"", 0, -1, -1, 0,
         {EditKey(kEditHome), EditTap(15), EditType(L"x"), EditKey(kEditEnter)}, L"abxc", 3, -1,
         L"", {L"abxc"}},
        // Opening the keyboard keeps the selection from SetText's start to the tap.
        {"TapKeepsSelectionUpToTap", L"abc", L"", 0, -1, -1, 0,
         {EditTap(15), EditType(L"x")}, L"xc", 1, -1, L"", {}},
        {"DismissingEmptiedFieldRestoresText", L"abc", L"", 0, -1, -1, 0,
         {EditTap(30), EditKey(kEditBack), EditKey(kEditBack), EditKey(kEditBack), EditDismiss()},
         L"abc", 3, 0, L"", {}},
        {"DismissingSubmitsOnce", L"", L"", 0, -1, -1, 0,
         {EditTap(0), EditType(L"hi"), EditDismiss(), EditDismiss()}, L"hi", 2, -1, L"", {L"hi"}},
    };
    return cases;
}

class EditWidgetCases : public ::testing::TestWithParam<size_t> {};

TEST_P(EditWidgetCases, EndsInExpectedState) {
    const EditCase& c = EditCases()[GetParam()];
    // The platform and the listener are declared before the manager and the field that point to
    // them, and so outlive both.
    EditTestServices services;
    services.mPasteboard = c.pasteboard;
    EditTestListener listener;
    listener.mVetoChar = c.vetoChar;
    Tavo::WidgetManager manager(&services);
    Tavo::EditWidget edit(5, &listener);
    TavoTest::FixedTestFont font;
    // The font gives every character 6 pixels, on which the pixel limit and the taps in the table
    // depend.
    edit.SetFont(&font);
    edit.Resize(0, 0, 200, 20);
    edit.mPasswordChar = c.passwordChar;
    // With a limit of 3, pasting \"hello\" leaves \"hel\", while the pasteboard keeps the whole
    // word.
    edit.mMaxChars = c.maxChars;
    // With a limit of 20 pixels, three characters take 18 and fit; a fourth would need 24 and is
    // dropped.
    edit.mMaxPixels = c.maxPixels;
    manager.AddWidget(&edit);
    manager.SetFocus(&edit);
    // With no initial text SetText is not called at all, so those cases start without a selection.
    if (!c.initialText.empty())
        edit.SetText(c.initialText, true);

    for (const EditStep& step : c.steps) {
        switch (step.op) {
        case EditOp::Type:
            for (wchar_t ch : step.text)
                manager.KeyChar(ch);
            break;
        case EditOp::Key:
            // Modifiers take effect through being down: with control held, the right key moves
            // from 0 to 5 in \"abc  def\", the start of the next word.
            manager.KeyDown(step.value);
            // A modifier sent as a plain key stays down, so that it applies to the keys that
            // follow.
            if (step.value != kEditShift && step.value != kEditControl)
                manager.KeyUp(step.value);
            break;
        case EditOp::Char:
            // Copy, cut, paste and undo also come this way, as control characters and not as key
            // codes.
            manager.KeyChar(static_cast<wchar_t>(step.value));
            break;
        case EditOp::Hold:
            manager.KeyDown(step.value);
            break;
        case EditOp::Release:
            manager.KeyUp(step.value);
            break;
        case EditOp::Tap:
            // The tap goes straight to the field and not through the manager, so the hover state
            // has to be set by hand.
            edit.mHovered = true;
            // The text starts 4 pixels in, so x 15 is (15 - 4) / 6 = 1.8 characters along and goes
            // to the nearest gap, 2; an \"x\" typed there turns \"abc\" into \"abxc\".
            edit.MouseUp(step.value, 5, 0, 1);
            break;
        case EditOp::DismissKeyboard:
            services.mKeyboardOpen = false;
            // The field learns of the closed keyboard in its update. It then submits its text, or
            // puts the old text back if it was emptied; a second dismissal submits nothing more.
            edit.Update();
            break;
        }
    }

    EXPECT_EQ(edit.mText, c.text);
    EXPECT_EQ(edit.mCursorPos, c.cursor);
    EXPECT_EQ(edit.mHilitePos, c.hilite);
    EXPECT_EQ(services.mPasteboard, c.pasteboardAfter);
    EXPECT_EQ(listener.mSubmitted, c.submitted);
    // After any script the field must not still believe in a keyboard that the platform has
    // closed.
    EXPECT_FALSE(edit.mKeyboardActive && !services.mKeyboardOpen);
    // The field is destroyed before the manager, so it must be taken out of the tree first.
    manager.RemoveAllWidgets();
}

// Names the tests after their rows instead of numbers. GoogleTest requires these names to be
// unique and free of spaces and punctuation.
std::string EditCaseName(const ::testing::TestParamInfo<size_t>& info) {
    return EditCases()[info.param].name;
}

// The parameter is an index into the table and the range follows its size, so a new row is picked
// up without a change here.
INSTANTIATE_TEST_SUITE_P(Edit, EditWidgetCases,
                         ::testing::Range<size_t>(0, EditCases().size()), EditCaseName);

// The limits and the listener still run when a key changes nothing.
TEST(EditWidget, NoOpKeyStillAsksListener) {
    EditTestListener listener;
    Tavo::EditWidget edit(1, &listener);
    TavoTest::FixedTestFont font;
    edit.SetFont(&font);
    edit.SetText(L"abc", true);
    // Home drops the selection made by SetText and moves the cursor to 0, which leaves backspace
    // nothing to delete.
    edit.ProcessKey(Tavo::EditWidget::kKeyHome, 0);
    // The count is taken only now because the calls above may have asked the listener too.
    const int before = listener.mAllowTextCalls;
    edit.ProcessKey(Tavo::EditWidget::kKeyBackspace, 0);
    EXPECT_EQ(listener.mAllowTextCalls, before + 1);
    EXPECT_EQ(edit.mText, L"abc");
}

// A long text scrolls so the cursor stays inside the field, and taps count from the first
// visible character.
TEST(EditWidget, ScrollsToKeepCursorVisible) {
    EditTestListener listener;
    Tavo::EditWidget edit(1, &listener);
    TavoTest::FixedTestFont font;
    edit.SetFont(&font);
    edit.Resize(0, 0, 40, 20);  // room for 32 pixels: five 6-pixel characters
    edit.SetText(L"abcdefghijklmnop", false);
    EXPECT_GT(edit.mLeftPos, 0);
    // Every character is 6 pixels wide: the cursor sits within the 32 visible pixels.
    EXPECT_EQ(edit.mCursorPos, 16);
    // With the cursor at 16 the field must have scrolled by at least 11 characters: 5 * 6 is 30
    // and fits, 6 * 6 is 36 and does not.
    EXPECT_LT((edit.mCursorPos - edit.mLeftPos) * 6, 32);
    edit.ProcessKey(Tavo::EditWidget::kKeyHome, 0);
    EXPECT_EQ(edit.mLeftPos, 0);
    EXPECT_EQ(edit.GetCharAt(0, 0), 0);
    // Less the 4 pixels of inset, x 8 is 0.67 characters along and rounds to 1; x 14 is 1.67 and
    // rounds to 2.
    EXPECT_EQ(edit.GetCharAt(8, 0), 1);
    EXPECT_EQ(edit.GetCharAt(14, 0), 2);
}

// The cursor blinks every blinkDelay ticks while focused; drawing shows the text and, with
// the keyboard open, a two-pixel inverse bar at the cursor.
TEST(EditWidget, BlinksAndDrawsCursorBar) {
    EditTestServices services;
    EditTestListener listener;
    Tavo::WidgetManager manager(&services);
    Tavo::EditWidget edit(1, &listener);
    TavoTest::FixedTestFont font;
    edit.SetFont(&font);
    edit.Resize(0, 0, 60, 20);
    manager.AddWidget(&edit);
    manager.SetFocus(&edit);
    // With a delay of 3, four updates are enough to flip the phase once, and four more flip it
    // back.
    edit.mBlinkDelay = 3;
    for (int i = 0; i < 4; ++i)
        edit.Update();
    EXPECT_TRUE(edit.mBlinkPhase);
    for (int i = 0; i < 4; ++i)
        edit.Update();
    EXPECT_FALSE(edit.mBlinkPhase);

    edit.mHovered = true;
    // This tap opens the keyboard, without which the cursor bar would not be drawn.
    edit.MouseUp(0, 0, 0, 1);
    manager.KeyChar(L'a');
    // The bar shows in the false phase, so the phase is set by hand and the drawing does not
    // depend on the number of updates before it.
    edit.mBlinkPhase = false;
    TavoTest::RecordingGraphics gfx(60, 20);
    // The graphics start without a font, so the drawing cannot lean on one left there earlier.
    gfx.g->SetFont(nullptr);
    edit.Draw(gfx.g.get());
    // The recorded calls are read through the field's own font pointer, not from the local font
    // object.
    auto* drawn = static_cast<TavoTest::FixedTestFont*>(edit.mFont.get());
    // Two calls are expected, the text itself and its inverse copy for the cursor bar.
    ASSERT_EQ(drawn->mDrawn.size(), 2u);
    // Text at x 4, baseline ascent + (20 - 10) / 2; then the inverse copy in colour 4.
    EXPECT_EQ(drawn->mDrawn[0].substr(0, 6), "4,13 a");
    EXPECT_NE(drawn->mDrawn[1].find("255,255,255"), std::string::npos);
    manager.RemoveAllWidgets();
}

} // namespace
