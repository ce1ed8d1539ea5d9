// The cheat screen exists only in debug-tool builds; elsewhere this file is empty.
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/widgets/EditWidget.h"
#include "TavoAppFramework/widgets/LabelWidget.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#include "TavoAppFramework/widgets/debug/CheatScreen.h"

namespace {

// Stands in for the application around the screen. It counts open dialogs and puts deletions off
// until its own end.
class CheatScreenHost : public Tavo::IUIDialogHost {
public:
    Tavo::WidgetManager* GetWidgetManager() override { return &manager; }
    Tavo::UILibSceneBuilder* GetSceneBuilder() override { return nullptr; }
    void OnModalDialogOpened(bool, bool) override { ++open; }
    void OnModalDialogClosed() override { --open; }
    // A closed screen is only queued here, which lets the tests go on asking it questions, or tap
    // it again, after it has closed.
    void SafeDelete(Tavo::ISafeDeletable* object) override { pending.push_back(object); }
    void PostSoundEvent(const std::string&) override {}
    void LogWarning(const std::string&, const std::string&) override {}
    // The members are still alive while this body runs, so the queued objects are deleted before
    // the widget manager goes.
    ~CheatScreenHost() override
    {
        for (Tavo::ISafeDeletable* object : pending)
            delete object;
    }

    Tavo::WidgetManager manager;
    int open = 0;
    std::vector<Tavo::ISafeDeletable*> pending;
};

// Offers `rows` number entries "N0".."N<rows-1>" and one cycling button, which it relabels (and
// keeps the screen open) on the first applied pass that finds it pressed.
class RowsProvider : public Tavo::ICheater {
public:
    explicit RowsProvider(int rows) : mRows(rows) {}
    void AddCheats() override
    {
        Tavo::CheatManager* cheats = Tavo::CheatManager::GetInstance();
        for (int i = 0; i < mRows; ++i)
            cheats->AddIntCheat("N" + std::to_string(i), i);
        // The button is added last, so with five rows it is entry 5 and has button id 1.
        cheats->AddButtonCheat("CYCLE");
    }
    void ApplyCheat(bool skip) override
    {
        Tavo::CheatManager* cheats = Tavo::CheatManager::GetInstance();
        // If "N0" were missing, the pass would be logged with -1, which no expected list contains.
        int32_t first = -1;
        cheats->GetIntValue("N0", first);
        passes.push_back((skip ? "skip " : "apply ") + std::to_string(first));
        if (!skip && cheats->WasButtonPressed("CYCLE")) {
            cheats->SetButtonLabel("CYCLE", "CYCLE: " + std::to_string(++cycled));
            // The press has to be cleared, or the next applied pass would find it again, relabel
            // once more and never let the screen close.
            cheats->ClearButtonPressed("CYCLE");
            // Clearing this flag during an applied pass is what keeps the screen open.
            cheats->mApplyFlag = false;
        }
    }
    std::vector<std::string> passes;
    int cycled = 0;

private:
    int mRows;
};

// Sets up the host, the registry and one provider with five numbers and a button, on a screen just
// tall enough for four rows, so the six entries need two pages.
class CheatScreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    // The title, four rows and the bar of controls.
    static constexpr int kHeight =
        Tavo::CheatScreen::kTitleHeight + 4 * Tavo::CheatScreen::kRowHeight + Tavo::CheatScreen::kFooterHeight;

    void SetUp() override
    {
        Tavo::SetUIDialogHost(&host);
        cheats = Tavo::CheatManager::CreateInstance();
        // The provider is registered after the registry is created, because registering without
        // one does nothing.
        Tavo::CheatManager::RegisterCheater(&provider);
    }
    void TearDown() override
    {
        // A screen left open closes (the host deletes it).
        for (Tavo::CheatScreen* screen : screens)
            if (!screen->IsClosed())
                screen->OnRemove();
        // The order matters: the screens close while the registry and the host still exist, then
        // the registry goes, and the host is withdrawn last.
        Tavo::CheatManager::DestroyInstance();
        Tavo::SetUIDialogHost(nullptr);
    }
    Tavo::CheatScreen* Open()
    {
        // The screen is not owned here. It is handed to the host's SafeDelete when it closes, so
        // the pointers kept in `screens` stay usable until the fixture is destroyed.
        auto* screen = new Tavo::CheatScreen(*cheats, kWidth, kHeight, [this] { ++closed; });
        screen->Show();
        screens.push_back(screen);
        return screen;
    }
    // An entry's widget is a child of the screen only while its page is shown, so the parent tells
    // whether it is visible.
    static bool Shows(const Tavo::CheatScreen& screen, const Tavo::Widget* widget)
    {
        return widget != nullptr && widget->GetParent() == &screen;
    }
    // Finds the title by its place, as the first label above y 50, and returns an empty text when
    // there is none.
    static std::wstring Title(const Tavo::CheatScreen& screen)
    {
        for (const Tavo::Widget* child : screen.GetChildren())
            if (const auto* label = dynamic_cast<const Tavo::LabelWidget*>(child); label && label->mY < 50)
                return label->mText;
        return std::wstring();
    }

