/*
 * Turns a product's rewards into currency columns and gem tables and lays them out in the popup.
 * LoadMembers has to run first: it finds the layout's nodes and records where the first table
 * stands, and the later steps skip nodes it did not find. AttachToScene then wires the buttons and
 * passes the product in the view's data to ShowProduct, which clears the last fill, copies the
 * product and builds both parts from that copy. The columns and the second table are created per
 * fill and kept as plain pointers, so Clear and OnViewUnloaded must drop those pointers.
 */
#include "game/features/store/screens/CSDropRateInfo.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/ProductRewardBucket.h"
#include "game/features/store/RewardElement.h"
#include "game/features/store/screens/ProductBuyButton.h"
#include "game/features/store/screens/RewardItems.h"
#include "game/features/store/screens/StoreDialogElement.h"
#include "game/features/store/screens/StoreItemPurchasePopup.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

constexpr int32_t kShowStoreMessage = 57;

// Looks among direct children only. Gives null when the parent is null, the name is not found or
// the node has another type, so callers test the result before use.
template <class T>
T* DropChild(const cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// A guaranteed reward has one fixed amount, which serves as both ends of the range: 500 guaranteed
// gives a low and a high of 500.
uint64_t DropLowAmount(const RewardElement& reward)
{
    return reward.IsGuaranteed() ? reward.GetGuaranteedAmount() : reward.GetAmountRange().min;
}

uint64_t DropHighAmount(const RewardElement& reward)
{
    return reward.IsGuaranteed() ? reward.GetGuaranteedAmount() : reward.GetAmountRange().max;
}

// Takes a whole subtree out of the view's life-cycle list, children before their parent. Must run
// while the nodes are still alive, so before they are removed from the scene.
void DropLifeCycleNodes(CocosView& view, cocos2d::Node* node)
{
    for (cocos2d::Node* child : node->getChildren()) DropLifeCycleNodes(view, child);
    view.UnregisterLifeCycleNode(node);
}

}  // namespace

std::vector<DropTable> BuildDropTables(const ProductInfo& product)
{
    std::vector<DropTable> tables;
    for (const std::shared_ptr<ProductRewardBucket>& bucket : product.GetRewardBuckets()) {
        if (!bucket) continue;
        // The bucket's own total, not the sum of the gems kept below, so a gem's chance stays
        // relative to the whole bucket. With a total of 20, a gem of weight 5 gets 0.25.
        const float total = bucket->GetTotalWeight();
        DropTable table;
        for (const auto& [key, reward] : bucket->GetElements()) {
            // Other reward types are left out here; the currencies are shown by
            // DropRateCurrencyColumns instead.
            if (!reward || reward->GetType() != "gem") continue;
            float chance = bucket->IsGuaranteed() ? 1.0f : 0.0f;
            // The test also avoids dividing by zero: without weight, the default from the line
            // above stands.
            if (total > 0.0f) chance = reward->GetWeight() / total;
            table.push_back(DropRateEntry{reward, chance});
        }
        // A bucket without gems yields no table, so callers may rely on every table having at
        // least one entry.
        if (table.empty()) continue;
        // Inserting at the front puts the guaranteed table at index 0, which FillTables shows
        // first. The other tables keep the product's bucket order.
        if (bucket->IsGuaranteed()) tables.insert(tables.begin(), std::move(table));
        else tables.push_back(std::move(table));
    }
    return tables;
}

std::vector<std::vector<std::shared_ptr<RewardElement>>> DropRateCurrencyColumns(const ProductInfo& product)
{
    // Diamonds ("currency2") go last.
    static const char* const kColumnOrder[] = {"coins", "currency1", "currency3", "currency2"};
    std::vector<std::vector<std::shared_ptr<RewardElement>>> columns;
    const std::vector<std::shared_ptr<RewardElement>> rewards = product.GetRewardElements();
    for (const char* type : kColumnOrder) {
        std::vector<std::shared_ptr<RewardElement>> column;
        for (const std::shared_ptr<RewardElement>& reward : rewards)
            if (reward && reward->GetType() == type) column.push_back(reward);
        // Skipped types leave no gap, and a returned column is never empty, which lets
        // FillCurrencyColumns call front() and back() without a check.
        if (column.empty()) continue;
        // FillCurrencyColumns reads the low end from the first reward and the high end from the
        // last, so it depends on this order. Rewards that compare equal stay in product order.
        std::stable_sort(column.begin(), column.end(), [](const auto& a, const auto& b) {
            if (a->IsGuaranteed() && b->IsGuaranteed()) return a->GetGuaranteedAmount() < b->GetGuaranteedAmount();
            return a->GetAmountRange().max < b->GetAmountRange().max;
        });
        columns.push_back(std::move(column));
    }
    return columns;
}

