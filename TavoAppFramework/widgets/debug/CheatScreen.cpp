/*
 * Shows the registry's cheat entries as pages of rows and carries the developer's choice back to
 * the providers. Show fills the registry, splits the entries into pages and puts the first page's
 * widgets into the dialog; the page buttons swap them for another page's. Cancel, Apply and the
 * back key meet in Finish, which runs the providers' pass and then closes through OnRemove. The
 * entry widgets are only borrowed, so they must leave the widget tree before the registry deletes
 * them or the dialog deletes its children.
 */
#include "TavoAppFramework/widgets/debug/CheatScreen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/LabelWidget.h"
#include "TavoAppFramework/widgets/debug/CheatManager.h"

namespace Tavo {

CheatScreen::CheatScreen(CheatManager& cheats, int width, int height, std::function<void()> closed)
    : ModalDialog(true), mCheats(cheats), mClosed(std::move(closed))
{
    Resize(0, 0, width, height);
    // A height of 720 leaves 570 pixels between the bars, so 12 rows of 44. At least one row is
    // kept on a tiny view, since Paginate steps by this number and a step of zero would never end.
    mRowsPerPage = std::max(1, (height - kTitleHeight - kFooterHeight) / kRowHeight);
    mTitle = new LabelWidget(std::wstring(), cheats.ResolveFont());
    mTitle->Resize(kMargin, 16, width - 2 * kMargin, 30);
    AddWidget(mTitle);
    const int gap = 20;
    // Two wide and two narrow buttons share what the margins and gaps leave: at width 1280 that is
    // 1180 pixels, giving 354 and 236 each.
    const int wide = (width - 2 * kMargin - 3 * gap) * 3 / 10;
    const int narrow = (width - 2 * kMargin - 3 * gap) / 5;
    AddControl(kCancel, L"Cancel", kMargin, wide);
    mPrevious = AddControl(kPrevious, L"<", kMargin + wide + gap, narrow);
    mNext = AddControl(kNext, L">", kMargin + wide + narrow + 2 * gap, narrow);
    AddControl(kApply, L"Apply", width - kMargin - wide, wide);
}

CheatScreen::~CheatScreen()
{
    // The dialog deletes its children: the registry's widgets are not among them. A registry
    // already gone took its widgets out of the tree when it deleted them.
    if (CheatManager::GetInstance() == &mCheats)
        DetachEntries();
}

ButtonWidget* CheatScreen::AddControl(ControlId id, const wchar_t* label, int x, int width)
{
    auto* button = new ButtonWidget(id, this);
    button->mLabel = label;
    button->SetFont(mCheats.ResolveFont());
    button->SetColor(0, Color(255, 255, 255));
    button->SetColor(5, Color(40, 48, 90));
    button->Resize(x, mHeight - kFooterHeight + 15, width, kFooterHeight - 30);
    AddWidget(button);
    return button;
}

void CheatScreen::Show()
{
    mCheats.OpenScreen();
    Paginate();
    ShowPage(0);
    ModalDialog::Show();
}

void CheatScreen::Paginate()
{
    mPageStarts.clear();
    for (std::size_t i = 0; i < mCheats.mEntries.size(); i += static_cast<std::size_t>(mRowsPerPage))
        mPageStarts.push_back(i);
    // An empty registry still gets one page, starting at 0: ShowPage clamps to GetPageCount() - 1
    // and indexes mPageStarts without a further check.
    if (mPageStarts.empty())
        mPageStarts.push_back(0);
}

void CheatScreen::DetachEntries()
{
    // The parent test picks out the page on show; entries of the other pages are not in the tree
    // and are passed over.
    for (CheatEntry& entry : mCheats.mEntries)
        for (Widget* widget : {entry.widget, static_cast<Widget*>(entry.label)})
            if (widget != nullptr && widget->GetParent() == this)
                RemoveWidget(widget);
}

void CheatScreen::ShowPage(int page)
{
    DetachEntries();
    mPage = std::clamp(page, 0, GetPageCount() - 1);
    const std::size_t first = mPageStarts[static_cast<std::size_t>(mPage)];
    // The last page may be short: with 30 entries and 12 rows, page 2 runs from 24 to 30, not to
    // 36.
    const std::size_t end = std::min(mCheats.mEntries.size(), first + static_cast<std::size_t>(mRowsPerPage));
    const int half = mWidth / 2;
    for (std::size_t i = first; i < end; ++i) {
        CheatEntry& entry = mCheats.mEntries[i];
        const int y = kTitleHeight + static_cast<int>(i - first) * kRowHeight;
        if (entry.label != nullptr) {
            entry.label->Resize(kMargin, y + 8, half - 2 * kMargin, kRowHeight - 16);
            AddWidget(entry.label);
        }
        if (entry.widget == nullptr)
            continue;
        if (entry.kind == CheatKind::Button)
            entry.widget->Resize(kMargin, y + 4, mWidth - 2 * kMargin, kRowHeight - 8);
        else
            entry.widget->Resize(half, y + 4, mWidth - half - kMargin, kRowHeight - 8);
        AddWidget(entry.widget);
    }
    mTitle->mText = L"Cheats  " + std::to_wstring(mPage + 1) + L"/" + std::to_wstring(GetPageCount());
    mPrevious->SetDisabled(mPage == 0);
    mNext->SetDisabled(mPage + 1 >= GetPageCount());
    MarkDirty();
}

void CheatScreen::Draw(Graphics* g)
{
    // Opaque: the screen stands for the whole view while the developer works in it.
    g->SetColor(Color(214, 218, 228));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Color(150, 158, 180));
    g->FillRect(0, mHeight - kFooterHeight, mWidth, kFooterHeight);
    for (int row = 1; row < mRowsPerPage; ++row)
        g->FillRect(kMargin, kTitleHeight + row * kRowHeight, mWidth - 2 * kMargin, 1);
}

void CheatScreen::ButtonDepress(int id)
{
    switch (id) {
    case kCancel:
        Finish(false);
        break;
    case kApply:
        Finish(true);
        break;
    case kPrevious:
        ShowPage(mPage - 1);
        break;
    case kNext:
        ShowPage(mPage + 1);
        break;
    default:
        break;
    }
}

bool CheatScreen::OnBackButton()
{
    Finish(false);
    return true;
}

void CheatScreen::Finish(bool apply)
{
    if (IsClosed())
        return;
    // The pass runs for a cancel too, with skip set, but only an apply may keep the screen open.
    if (!mCheats.ApplyEntries(!apply) && apply) {
        // A provider relabelled a button in the pass: stay, showing the new labels.
        ShowPage(mPage);
        return;
    }
    OnRemove();
}

void CheatScreen::OnRemove()
{
    if (IsClosed())
        return;
    // Out of the tree before the registry deletes them.
    DetachEntries();
    mCheats.ClearEntries();
    ModalDialog::OnRemove();
    // The callback leaves the member before it runs, so it is called once at most, and the local
    // copy stays valid even if the call deletes the screen.
    if (std::function<void()> closed = std::exchange(mClosed, nullptr))
        closed();
}

}  // namespace Tavo
