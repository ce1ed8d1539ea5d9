#pragma once

// Debug-tool builds only: the cheat screen, where developers read and change the entries every
// registered provider offers.

#include <cstddef>
#include <functional>
#include <vector>

#include "TavoAppFramework/widgets/ButtonWidget.h"
#include "TavoAppFramework/widgets/UIDialog.h"

namespace Tavo {

class CheatManager;
class LabelWidget;

// A modal dialog over the whole view. Shown, it has every provider add its entries and lays them
// out one a row, a page at a time: a caption with its value field (numbers and text), or a button
// across the row. Its own buttons turn the pages, cancel (the providers are told to skip) and
// apply. Applying closes the screen unless a provider relabelled one of its buttons in the pass
// (a cycling choice): the screen then stays on the new labels, so the choice can be stepped on.
// The entries and their widgets are the registry's; the screen gives them back when it closes.
class CheatScreen : public ModalDialog, public ButtonListener {
public:
    enum ControlId { kCancel = 1, kApply = 2, kPrevious = 3, kNext = 4 };
    // Layout in view pixels: the title bar, the rows and the bar of the screen's own buttons.
    static constexpr int kTitleHeight = 60;
    static constexpr int kRowHeight = 44;
    static constexpr int kFooterHeight = 90;
    static constexpr int kMargin = 20;

    // `closed` is told once the screen has closed, applied or cancelled.
    CheatScreen(CheatManager& cheats, int width, int height, std::function<void()> closed);
    ~CheatScreen() override;
    CheatScreen(const CheatScreen&) = delete;
    CheatScreen& operator=(const CheatScreen&) = delete;

    void Show() override;
    void Draw(Graphics* g) override;
    // The back key cancels.
    bool OnBackButton() override;
    void OnRemove() override;
    using ButtonListener::ButtonDepress;
    void ButtonDepress(int id) override;

    int GetPage() const { return mPage; }
    int GetPageCount() const { return static_cast<int>(mPageStarts.size()); }
    int GetRowsPerPage() const { return mRowsPerPage; }

private:
    void Paginate();
    void ShowPage(int page);
    // Takes the registry's widgets out of the screen (they stay the registry's).
    void DetachEntries();
    void Finish(bool apply);
    ButtonWidget* AddControl(ControlId id, const wchar_t* label, int x, int width);

    CheatManager& mCheats;
    std::function<void()> mClosed;
    int mRowsPerPage = 1;
    int mPage = 0;
    std::vector<std::size_t> mPageStarts;  // the first entry of each page
    LabelWidget* mTitle = nullptr;         // children of the screen, deleted with it
    ButtonWidget* mPrevious = nullptr;
    ButtonWidget* mNext = nullptr;
};

}  // namespace Tavo