std::string RareGemCountText(int32_t count)
{
    return std::to_string(count) + " RARE " + (count == 1 ? "GEM" : "DUDU");
}

// --- drop table --------------------------------------------------------------------------------

bool CLLootBoxTable::HandleMessage(int32_t, void*)
{
    return true;
}

void CLLootBoxTable::LoadMembers()
{
    m_header = DropChild<cocos2d::ui::Text>(this, "Text_Header");
    static const char* const kRowNames[kRows] = {"FileNode_Item1", "FileNode_Item2", "FileNode_Item3", "FileNode_Item4"};
    for (size_t i = 0; i < kRows; ++i) m_rows[i] = DropChild<CLLootBoxUIItem>(this, kRowNames[i]);
}

// The whole table is passed with `start` instead of a slice, so the two halves of a long table are
// cut from the same list: 6 entries give 4 rows with start 0 and the last 2 with start 4. Works on
// a copy, leaving the caller's table as it was.
void CLLootBoxTable::SetEntries(const DropTable& entries, size_t start, int32_t extraCount)
{
    DropTable sorted = entries;
    LootBoxDropRateColumn column;
    // Read here, so SetContinuation must be called before SetEntries to have an effect on the
    // header text.
    if (m_continuation) column.SetCombined();
    column.ShowDropRates(sorted, start, extraCount);
    // The loop below indexes the column's rows by this class's row count, so the two constants
    // have to agree.
    static_assert(kRows == static_cast<size_t>(LootBoxDropRateColumn::kRows));
    for (size_t row = 0; row < kRows; ++row) {
        const DropRateRow& shown = column.GetRows()[row];
        if (!m_rows[row]) continue;
        // Unfilled rows are hidden, which also removes what an earlier, longer fill left in them.
        m_rows[row]->setVisible(shown.filled);
        if (shown.filled) m_rows[row]->SetRareGem(shown.gemName, shown.percentText);
    }
    m_guaranteedCount = column.GetGuaranteedCount();
    if (m_header) m_header->setString(column.GetCountText());
}

// The offset is added to the header's present position, so a second call would move it again, and
// the mark is not taken back. FillTables therefore calls it once, on a freshly created second
// table.
void CLLootBoxTable::SetContinuation(float offsetX)
{
    if (m_header) m_header->setPositionX(m_header->getPositionX() + offsetX);
    m_continuation = true;
}

std::vector<CLLootBoxUIItem*> CLLootBoxTable::GetShownRows() const
{
    std::vector<CLLootBoxUIItem*> rows;
    for (CLLootBoxUIItem* row : m_rows)
        if (row && row->isVisible()) rows.push_back(row);
    return rows;
}

// --- the popup ---------------------------------------------------------------------------------

CSDropRateInfo::CSDropRateInfo() = default;
CSDropRateInfo::~CSDropRateInfo() = default;

bool CSDropRateInfo::HandleMessage(int32_t messageId, void*)
{
    if (messageId == kShowStoreMessage)
        if (CocosView* store = CocosSceneManager::GetInstance()->GetView("Store"); store && store->root)
            store->root->setVisible(true);
    return true;
}

void CSDropRateInfo::LoadMembers()
{
    m_close = DropChild<cocos2d::ui::Button>(this, "ButtonClose");
    m_image = DropChild<cocos2d::ui::ImageView>(this, "ProductImage");
    // The wrapper is kept while it still wraps the same image node, and rebuilt or dropped when
    // the node has changed or is missing.
    if (!m_picture || m_picture->GetImageView() != m_image)
        m_picture = m_image ? std::make_unique<KruspImageView>(m_image) : nullptr;
    m_title = DropChild<cocos2d::ui::Text>(this, "ProductTitle");
    m_currencyPanel = getChildByName("Panel_CurrencyReward");
    m_currencyTemplate = m_currencyPanel ? m_currencyPanel->getChildByName("FileNode_LayerCurrencyReward") : nullptr;
    m_tableParent = getChildByName("Panel_TableParent");
    m_firstTable = m_tableParent ? m_tableParent->getChildByName("FileNode_DummyTable") : nullptr;
    m_countText = DropChild<cocos2d::ui::Text>(this, "Text_RewardRGCount");
    m_gridTop = DropChild<cocos2d::ui::Layout>(this, "Panel_GridLineMidTop");
    m_gridMid = DropChild<cocos2d::ui::Layout>(this, "Panel_GridLineMid");
    m_buyButton = DropChild<ProductBuyButton>(this, "FileNode_PurchaseButton");
    // The template is only measured, for the width of a column; the visible columns are new nodes
    // made by FillCurrencyColumns.
    if (m_currencyTemplate) m_currencyTemplate->setVisible(false);
    // Every fill places the first table from where the layout put it.
    m_firstTableX = m_firstTable ? m_firstTable->getPositionX() : 0.0f;
}

