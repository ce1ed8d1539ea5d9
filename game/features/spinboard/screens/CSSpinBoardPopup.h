#pragma once

// The spin-board popup ("SpinBoard"): the 5 x 5 board of tiles with the cursor hopping over
// them, the claim buttons, the two pairs of frenzy meters, the countdown and spin texts, the
// premium board switch and preview, and the loader over the board while the catalogue loads.
// It only draws the controller's state, plays the board's animations and sounds and turns taps
// into numbered messages; claims, balances and progress are the controller's.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/features/spinboard/screens/SpinBoardWidgets.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class Frame;
}

namespace Tavo {

class CLBoardTile;
class CLSpinPacksPanel;
class CLTileHighlighter;
class PremiumBoardBuyButton;
class ProductInfo;
class SpinBoardInfo;
class SpinBoardProgress;

class CSSpinBoardPopup : public SpinBoardLayer {
public:
    static constexpr const char* kHighlighterKey = "HighlighterUpdate";
    static constexpr const char* kUnavailableText = "Duzav Uduz is currently unavailable. Please check back later.";

    static CSSpinBoardPopup* create() { return CreateScreenNode<CSSpinBoardPopup>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    bool OnBackKey() override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void PostAttachToScene() override;

    // Pages (Tavo::SpinBoardState) and the board animations.
    void ShowPage(int32_t state, bool intro);
    void PlayBoardAnimation(const std::string& name);
    void OnBoardFrameEvent(cocostudio::timeline::Frame* frame);
    void RestartAmbientAnimations();
    void RefreshPremiumButton();
    void OnPremiumBuy(ProductInfo* product);
    void ShowPremiumPreview();
    void BuildTiles(bool preview);

    // The cursor and the claim.
    void StartHighLightCursor();
    void HighlighterStep();
    // Touch type 0 (began) or 2 (ended) of a claim button.
    void OnClaimTouch(cocos2d::Ref* sender, int touchType);
    void PlayTileEffect(const std::string& name, int32_t tile);
    void OnTileEffectEnded();
    void RefreshFrenzyBarProgress(bool animate);
    void RestoreBoardAfterClaim();

    // Texts.
    void RefreshSpinsLeft();
    void RefreshTimers();

    // 4 and 5: the areas of the left and right frenzy meters, each with a hidden copy of the
    // shown board's meter fill bar ("LoadingBar_DSFillMeter") for the tutorial to fill.
    cocos2d::Node* GetTutorialTarget(int index) const;
    bool IsBoardAnimationPlaying() const;
    const std::vector<SpinBoardTileState>& GetTileStates() const { return m_tileStates; }
    const std::vector<CLBoardTile*>& GetTiles() const { return m_tiles; }
    CLTileHighlighter* GetHighlighter() const { return m_highlighter; }
    CLSpinBoardNetworkLoader* GetNetworkLoader() const { return m_networkLoader; }
    // The tile the cursor stands on (-1 before its first step).
    int32_t GetCursorTile() const { return m_cursorTile; }
    // The gem pictures leave the image cache with the popup (none stays to the process's end).
    ~CSSpinBoardPopup() override { ReleaseSpinBoardImages(); }

private:
    static constexpr const char* kMeterFillBar = "LoadingBar_DSFillMeter";
    cocos2d::ui::Layout* MeterArea(const std::string& name, const CLFrenzyProgressBar* meter) const;
    friend CSSpinBoardPopup* CreateScreenNode<CSSpinBoardPopup>();
    CSSpinBoardPopup() = default;
    enum Ambient : size_t { kSheenMiddle, kSheenBottom, kBlinkTop, kBlinkMid, kBlinkBottom, kPremiumAnim, kRegularAnim, kAmbientCount };

    void OnBoardAnimationStarted();
    void OnBoardAnimationEnded();
    void StopAmbient();
    void FinishTileEffect(const std::string& name);
    void SetClaimButtonsEnabled(bool enabled);
    void PlaceOverTile(cocos2d::Node* node, int32_t tile) const;
    int32_t CurrentPage() const;
    void SetPage(int32_t page);
    void SetPanelsVisible(bool regular, bool premium);
    // The premium board's offer leaves with the preview: its texts, tag and price button.
    void HidePremiumOffer();
    SpinBoardProgress* ActiveProgress(const SpinBoardInfo& board) const;
    std::array<CLFrenzyProgressBar*, 2> Meters(int32_t boardType) const;

    cocos2d::ui::Layout* m_disableTouch = nullptr;
    cocos2d::ui::Layout* m_regularPanel = nullptr;
    cocos2d::ui::Layout* m_premiumPanel = nullptr;
    cocos2d::ui::Layout* m_boardPanel = nullptr;
    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Button* m_help = nullptr;
    cocos2d::ui::Button* m_claim = nullptr;
    cocos2d::ui::Button* m_freeClaim = nullptr;
    cocos2d::ui::Button* m_premiumSwitch = nullptr;
    cocos2d::ui::Button* m_regularSwitch = nullptr;
    cocos2d::ui::Text* m_resetMessage = nullptr;
    cocos2d::ui::Text* m_resetTimer = nullptr;
    cocos2d::ui::Text* m_spinsLeft = nullptr;
    cocos2d::ui::Text* m_nextFreeSpin = nullptr;
    cocos2d::ui::Text* m_nextFreeSpinTimer = nullptr;
    cocos2d::ui::Text* m_freeSpinAvailable = nullptr;
    cocos2d::ui::Text* m_freeSpinMessage = nullptr;
    cocos2d::ui::Text* m_premiumHeader = nullptr;
    cocos2d::ui::Text* m_moreRewardsNumber = nullptr;
    cocos2d::ui::Text* m_moreRewardsMessage = nullptr;
    cocos2d::ui::Text* m_freeSpinsTagText = nullptr;
    cocos2d::ui::ImageView* m_freeSpinsTag = nullptr;
    cocos2d::ui::Text* m_premiumBoardTime = nullptr;
    PremiumBoardBuyButton* m_purchaseButton = nullptr;
    // The preview has shown its offer (from its animation's board event until another page).
    bool m_offerShown = false;
    CLSpinBoardNetworkLoader* m_networkLoader = nullptr;
    CLFrenzyProgressBar* m_regularLeft = nullptr;
    CLFrenzyProgressBar* m_regularRight = nullptr;
    CLFrenzyProgressBar* m_premiumLeft = nullptr;
    CLFrenzyProgressBar* m_premiumRight = nullptr;
    CLSpinPacksPanel* m_spinPacks = nullptr;
    cocos2d::ui::Layout* m_spinPacksPanel = nullptr;
    std::vector<CLBoardTile*> m_tiles;
    CLTileHighlighter* m_highlighter = nullptr;
    cocos2d::Node* m_fx = nullptr;
    cocos2d::ui::ImageView* m_fxArrow = nullptr;
    SpinTimeline m_fxTimeline;
    std::array<cocos2d::Node*, kAmbientCount> m_ambient{};
    std::array<SpinTimeline, kAmbientCount> m_ambientTimelines;
    cocos2d::Node* m_alert = nullptr;
    std::array<CLClaimButtonGlow*, 2> m_claimGlows{};
    std::vector<SpinBoardTileState> m_tileStates;
    int32_t m_cursorTile = -1;
};

}  // namespace Tavo
