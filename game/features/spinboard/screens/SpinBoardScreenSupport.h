#pragma once

// What the spin-board screens share: the view names, the messages between the screens (the
// controller's own are in records/SpinBoardMessages.h), the tile record the popup keeps per
// tile, and small helpers for child lookups, retained timelines and subscriptions.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/2d/Node.h"
#include "game/features/spinboard/records/SpinBoardInfo.h"
#include "game/screens/framework/CocosViewData.h"

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace cocos2d::ui {
class ImageView;
}

namespace Tavo {

class KruspImageView;

class SpinBoardController;

namespace SpinBoardViews {
inline constexpr const char* kPopup = "SpinBoard";
inline constexpr const char* kReward = "SpinBoardReward";
inline constexpr const char* kPremiumPurchase = "PremiumBoardPurchasePopup";
inline constexpr const char* kWhatsNew = "SpinBoardWhatsNew";
inline constexpr const char* kHowToPlay = "SpinBoardHowToPlay";
inline constexpr const char* kCelebration = "SpinBoardCelebration";
// The tutorial's gift of spins, shown over the board while the tutorial names it.
inline constexpr const char* kFtueReward = "SpinBoardFTUEReward";
}  // namespace SpinBoardViews

// Messages between the spin-board screens.
namespace SpinBoardScreenMessages {
inline constexpr int32_t kRewardPopupClosed = 143;   // SpinBoardClaimInfo* (the reward popup's copy)
inline constexpr int32_t kHighlighterLocked = 144;   // the cursor's lock animation ended
inline constexpr int32_t kTileEffectEnded = 145;
// The frenzy percentage travels as a float: the popup sends it so, whatever the glow's own
// description says of an int.
inline constexpr int32_t kFrenzyAnimating = 146;     // float* percentage
inline constexpr int32_t kFrenzyAnimationEnded = 147;
inline constexpr int32_t kFrenzyUpgradeReached = 148;
inline constexpr int32_t kFrenzyUpgradeShown = 149;
inline constexpr int32_t kFrenzySet = 151;           // float* percentage
inline constexpr int32_t kBoardAnimationEnded = 155;
inline constexpr int32_t kPremiumSwitchEnabled = 156;
inline constexpr int32_t kWhatsNewClosed = 157;
inline constexpr int32_t kProductCatalogueChanged = 71;
}  // namespace SpinBoardScreenMessages

// One tile of the board shown, kept by the spin-board popup in tile order.
struct SpinBoardTileState {
    int32_t boardType = kSpinBoardRegular;
    bool upgraded = false;
    bool claimed = false;
    std::shared_ptr<SpinBoardElementInfo> element;

    // The element's upgraded set when upgraded, else its default set; null without an element.
    const SpinBoardRewardSet* RewardSet() const;
    // The set's first reward; null when there is none.
    std::shared_ptr<SpinBoardRewardInfo> FirstReward() const;
};

// The won tile as the reward popup's view data: a copy, so the popup never reads a record the
// board has rebuilt meanwhile.
class SpinBoardTileViewData : public CocosViewData {
public:
    explicit SpinBoardTileViewData(SpinBoardTileState tile) : tile(std::move(tile)) {}
    SpinBoardTileState tile;
};

// The controller the screens use (the application's; tests may set another).
SpinBoardController* SpinBoardScreensController();
void SetSpinBoardScreensController(std::function<SpinBoardController*()> controller);

// Registers the readers of every spin-board screen class; a second call changes nothing.
void RegisterSpinBoardScreenReaders();

// A descendant by name (depth first) when it is of the class; null otherwise.
template <class T>
T* SpinChild(cocos2d::Node* under, const std::string& name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// A timeline of a layer file, retained while held.
class SpinTimeline {
public:
    SpinTimeline() = default;
    ~SpinTimeline() { Release(); }
    SpinTimeline(const SpinTimeline&) = delete;
    SpinTimeline& operator=(const SpinTimeline&) = delete;

    // Loads the layer file of the asset registry's raw path (replacing one held before).
    void Load(const std::string& rawPath);
    void Release();
    cocostudio::timeline::ActionTimeline* Get() const { return m_timeline; }
    bool Has(const std::string& animation) const;
    // Plays the animation on the node when the timeline has it (the node's actions stopped
    // first); false otherwise. The finished callback replaces the one set before.
    bool Play(cocos2d::Node* node, const std::string& animation, bool loop,
              std::function<void(const std::string&)> finished = nullptr);
    // The animation last started by Play ("" before any).
    const std::string& LastStarted() const { return m_last; }

private:
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    std::string m_last;
};

void SpinSubscribe(QZ::Messaging::IHandler* handler, std::initializer_list<int32_t> ids);
void SpinUnsubscribe(QZ::Messaging::IHandler* handler, std::initializer_list<int32_t> ids);
void SpinSound(const std::string& event);

// The web image cache's group of the spin board's web-address gem pictures (tiles and reward
// popup); a picture named by its gem is the rare gems' shared picture group's.
inline constexpr int kSpinBoardImageGroup = 11;
// A gem reward's picture. The reward's name is the gem the claim grants, so it is drawn as that
// gem's own picture (the game's icon for a gem it ships, else the picture the server serves for
// a gem it defines); a name that is a web address ("http://", "https://") is the cache's entry
// for that address instead. The binding is made on first use and kept in `binding`.
void ShowGemRewardImage(cocos2d::ui::ImageView* image, std::unique_ptr<KruspImageView>& binding,
                        const std::string& address);
// Drops the spin board's pictures from the cache (when its popup goes).
void ReleaseSpinBoardImages();

}  // namespace Tavo