void CSDropRateInfo::AttachToScene()
{
    if (m_buyButton) {
        // Removed before adding, so attaching again does not leave two sets of listeners and hand
        // one tap to the store twice.
        m_buyButton->RemoveListeners(this);
        m_buyButton->AddBuyListener(this, [this](ProductInfo* p) { HandToStore(StoreMessages::kBuyProduct, p); });
        m_buyButton->AddWatchAdListener(this, [this](ProductInfo* p) { HandToStore(StoreMessages::kWatchAdForProduct, p); });
    }
    if (m_close)
        m_close->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            Close();
        });
    // Without a view or a product in its data the popup stays unfilled until ShowProduct is
    // called.
    CocosView* view = GetOwnerView();
    if (const auto* data = view ? CocosViewDataAs<ProductViewData>(view->userData) : nullptr; data && data->product)
        ShowProduct(*data->product);
}

// The button's listeners capture this popup, so they are taken off. The filled-in nodes are not
// removed here; forgetting the pointers keeps a later Clear from touching nodes that may be gone.
void CSDropRateInfo::OnViewUnloaded()
{
    if (m_buyButton) m_buyButton->RemoveListeners(this);
    m_product.reset();
    m_columns.clear();
    m_secondTable = nullptr;
}

CLLootBoxTable* CSDropRateInfo::GetFirstTable() const
{
    return dynamic_cast<CLLootBoxTable*>(m_firstTable);
}

void CSDropRateInfo::Clear()
{
    // What a fill added leaves the view with every screen node under it.
    CocosView* view = GetOwnerView();
    const auto drop = [view](cocos2d::Node* node) {
        // Unregistered before removal, since the parent may hold the last reference and removing
        // the node could free it.
        if (view) DropLifeCycleNodes(*view, node);
        node->removeFromParent();
    };
    for (cocos2d::Node* column : m_columns) drop(column);
    m_columns.clear();
    if (m_secondTable) drop(m_secondTable);
    m_secondTable = nullptr;
    // FillTables hides this text for a product without gems, so it is made visible again for the
    // next fill.
    if (m_countText) {
        m_countText->setString("");
        m_countText->setVisible(true);
    }
}

void CSDropRateInfo::ShowProduct(const ProductInfo& product)
{
    Clear();
    // Only the copy is read from here on. The argument may be the popup's own previous product,
    // which this assignment destroys.
    m_product = product.Clone();
    if (m_title) m_title->setString(m_product->GetTitle());
    if (m_picture)
        StoreDialogElement::ShowProductPicture(*m_picture, *m_product);
    if (m_buyButton) m_buyButton->SetProduct(m_product->Clone());
    FillCurrencyColumns();
    FillTables();
    // Applied after SetProduct, so it overrides the state of the button for free products. Being
    // available wins over watching an ad: a product that allows both gets BUY_OPEN. A free product
    // that is not an ad product ends up hidden.
    if (m_product->IsFree() && m_buyButton) {
        auto* ad = dynamic_cast<AdPurchasableProductInfo*>(m_product.get());
        const int state = ad && ad->IsAvailable() ? BUY_OPEN : ad && ad->CanWatchAd() ? BUY_WATCH_AD : BUY_HIDDEN;
        m_buyButton->setVisible(state != BUY_HIDDEN);
        m_buyButton->SetState(state);
    }
}

void CSDropRateInfo::FillCurrencyColumns()
{
    const auto columns = DropRateCurrencyColumns(*m_product);
    // Returning on an empty list also keeps the column count from being a zero divisor below.
    if (!m_currencyPanel || columns.empty()) return;
    const float n = static_cast<float>(columns.size());
    const float panel = m_currencyPanel->getContentSize().width;
    const float column = panel / n;
    const float templateWidth = m_currencyTemplate ? m_currencyTemplate->getContentSize().width : 0.0f;
    // Left edge of the first column, such that the row is centred in the panel. With a panel of
    // 600, 3 columns and a template width of 100, a column takes 200 and x is 300 - 200 - 50 = 50;
    // the next ones start at 250 and 450.
    float x = panel / 2 - column * (n - 1) / 2 - templateWidth / 2;
    for (const auto& rewards : columns) {
        auto* item = dynamic_cast<CurrencyRewardUIItem*>(
            CocosSceneUtils::CreateNode("Common/Layer_CurrencyReward.csb", GetOwnerView()));
        if (!item) continue;
        const RewardElement& low = *rewards.front();
        const RewardElement& high = *rewards.back();
        // The x worked out above is a left edge, so the anchor has to be the bottom left corner.
        item->setAnchorPoint(cocos2d::Vec2(0, 0));
        item->setPosition(cocos2d::Vec2(x, 0));
        // Two coin rewards of 100 to 500 and 200 to 1000 show as one column from 100 to 1000.
        item->SetReward(low.GetType(), DropLowAmount(low), DropHighAmount(high));
        item->PlayAnimation(0);
        m_currencyPanel->addChild(item);
        // The panel owns the node; this list is how Clear finds it again.
        m_columns.push_back(item);
        x += column;
    }
}

