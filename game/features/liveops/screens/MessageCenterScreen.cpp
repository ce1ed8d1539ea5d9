/*
 * Builds the message-center page from a scene and runs it: a strip of tab buttons over a scrolling
 * message list, with a count, a clear-all button and a close button. Build creates the widgets
 * once and ends by selecting a default tab. Presses come back through OnMessage as text, where a
 * tab's button sends its index. SelectTab is the one place that moves the current tab, keeping the
 * buttons, the table and the count in step; marking messages as seen or read is left to its
 * callers. Clearing and dismissing are passed to the host.
 */
#include "game/features/liveops/screens/MessageCenterScreen.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "TavoAppFramework/widgets/MessageCenterCells.h"
#include "TavoAppFramework/widgets/ScrollWidget.h"
#include "TavoAppFramework/widgets/TableWidget.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"

namespace Tavo {

namespace {
constexpr int kHorizontal = 1;
constexpr int kVertical = 2;
constexpr int32_t kButtonsPerStrip = 4;

// True only for a real element; a null result and the builder's placeholder are both treated as
// missing.
bool Present(const UIBase* element) { return element != nullptr && !element->IsNullObject(); }
}  // namespace

void MessageCenterScreen::StripLayout(int32_t stripWidth, int32_t buttonWidth, int32_t& firstX, int32_t& step)
{
    // The space four buttons leave is split into five gaps, and the first button is pushed a
    // further fifteenth to the right. For a 640 strip and 130 buttons, 120 is left: the gap is 24,
    // firstX is 24 + 8 = 32 and step is 154. The buttons start at 32, 186, 340 and 494, leaving 16
    // at the right edge.
    const int32_t avail = stripWidth - kButtonsPerStrip * buttonWidth;
    const int32_t gap = avail / 5;
    firstX = gap + avail / 15;
    step = gap + buttonWidth;
}

int32_t MessageCenterScreen::ChooseDefaultTab(const MessageCenterConfig& config)
{
    int32_t best = -1;
    int32_t bestPriority = -1;
    for (int32_t i = 0; i < config.GetTabCount(); ++i) {
        const MessageCenterTabStruct* tab = config.GetTab(i);
        // The highest priority among tabs that have messages wins, and the strict comparison gives
        // a tie to the earlier tab. With priorities 5 (empty), 3 and 3 (both with messages), the
        // second tab is chosen. A negative priority cannot win here, as the search starts at -1.
        if (tab != nullptr && config.GetMessageCount(tab->index) > 0 && tab->priority > bestPriority) {
            best = tab->index;
            bestPriority = tab->priority;
        }
    }
    // When no tab qualified, the first one is opened even if it is empty; -1 remains only when
    // there is no first tab to take.
    if (best == -1 && config.GetTabCount() > 0 && config.GetTab(0) != nullptr)
        best = config.GetTab(0)->index;
    return best;
}

MessageCenterScreen::MessageCenterScreen(MessageCenterScreenHost host, MessageCenterConfig& config)
    : ModalDialog(true), mHost(std::move(host)), mConfig(config)
{
    Build();
    mHost.crashValue("DoveravoziSceneName", "MessageCentreScreen");
}

MessageCenterScreen::~MessageCenterScreen()
{
    // The wrappers point at buttons that live in the strip, so they are dropped before the widgets
    // are removed. The art groups are unloaded last, once the widgets that draw from them have
    // been taken down.
    mButtons.clear();
    RemoveAllWidgets(true, true);
    mHost.unloadGroups({"EXP_DAILYSPIN", "EXP_COMMON", "EXP_COMMON_2X", "EXP_COMMON_3X", "EXP_RAREGEM_MISC"});
    mHost.crashValue("DoveravoziSceneName", "");
}

void MessageCenterScreen::Build()
{
    Resize(0, 0, mHost.screenWidth, mHost.screenHeight);
    UILibSceneBuilder* builder = mHost.builder;
    // Without a scene the page stays empty: the table and the scrollers are not created, which is
    // why later methods test for them.
    if (builder == nullptr || !builder->CreateScene(".Message_Center", this, this))
        return;
    mTemplateButton = builder->GetObject(".Top_Catogery.Btn_Poke", this);
    if (Present(mTemplateButton))
        mTemplateButton->SetVisible(false);
    mClose = builder->GetButton("btn_close", this);
    mClearAll = builder->GetButton(".Btn_ClearAll", this);

    // The message list.
    UIBase* cellTemplate = builder->GetObject(".Text_Image_Messages", this);
    // The template only supplies the elements and the size for the cells, which paint it row by
    // row; left visible, it would also appear by itself on the page.
    if (Present(cellTemplate))
        cellTemplate->SetVisible(false);
    mCountText = builder->GetText(".Text_20/200", this);
    if (Present(mCountText))
        mCountText->label.text.clear();
    UIBase* listArea = builder->GetObject(".cart_scroll", this);
    // Both lists show where they stand while they are moved.
    Image* indicator = mHost.scrollIndicator.CallOr(nullptr);
    mMessageScroller = new ScrollWidget();
    mMessageScroller->SetScrollAxes(kVertical);
    mMessageScroller->SetOverlayImage(indicator);
    if (Present(listArea))
        mMessageScroller->Resize(listArea->mX, listArea->mY, listArea->mWidth, listArea->mHeight);
    AddWidget(mMessageScroller);
    if (Present(cellTemplate)) {
        // The position in this list corresponds to the layout number: 0 plain text, 1 elapsed
        // time, 2 text and picture, 3 picture only. Keep the order when adding a cell.
        std::vector<std::unique_ptr<IMessageCenterTableCell>> cells;
        cells.push_back(std::make_unique<DefaultMessageCenterTableCell>(*builder, cellTemplate, mConfig));
        cells.push_back(std::make_unique<TextElapsedTimeCell>(*builder, cellTemplate, mConfig));
        cells.push_back(std::make_unique<TextAndImageCell>(*builder, cellTemplate, mHost.tableServices));
        cells.push_back(std::make_unique<ImageOnlyCell>(*builder, cellTemplate, mConfig, mHost.pictures));
        mTable = new MessageCenterTableWidget(mHost.tableServices, std::move(cells), 0, cellTemplate->mWidth,
                                              cellTemplate->mHeight, this, mMessageScroller);
        mMessageScroller->AddWidget(mTable);
    }

    // The category strip: four buttons fill one strip width.
    UIBase* stripArea = builder->GetObject(".Top_Scrooll", this);
    UIBase* buttonSize = builder->GetObject(".Top_Catogery", this);
    mCategoryScroller = new ScrollWidget();
    mCategoryScroller->SetScrollAxes(kHorizontal);
    mCategoryScroller->SetOverlayImage(indicator);
    const int32_t stripY = Present(stripArea) ? stripArea->mY : 0;
    const int32_t stripHeight = Present(stripArea) ? stripArea->mHeight : 0;
    mCategoryScroller->Resize(0, stripY, mHost.screenWidth, stripHeight);
    const int32_t buttonWidth = Present(buttonSize) ? buttonSize->mWidth : 0;
    const int32_t buttonHeight = Present(buttonSize) ? buttonSize->mHeight : 0;
    const int32_t buttonY = Present(mTemplateButton) ? mTemplateButton->mY : 0;
    int32_t firstX = 0;
    int32_t step = 0;
    StripLayout(mHost.screenWidth, buttonWidth, firstX, step);
    auto* strip = new Widget();
    for (int32_t i = 0; i < mConfig.GetTabCount(); ++i) {
        const MessageCenterTabStruct* tab = mConfig.GetTab(i);
        if (tab == nullptr)
            continue;
        auto button = std::make_unique<DefaultCategoryButton>(*builder, this, mHost.pictures);
        // The place comes from the loop position, so a skipped null record leaves its slot empty
        // and does not shift the later buttons.
        button->Resize(firstX + i * step, buttonY, buttonWidth, buttonHeight);
        if (button->GetButton())
            strip->AddWidget(button->GetButton());
        button->SetTab(tab);
        // Must follow SetTab, which sets the badge from the tab's own flag; the count then decides
        // whether the badge is visible.
        button->SetUnreadCount(mConfig.GetUnreadCount(tab->index));
        mButtons[tab->index] = std::move(button);
    }
    mDefaultTab = ChooseDefaultTab(mConfig);
    // The strip is at least as wide as the screen. With firstX 32 and step 154, four tabs need 648
    // and five need 802, so the content extends past a 640 screen and can be scrolled.
    const int32_t stripWidth = std::max(mHost.screenWidth, firstX + mConfig.GetTabCount() * step);
    strip->Resize(0, 0, stripWidth, stripHeight);
    mCategoryScroller->AddWidget(strip);
    mCategoryScroller->RefreshScrollLimits();
    AddWidget(mCategoryScroller);

    // The arrows hint at more tabs to the side, so they appear from the fifth tab on.
    const bool arrows = mConfig.GetTabCount() > kButtonsPerStrip;
    mArrows[0] = builder->GetObject(".Top_Category_BG.Immage_Arrow", this);
    mArrows[1] = builder->GetObject(".Top_Category_BG.Immage_Arrow_1", this);
    for (UIBase* arrow : mArrows)
        if (Present(arrow))
            arrow->SetVisible(arrows);
    SelectTab(mDefaultTab);
}

void MessageCenterScreen::ShowModal()
{
    Show();
    SetVisible(true);
    SetDisabled(false);
}

void MessageCenterScreen::SelectTab(int32_t tab)
{
    // -1 stands for no tab, as when the config has none; the present selection is then kept.
    if (tab == -1)
        return;
    mCurrentTab = tab;
    // Kept as text so that OnMessage can compare it directly with a pressed button's message.
    mSelectedName = std::to_string(tab);
    for (auto& [id, button] : mButtons)
        button->SetSelected(id == tab);
    if (mTable)
        mTable->ShowTab(tab);
    UpdateCountText(tab);
}

void MessageCenterScreen::Refresh(int32_t tab)
{
    // -1 asks for the default tab picked when the page was built; it is not chosen again from the
    // current messages.
    const int32_t shown = tab == -1 ? mDefaultTab : tab;
    if (shown != -1)
        SelectTab(shown);
}

void MessageCenterScreen::SetClearAllLook(bool enabled)
{
    if (Present(mClearAll))
        mClearAll->SetDisabled(!enabled);
}

void MessageCenterScreen::UpdateCountText(int32_t tab)
{
    const MessageCenterTabStruct* record = mConfig.GetTab(tab);
    if (Present(mClearAll)) {
        // A tab without a record is treated as one that may be cleared. Clear-all is hidden where
        // the record forbids it, and merely disabled where the tab is empty.
        if (record == nullptr || record->enableClearMsgs) {
            SetClearAllLook(mConfig.GetMessageCount(mCurrentTab) != 0);
            mClearAll->SetVisible(true);
        } else {
            mClearAll->SetVisible(false);
        }
    }
    // Reads as messages over limit: 12 messages in a tab limited to 50 give "12/50".
    if (Present(mCountText))
        mCountText->label.text =
            std::to_string(mConfig.GetMessageCount(tab)) + "/" + std::to_string(mConfig.GetCategoryLimit(tab));
}

// Every message of the tab becomes read; the button shows what is still unread.
void MessageCenterScreen::RefreshTabBadge(int32_t tab)
{
    // The marking comes first, so the count read below no longer includes the messages just read.
    mConfig.MarkTabRead(tab);
    const auto found = mButtons.find(tab);
    if (found != mButtons.end())
        found->second->SetUnreadCount(mConfig.GetUnreadCount(tab));
}

void MessageCenterScreen::BeginClearAll()
{
    // Tabs, clear-all and close are locked while a clear is under way, so each call needs a
    // matching EndClearAll to make the page usable again.
    for (auto& [id, button] : mButtons)
        if (button->GetButton())
            button->GetButton()->SetDisabled(true);
    SetClearAllLook(false);
    if (Present(mClose))
        mClose->SetDisabled(true);
}

void MessageCenterScreen::EndClearAll()
{
    for (auto& [id, button] : mButtons)
        if (button->GetButton())
            button->GetButton()->SetDisabled(false);
    if (Present(mClose))
        mClose->SetDisabled(false);
    // Clear-all is not simply enabled again: its state is worked out from the messages that are
    // left, so it stays disabled after a clear that emptied the tab.
    UpdateCountText(mCurrentTab);
}

void MessageCenterScreen::MarkCurrentTabRead()
{
    // The name is the selected tab's index as text; with nothing selected yet, the default tab is
    // marked instead.
    int32_t tab = mSelectedName.empty() ? -1 : std::atoi(mSelectedName.c_str());
    if (tab == -1)
        tab = mDefaultTab;
    if (tab == -1)
        return;
    mConfig.MarkTabSeen(tab);
    RefreshTabBadge(tab);
}

void MessageCenterScreen::Close()
{
    // Without a dialog host the page was never shown and no deferred deletion will come.
    if (GetUIDialogHost() == nullptr) {
        CloseAtExit();
        return;
    }
    OnRemove();
}

void MessageCenterScreen::CloseAtExit()
{
    // Deletion is done by hand below, so the dialog must not also delete itself on removal. The
    // object is gone when this returns: callers may not touch it afterwards, and an owner must
    // give up its pointer instead of deleting it again.
    deleteWhenClosed = false;
    OnRemove();
    delete this;
}

// Back takes the same path as the close button, and the true result reports the press as handled.
bool MessageCenterScreen::OnBackButton() { return OnMessage("close"); }

bool MessageCenterScreen::OnMessage(const std::string& message)
{
    mHost.postSound("play_button_press");
    if (message == "CLEAR_ALL") {
        if (mHost.networkReachable.CallOr(false)) {
            if (mCurrentTab != -1)
                mHost.clearAll(mCurrentTab);
        } else
            mHost.showError("NO NETWORK CONNECTION", "Please connect to a network in order to access Message Center!");
    } else if (message == "close") {
        mHost.dismiss();
    } else if (message != mSelectedName) {
        OnCategoryPressed(message);
        mSelectedName = message;
    }
    return true;
}

void MessageCenterScreen::OnCategoryPressed(const std::string& name)
{
    char* end = nullptr;
    const long tab = std::strtol(name.c_str(), &end, 10);
    // The whole text must be a number: "12" passes, while "12a", an empty text and "-1" are
    // refused. Refusing negatives keeps -1 free to mean no tab.
    if (name.empty() || *end != '\0' || tab < 0 || tab > INT32_MAX)
        return;
    // The tab shown so far is seen: no unread count, its newest time stored as last seen.
    if (mCurrentTab != -1) {
        mConfig.MarkTabSeen(mCurrentTab);
        RefreshTabBadge(mCurrentTab);
    }
    // Comes after the marking above, because it overwrites mCurrentTab and the tab being left
    // would no longer be known.
    SelectTab(static_cast<int32_t>(tab));
    mHost.postSound("Play_generic_tap");
}

std::string MessageCenterScreen::GetCountText() const { return Present(mCountText) ? mCountText->label.text : ""; }

// A missing button reports false here and in the queries below, the same answer as one that is
// disabled or hidden.
bool MessageCenterScreen::IsClearAllEnabled() const { return Present(mClearAll) && !mClearAll->IsDisabled(); }

bool MessageCenterScreen::IsClearAllShown() const { return Present(mClearAll) && mClearAll->mVisible; }

bool MessageCenterScreen::AreArrowsShown() const { return Present(mArrows[0]) && mArrows[0]->mVisible; }

}  // namespace Tavo
