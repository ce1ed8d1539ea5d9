/*
 * Opens the tournament information popup, passing the wanted tab along as its view data.
 */
#include "game/features/tournaments/TourViews.h"

#include <memory>

#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

void ShowTourInfo(int tab)
{
    CocosSceneManager::GetInstance()->ShowPopup(TourViews::kInfoAndLeaderboard, std::make_shared<TourTabViewData>(tab));
}

}  // namespace Tavo
