#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/store/LootBoxDropRates.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
}  // namespace cocos2d::ui

namespace Tavo {

class CLLootBoxUIItem;
class ProductBuyButton;
class ProductInfo;
class RewardElement;

// The rare gems a product's reward bucket can give, each with its chance (0 to 1).
using DropTable = std::vector<DropRateEntry>;

// The drop tables of a product: one per reward bucket holding rare gems, the guaranteed
// bucket's first. A gem's chance is its weight over its bucket's total; a bucket without weight
// gives 1 in the guaranteed bucket and 0 elsewhere.
std::vector<DropTable> BuildDropTables(const ProductInfo& product);

// The currency rewards of a product by column: coins, "currency1", "currency3", "currency2"
// (those it has), each sorted by amount, smallest first.
std::vector<std::vector<std::shared_ptr<RewardElement>>> DropRateCurrencyColumns(const ProductInfo& product);

// "1 RARE GEM", "3 RARE DUDU".
std::string RareGemCountText(int32_t count);

// A drop table: a header and up to 4 rows of rare gems with their chances.
class CLLootBoxTable : public cocos2d::ui::Widget,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle,
                       public QZ::Messaging::IHandler {
public:
    static constexpr size_t kRows = 4;

    static CLLootBoxTable* create() { return CreateScreenNode<CLLootBoxTable>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;

    // Shows the drop-rate column of the entries from `start` (up to 4, heaviest first); the
    // header counts the shown entries that are certain (at least 1), plus `extraCount` on a
    // continuation table.
    void SetEntries(const DropTable& entries, size_t start, int32_t extraCount);
    int32_t GetGuaranteedCount() const { return m_guaranteedCount; }
    // Moves the header by `offsetX` and marks the table as continuing another.
    void SetContinuation(float offsetX);
    bool IsContinuation() const { return m_continuation; }
    cocos2d::ui::Text* GetHeader() const { return m_header; }
    // The rows shown, top first.
    std::vector<CLLootBoxUIItem*> GetShownRows() const;

private:
    friend CLLootBoxTable* CreateScreenNode<CLLootBoxTable>();
    CLLootBoxTable() = default;

    cocos2d::ui::Text* m_header = nullptr;
    CLLootBoxUIItem* m_rows[kRows] = {};
    int32_t m_guaranteedCount = 0;
    bool m_continuation = false;
};

// The drop-rate popup ("DropRateInfo"): what a chest-like product can hold, a column per game
// currency with its amount range, one or two tables of rare gems with their chances, the count
// of rare gems it gives, and its price button. A buy or watch-ad tap goes to the store as
// message 75 or 74 and closes the popup.
class CSDropRateInfo : public cocos2d::ui::Widget,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle,
                       public QZ::Messaging::IHandler {
public:
    static CSDropRateInfo* create() { return CreateScreenNode<CSDropRateInfo>(); }
    ~CSDropRateInfo() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;

    // Fills the popup from its own copy of the product; a second call replaces the first fill.
    void ShowProduct(const ProductInfo& product);
    ProductInfo* GetProduct() const { return m_product.get(); }
    ProductBuyButton* GetBuyButton() const { return m_buyButton; }
    CLLootBoxTable* GetFirstTable() const;
    CLLootBoxTable* GetSecondTable() const { return m_secondTable; }
    const std::vector<cocos2d::Node*>& GetCurrencyColumns() const { return m_columns; }
    std::string GetRareGemCountText() const;
    bool AreGridLinesShown() const;
    void Close();

private:
    friend CSDropRateInfo* CreateScreenNode<CSDropRateInfo>();
    CSDropRateInfo();
    void Clear();
    void FillCurrencyColumns();
    void FillTables();
    void HandToStore(int32_t messageId, ProductInfo* product);

    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::ImageView* m_image = nullptr;
    // The product's picture on the image.
    std::unique_ptr<KruspImageView> m_picture;
    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::Node* m_currencyPanel = nullptr;
    cocos2d::Node* m_currencyTemplate = nullptr;
    cocos2d::Node* m_tableParent = nullptr;
    cocos2d::Node* m_firstTable = nullptr;
    cocos2d::ui::Text* m_countText = nullptr;
    cocos2d::ui::Layout* m_gridTop = nullptr;
    cocos2d::ui::Layout* m_gridMid = nullptr;
    ProductBuyButton* m_buyButton = nullptr;
    std::unique_ptr<ProductInfo> m_product;
    std::vector<cocos2d::Node*> m_columns;
    CLLootBoxTable* m_secondTable = nullptr;
    float m_firstTableX = 0.0f;
};

}  // namespace Tavo

using CLLootBoxTableReader = CocosScreenReader<Tavo::CLLootBoxTable>;
using CSDropRateInfoReader = CocosScreenReader<Tavo::CSDropRateInfo>;
