#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class ImageView;
class Text;
}  // namespace cocos2d::ui

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class RewardElement;

// The amount text of a currency reward: "500", or "100 - 500" for a range. The maximum, and a
// single amount, go compact only from 100000 up; the minimum of a range from 1000 up when the
// maximum is above 100000.
std::string CurrencyRewardAmountText(uint64_t minimum, uint64_t maximum);

// Fills a reward item made from the currency, the small currency or the rare-gem reward layout
// with its element; a small currency item formats its amount with the mode. Another node is
// left as it is.
void FillRewardUIItem(cocos2d::Node* node, const RewardElement& reward, int smallFormatMode = 0);

// One currency reward inside reward screens: the currency's icon and its amount or range.
class CurrencyRewardUIItem : public cocos2d::ui::Widget,
                             public cocostudio::WidgetCallBackHandlerProtocol,
                             public ICocosViewLifeCycle,
                             public QZ::Messaging::IHandler {
public:
    static CurrencyRewardUIItem* create() { return CreateScreenNode<CurrencyRewardUIItem>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;

    void SetReward(const std::string& currencyKey, uint64_t minimum, uint64_t maximum);
    // 1 the information look, anything else the scaled look.
    void PlayAnimation(int mode);
    std::string GetAmountText() const;
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }

private:
    friend CurrencyRewardUIItem* CreateScreenNode<CurrencyRewardUIItem>();
    CurrencyRewardUIItem() = default;
    ~CurrencyRewardUIItem() override;

    cocos2d::ui::Text* m_amount = nullptr;
    cocos2d::ui::ImageView* m_icon = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;  // retained
};

// The small currency reward of the tournament screens: the currency's icon ("Image_Currency") and
// its amount or range ("Text_Currency"). Format mode 0 abbreviates amounts from 100,000 on (the
// reward-tier lists), mode 1 from 1,000 on (the leaderboard reward rows).
class CurrencyRewardSmallUIItem : public cocos2d::ui::Widget,
                                  public cocostudio::WidgetCallBackHandlerProtocol,
                                  public ICocosViewLifeCycle,
                                  public QZ::Messaging::IHandler {
public:
    static CurrencyRewardSmallUIItem* create() { return CreateScreenNode<CurrencyRewardSmallUIItem>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override {}

    void SetReward(const std::string& currencyKey, uint64_t minimum, uint64_t maximum, int formatMode);
    std::string GetAmountText() const;

    // "%s - %s" when the minimum is not 0 and differs from the maximum, else the maximum alone.
    static std::string AmountText(uint64_t minimum, uint64_t maximum, int formatMode);

private:
    friend CurrencyRewardSmallUIItem* CreateScreenNode<CurrencyRewardSmallUIItem>();
    CurrencyRewardSmallUIItem() = default;

    cocos2d::ui::Text* m_amount = nullptr;
    cocos2d::ui::ImageView* m_icon = nullptr;
};

// One rare-gem reward: the gem's picture, how many, and the exclusive tag.
class GemRewardUIItem : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle,
                        public QZ::Messaging::IHandler {
public:
    static GemRewardUIItem* create() { return CreateScreenNode<GemRewardUIItem>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    // Hidden, the item lets go of its layout's timeline; shown again it holds none.
    void DetachFromScene() override;

    void SetReward(const std::string& gemName, int32_t count, bool exclusive);
    const std::string& GetGemName() const { return m_gemName; }
    std::string GetCountText() const;
    bool IsExclusiveTagShown() const;
    bool IsGemImageShown() const;
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }

private:
    friend GemRewardUIItem* CreateScreenNode<GemRewardUIItem>();
    GemRewardUIItem() = default;
    ~GemRewardUIItem() override;

    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;  // retained, from binding to hiding

    cocos2d::ui::Text* m_count = nullptr;
    cocos2d::ui::ImageView* m_image = nullptr;
    // The gem's picture on the image.
    std::unique_ptr<KruspImageView> m_picture;
    cocos2d::ui::ImageView* m_exclusiveTag = nullptr;
    std::string m_gemName;
};

// One rare gem of a drop table: the gem's picture and its drop chance, "12.50%".
class CLLootBoxUIItem : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle,
                        public QZ::Messaging::IHandler {
public:
    static CLLootBoxUIItem* create() { return CreateScreenNode<CLLootBoxUIItem>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;

    // `percentText` is the chance as the drop-rate column writes it ("12.50%").
    void SetRareGem(const std::string& gemName, const std::string& percentText);
    const std::string& GetGemName() const { return m_gemName; }
    std::string GetWeightText() const;
    bool IsGemImageShown() const;

private:
    friend CLLootBoxUIItem* CreateScreenNode<CLLootBoxUIItem>();
    CLLootBoxUIItem() = default;

    cocos2d::ui::Text* m_weight = nullptr;
    cocos2d::ui::ImageView* m_image = nullptr;
    // The gem's picture on the image.
    std::unique_ptr<KruspImageView> m_picture;
    std::string m_gemName;
};

// The button of a store tab: its "new" marker, its selected look, and its scale by the distance
// of the store's scroll position from the tab's page.
class StoreTabButton {
public:
    void Init(cocos2d::ui::Widget* button);
    cocos2d::ui::Widget* GetWidget() const { return m_button; }
    void SetNewTagVisible(bool visible);
    void Select();
    void Unselect();
    void ScaleByDistance(float position, float pageWidth);
    bool IsFocused() const { return m_focused; }
    void SetPagePosition(float position) { m_pagePosition = position; }

private:
    void ApplyNewTag();

    cocos2d::ui::Widget* m_button = nullptr;
    cocos2d::ui::ImageView* m_newTag = nullptr;
    bool m_newTagShown = false;
    bool m_focused = false;
    float m_pagePosition = 0.0f;
};

}  // namespace Tavo

using CurrencyRewardUIItemReader = CocosScreenReader<Tavo::CurrencyRewardUIItem>;
using GemRewardUIItemReader = CocosScreenReader<Tavo::GemRewardUIItem>;
using CLLootBoxUIItemReader = CocosScreenReader<Tavo::CLLootBoxUIItem>;
