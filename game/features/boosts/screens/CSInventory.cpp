/*
 * Attaching sets up one showing: it makes the timeline, plays the opening animation, subscribes to
 * the content-installed event, fills the list and lets waiting content install. Detaching undoes
 * this in time for the next showing. The attach and the event both go through RefreshInventory,
 * which reads the inventory afresh from the sync manager, so no copy of it is held here.
 * LoadMembers has to find the list first, since without it a refresh does nothing.
 */
#include "game/features/boosts/screens/CSInventory.h"

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/boosts/screens/CLInventoryList.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

CSInventory::~CSInventory()
{
    Tavo::ReleaseTimeline(mTimeline);
}

void CSInventory::LoadMembers()
{
    SetBackKeyEnabled(true);
    mList = dynamic_cast<CLInventoryList*>(getChildByName("Layer_Inventory"));
    mClose = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Button_Close"));
    if (mClose)
        mClose->addClickEventListener([](cocos2d::Ref*) {
            if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
                manager->ClosePopup(kViewName);
        });
}

void CSInventory::OnViewUnloaded()
{
    Tavo::KruspImageCache::RemoveGroup(Tavo::kGemPictureGroup);
}

bool CSInventory::OnBackKey()
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ClosePopup(kViewName);
    // The key counts as handled even when there is no manager to close the popup.
    return true;
}

void CSInventory::AttachToScene()
{
    CocosView* view = GetOwnerView();
    const auto* open = view ? CocosViewDataAs<Tavo::InventoryOpenMode>(view->userData) : nullptr;
    // Without a view or view data the mode is 0, which plays no opening animation.
    const int32_t mode = open ? open->mode : 0;
    // Drops a timeline still held from an earlier attach, so that its reference is not lost when
    // the pointer is overwritten.
    Tavo::ReleaseTimeline(mTimeline);
    mTimeline = Tavo::CreateRetainedTimeline(kLayout);
    PlayOpenAnimation(mode);
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    // Subscribed before installs are allowed below: an install that runs at once would otherwise
    // fire its event with nobody listening.
    if (Tavo::Event0* installed = services.contentInstalledEvent())
        installed->Add(Tavo::Delegate0(this, &CSInventory::OnContentChanged));
    RefreshInventory();
    if (Tavo::InventorySyncManager* inventory = services.inventory())
        inventory->GetPlayerData().mCounters.mNewInventoryItemsAvailable = false;
    // Content waiting to be installed goes in now, which rebuilds the list once more.
    services.allowContentInstall(true);
}

void CSInventory::OnContentChanged()
{
    if (Tavo::GetBoostScreenServices().isTutorialFlowRunning())
        return;
    RefreshInventory();
}

void CSInventory::PlayOpenAnimation(int32_t mode)
{
    // The last mode is 0 at the start of a showing, so mode 0 returns here, and so does a repeat
    // of the mode already played.
    if (mode == mLastOpenMode)
        return;
    mLastOpenMode = mode;
    static const char* const kAnimations[] = {"animation_InventoryIntro", "animation_InventoryViewMore",
                                              "animation_Open"};
    // Modes count from 1 and the table from 0: mode 3 plays entry 2, "animation_Open". Other modes
    // are remembered but play nothing.
    if (mode >= 1 && mode <= 3)
        Tavo::PlayTimelineAnimation(mTimeline, this, kAnimations[mode - 1], false);
}

void CSInventory::RefreshInventory()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    Tavo::InventorySyncManager* sync = services.inventory();
    if (!sync || !mList)
        return;
    Tavo::RareGemInventory& inventory = sync->GetActiveInventory();
    if (inventory.IsEmpty() && Tavo::RareGemInventory::GetOfferableGems().empty())
        return;
    mList->SetItems(inventory, sync->GetPendingGrant(), services.descriptors());
}

void CSInventory::DetachFromScene()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.allowContentInstall(false);
    if (Tavo::Event0* installed = services.contentInstalledEvent())
        installed->Remove(Tavo::Delegate0(this, &CSInventory::OnContentChanged));
    if (mList)
        mList->ClearItemFlags();
    // Lets the next showing play its animation again, even when it opens with the same mode.
    mLastOpenMode = 0;
    // The action is stopped while the timeline is still held; after the release the pointer could
    // no longer be used for it.
    if (mTimeline)
        stopAction(mTimeline);
    Tavo::ReleaseTimeline(mTimeline);
}
