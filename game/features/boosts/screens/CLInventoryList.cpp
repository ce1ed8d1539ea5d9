#include "game/features/boosts/screens/CLInventoryList.h"

#include <algorithm>
#include <cstdio>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/InventoryItems.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CLInventoryItem.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/framework/CocosView.h"

namespace {

constexpr const char* kStatusUpdateKey = "InventoryDownloadStatus";

} // namespace

void CLInventoryList::LoadMembers()
{
    mScroll = Tavo::BoostScreenChild<cocos2d::ui::ScrollView>(this, "ScrollView_Inventory");
    mFeaturedPanel = Tavo::BoostScreenChild<cocos2d::ui::Layout>(mScroll, "Panel_Featured");
    if (!mFeaturedPanel)
        mFeaturedPanel = Tavo::BoostScreenChild<cocos2d::ui::Layout>(this, "Panel_Featured");
    mRefresh = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, "Button_Refresh");
    mStatus = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Status");
    mTitle = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Your_RG");
    // Nothing is listed until the box is filled: a box never filled holds no gem.
    mEmptyLine = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Empty");
    if (mEmptyLine)
        mEmptyLine->setVisible(true);
    for (int i = 0; i < kFeaturedCount; ++i) {
        const std::string name = "FeaturedRG" + std::to_string(i);
        mFeatured[static_cast<size_t>(i)] = Tavo::BoostScreenChild<CLInventoryItem>(mFeaturedPanel, name.c_str());
        if (CLInventoryItem* cell = mFeatured[static_cast<size_t>(i)])
            cell->SetItemData(nullptr);
    }
    mTemplate = Tavo::BoostScreenChild<CLInventoryItem>(mScroll, "FileNode_Dummy");
    if (!mTemplate)
        mTemplate = Tavo::BoostScreenChild<CLInventoryItem>(this, "FileNode_Dummy");
    if (mTemplate) {
        mTemplate->setVisible(false);
        mCellSize = mTemplate->getContentSize();
    }
    if (mRefresh)
        mRefresh->addClickEventListener([this](cocos2d::Ref*) { OnRefreshPressed(); });
    mFrameCounter = 0.0f;
    mDotPhase = 3;
    mLastDotPhase = 3;
}

void CLInventoryList::AttachToScene()
{
    schedule([this](float) { UpdateDownloadStatus(); }, kStatusUpdateKey);
    if (mFeaturedPanel)
        mFeaturedPanel->setVisible(false);
}

void CLInventoryList::DetachFromScene()
{
    unscheduleAllCallbacks();
    ClearItems();
}

// ---- building the list ------------------------------------------------------------------------

void CLInventoryList::SetItems(Tavo::RareGemInventory& inventory, const Tavo::InventoryEntryKey& pendingGrant,
                               const std::vector<Tavo::RareGemDescriptor>& descriptors)
{
    mPendingGrant = pendingGrant;
    mDescriptors = descriptors;
    if (mFeaturedPanel)
        mFeaturedPanel->setVisible(false);
    ClearItems();
    inventory.RebuildOwnedCounts(this);
    std::sort(mItems.begin(), mItems.end(), Tavo::InventoryItemLess);
    LayoutItems();
}

void CLInventoryList::VisitOwnedItem(const Tavo::InventoryEntryKey& key, int32_t count)
{
    SetupElement(key, count, Visit::Owned);
}

void CLInventoryList::VisitShareItem(const Tavo::InventoryEntryKey& key, int32_t count)
{
    SetupElement(key, count, Visit::Share);
}

void CLInventoryList::VisitOfferItem(const Tavo::InventoryEntryKey& key, int32_t count)
{
    SetupElement(key, count, Visit::Offer);
}

