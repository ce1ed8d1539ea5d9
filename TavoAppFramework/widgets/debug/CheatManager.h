#pragma once

// Debug-tool builds only: the cheat registry and its entries.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/ButtonWidget.h"
#include "TavoAppFramework/widgets/EditWidget.h"

namespace Tavo {

class Font;
class LabelWidget;

// An object that offers cheats: it adds its entries when the cheat screen opens and reads
// them back when it closes (skip: the screen was cancelled).
class ICheater {
public:
    virtual ~ICheater() = default;
    virtual void AddCheats() = 0;
    virtual void ApplyCheat(bool skip) = 0;
};

enum class CheatKind : int32_t { Int = 0, Text = 2, Button = 3, Int64 = 4 };

// One row of the cheat screen, identified by kind and name together.
struct CheatEntry {
    CheatKind kind = CheatKind::Int;
    std::string name;
    Widget* widget = nullptr;      // owned by the registry
    LabelWidget* label = nullptr;  // owned by the registry; null for buttons
    bool pressed = false;
};

// The value field of a number or text entry. While the keyboard is up it lifts itself out of
// the lower half of the screen, and drops back when the keyboard goes away.
class KruspCheatEditWidget : public EditWidget {
public:
    KruspCheatEditWidget(int id, EditListener* listener);
    // Replaces the field's own tick: no blinking and no submission on keyboard close.
    void Update() override;

    int mSavedY = -1;
};

// The process-wide registry. Optional: without one, registering does nothing.
class CheatManager : public EditListener, public ButtonListener {
public:
    // What a field holds at most: a 64-bit number with its sign and a few blanks, and a line of
    // text (the typed characters beyond are refused).
    static constexpr int kMostNumberChars = 24;
    static constexpr int kMostTextChars = 256;

    CheatManager();
    ~CheatManager() override;

    // Creates the registry when none exists (debug start-up).
    static CheatManager* CreateInstance();
    static CheatManager* GetInstance();
    static void DestroyInstance();
    static void RegisterCheater(ICheater* cheater);
    static void UnregisterCheater(ICheater* cheater);

    bool AddIntCheat(const std::string& name, int32_t value);
    bool AddInt64Cheat(const std::string& name, int64_t value);
    bool AddTextCheat(const std::string& name, const std::string& text);
    bool AddButtonCheat(const std::string& name);

    bool GetIntValue(const std::string& name, int32_t& out) const;
    bool GetInt64Value(const std::string& name, int64_t& out) const;
    bool GetTextValue(const std::string& name, std::string& out) const;
    bool WasButtonPressed(const std::string& name) const;
    void ClearButtonPressed(const std::string& name);
    void SetButtonLabel(const std::string& name, const std::string& text);

    // The screen's set-up and tear-down: entries from every provider, then applied back.
    void OpenScreen();
    void CloseScreen(bool skip);
    // Every provider reads its entries back (skip: the screen was cancelled); the entries stay.
    // False when a provider relabelled one of its buttons in the pass (it cleared mApplyFlag):
    // the screen then stays open on the new labels.
    bool ApplyEntries(bool skip);
    // Discards every entry and its widgets.
    void ClearEntries();

    // Edit notifications carry no behaviour here; every key, character and text is allowed.
    void EditWidgetText(int id, const std::wstring& text) override;
    bool AllowKey(int id, int key) override;
    bool AllowChar(int id, wchar_t ch) override;
    bool AllowText(int id, const std::wstring& text) override;
    using ButtonListener::ButtonPress;
    // A registry button: marks the button entry with that number as pressed.
    void ButtonPress(int id) override;

    bool mApplyFlag = false;
    std::string mFontId;
    std::vector<ICheater*> mCheaters;
    Font* mTextFont = nullptr;
    std::vector<CheatEntry> mEntries;

    // The font of captions, number fields and buttons (null when mFontId names none).
    Font* ResolveFont() const;

private:
    CheatEntry* Find(CheatKind kind, const std::string& name);
    const CheatEntry* Find(CheatKind kind, const std::string& name) const;
    CheatEntry* AddEntry(CheatKind kind, const std::string& name);
    bool AddNumberCheat(CheatKind kind, const std::string& name, const std::string& text);
};

} // namespace Tavo
