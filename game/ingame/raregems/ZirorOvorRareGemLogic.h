#pragma once

// The Ziror Ovor on the board: a kangaroo over the board that enters at the start of the round,
// punches the dudu of an attack pattern whenever the rules fire an attack, performs a prestige
// finale in the last hurrah, then shows a belt that counts up the rubies collected and the coins
// they earned, and, for the first three finales ever, a tip. It tells the rules object when each
// attack has reached its impact and when it has ended; the rules decide every gem hit.
//
// Everything it shows is its UI-library scene "rg_zirorovor1", built into the widget: the kangaroo's
// elements under ".kangatainer", the belt with its burst and totals, the tip. Each is an image
// element playing an animation, whose labels time the attacks, punches, count-up and tip. A board
// whose art has no scene builder (unit rounds with pictures alone) plays the same show on the
// default label tables of ZirorOvorTimeline and draws the elements' pictures instead.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "game/core/raregems/rules/IRareGemGameStatsFiller.h"
#include "game/core/raregems/zirorovor/IZirorOvorRGLogicHandler.h"
#include "game/ingame/raregems/BoardRareGemLogic.h"
#include "game/ingame/raregems/RareGemWidget.h"

namespace KruspCore {
class ZirorOvorRGLogic;
}

namespace Tavo {

class CharacterMeterController;
class GemBoard;
class UIImage;
class ZirorOvorWidget;

// An animation as the Ziror Ovor widget plays it: frames with named labels (upper case). Bound to
// a scene element's animation, it plays that: its labels, its frames, and its stop points, which
// the element's listener reports. Unbound, a label runs to its table's end, where the timeline
// stops and calls the stop callback.
class ZirorOvorTimeline {
public:
    void Bind(VexAnim* anim) { mAnim = anim; }
    bool IsBound() const { return mAnim != nullptr; }
    // Every label with its first frame.
    std::map<std::string, int> LabelStarts() const;
    // Resets the animation and plays it from frame 0 (the idle loop's restart).
    void Restart();
    struct Label {
        int start = 0;
        int end = 0;  // the last frame of the label
    };
    // Label tables of the default art: the kangaroo, the belt and the tip.
    static ZirorOvorTimeline DefaultKangaroo();
    static ZirorOvorTimeline DefaultBelt();
    static ZirorOvorTimeline DefaultTip();

    void AddLabel(const std::string& name, int start, int end);
    // A marker frame ("HIT_..."), -1 when absent.
    int GetLabelFrame(const std::string& name) const;
    const std::map<std::string, Label>& GetLabels() const { return mLabels; }
    bool PlayLabel(const std::string& name);
    // Plays the whole timeline from frame 0.
    void PlayFromStart();
    void Advance();
    bool IsActive() const;
    float GetCurrentFrame() const;
    void SetStopCallback(std::function<void()> callback) { mOnStop = std::move(callback); }

private:
    std::map<std::string, Label> mLabels;
    VexAnim* mAnim = nullptr;
    int mFrame = 0;
    int mEnd = 0;
    bool mPlaying = false;
    std::function<void()> mOnStop;
};

// Hears the scene elements' animations stop; each element's animation carries the widget's
// number for it (kangaroo, belt or tip) as its id.
class ZirorOvorEffectListener : public VexAnimListener {
public:
    explicit ZirorOvorEffectListener(ZirorOvorWidget* widget) : mWidget(widget) {}
    void VexAnimStopped(int id) override;

private:
    ZirorOvorWidget* mWidget;
};

class ZirorOvorWidget : public RareGemWidget, public KruspCore::IZirorOvorRGLogicHandler {
public:
    friend class ZirorOvorEffectListener;
    static constexpr const char* kScene = "rg_zirorovor1";
    static constexpr const char* kBurst = "ZirorovorBelt.prestigeBurst";
    static constexpr const char* kTotalsAnchor = ".ZirorovorBelt.rubyTotals";
    // The board overlay's strongest darkness while the tip shows, and the usual one.
    static constexpr float kTipOverlayAlpha = 192.0f;
    static constexpr float kOverlayAlpha = 128.0f;
    enum State : int {
        kInactive = -1,
        kIntro = 0,
        kAttack = 1,
        kExit = 3,
        kPrestige = 4,
        kPrestigeSettle = 5,
        kBeltIntro = 6,
        kCountUp = 7,
        kOutro = 8,
        kTip = 9,
        kFadeOut = 10,
    };
    static constexpr const char* kTipCountKey = "TipZirorOvorCount";
    static constexpr const char* kKangaroo = ".kangatainer";
    static constexpr const char* kBelt = "ZirorovorBelt.prestigeBelt";
    static constexpr const char* kTipElement = ".Tip";
    // The belt's totals: the ruby count below 100 and from 100 on, and the coins.
    static constexpr const char* kRubyTotal = ".ZirorovorBelt.rubyTotals.rubyTotal";
    static constexpr const char* kRubyTotal100 = ".ZirorovorBelt.rubyTotals.rubyTotal100";
    static constexpr const char* kCoinTotal = ".ZirorovorBelt.rubyTotals.coinTotal";
    // The totals' font where the scene has no text elements.
    static constexpr const char* kTotalsFont = "FONT_EXPORT_TXT_SMALL";