void CLInventoryList::SetupElement(const Tavo::InventoryEntryKey& key, int32_t count, Visit visit)
{
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (services.itemHost == nullptr)
        return;
    const bool inUse = key.mGemId == mPendingGrant.mGemId && key.mMap == mPendingGrant.mMap;
    if (count < 1 && !inUse)
        return;
    const Tavo::RareGemDescriptor* descriptor = Tavo::FindRareGemDescriptor(mDescriptors, key.mGemId);
    if (descriptor == nullptr)
        return;
    int32_t cap = -1;
    if (key.mEntryType == Tavo::RareGemInventory::kShareEntry || key.mEntryType == Tavo::RareGemInventory::kGiftEntry)
        cap = descriptor->mShareMax;
    else if (key.mEntryType == Tavo::RareGemInventory::kGrantEntry)
        cap = descriptor->mGrantMax;
    else
        Tavo::ConnectionLog::LogWarning(__LINE__, "SetupElement", "We have an inventory item that's not a grant or an offer");
    Tavo::IInventoryItemHost& host = *services.itemHost;
    const bool featured = visit == Visit::Offer;
    if (descriptor->mIsVaulted) {
        if (!featured)
            mItems.push_back(new Tavo::InventoryVaultedItem(host, key, count, 0, false, descriptor, cap));
        return;
    }
    if (services.isRareGemAvailable(key.mGemId)) {
        const int32_t price = descriptor->GetBaseCost();
        if (visit == Visit::Owned)
            mItems.push_back(new Tavo::InventoryGrantItem(host, key, count, price, inUse, descriptor));
        else if (visit == Visit::Share)
            mItems.push_back(new Tavo::InventoryShareItem(host, key, count, price, inUse, descriptor));
        else
            PlaceFeatured(new Tavo::InventoryShareFeaturedItem(host, key, count, price, inUse, descriptor));
        return;
    }
    if (!featured)
        mItems.push_back(new Tavo::InventoryUnavailableItem(host, key, count, 0, false, descriptor, cap));
}

void CLInventoryList::PlaceFeatured(Tavo::InventoryItem* item)
{
    for (CLInventoryItem* cell : mFeatured) {
        if (cell && !cell->GetItemData()) {
            cell->SetItem(item, item->GetKey().mGemId);
            return;
        }
    }
    delete item;
}

void CLInventoryList::ClearItems()
{
    // The items belong to the cells that show them.
    mItems.clear();
    if (mScroll) {
        for (cocos2d::Node* child : mScroll->getChildren())
            if (auto* cell = dynamic_cast<CLInventoryItem*>(child); cell && cell != mTemplate)
                cell->SetItem(nullptr, "");
    }
    if (mFeaturedPanel) {
        for (cocos2d::Node* child : mFeaturedPanel->getChildren())
            if (auto* cell = dynamic_cast<CLInventoryItem*>(child))
                cell->SetItem(nullptr, "");
    }
}