    CheatScreenHost host;
    std::vector<Tavo::CheatScreen*> screens;
    Tavo::CheatManager* cheats = nullptr;
    RowsProvider provider{5};
    int closed = 0;
};

TEST_F(CheatScreenTest, RowsArePagedCaptionBesideFieldAndButtonsAcross)
{
    Tavo::CheatScreen* screen = Open();
    ASSERT_EQ(host.open, 1);
    ASSERT_EQ(cheats->mEntries.size(), 6u);
    // Five numbers and a button make six entries; four fit on the first page and two go to the
    // second.
    EXPECT_EQ(screen->GetRowsPerPage(), 4);
    EXPECT_EQ(screen->GetPageCount(), 2);
    EXPECT_EQ(Title(*screen), L"Cheats  1/2");
    for (std::size_t i = 0; i < cheats->mEntries.size(); ++i) {
        const Tavo::CheatEntry& entry = cheats->mEntries[i];
        EXPECT_EQ(Shows(*screen, entry.widget), i < 4) << entry.name;
    }
    // The row's caption on the left half, its field on the right half, one row under the other.
    const Tavo::CheatEntry& second = cheats->mEntries[1];
    EXPECT_EQ(second.label->mX, Tavo::CheatScreen::kMargin);
    EXPECT_EQ(second.widget->mX, kWidth / 2);
    // Index 1 is the second row, so one row height is added below the title, and the widget sits 4
    // pixels inside its row.
    EXPECT_EQ(second.widget->mY, Tavo::CheatScreen::kTitleHeight + Tavo::CheatScreen::kRowHeight + 4);

    screen->ButtonDepress(Tavo::CheatScreen::kNext);
    EXPECT_EQ(Title(*screen), L"Cheats  2/2");
    EXPECT_FALSE(Shows(*screen, cheats->mEntries[0].widget));
    EXPECT_FALSE(Shows(*screen, cheats->mEntries[0].label));
    const Tavo::CheatEntry& button = cheats->mEntries[5];
    ASSERT_TRUE(Shows(*screen, button.widget));
    // Entry 5 is the second row of page two (5 - 4 = 1), hence the same y as entry 1 on page one.
    // Having no caption beside it, the button spans the width between the margins.
    EXPECT_EQ(button.widget->mY, Tavo::CheatScreen::kTitleHeight + Tavo::CheatScreen::kRowHeight + 4);
    EXPECT_EQ(button.widget->mWidth, kWidth - 2 * Tavo::CheatScreen::kMargin);
    screen->ButtonDepress(Tavo::CheatScreen::kNext);  // no page after the last
    EXPECT_EQ(screen->GetPage(), 1);
    screen->ButtonDepress(Tavo::CheatScreen::kPrevious);
    EXPECT_TRUE(Shows(*screen, cheats->mEntries[0].widget));
    EXPECT_TRUE(provider.passes.empty()) << "turning pages applies nothing";
}

TEST_F(CheatScreenTest, ApplyAndCancelCloseWithTheTypedFieldsOrSkipping)
{
    // Both rounds use the same registry and provider, so the second also shows that a closed
    // screen can be followed by a new one with fresh entries.
    for (const bool apply : {true, false}) {
        provider.passes.clear();
        Tavo::CheatScreen* screen = Open();
        static_cast<Tavo::EditWidget*>(cheats->mEntries[0].widget)->mText = L"42";
        screen->ButtonDepress(apply ? Tavo::CheatScreen::kApply : Tavo::CheatScreen::kCancel);
        // The typed 42 is read in the skipped pass as well: the provider is asked before the
        // entries are dropped.
        EXPECT_EQ(provider.passes, std::vector<std::string>{apply ? "apply 42" : "skip 42"});
        EXPECT_EQ(host.open, 0);
        EXPECT_TRUE(screen->IsClosed());
        EXPECT_TRUE(cheats->mEntries.empty()) << "the entries go with the screen";
        screen->ButtonDepress(Tavo::CheatScreen::kApply);  // a second tap after the close
        // The late tap must not reach the provider a second time.
        EXPECT_EQ(provider.passes.size(), 1u);
    }
    EXPECT_EQ(closed, 2);
}