    // The level record of the gem: coins per red gem and the fixed shards.
    struct Level {
        std::string name = "zirorOvor";
        int coinsPerRedGem = 100;
        int shards = 1;
    };

    explicit ZirorOvorWidget(GemBoard* board);
    ~ZirorOvorWidget() override;

    void Initialize();
    void OnGameStarted() override;
    // The board's art came after the widget (the board makes its round's widget as it is made):
    // the scene is built now.
    void OnArtChanged() override;
    void OnAttack(const std::string& attackName, int patternIndex) override;
    void Update() override;
    void Draw(Graphics* graphics) override;
    void RenderPrestigeAnimation(Graphics* graphics) override { Draw(graphics); }
    void OnReplayUpdate() {}

    int GetEndGameCoins() const;
    int GetEndGameShards() const { return mLevel.shards; }
    int GetTotalRubies() const;

    int GetState() const { return mState; }
    float GetShownRubies() const { return mShownRubies; }
    float GetCountStep() const { return mCountStep; }
    int GetExtraRubies() const { return mExtraRubies; }
    void SetExtraRubies(int rubies) { mExtraRubies = rubies; }
    void SetLevel(const Level& level) { mLevel = level; }
    const Level& GetLevel() const { return mLevel; }
    // Coins handed to the round's coin tokens by the belt (once a round).
    int GetAwardedCoins() const { return mAwardedCoins; }
    // What the belt's totals show while they are shown (the count-up, and the outro until they have
    // faded): the ruby text's element, the rubies shown, the coins they earn in digit groups, and
    // the texts' opacity (0 to 255). False while no totals are shown.
    struct BeltTotals {
        const char* rubyElement = kRubyTotal;
        std::string rubies;
        std::string coins;
        int alpha = 255;
    };
    bool GetBeltTotals(BeltTotals& out) const;
    // The HUD's charge meter of the gem (null before Initialize): it fills with the rules object's
    // meter progress, and goes while an attack or the round's end is shown.
    CharacterMeterController* GetMeter() const { return mMeter; }
    bool IsConnected() const { return mRules != nullptr; }
    // Whether the scene was built into the widget, and the elements in use (null where none).
    bool HasScene() const { return mSceneBuilt; }
    UIImage* GetKangarooElement() const { return mKangaEl; }
    UIImage* GetBeltElement() const { return mBeltEl; }
    UIImage* GetBurstElement() const { return mBurstEl; }
    UIImage* GetTipElement() const { return mTipEl; }
    // The ten prestige frames, in the order the punches hit them.
    static std::vector<std::vector<std::pair<int, int>>> PrestigeFrameCells();
    // The impact animation on each punched gem (the default art's burst; without it the effect is
    // dead from the start).
    static constexpr const char* kImpactAnim = "VEXANIM_ZIROROVOR_KPOW";
    // A "kpow" on every plain or multiplier gem the attack's pattern (frameIndex < 0) or that
    // prestige frame hits; nothing unless the rules engine's current event is the gem's attack.
    void SpawnHitEffects(int frameIndex);

private:
    void SetState(int state);
    void BuildSceneElements();
    // Makes the element at path the kangaroo's (listening to its animation), the belt's or the
    // tip's: the old one stops being listened to, the new one's offset is kept.
    void TakeKangaroo(const std::string& path);
    UIImage* TakeElement(UIImage* old, const std::string& path, int which, bool listen);
    void SetIdle(bool idle);
    void DrawSceneTotals(Graphics* graphics, float beltX, float beltY);
    // Without a scene: the elements' pictures from the art, at fixed places over the board.
    void DrawPictures(Graphics* graphics);
    void Deactivate();
    void DeactivateAndEndAttack();
    void EndRulesAttack();
    void OnAnimationStopped(int which);
    void PlayKangaLabel(const std::string& label);
    void SetUpAttack();
    void PlayHitSound();
    void SpawnImpactEffect(const KruspCore::Gem* gem);
    void SendPrestigeFrames();
    void RaiseOverlay();
    void LowerOverlay();
    void CountUpStep();
    int RubyTotal() const;
    void UpdateMeter();
    void SetMeterVisible(bool visible);
    void DrawBeltTotals(Graphics* graphics, int beltX, int beltY, int beltWidth, int beltHeight) const;