void CLInventoryList::LayoutItems()
{
    if (!mScroll)
        return;
    const float width = mScroll->getContentSize().width * mScroll->getScaleX();
    const float height = mScroll->getContentSize().height * mScroll->getScaleY();
    bool anyFeatured = false;
    for (CLInventoryItem* cell : mFeatured) {
        if (!cell)
            continue;
        cell->setVisible(cell->GetItemData() != nullptr);
        anyFeatured = anyFeatured || cell->GetItemData() != nullptr;
    }
    float featuredHeight = 0.0f;
    if (mFeaturedPanel) {
        mFeaturedPanel->setVisible(anyFeatured);
        if (anyFeatured)
            featuredHeight = mFeaturedPanel->getContentSize().height * mFeaturedPanel->getScaleY();
    }
    const size_t rows = (mItems.size() + kColumns - 1) / kColumns;
    const float scale = mTemplate ? mTemplate->getScaleX() : 1.0f;
    const float cellWidth = mCellSize.width * scale;
    const float cellHeight = mCellSize.height * (mTemplate ? mTemplate->getScaleY() : 1.0f);
    const float inner = std::max(height, featuredHeight + static_cast<float>(rows) * cellHeight);
    mScroll->setInnerContainerSize(cocos2d::Size(width, inner));
    mScroll->jumpToTop();
    if (mFeaturedPanel)
        mFeaturedPanel->setPosition(cocos2d::Vec2(mFeaturedPanel->getPositionX(), inner - featuredHeight));
    const float gap = (width - kColumns * cellWidth) / (kColumns + 1);
    float x = gap;
    float y = inner - featuredHeight - cellHeight;
    for (size_t i = 0; i < mItems.size();) {
        CLInventoryItem* cell = i < mGridCells.size() ? mGridCells[i] : nullptr;
        if (!cell) {
            const std::string& path = Tavo::CocosAssetPaths::GetInstance().Path(CLInventoryItem::kLayout);
            cell = dynamic_cast<CLInventoryItem*>(CocosSceneUtils::CreateNodeSized(
                path.empty() ? std::string(CLInventoryItem::kLayout) : path, GetOwnerView(), mCellSize));
            if (!cell) {
                // Without a card the item cannot be shown: it goes.
                delete mItems[i];
                mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            mGridCells.push_back(cell);
            mScroll->addChild(cell);
            cell->InitializeMembers();
        }
        cell->SetItem(mItems[i], mItems[i]->GetKey().mGemId);
        cell->setPosition(cocos2d::Vec2(x, y));
        cell->setScale(scale);
        x += gap + cell->getContentSize().width * cell->getScaleX();
        if (i % kColumns == kColumns - 1) {
            x = gap;
            y -= cellHeight;
        }
        ++i;
    }
    while (mGridCells.size() > mItems.size()) {
        CLInventoryItem* cell = mGridCells.back();
        mGridCells.pop_back();
        if (CocosView* view = GetOwnerView())
            view->UnregisterLifeCycleNode(cell);
        mScroll->removeChild(cell, true);
    }
    if (mEmptyLine)
        mEmptyLine->setVisible(mItems.empty() && !anyFeatured);
    CocosSceneUtils::RefreshLayout(mScroll);
}

void CLInventoryList::ClearItemFlags()
{
    for (CLInventoryItem* cell : mFeatured)
        if (cell && cell->GetItemData())
            cell->GetItemData()->ClearInUse();
    for (Tavo::InventoryItem* item : mItems)
        item->ClearInUse();
}

std::vector<CLInventoryItem*> CLInventoryList::GetCellsOfKind(int32_t kind) const
{
    std::vector<CLInventoryItem*> cells;
    if (!mScroll)
        return cells;
    for (cocos2d::Node* child : mScroll->getChildren()) {
        auto* cell = dynamic_cast<CLInventoryItem*>(child);
        if (cell && cell != mTemplate && cell->GetItemData() && cell->GetItemData()->GetKind() == kind)
            cells.push_back(cell);
    }
    return cells;
}

// ---- the download status --------------------------------------------------------------------

void CLInventoryList::UpdateDownloadStatus()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    const Tavo::InventoryContentState content = services.contentState();
    const auto show = [this](bool title, const char* text) {
        if (mTitle) {
            mTitle->setVisible(title);
            if (title)
                mTitle->setString("YOUR RARE DUDU");
        }
        if (mStatus) {
            mStatus->setVisible(!title);
            if (!title && text)
                mStatus->setString(text);
        }
    };
    if ((content.state == 2 || content.state == 3 || content.state == 4) && content.downloadPermitted) {
        show(false, nullptr);
        ShowDownloadProgress(content.state, content.percent);
    } else if (content.state == 6 || content.state == 7) {
        show(false, content.configRefreshPending ? "ReInitiating Download" : "Download Failed");
    } else if (content.state == 5 || content.allInstalled) {
        show(true, nullptr);
    } else {
        show(false, "Download Incomplete");
    }
}

void CLInventoryList::ShowDownloadProgress(int32_t state, int32_t percent)
{
    if (mFrameCounter < 0.0f) {
        mFrameCounter = kDotFrames;
        mDotPhase = (mDotPhase + 1) % 4;
    }
    std::string label;
    std::string figure;
    if (state == 3) {
        label = "Downloading Configs";
    } else if (state == 4) {
        label = "Downloading Assets";
        char text[32];
        std::snprintf(text, sizeof text, "%d%% Complete", static_cast<int>(std::clamp(percent, 0, 100)));
        figure = text;
    }
    if (mDotPhase != mLastDotPhase && mStatus) {
        static const char* const kDots[] = {"    ", ".   ", "..  ", "... "};
        std::string line = label + kDots[mDotPhase] + figure;
        if (line.size() > 49)
            line.resize(49);
        mStatus->setString(line);
    }
    mLastDotPhase = mDotPhase;
    mFrameCounter -= 1.0f;
}

void CLInventoryList::OnRefreshPressed()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (!services.isNetworkAvailable()) {
        services.showNoNetworkPopup("Please connect to a network in order to refresh the inventory.");
        return;
    }
    const Tavo::InventoryContentState content = services.contentState();
    if (content.state == 2 || content.state == 3 || content.state == 4 || content.configRefreshPending)
        return;
    services.startConfigRefresh();
}
