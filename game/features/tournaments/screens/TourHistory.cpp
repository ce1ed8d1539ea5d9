/*
 * Fills the popup that lists the player's finished tournaments, the rows inside it, and the two
 * buttons of the help popup. When the history is attached, it asks the tour controller which
 * catalogue tours the user has finished, sorts their ids by end time and builds a row for each id.
 * A row looks its tour up by that id and fills its own texts and icon, so LoadMembers has to have
 * found those widgets first. While attached, a row refreshes its end time once a second, and a tap
 * makes its tour the current one before the info screen opens.
 */
#include "game/features/tournaments/screens/TourHistory.h"

#include <algorithm>
#include <cstdio>

#include "TavoAppFramework/core/curves/GameConstants.h"
#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/TourInfo.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/common/ScreenTexts.h"

namespace Tavo {

namespace {

constexpr float kHistoryRowGap = 6.0f;

void SetHistoryText(cocos2d::ui::Text* text, const std::string& value)
{
    if (text) text->setString(value);
}

}  // namespace

// ---- a finished tournament -------------------------------------------------------------------

void CLInactiveTourElement::LoadMembers()
{
    m_title = TourChild<cocos2d::ui::Text>(this, "Title_Text");
    m_endTimeText = TourChild<cocos2d::ui::Text>(this, "EndTime_Text");
    m_position = TourChild<cocos2d::ui::Text>(this, "Position_Text");
    m_claimed = TourChild<cocos2d::ui::Text>(this, "RewardClaimed_Text");
    m_item = TourChild<cocos2d::ui::Layout>(this, "Panel_Item");
    if (m_item) {
        m_item->setTouchEnabled(true);
        m_item->addClickEventListener([this](cocos2d::Ref*) { OnTap(); });
    }
    if (auto* icon = TourChild<cocos2d::ui::ImageView>(m_item, "Icon_Image"))
        m_icon = std::make_unique<KruspImageView>(icon);
}

// Drops the wrapper on unload, since it was built around an image widget of the layout that is
// going away.
void CLInactiveTourElement::OnViewUnloaded() { m_icon.reset(); }

void CLInactiveTourElement::AttachToScene()
{
    // The key lets DetachFromScene and UpdateEndTime stop this timer by name, so the string has to
    // stay the same in all three places.
    schedule([this](float) { UpdateEndTime(); }, 1.0f, "CLInactiveTourElementEndTime");
}

void CLInactiveTourElement::DetachFromScene()
{
    unschedule("CLInactiveTourElementEndTime");
}

std::string CLInactiveTourElement::GetText(const char* name) const
{
    // TourChild takes the node it searches as non-const, hence the cast. A missing child reads as
    // an empty string.
    auto* text = TourChild<cocos2d::ui::Text>(const_cast<CLInactiveTourElement*>(this), name);
    return text ? text->getString() : std::string();
}

// Fills the row from the catalogue. Passing the id the row already has returns at once, so a
// repeated call is no refresh. An id the catalogue lacks leaves m_tour null and the texts as they
// were.
void CLInactiveTourElement::SetTourId(const std::string& tourId)
{
    if (tourId == m_tourId) return;
    m_tourId = tourId;
    TourController* controller = TourScreensController();
    m_tour = controller ? controller->GetTourCatalogue().GetTourInfo(tourId) : nullptr;
    if (!m_tour) return;
    SetHistoryText(m_title, m_tour->GetName());
    ShowIcon();
    SetHistoryText(m_endTimeText, "");
    m_endTime = static_cast<int64_t>(m_tour->GetEndTime());
    m_expired = m_tour->IsExpired();
    // An expired tour shows neither claim nor position, and its end time stays blank here: the
    // next UpdateEndTime writes "Expired" and stops the timer.
    if (m_expired) {
        SetHistoryText(m_claimed, "");
        SetHistoryText(m_position, "");
        return;
    }
    auto progress = TourScreensProgress();
    SetHistoryText(m_claimed, progress && progress->IsRewardClaimed(tourId) ? "Reward Claimed" : "");
    SetHistoryText(m_position, progress ? UIFormat::FormatOrdinal(progress->GetStanding(tourId)) : std::string());
    UpdateEndTime();
}

// The contest's icon as its card in the lobby shows it: the default icon, and the contest's own
// in its place once it has come.
void CLInactiveTourElement::ShowIcon()
{
    if (!m_icon)
        return;
    m_icon->LoadTexture(std::string(kTournamentDefaultIcon), kTextureSourceFrame);
    if (!m_tour->GetIconUrl().empty())
        m_icon->SetImage(KruspImageCache::GetImageEntry(kTourPictureGroup, m_tour->GetIconUrl(), false, false));
}

void CLInactiveTourElement::UpdateEndTime()
{
    // A hidden text is skipped without stopping the timer, so it catches up on the first tick
    // after it is shown.
    if (!m_endTimeText || !m_endTimeText->isVisible()) return;
    if (m_expired) {
        m_endTimeText->setString("Expired");
        unschedule("CLInactiveTourElementEndTime");
        return;
    }
    m_endTimeText->setString(UIFormat::FormatTimeRemaining(m_endTime, 1) + " ago");
}

void CLInactiveTourElement::OnTap()
{
    if (m_expired) return;
    // The network is checked before the current tour is changed, so a tap while offline leaves the
    // controller's current tour alone.
    if (!TourScreensNetworkAvailable()) {
        ShowTourNotice("No Internet", "Please make sure you are connected to the internet");
        return;
    }
    TourController* controller = TourScreensController();
    if (!controller) return;
    // The info screen reads the current tour from the controller when it attaches and closes
    // itself without one, so the tour has to be set before it opens. CanPlayCurrentTour asks about
    // the current tour too.
    controller->SetCurrentTour(m_tourId);
    ShowTourInfo(controller->CanPlayCurrentTour() ? 2 : 1);
}

// ---- the history -----------------------------------------------------------------------------

void CSTourHistory::LoadMembers()
{
    m_close = TourChild<cocos2d::ui::Button>(this, "Btn_Close");
    m_empty = TourChild<cocos2d::ui::Text>(this, "NoHistory_Text");
    if (m_close)
        m_close->addClickEventListener(
            [](cocos2d::Ref*) { CocosSceneManager::GetInstance()->ClosePopup(TourViews::kHistory); });
    m_history.clear();
}

void CSTourHistory::OnViewUnloaded()
{
    ClearRows();
}

void CSTourHistory::AttachToScene()
{
    m_list = TourChild<cocos2d::ui::ScrollView>(this, "ScrollView_History_extended");
    // The layout's sample row serves as a measure and is then hidden. Its size is taken with its
    // scale: 600 by 120 at scale 0.5 gives a cell of 300 by 60.
    if (auto* sample = TourChild<cocos2d::ui::Layout>(this, "Panel_HistoryElement")) {
        m_cellSize = cocos2d::Size(sample->getContentSize().width * sample->getScaleX(),
                                   sample->getContentSize().height * sample->getScaleY());
        sample->setVisible(false);
    }
    if (m_list) m_list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    m_history.clear();
    TourController* controller = TourScreensController();
    if (controller) {
        const std::string user = controller->GetUserId();
        const auto tours = controller->GetTourCatalogue().GetTours();
        for (const auto& [id, tour] : tours)
            if (tour && controller->GetProgressHandler().IsTourFinishedForUser(user, id)) m_history.push_back(id);
        // Latest end first: end times 300, 100 and 200 come out as 300, 200, 100. The lookups use
        // the same copy of the catalogue that the ids were taken from.
        std::sort(m_history.begin(), m_history.end(), [&tours](const std::string& a, const std::string& b) {
            auto ta = tours.find(a), tb = tours.find(b);
            if (tb == tours.end() || !tb->second) return ta != tours.end();
            if (ta == tours.end() || !ta->second) return false;
            return static_cast<int64_t>(ta->second->GetEndTime()) > static_cast<int64_t>(tb->second->GetEndTime());
        });
    }
    const bool empty = m_history.empty();
    // The history holds ended contests only: a player who is in a running one has taken part,
    // and is told when it will show instead of being told of no contest at all.
    bool inRunning = false;
    if (controller && empty) {
        const std::string user = controller->GetUserId();
        for (const auto& [id, tour] : controller->GetTourCatalogue().GetTours())
            inRunning = inRunning || (tour && tour->GetState() == TourInfo::kOngoing &&
                                      controller->GetProgressHandler().HasJoinedTour(user, id));
    }
    if (m_list) m_list->setVisible(!empty);
    if (m_empty) {
        m_empty->setVisible(empty);
        // Whole days, with any remainder dropped: 604800, also the value used without a
        // controller, gives 7, and 100000 gives 1.
        const int64_t days = (controller ? controller->GetTourExpiry() : 604800) / 86400;
        const std::string text = inRunning ? ScreenTexts::kContestsShowOnceEnded
                                           : ScreenTexts::NoContestInDays(static_cast<long long>(days));
        m_empty->setString(empty ? text : "");
    }
    // Old rows go before new ones are built, so attaching again does not add a second set. This
    // has to come before the return below, or an emptied history would keep its old rows.
    ClearRows();
    CocosView* view = GetOwnerView();
    if (!view || !m_list || empty) return;
    // Rows take the list's full width. The height falls back to 110 when the sample panel is
    // missing or has no height.
    const cocos2d::Size size(m_list->getContentSize().width, m_cellSize.height > 0 ? m_cellSize.height : 110.0f);
    std::vector<cocos2d::Node*> nodes;
    for (const std::string& id : m_history) {
        // A node that was not created, or is of another type, is skipped, so m_rows can be shorter
        // than m_history.
        auto* row = dynamic_cast<CLInactiveTourElement*>(
            CocosSceneUtils::CreateNodeSized("Scene_Tournament/Layer_HistoryElement.csb", view, size));
        if (!row) continue;
        row->SetTourId(id);
        m_rows.push_back(row);
        nodes.push_back(row);
    }
    StackTourCells(m_list, nodes, size.height, kHistoryRowGap);
}

void CSTourHistory::DetachFromScene()
{
    // Only the ids are dropped here. The rows stay until the next attach or the unload clears
    // them.
    m_history.clear();
}

void CSTourHistory::ClearRows()
{
    DropTourCells(GetOwnerView(), m_list, m_rows);
}

std::string CSTourHistory::GetEmptyText() const
{
    return m_empty ? m_empty->getString() : std::string();
}

bool CSTourHistory::IsEmptyTextShown() const
{
    return m_empty && m_empty->isVisible();
}

// ---- the help --------------------------------------------------------------------------------

void CSTourHelp::LoadMembers()
{
    m_close = TourChild<cocos2d::ui::Button>(this, "Button_Close");
    m_getStarted = TourChild<cocos2d::ui::Button>(this, "Btn_GetStarted");
    for (cocos2d::ui::Button* button : {m_close, m_getStarted})
        if (button)
            button->addClickEventListener([this](cocos2d::Ref*) {
                CocosView* view = GetOwnerView();
                // The popup is closed under its owner view's name, with kHelp as the fallback when
                // there is no owner view.
                CocosSceneManager::GetInstance()->ClosePopup(view ? view->name : std::string(TourViews::kHelp));
            });
}

void CSTourHelp::AttachToScene()
{
    CocosView* view = GetOwnerView();
    // Only the presence of view data counts, not its content. Without an owner view the popup
    // counts as not opened from the lobby, so one of the two buttons is shown in either case.
    const bool fromLobby = view && view->userData != nullptr;
    if (m_close) m_close->setVisible(fromLobby);
    if (m_getStarted) m_getStarted->setVisible(!fromLobby);
}

}  // namespace Tavo
