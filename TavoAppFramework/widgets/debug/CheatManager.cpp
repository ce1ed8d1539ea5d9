/*
 * Keeps one shared registry of cheat providers and builds the widgets through which their values
 * are edited. Opening the screen asks the providers to add named entries; closing it lets them
 * read the entries back and then deletes them. An entry is found by kind and name together, and
 * its current value lives only in its widget's text or, for a button, in a pressed flag. The
 * registry must be created before providers register, and values must be read before the entries
 * are cleared.
 */
#include "TavoAppFramework/widgets/debug/CheatManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/widgets/LabelWidget.h"
#include "TavoAppFramework/widgets/UIBase.h"

namespace Tavo {

namespace {

// Null until CreateInstance and again after DestroyInstance; the static functions go through it.
CheatManager* gCheatRegistry = nullptr;

// Base-10 with optional leading blanks and sign, stopping at the first non-digit; saturates.
int64_t ParseCheatNumber(const std::wstring& text) {
    // Text without a leading number gives 0, and "12ab" gives 12.
    const std::string narrow = WideToNarrowString(text);
    errno = 0;
    return static_cast<int64_t>(std::strtoll(narrow.c_str(), nullptr, 10));
}

} // namespace

KruspCheatEditWidget::KruspCheatEditWidget(int id, EditListener* listener) : EditWidget(id, listener) {
    mWantsFocus = true;
}

// Lifts a field in the lower half of the screen while the keyboard is up, and puts it back
// afterwards. With a height of 1000, a field at 700 moves to 400; the next ticks leave it there
// because 400 is not past 500, so mSavedY keeps 700. The value -1 means that no position is saved.
void KruspCheatEditWidget::Update() {
    Widget::Update();
    WidgetAppServices* app = App();
    if (app->IsTextFieldActive()) {
        const int height = app->GetScreenPixelSize().y;
        if (0.5 * height < static_cast<double>(mY)) {
            mSavedY = mY;
            mY = static_cast<int>(0.4 * height);
        }
    } else if (mSavedY != -1) {
        mY = mSavedY;
        mSavedY = -1;
    }
}

CheatManager::CheatManager() = default;

CheatManager::~CheatManager() {
    ClearEntries();
}

CheatManager* CheatManager::CreateInstance() {
    if (gCheatRegistry == nullptr)
        gCheatRegistry = new CheatManager();
    return gCheatRegistry;
}

CheatManager* CheatManager::GetInstance() {
    return gCheatRegistry;
}

// The destructor also deletes the entries. The provider list goes with the instance, so providers
// must register again with a new one.
void CheatManager::DestroyInstance() {
    delete gCheatRegistry;
    gCheatRegistry = nullptr;
}

// Without an instance the call has no effect. Duplicates are not filtered: a provider registered
// twice is called twice, and UnregisterCheater removes both.
void CheatManager::RegisterCheater(ICheater* cheater) {
    if (gCheatRegistry != nullptr)
        gCheatRegistry->mCheaters.push_back(cheater);
}

void CheatManager::UnregisterCheater(ICheater* cheater) {
    if (gCheatRegistry == nullptr)
        return;
    auto& list = gCheatRegistry->mCheaters;
    list.erase(std::remove(list.begin(), list.end(), cheater), list.end());
}

Font* CheatManager::ResolveFont() const {
    if (mFontId.empty())
        return nullptr;
    return static_cast<Font*>(FindUIResource(mFontId.c_str(), Font::StaticRtClass()));
}

CheatEntry* CheatManager::Find(CheatKind kind, const std::string& name) {
    for (CheatEntry& e : mEntries)
        if (e.kind == kind && e.name == name)
            return &e;
    return nullptr;
}

const CheatEntry* CheatManager::Find(CheatKind kind, const std::string& name) const {
    return const_cast<CheatManager*>(this)->Find(kind, name);
}

// Answers null when the kind already has this name; the same name may exist under another kind.
// The pointer leads into mEntries, so callers fill in the widget at once, before the list changes
// again.
CheatEntry* CheatManager::AddEntry(CheatKind kind, const std::string& name) {
    if (Find(kind, name) != nullptr)
        return nullptr;
    CheatEntry entry;
    entry.kind = kind;
    entry.name = name;
    // A button shows its name on its own face and needs no separate label.
    if (kind != CheatKind::Button)
        entry.label = new LabelWidget(NarrowToWideString(name), ResolveFont());
    mEntries.push_back(entry);
    return &mEntries.back();
}

bool CheatManager::AddNumberCheat(CheatKind kind, const std::string& name, const std::string& text) {
    CheatEntry* entry = AddEntry(kind, name);
    if (entry == nullptr)
        return false;
    auto* field = new KruspCheatEditWidget(static_cast<int>(kind), this);
    field->mMaxChars = kMostNumberChars;
    field->SetText(NarrowToWideString(text), true);
    field->SetFont(ResolveFont());
    field->SetColor(0, Color(255, 255, 255));
    entry->widget = field;
    return true;
}

bool CheatManager::AddIntCheat(const std::string& name, int32_t value) {
    return AddNumberCheat(CheatKind::Int, name, std::to_string(value));
}

bool CheatManager::AddInt64Cheat(const std::string& name, int64_t value) {
    return AddNumberCheat(CheatKind::Int64, name, std::to_string(value));
}

bool CheatManager::AddTextCheat(const std::string& name, const std::string& text) {
    CheatEntry* entry = AddEntry(CheatKind::Text, name);
    if (entry == nullptr)
        return false;
    auto* field = new KruspCheatEditWidget(static_cast<int>(CheatKind::Text), this);
    field->mMaxChars = kMostTextChars;
    field->SetText(NarrowToWideString(text), true);
    field->SetFont(mTextFont);
    entry->widget = field;
    return true;
}

bool CheatManager::AddButtonCheat(const std::string& name) {
    CheatEntry* entry = AddEntry(CheatKind::Button, name);
    if (entry == nullptr)
        return false;
    // The new entry is already in the list, so the count includes it and ids start at 1.
    // ButtonPress finds the entry by counting in the same order, so buttons must not be reordered
    // or removed singly.
    const auto number = std::count_if(mEntries.begin(), mEntries.end(),
                                      [](const CheatEntry& e) { return e.kind == CheatKind::Button; });
    auto* button = new ButtonWidget(static_cast<int>(number), this);
    button->mLabel = NarrowToWideString(name);
    button->SetFont(ResolveFont());
    button->SetColor(5, Color(128, 0, 128));
    button->mWantsFocus = true;
    entry->widget = button;
    return true;
}

bool CheatManager::GetIntValue(const std::string& name, int32_t& out) const {
    const CheatEntry* entry = Find(CheatKind::Int, name);
    if (entry == nullptr || entry->widget == nullptr)
        return false;
    // The cast relies on the kind: number and text entries hold edit fields, button entries hold a
    // ButtonWidget.
    const int64_t value = ParseCheatNumber(static_cast<EditWidget*>(entry->widget)->mText);
    // Keeps the low 32 bits instead of clamping: a parsed 4294967297 becomes 1.
    out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    return true;
}

bool CheatManager::GetInt64Value(const std::string& name, int64_t& out) const {
    const CheatEntry* entry = Find(CheatKind::Int64, name);
    if (entry == nullptr || entry->widget == nullptr)
        return false;
    out = ParseCheatNumber(static_cast<EditWidget*>(entry->widget)->mText);
    return true;
}

bool CheatManager::GetTextValue(const std::string& name, std::string& out) const {
    const CheatEntry* entry = Find(CheatKind::Text, name);
    if (entry == nullptr || entry->widget == nullptr)
        return false;
    out = WideToNarrowString(static_cast<EditWidget*>(entry->widget)->mText);
    return true;
}

bool CheatManager::WasButtonPressed(const std::string& name) const {
    const CheatEntry* entry = Find(CheatKind::Button, name);
    return entry != nullptr && entry->pressed;
}

// A press stays set until this call or until the entries are cleared.
void CheatManager::ClearButtonPressed(const std::string& name) {
    if (CheatEntry* entry = Find(CheatKind::Button, name))
        entry->pressed = false;
}

// Changes only the text shown; the entry is still looked up by the name it was added with.
void CheatManager::SetButtonLabel(const std::string& name, const std::string& text) {
    CheatEntry* entry = Find(CheatKind::Button, name);
    if (entry != nullptr && entry->widget != nullptr)
        static_cast<ButtonWidget*>(entry->widget)->mLabel = NarrowToWideString(text);
}

void CheatManager::OpenScreen() {
    // Leftover entries would make AddEntry refuse the same names, so they go first.
    ClearEntries();
    // A provider may register or leave while adding: walk a copy.
    const std::vector<ICheater*> cheaters = mCheaters;
    for (ICheater* c : cheaters)
        c->AddCheats();
}

// Providers read the values through the getters, so applying comes before clearing. The entries
// are deleted even when ApplyEntries answers false.
void CheatManager::CloseScreen(bool skip) {
    ApplyEntries(skip);
    ClearEntries();
}

bool CheatManager::ApplyEntries(bool skip)
{
    // Raised before each walk, so the answer is true unless something lowers the flag while the
    // providers run.
    mApplyFlag = true;
    const std::vector<ICheater*> cheaters = mCheaters;
    for (ICheater* c : cheaters)
        c->ApplyCheat(skip);
    return mApplyFlag;
}

// Entries own their widget and label. Each is taken out of its parent before deletion, so that the
// parent keeps no pointer to it.
void CheatManager::ClearEntries() {
    for (CheatEntry& e : mEntries) {
        // A screen still showing them lets go of them first.
        for (Widget* w : {e.widget, static_cast<Widget*>(e.label)})
            if (w != nullptr && w->GetParent() != nullptr)
                w->GetParent()->RemoveWidget(w);
        delete e.widget;
        delete e.label;
    }
    mEntries.clear();
}

// Nothing is stored here, because the getters read the field's text when asked.
void CheatManager::EditWidgetText(int id, const std::wstring& text) {
    (void)id;
    (void)text;
}

// The listener filters no input, not even for number fields; ParseCheatNumber deals with stray
// characters on reading.
bool CheatManager::AllowKey(int id, int key) {
    (void)id;
    (void)key;
    return true;
}

bool CheatManager::AllowChar(int id, wchar_t ch) {
    (void)id;
    (void)ch;
    return true;
}

bool CheatManager::AllowText(int id, const std::wstring& text) {
    (void)id;
    (void)text;
    return true;
}

void CheatManager::ButtonPress(int id) {
    int number = 0;
    for (CheatEntry& e : mEntries) {
        if (e.kind != CheatKind::Button)
            continue;
        // With entries Int, Button A, Text, Button B, id 2 marks B. An id beyond the last button
        // changes nothing.
        if (++number == id) {
            e.pressed = true;
            return;
        }
    }
}

} // namespace Tavo
