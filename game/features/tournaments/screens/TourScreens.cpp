/*
 * Backs the tournament screens with shared plumbing: one set of application hooks, the
 * registration of layout classes, and null-tolerant access to the running feature. Calls go from
 * the feature to its controller and on to the user's progress, and a missing link ends the chain
 * with null. Hook calls go through CallOr, so an unset hook yields the fallback given at the call.
 * Readers have to be registered before a layout naming one of these classes is loaded.
 */
#include "game/features/tournaments/screens/TourScreens.h"

#include <algorithm>

#include "game/data/PlayerRecord.h"
#include "game/features/tournaments/TourCriteria.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/TourReplay.h"
#include "game/features/tournaments/screens/TourCostWidgets.h"
#include "game/features/tournaments/screens/TourCriteriaPopup.h"
#include "game/features/tournaments/screens/TourHistory.h"
#include "game/features/tournaments/screens/TourInfoScreen.h"
#include "game/features/tournaments/screens/TourLobby.h"
#include "game/features/tournaments/screens/TourModeChooser.h"
#include "game/features/tournaments/screens/TourRewardCells.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

TourScreenServices& GetTourScreenServices()
{
    // Built on the first call and shared from then on, so hooks set through the returned reference
    // are seen by later callers.
    static TourScreenServices services;
    return services;
}

void RegisterTourScreenReaders()
{
    // The string is the key for the class, so renaming a class here also means changing the
    // layouts that name it.
    RegisterScreenReader<CLTourMenu>("CLTourMenu");
    RegisterScreenReader<CLActiveTourElement>("CLActiveTourElement");
    RegisterScreenReader<CSTourInfoAndLB>("CSTourInfoAndLB");
    RegisterScreenReader<CLTourLeaderboardElement>("CLTourLeaderboardElement");
    RegisterScreenReader<CLTourLeaderboardSlider>("CLTourLeaderboardSlider");
    RegisterScreenReader<CSTourHistory>("CSTourHistory");
    RegisterScreenReader<CLInactiveTourElement>("CLInactiveTourElement");
    RegisterScreenReader<CSTourHelp>("CSTourHelp");
    RegisterScreenReader<InvalidTourCriteriaPopup>("InvalidTourCriteriaPopup");
    RegisterScreenReader<CLTourCriterion>("CLTourCriterion");
    RegisterScreenReader<CLTourCost>("CLTourCost");
    RegisterScreenReader<CLTourEntryCost>("CLTourEntryCost");
    RegisterScreenReader<CLTourInfo>("CLTourInfo");
    RegisterScreenReader<CLTourInfoRewardElement>("CLTourInfoRewardElement");
    RegisterScreenReader<CLTourLeaderboardReward>("CLTourLeaderboardReward");
    RegisterScreenReader<CLTourRankTierBG>("CLTourRankTierBG");
    RegisterScreenReader<CLGameplayMode>("CLGameplayMode");
}

TourFeature* TourScreensFeature()
{
    return TourFeature::GetInstance();
}

TourController* TourScreensController()
{
    TourFeature* feature = TourFeature::GetInstance();
    return feature ? &feature->GetController() : nullptr;
}

std::shared_ptr<TourProgress> TourScreensProgress()
{
    TourController* controller = TourScreensController();
    if (!controller) return nullptr;
    const std::string user = controller->GetUserId();
    // Asking first lets a user without a record come back as null, which callers must expect.
    if (!controller->GetProgressHandler().HasProgressRecord(user)) return nullptr;
    return controller->GetProgressHandler().GetUserProgress(user);
}

bool TourScreensNetworkAvailable()
{
    const auto& network = GetTourScreenServices().networkAvailable;
    return network.CallOr(true);
}

bool TourScreensReplayWatchable(const PlayerRecord& player)
{
    TourFeature* feature = TourFeature::GetInstance();
    if (!feature || !feature->IsReplayEnabled())
        return false;
    ReplayHeader header;
    TourReplay::ParseHeader(player.GetReplayData().GetRoot(), header);
    const int state = TourReplay::GetReplayState(header, feature->GetReplayAssets());
    // A round whose header is playable but whose moves are absent passes too; any other state
    // hides it.
    return state == TourReplay::kPlayable || state == TourReplay::kNoMoves;
}

std::map<std::string, std::string> TourBoostDisplayNames(const TourCriteria& criteria)
{
    std::map<std::string, std::string> names;
    for (const auto& criterion : criteria.GetBoostCriteria())
        if (criterion && criterion->IsNamedBoost())
            names[criterion->GetBoostId()] =
                GetTourScreenServices().boostDisplayName.CallOr(std::string(), criterion->GetBoostId());
    return names;
}

void StackTourCells(cocos2d::ui::ScrollView* list, const std::vector<cocos2d::Node*>& cells, float cellHeight, float gap)
{
    if (!list) return;
    const float width = list->getContentSize().width;
    // Three cells of 100 with a gap of 10 need 330; in a list 200 high the inner area becomes 330,
    // while a single cell (110) leaves it at 200.
    const float height = std::max(static_cast<float>(cells.size()) * (cellHeight + gap), list->getContentSize().height);
    list->setInnerContainerSize(cocos2d::Size(width, height));
    float y = height;
    for (cocos2d::Node* cell : cells) {
        // The anchor is the bottom left corner, so y minus the cell height puts the cell's top
        // edge at y. In the 330 example the cells land at 230, 120 and 10, the last gap staying
        // below them.
        cell->setAnchorPoint(cocos2d::Vec2(0, 0));
        cell->setPosition(cocos2d::Vec2(0, y - cellHeight));
        list->addChild(cell);
        y -= cellHeight + gap;
    }
    list->jumpToTop();
}

void ShowTourNotice(const std::string& title, const std::string& message)
{
    ShowGenericNotice(title, message);
}

}  // namespace Tavo