TEST_F(CheatScreenTest, ARelabelledButtonKeepsTheScreenOpenOnItsNewLabel)
{
    Tavo::CheatScreen* screen = Open();
    // Turning to the button's page is not needed for the press, which goes by id, but lets the
    // test check that the page is kept.
    screen->ButtonDepress(Tavo::CheatScreen::kNext);
    cheats->ButtonPress(1);  // CYCLE, the first button
    screen->ButtonDepress(Tavo::CheatScreen::kApply);
    // The provider cleared the apply flag, so the dialog count stays at one and the close callback
    // has not run.
    EXPECT_EQ(host.open, 1);
    EXPECT_EQ(closed, 0);
    ASSERT_EQ(cheats->mEntries.size(), 6u);
    EXPECT_EQ(static_cast<Tavo::ButtonWidget*>(cheats->mEntries[5].widget)->mLabel, L"CYCLE: 1");
    EXPECT_TRUE(Shows(*screen, cheats->mEntries[5].widget)) << "on the same page";
    // Applied again without a press, it closes.
    screen->ButtonDepress(Tavo::CheatScreen::kApply);
    // The pass that relabelled the button is logged too, so there are two, both with N0's starting
    // value of 0.
    EXPECT_EQ(provider.passes, (std::vector<std::string>{"apply 0", "apply 0"}));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(host.open, 0);
}

// A tap on a row's field gives it the keys: the characters typed land in it, and a tap on a
// row's button presses that entry.
TEST_F(CheatScreenTest, ATappedFieldTakesTheTypedCharacters)
{
    // The two rectangles are equal, so positions taken from the widgets can be used as touch
    // positions.
    host.manager.SetScreenRects({0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight});
    Tavo::CheatScreen* screen = Open();
    // Previous and current positions are the same, which makes this a tap and not a drag. They are
    // set again before the end because TouchBegan received the record by pointer and may have
    // changed it.
    const auto tap = [this](int x, int y) {
        Tavo::TouchRecord touch;
        touch.x = touch.previousX = x;
        touch.y = touch.previousY = y;
        host.manager.TouchBegan(&touch);
        touch.x = touch.previousX = x;
        touch.y = touch.previousY = y;
        touch.phase = Tavo::kTouchEnded;
        host.manager.TouchEnded(&touch);
    };
    const Tavo::Widget* field = cheats->mEntries[1].widget;
    // Tapping near the right edge puts the cursor behind the \"1\" already there, so the typed 7
    // becomes the last character.
    tap(field->mX + field->mWidth - 5, field->mY + field->mHeight / 2);
    EXPECT_EQ(host.manager.mFocusWidget, field);
    host.manager.KeyChar(L'7');
    // A reference, not a copy, so the checks below it see the text after the key press.
    const std::wstring& typed = static_cast<const Tavo::EditWidget*>(field)->mText;
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed.back(), L'7');
    // A field holds a number's worth of characters at most.
    for (int i = 0; i < 2 * Tavo::CheatManager::kMostNumberChars; ++i)
        host.manager.KeyChar(L'9');
    // Twice the limit is typed, and the length must stop exactly at the limit.
    EXPECT_EQ(static_cast<const Tavo::EditWidget*>(field)->mText.size(),
              static_cast<std::size_t>(Tavo::CheatManager::kMostNumberChars));
    screen->ButtonDepress(Tavo::CheatScreen::kNext);
    const Tavo::Widget* button = cheats->mEntries[5].widget;
    // The button belongs to the second page, so a tap can reach it only after the page was turned.
    tap(button->mX + 10, button->mY + 10);
    EXPECT_TRUE(cheats->WasButtonPressed("CYCLE"));
}

TEST_F(CheatScreenTest, TheBackKeyCancels)
{
    Tavo::CheatScreen* screen = Open();
    // True reports the key as handled; the provider gets the same skipped pass as from the cancel
    // button.
    EXPECT_TRUE(screen->OnBackButton());
    EXPECT_EQ(provider.passes, std::vector<std::string>{"skip 0"});
    EXPECT_EQ(closed, 1);
}

}  // namespace

#endif