// Picks one of four layouts: no table, one short table in the middle, one long table split over
// two nodes, or the first two buckets side by side. The grid lines are left on only for two
// buckets.
void CSDropRateInfo::FillTables()
{
    const std::vector<DropTable> tables = BuildDropTables(*m_product);
    const bool oneShortTable = tables.size() == 1 && tables[0].size() <= CLLootBoxTable::kRows;
    // Starts from the recorded x, not the node's present one, so repeated fills do not add up. A
    // single short table moves right by half its width, to the middle of the space two tables
    // would take: x 100 and width 300 give 250.
    const float x = m_firstTableX + (oneShortTable && m_firstTable ? m_firstTable->getContentSize().width / 2 : 0.0f);
    const auto showGrid = [this](bool shown) {
        if (m_gridTop) m_gridTop->setVisible(shown);
        if (m_gridMid) m_gridMid->setVisible(shown);
    };
    showGrid(true);
    if (tables.empty()) {
        if (m_firstTable) m_firstTable->setVisible(false);
        showGrid(false);
        if (m_countText) m_countText->setVisible(false);
        return;
    }
    CLLootBoxTable* first = GetFirstTable();
    int32_t count = 0;
    if (first) {
        first->setVisible(true);
        // An earlier split table may have hidden this header.
        if (first->GetHeader()) first->GetHeader()->setVisible(true);
        first->setPosition(cocos2d::Vec2(x, 0));
        first->SetEntries(tables[0], 0, 0);
        showGrid(false);
        count += first->GetGuaranteedCount();
        // One bucket with more gems than a table has rows goes on in a second table: with 6 gems,
        // the second one shows the last 2.
        const bool continued = tables.size() == 1 && tables[0].size() > CLLootBoxTable::kRows;
        if (continued || tables.size() >= 2) {
            m_secondTable = dynamic_cast<CLLootBoxTable*>(CocosSceneUtils::CreateNodeSized(
                "Scene_Store/Layer_DroprateTable.csb", GetOwnerView(), first->getContentSize()));
        }
        if (m_secondTable && m_tableParent) {
            m_secondTable->setAnchorPoint(first->getAnchorPoint());
            m_secondTable->setPosition(cocos2d::Vec2(x + first->getContentSize().width, first->getPositionY()));
            m_tableParent->addChild(m_secondTable);
            if (continued) {
                // The two halves share the second table's header, which moves left by half a table
                // towards the join. At width 300, a header at 150 lands on 0, the second table's
                // left edge.
                if (first->GetHeader()) first->GetHeader()->setVisible(false);
                m_secondTable->SetContinuation(-first->getContentSize().width / 2);
                m_secondTable->SetEntries(tables[0], CLLootBoxTable::kRows, first->GetGuaranteedCount());
            } else {
                showGrid(true);
                m_secondTable->SetEntries(tables[1], 0, first->GetGuaranteedCount());
            }
            count += m_secondTable->GetGuaranteedCount();
        }
    }
    if (m_countText) m_countText->setString(RareGemCountText(count));
}

// A hidden text counts as no text, so a product without gems gives an empty string.
std::string CSDropRateInfo::GetRareGemCountText() const
{
    return m_countText && m_countText->isVisible() ? m_countText->getString() : std::string();
}

bool CSDropRateInfo::AreGridLinesShown() const
{
    return m_gridTop && m_gridTop->isVisible() && m_gridMid && m_gridMid->isVisible();
}

void CSDropRateInfo::Close()
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup("DropRateInfo");
}

// Both button listeners end here and differ only in the message id. A null product is ignored,
// leaving the popup open.
void CSDropRateInfo::HandToStore(int32_t messageId, ProductInfo* product)
{
    if (product) HandProductToStore(this, messageId, *product, "DropRateInfo");
}

}  // namespace Tavo