    int mState = kInactive;
    std::string mAttackName;
    int mPatternIndex = 0;
    int mCountdown = 0;
    KruspCore::ZirorOvorRGLogic* mRules = nullptr;
    ZirorOvorTimeline mKanga;
    ZirorOvorTimeline mBeltTimeline;
    ZirorOvorTimeline mTipTimeline;
    std::string mKangaElement;
    bool mBeltHeld = false;
    bool mTipShown = false;
    bool mPlaying = false;
    bool mIdle = false;
    int mLabelStart = 0;
    int mHitFrame = 0;
    int mHitSoundOffset = 0;
    int mEnterFrame = 0;
    int mExitFrame = 0;
    bool mHitDone = false;
    float mShownRubies = 0.0f;
    float mCountStep = 1.0f;
    int mExtraRubies = 0;
    float mTotalsFade = 1.0f;
    bool mOutroFaded = false;
    bool mCoinSoundPlayed = false;
    int mAwardedCoins = 0;
    std::vector<int> mPunchFrames;
    Level mLevel;
    bool mSceneBuilt = false;
    UIImage* mKangaEl = nullptr;
    UIImage* mBeltEl = nullptr;
    UIImage* mBurstEl = nullptr;
    UIImage* mTipEl = nullptr;
    float mElementX = 0.0f;
    float mElementY = 0.0f;
    std::unique_ptr<ZirorOvorEffectListener> mEffectListener;
    // A node of the HUD's scene graph: reference counted, released rather than deleted.
    CharacterMeterController* mMeter = nullptr;
};

class ZirorOvorRareGemLogic : public BoardRareGemLogic {
public:
    static constexpr const char* kAddRubiesCheat = "AddRubies";

    ZirorOvorRareGemLogic(IRareGemLogicHost* host, GemBoard* board);
    ~ZirorOvorRareGemLogic() override;

    void AddCheatEntries(CheatManager* panel) override;
    void ApplyCheatEntries(CheatManager* panel) override;
    // The rules object's answer: the round ends once the prestige attack is over.
    bool GatesLastHurrah() override { return true; }
    bool IsLastHurrahComplete() override;
    RareGemWidget* GetWidget() override { return mWidget.get(); }
    int GetEndGameCoins() override { return mWidget ? mWidget->GetEndGameCoins() : 0; }
    int GetEndGameShards() override { return mWidget ? mWidget->GetEndGameShards() : 0; }
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) override;
    void OnReplayUpdate() override {
        if (mWidget) mWidget->OnReplayUpdate();
    }
    void CreateWidget() override;
    void Update() override;

    ZirorOvorWidget* GetZirorOvorWidget() const { return mWidget.get(); }

private:
    std::unique_ptr<ZirorOvorWidget> mWidget;
};

// Writes the gem's id, its attack count, ruby total and board pattern index.
class ZirorOvorGameStatsFiller : public IRareGemGameStatsFiller {
public:
    explicit ZirorOvorGameStatsFiller(GemBoard* board) : mBoard(board) {}
    void Fill(RareGemGameStats& stats) override;

private:
    GemBoard* mBoard;
};

// The statistics filler of the board's round: the Ziror Ovor's for "zirorOvor" (with a board-side
// logic), the default one (the id alone) for every other gem.
std::unique_ptr<IRareGemGameStatsFiller> CreateRareGemGameStatsFiller(GemBoard* board);

}  // namespace Tavo
