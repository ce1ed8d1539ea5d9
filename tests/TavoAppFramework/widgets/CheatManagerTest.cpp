// The cheat registry exists only in debug-tool builds; elsewhere this file is empty.
#ifdef TAVO_DEBUG_TOOLS

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/widgets/WidgetManager.h"
#include "TavoAppFramework/widgets/debug/CheatManager.h"

namespace {

// Logs the registry's calls in order, so that a test can compare the whole sequence at once.
class CheatTestProvider : public Tavo::ICheater {
public:
    std::vector<std::string> mCalls;
    void AddCheats() override {
        mCalls.push_back("add");
        // Entries go through the global instance, so this provider can be asked for its cheats
        // only while a registry exists.
        Tavo::CheatManager::GetInstance()->AddIntCheat("Time", 60);
    }
    void ApplyCheat(bool skip) override { mCalls.push_back(skip ? "skip" : "apply"); }
};

// Ties the global registry to a scope. It is destroyed even when a fatal assertion leaves the test
// early, so the next test starts without one.
struct CheatRegistryScope {
    Tavo::CheatManager* registry = Tavo::CheatManager::CreateInstance();
    ~CheatRegistryScope() { Tavo::CheatManager::DestroyInstance(); }
};

// Writes straight into the field, past any filtering of typed keys. The cast is unchecked, so the
// kind must be one whose entry is an edit field, not a button. Without a matching entry nothing
// changes.
void SetCheatFieldText(Tavo::CheatManager& r, Tavo::CheatKind kind, const std::string& name,
                       const std::wstring& text) {
    for (auto& e : r.mEntries)
        if (e.kind == kind && e.name == name)
            static_cast<Tavo::EditWidget*>(e.widget)->mText = text;
}

TEST(CheatManager, WithoutRegistryRegisteringDoesNothing) {
    CheatTestProvider p;
    // Depends on the other tests having destroyed their registries.
    ASSERT_EQ(Tavo::CheatManager::GetInstance(), nullptr);
    Tavo::CheatManager::RegisterCheater(&p);
    Tavo::CheatManager::UnregisterCheater(&p);
    Tavo::CheatManager::DestroyInstance();
    EXPECT_EQ(Tavo::CheatManager::GetInstance(), nullptr);
}

TEST(CheatManager, EntriesAreKeyedByKindAndName) {
    CheatRegistryScope scope;
    auto& r = *scope.registry;
    EXPECT_TRUE(r.AddIntCheat("Time", 5));
    EXPECT_FALSE(r.AddIntCheat("Time", 9));
    // The same name under another kind makes a separate entry, so both "Time" entries exist from
    // here on.
    EXPECT_TRUE(r.AddTextCheat("Time", "x"));
    EXPECT_TRUE(r.AddInt64Cheat("Big", 1));
    EXPECT_TRUE(r.AddButtonCheat("Go"));
    int32_t value = 123;
    EXPECT_TRUE(r.GetIntValue("Time", value));
    EXPECT_EQ(value, 5);  // the duplicate did not change it
    // The marker value shows that a failed lookup leaves the output alone, whether the entry has
    // another kind, as "Big" and "Go" have, or the name differs in case.
    value = 123;
    EXPECT_FALSE(r.GetIntValue("Big", value));
    EXPECT_FALSE(r.GetIntValue("Go", value));
    EXPECT_FALSE(r.GetIntValue("time", value));
    EXPECT_EQ(value, 123);
    std::string text;
    EXPECT_TRUE(r.GetTextValue("Time", text));
    EXPECT_EQ(text, "x");
}

TEST(CheatManager, NumberFieldsParseLikeBaseTen) {
    struct Row {
        std::wstring field;
        int32_t expected;
    };
    // Parsing stops at the first character that is no digit, accepts leading spaces and a sign,
    // and reads an empty field as 0. A number too large keeps its low 32 bits, so 99999999999
    // becomes 1215752191.
    const Row rows[] = {{L"12abc", 12}, {L"", 0}, {L" -7", -7},
                        {L"99999999999", static_cast<int32_t>(99999999999LL & 0xFFFFFFFF)}};
    CheatRegistryScope scope;
    auto& r = *scope.registry;
    ASSERT_TRUE(r.AddIntCheat("N", 0));
    ASSERT_TRUE(r.AddInt64Cheat("L", 0));
    for (const Row& row : rows) {
        SetCheatFieldText(r, Tavo::CheatKind::Int, "N", row.field);
        int32_t value = -1;
        EXPECT_TRUE(r.GetIntValue("N", value));
        EXPECT_EQ(value, row.expected);
    }
    // The same digits fit in 64 bits and come back whole.
    SetCheatFieldText(r, Tavo::CheatKind::Int64, "L", L"99999999999");
    int64_t big = 0;
    EXPECT_TRUE(r.GetInt64Value("L", big));
    EXPECT_EQ(big, 99999999999LL);
}

TEST(CheatManager, ButtonsAreNumberedAndRecordPresses) {
    CheatRegistryScope scope;
    auto& r = *scope.registry;
    r.AddButtonCheat("A");
    r.AddIntCheat("n", 1);
    r.AddButtonCheat("B");
    r.AddTextCheat("t", "");
    r.AddButtonCheat("C");
    // Ids start at 1 and count buttons only, so C is number 3 although it is the fifth entry.
    EXPECT_EQ(static_cast<Tavo::ButtonWidget*>(r.mEntries[0].widget)->mId, 1);
    EXPECT_EQ(static_cast<Tavo::ButtonWidget*>(r.mEntries[4].widget)->mId, 3);
    // A button carries its own caption, so it gets no separate label as the number entry does.
    EXPECT_EQ(r.mEntries[0].label, nullptr);
    EXPECT_NE(r.mEntries[1].label, nullptr);
    // The argument is the button's id, not its index among the entries.
    r.ButtonPress(3);
    EXPECT_TRUE(r.WasButtonPressed("C"));
    EXPECT_FALSE(r.WasButtonPressed("A"));
    r.ClearButtonPressed("C");
    EXPECT_FALSE(r.WasButtonPressed("C"));
    r.SetButtonLabel("B", "Done");
    EXPECT_EQ(static_cast<Tavo::ButtonWidget*>(r.mEntries[2].widget)->mLabel, L"Done");
}

TEST(CheatManager, ProvidersAddThenApplyOnce) {
    CheatRegistryScope scope;
    CheatTestProvider p;
    Tavo::CheatManager::RegisterCheater(&p);
    Tavo::CheatManager::RegisterCheater(&p);
    // One removal empties the list, which shows that the second registration was ignored.
    Tavo::CheatManager::UnregisterCheater(&p);
    EXPECT_TRUE(scope.registry->mCheaters.empty());
    Tavo::CheatManager::RegisterCheater(&p);
    // Opening asks the provider for its entries; closing passes the skip flag on to it and then
    // drops them.
    scope.registry->OpenScreen();
    EXPECT_EQ(scope.registry->mEntries.size(), 1u);
    scope.registry->CloseScreen(true);
    EXPECT_TRUE(scope.registry->mEntries.empty());
    EXPECT_EQ(p.mCalls, (std::vector<std::string>{"add", "skip"}));
}

// A platform whose keyboard the test opens and closes by hand. Its screen is 1000 high, so the
// lower half begins beyond y 500.
class CheatTestKeyboard : public Tavo::WidgetAppServices {
public:
    bool mOpen = false;
    bool IsTextFieldActive() const override { return mOpen; }
    Tavo::WidgetPoint GetScreenPixelSize() const override { return {600, 1000}; }
};

TEST(CheatManager, FieldLeavesLowerHalfWhileKeyboardIsUp) {
    struct Row {
        int y;
        int lifted;
    };
    // The two rows straddle the limit: a field at 500 stays where it is, one at 501 moves up to
    // 400.
    for (const Row& row : {Row{500, 500}, Row{501, 400}}) {
        CheatTestKeyboard keyboard;
        Tavo::WidgetManager manager(&keyboard);
        CheatRegistryScope scope;
        Tavo::KruspCheatEditWidget field(0, scope.registry);
        field.Resize(0, row.y, 100, 20);
        manager.AddWidget(&field);
        keyboard.mOpen = true;
        field.Update();
        // The second update must change nothing: lifting again or saving the lifted position would
        // lose the way back to the original y.
        field.Update();
        EXPECT_EQ(field.mY, row.lifted);
        keyboard.mOpen = false;
        field.Update();
        EXPECT_EQ(field.mY, row.y);
        // -1 marks that no position is saved, so the next opening of the keyboard starts afresh.
        EXPECT_EQ(field.mSavedY, -1);
        // The field is destroyed before the manager, so it has to leave the tree first.
        manager.RemoveAllWidgets();
    }
}

} // namespace

#endif  // TAVO_DEBUG_TOOLS
