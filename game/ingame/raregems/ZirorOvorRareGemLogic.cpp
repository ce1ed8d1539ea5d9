/*
 * Plays the kangaroo show of a rare gem over the board and keeps it in step with the game rules.
 * The rules call OnAttack, which picks a state; Update then counts mCountdown down, advances the
 * timelines and runs the state's work for that tick, while finished animations come back through
 * OnAnimationStopped and move the state on. A timeline reads either an animation bound from the
 * scene or, without one, a built-in label table, so the states run with and without art.
 * Initialize has to come before the first OnAttack. The board-side logic owns and updates the
 * widget, and a filler copies the round's figures into the statistics.
 */
#include "game/ingame/raregems/ZirorOvorRareGemLogic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/core/raregems/rules/DefaultRareGemGameStatsFiller.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/zirorovor/AttackPattern.h"
#include "game/core/raregems/zirorovor/ZirorOvorGemExplodeEvent.h"
#include "game/core/raregems/zirorovor/ZirorOvorRGLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/base/GemBoard.h"
#include "game/ingame/effects/EffectsManager.h"
#include "game/ingame/effects/ResourceEffects.h"
#include "game/ingame/hud/CSGameView.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#endif

namespace Tavo {

namespace {

// Table labels are stored and looked up through this, so "kangaEnter2" and "KANGAENTER2" name the
// same entry. The cast to unsigned char is needed because std::toupper is undefined for negative
// char values.
std::string UpperLabel(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Null when there is no board, no rare-gem logic in the engine or no active rules, so callers need
// a single null test. A result that is not null also proves that the board is not null, which the
// statistics code below relies on.
KruspCore::RGLogic* ActiveRules(GemBoard* board)
{
    KruspCore::RareDuduLogic* rare = board != nullptr ? board->GetEngine().GetRareDuduLogic() : nullptr;
    return rare != nullptr ? rare->GetActive() : nullptr;
}

// The attack set-up by attack name and pattern index: kangaroo label, element and impact-sound lead.
struct AttackSetUp {
    const char* label;
    const char* element;
    // Frames from the impact to its sound, negative because the sound starts first: with -19 and
    // the impact at frame 124 the sound is due at frame 105.
    int soundLead;
};

// Has no failure result: a small attack with an index other than 0, 1 or 2 gets the first
// right-hand attack, and a name other than "small_attack" is taken as the big attack, where an
// index other than 0 gives the second one. Index 2 maps to the right-hand attack numbered 2 and
// index 3 to the one numbered 1, so the pairs must not be sorted by label.
AttackSetUp AttackFor(const std::string& name, int index) {
    if (name == "small_attack") {
        if (index == 0) return {"kangaLeftLightAttack1", "leftLightAttack1", -19};
        if (index == 1) return {"kangaLeftLightAttack2", "leftLightAttack2", -12};
        if (index == 2) return {"kangaRightLightAttack2", "rightLightAttack2", -14};
        return {"kangaRightLightAttack1", "rightLightAttack1", -19};
    }
    if (index == 0) return {"kangaMedAttack1", "medAttack1", -24};
    return {"kangaMedAttack2", "medAttack2", -13};
}

// These ids tell OnAnimationStopped which timeline ended. They arrive by two ways that must agree:
// as mAnimId of a bound animation through the listener, and as the argument of the stop callbacks
// set in Initialize.
constexpr int kWhichKanga = 0;
constexpr int kWhichBelt = 1;
constexpr int kWhichTip = 2;

}  // namespace

// ---- ZirorOvorTimeline -------------------------------------------------------------------------

void ZirorOvorTimeline::AddLabel(const std::string& name, int start, int end) { mLabels[UpperLabel(name)] = {start, end}; }

// In the built-in table an unknown label gives -1. SetUpAttack counts on that: it adds 1 to the
// entrance and exit frames, so a missing marker becomes 0, which Update treats as nothing to play.
int ZirorOvorTimeline::GetLabelFrame(const std::string& name) const {
    if (mAnim != nullptr) return mAnim->GetLabelFrame(name);
    const auto it = mLabels.find(UpperLabel(name));
    return it != mLabels.end() ? it->second.start : -1;
}

// The built-in table gives its names in upper case, while a bound animation gives them as its main
// sprite spells them. An animation without a definition or main sprite gives an empty map.
std::map<std::string, int> ZirorOvorTimeline::LabelStarts() const {
    std::map<std::string, int> out;
    if (mAnim != nullptr) {
        if (mAnim->mDef != nullptr && mAnim->mDef->mainSprite != nullptr) {
            for (const auto& [name, frame] : mAnim->mDef->mainSprite->labels) out[name] = frame;
        }
        return out;
    }
    for (const auto& [name, label] : mLabels) out[name] = label.start;
    return out;
}

void ZirorOvorTimeline::Restart() {
    if (mAnim != nullptr) {
        mAnim->ResetAnim();
        mAnim->Play(0, true);
    }
}

// In table mode an unknown label returns false and leaves the current playback as it was. A known
// one jumps to its first frame and plays up to and including its last.
bool ZirorOvorTimeline::PlayLabel(const std::string& name) {
    if (mAnim != nullptr) return mAnim->PlayLabel(name, true);
    const auto it = mLabels.find(UpperLabel(name));
    if (it == mLabels.end()) return false;
    mFrame = it->second.start;
    mEnd = it->second.end;
    mPlaying = true;
    return true;
}

// Without an animation the run ends at the highest end frame among the labels, whatever their
// order: the tip's table has the one label 0 to 179, so it plays 180 frames.
void ZirorOvorTimeline::PlayFromStart() {
    if (mAnim != nullptr) {
        mAnim->Play(0, true);
        return;
    }
    int end = 0;
    for (const auto& [name, label] : mLabels) end = std::max(end, label.end);
    mFrame = 0;
    mEnd = end;
    mPlaying = true;
}

bool ZirorOvorTimeline::IsActive() const { return mAnim != nullptr ? mAnim->IsActive() : mPlaying; }

float ZirorOvorTimeline::GetCurrentFrame() const {
    if (mAnim != nullptr) return mAnim->mMainInst != nullptr ? mAnim->mMainInst->frameTime : 0.0f;
    return static_cast<float>(mFrame);
}

// In table mode the last frame is held for one call before the stop. For a label from 0 to 39, 39
// calls bring the frame to 39 and the 40th call reports the end.
void ZirorOvorTimeline::Advance() {
    if (mAnim != nullptr) {
        // Its stop reaches the widget through the element's listener.
        mAnim->Update();
        return;
    }
    if (!mPlaying) return;
    if (mFrame < mEnd) {
        ++mFrame;
        return;
    }
    // Cleared before the callback, because the callback may start the next label on this same
    // timeline and set mPlaying again. In the reverse order that new playback would be switched
    // off at once.
    mPlaying = false;
    if (mOnStop) mOnStop();
}

ZirorOvorTimeline ZirorOvorTimeline::DefaultKangaroo() {
    ZirorOvorTimeline t;
    t.AddLabel("kangaEnter2", 0, 39);
    t.AddLabel("kangaIdle", 40, 69);
    t.AddLabel("kangaExit", 70, 89);
    // Six attacks of 40 frames: entrance at 2, impact at 24, exit at 32.
    const char* attacks[] = {"kangaLeftLightAttack1", "kangaLeftLightAttack2", "kangaRightLightAttack1",
                             "kangaRightLightAttack2", "kangaMedAttack1",      "kangaMedAttack2"};
    // The attacks take frames 100 to 339 in blocks of 40, in the order of the array. The third,
    // kangaRightLightAttack1, starts at 180, with ENTER at 181, HIT at 204 and EXIT at 211.
    // SetUpAttack builds the marker names from the same prefixes, so the spelling must match.
    int start = 100;
    for (const char* label : attacks) {
        t.AddLabel(label, start, start + 39);
        t.AddLabel(std::string("ENTER_") + label, start + 1, start + 1);
        t.AddLabel(std::string("HIT_") + label, start + 24, start + 24);
        t.AddLabel(std::string("EXIT_") + label, start + 31, start + 31);
        start += 40;
    }
    // The prestige: ten punches, 12 frames apart.
    t.AddLabel("kangaPrestige", 400, 559);
    // The punch markers lie at frames 420, 432 and so on up to 528, inside the label that runs
    // from 400 to 559. SetState finds them by their name prefix, and their number has to match the
    // ten cell sets of PrestigeFrameCells.
    for (int i = 0; i < 10; ++i) {
        const int frame = 420 + 12 * i;
        t.AddLabel("HIT_KANGAPRESTIGE" + std::to_string(10 + i), frame, frame);
    }
    return t;
}

ZirorOvorTimeline ZirorOvorTimeline::DefaultBelt() {
    ZirorOvorTimeline t;
    // The intro outlasts the 60 ticks after which the coin award sounds.
    t.AddLabel("INTRO", 0, 89);
    t.AddLabel("NUMBERS INCREASE", 90, 149);
    t.AddLabel("OUTRO", 150, 219);
    // A marker of a single frame, 20 frames into the outro. It is not played as a label: Update
    // compares the belt's current frame with it to begin fading the totals.
    t.AddLabel("total_fade", 170, 170);
    return t;
}

ZirorOvorTimeline ZirorOvorTimeline::DefaultTip() {
    ZirorOvorTimeline t;
    t.AddLabel("TIP", 0, 179);
    return t;
}

// ---- ZirorOvorWidget ---------------------------------------------------------------------------

ZirorOvorWidget::ZirorOvorWidget(GemBoard* board) : RareGemWidget(board)
{
    mKanga = ZirorOvorTimeline::DefaultKangaroo();
    mBeltTimeline = ZirorOvorTimeline::DefaultBelt();
    mTipTimeline = ZirorOvorTimeline::DefaultTip();
    // The widget stays hidden until SetState(kIntro) shows it.
    SetVisible(false);
    BuildSceneElements();
}

// Hides the scene's parts after the build, since Draw paints the wanted ones itself according to
// the state. A path the scene does not have is skipped.
void ZirorOvorWidget::BuildSceneElements() {
    mSceneBuilt = BuildScene(kScene);
    for (const char* path : {".kangatainer.intro", ".kangatainer.Idle", ".Tip", ".ZirorovorBelt", ".kangatainer", ".Rounds"}) {
        if (UIBase* element = FindElement(path)) element->SetVisible(false);
    }
}

void ZirorOvorWidget::OnArtChanged() {
    // Once a build has succeeded, further calls do nothing; after a failed build the next call
    // tries again.
    if (mSceneBuilt) return;
    BuildSceneElements();
    // The intro the board-side logic started with the widget takes its element now.
    if (mSceneBuilt && mState != kInactive && !mKangaElement.empty())
        TakeKangaroo(std::string(kKangaroo) + "." + mKangaElement);
}

void ZirorOvorEffectListener::VexAnimStopped(int id) {
    if (mWidget != nullptr) mWidget->OnAnimationStopped(id);
}

ZirorOvorWidget::~ZirorOvorWidget() {
    // The scene's elements go with the widget, before the listener they may point at.
    RemoveAllWidgets(true, true);
    if (mMeter != nullptr) mMeter->release();
    // The rules hold a pointer to this widget as their handler, and a selection test that captured
    // the board. Both are withdrawn here, or the rules would go on calling into a destroyed
    // object.
    if (mRules != nullptr) {
        mRules->RemoveHandler(this);
        mRules->SetSelectionTest(nullptr);
    }
    mRules = nullptr;
}

// Brings the widget back to its idle start. The old elements lose their listener first, because
// assigning mEffectListener destroys the object they point at. The burst is missing from that loop
// because it is taken without a listener.
void ZirorOvorWidget::Initialize() {
    for (UIImage* element : {mKangaEl, mBeltEl, mTipEl}) {
        if (element != nullptr) element->mAnimComponent.SetListener(nullptr);
    }
    mKangaEl = mBeltEl = mBurstEl = mTipEl = nullptr;
    mEffectListener = std::make_unique<ZirorOvorEffectListener>(this);
    mElementX = mElementY = 0.0f;
    if (mMeter != nullptr) mMeter->release();
    mMeter = new CharacterMeterController();
    // The three callbacks capture this, so the widget must stay at its address while the timelines
    // exist.
    mKanga.SetStopCallback([this] { OnAnimationStopped(kWhichKanga); });
    mBeltTimeline.SetStopCallback([this] { OnAnimationStopped(kWhichBelt); });
    mTipTimeline.SetStopCallback([this] { OnAnimationStopped(kWhichTip); });
    mState = kInactive;
    mPlaying = false;
    mIdle = false;
}

void ZirorOvorWidget::OnGameStarted() {
    // Unregistering first keeps a repeated call from adding this widget to the same rules twice.
    // If the active rules are of another kind, the cast leaves mRules null, and the methods below
    // that use it test for that.
    if (mRules != nullptr) mRules->RemoveHandler(this);
    mRules = dynamic_cast<KruspCore::ZirorOvorRGLogic*>(ActiveRules(mBoard));
    if (mRules != nullptr) {
        mRules->AddHandler(this);
        // The gem the player holds steers a small attack away from its quarter of the board.
        GemBoard* board = mBoard;
        mRules->SetSelectionTest([board](const KruspCore::Gem* gem) {
            return gem != nullptr && board != nullptr && board->GetSelectedGem() == gem;
        });
    }
    SendPrestigeFrames();
}

// One set of cells for each prestige punch, in the order of the punches: Update hands the same
// running index to SpawnHitEffects and to ApplyPrestigeFrame. The sets differ in size: the first
// has eight cells, the third just one, and the last covers rows 5 and 6 with four cells each.
std::vector<std::vector<std::pair<int, int>>> ZirorOvorWidget::PrestigeFrameCells() {
    std::vector<std::vector<std::pair<int, int>>> frames(10);
    for (int row = 0; row < 8; ++row) frames[0].push_back({row, 2});
    for (int row = 0; row < 4; ++row) frames[1].push_back({row, 1});
    frames[2] = {{4, 5}};
    frames[3] = {{3, 4}};
    frames[4] = {{4, 4}};
    frames[5] = {{3, 3}};
    frames[6] = {{4, 3}};
    for (int row = 1; row <= 3; ++row) frames[7].push_back({row, 3});
    for (int row = 1; row <= 3; ++row) frames[8].push_back({row, 4});
    for (int row : {5, 6})
        for (int bit = 4; bit <= 7; ++bit) frames[9].push_back({row, bit});
    return frames;
}

void ZirorOvorWidget::SendPrestigeFrames() {
    if (mRules == nullptr) return;
    std::vector<KruspCore::AttackPattern> frames;
    for (const auto& cells : PrestigeFrameCells()) {
        KruspCore::AttackPattern pattern = KruspCore::AttackPattern::Blank();
        for (const auto& [row, bit] : cells) pattern.Set(row, bit);
        frames.push_back(pattern);
    }
    mRules->SetPrestigeFrames(frames);
}

// The name and index are stored before the state changes, because SetState(kAttack) reads both
// through SetUpAttack. A name not listed here is remembered but leaves the state alone.
void ZirorOvorWidget::OnAttack(const std::string& attackName, int patternIndex) {
    mAttackName = attackName;
    mPatternIndex = patternIndex;
    if (attackName == "intro_attack") SetState(kIntro);
    else if (attackName == "prestige_attack") SetState(kPrestige);
    else if (attackName == "small_attack" || attackName == "big_attack") SetState(kAttack);
}

void ZirorOvorWidget::EndRulesAttack() {
    if (mRules != nullptr) mRules->EndAttack();
}

// Stops the kangaroo and clears the state, but does not tell the rules that the attack is over and
// does not hide the widget. The prestige needs that difference: its kangaroo stops long before the
// rules' attack may end.
void ZirorOvorWidget::Deactivate() {
    mState = kInactive;
    mPlaying = false;
    mIdle = false;
    mElementX = mElementY = 0.0f;
    DebugTrace("ZirorOvor: Deactivate() called\n");
}

void ZirorOvorWidget::DeactivateAndEndAttack() {
    Deactivate();
    EndRulesAttack();
}

// Swaps one scene element for another and returns the new one, or null when the path is missing or
// is not an image. The old element is detached first, so a late stop from it cannot be taken for
// one of the new element. Without listen, the id in which is not used.
UIImage* ZirorOvorWidget::TakeElement(UIImage* old, const std::string& path, int which, bool listen) {
    if (old != nullptr) old->mAnimComponent.SetListener(nullptr);
    auto* element = dynamic_cast<UIImage*>(FindElement(path));
    if (element != nullptr && listen) {
        element->mAnimComponent.SetListener(mEffectListener.get());
        if (VexAnim* anim = element->mAnimComponent.mAnim.get()) anim->mAnimId = which;
    }
    return element;
}

// Without a scene this changes nothing and the kangaroo stays on its label table. With a scene
// that lacks the element, the timeline is bound to null and so falls back to the table as well.
// The offset is measured again because each element has its own place.
void ZirorOvorWidget::TakeKangaroo(const std::string& path) {
    if (!mSceneBuilt) return;
    mKangaEl = TakeElement(mKangaEl, path, kWhichKanga, true);
    mKanga.Bind(mKangaEl != nullptr ? mKangaEl->mAnimComponent.mAnim.get() : nullptr);
    if (mKangaEl != nullptr) GetOffsetInAncestor(this, mKangaEl, &mElementX, &mElementY, false);
}

void ZirorOvorWidget::SetIdle(bool idle) {
    mIdle = idle;
    if (idle) TakeKangaroo(".kangatainer.Idle");
}

// An empty label means play the current animation again; OnAnimationStopped uses it to loop the
// idle, and it does nothing once the kangaroo has been stopped. A bound timeline is restarted from
// its first frame, a table one from the label.
void ZirorOvorWidget::PlayKangaLabel(const std::string& label) {
    if (label.empty()) {
        if (!mPlaying) return;
        if (mKanga.IsBound()) mKanga.Restart();
        else mKanga.PlayLabel(mIdle ? "kangaIdle" : mKangaElement);
        return;
    }
    // The idle loop plays on the idle element's own animation.
    SetIdle(label == "kangaIdle");
    mPlaying = true;
    mKanga.PlayLabel(label);
}

// Works out the frames at which Update acts. In the built-in table, small attack 1 gives
// kangaLeftLightAttack2 from frame 140: entrance sound at 142, impact sound at 164 - 12 = 152,
// impact at 164 and exit sound at 172. The element has to be taken before the label frames are
// read, since they come from the animation bound at that moment.
void ZirorOvorWidget::SetUpAttack() {
    const AttackSetUp setUp = AttackFor(mAttackName, mPatternIndex);
    mKangaElement = setUp.element;
    TakeKangaroo(std::string(kKangaroo) + "." + setUp.element);
    PlayKangaLabel(setUp.label);
    mLabelStart = mKanga.GetLabelFrame(setUp.label);
    mHitFrame = mKanga.GetLabelFrame(std::string("HIT_") + setUp.label);
    mEnterFrame = mKanga.GetLabelFrame(std::string("ENTER_") + setUp.label) + 1;
    mExitFrame = mKanga.GetLabelFrame(std::string("EXIT_") + setUp.label) + 1;
    mHitSoundOffset = setUp.soundLead;
    // Keeps the impact sound from being due before the label starts. With a start of 100, an
    // impact at 110 and a lead of -19, the lead becomes -10 and the sound is due at frame 100.
    if (mHitFrame + mHitSoundOffset < mLabelStart) mHitSoundOffset = mLabelStart - mHitFrame;
    DebugTrace("ZirorOvor: Attack %s, enter: %d, hit: %d, hit sound: %d, exit: %d\n", setUp.label, mEnterFrame,
               mHitFrame, mHitSoundOffset, mExitFrame);
}

void ZirorOvorWidget::PlayHitSound() {
    if (mAttackName == "small_attack" || mAttackName == "prestige_attack") {
        PostSound(mPatternIndex == 1 ? "play_zirorovor_attack_uppercut" : "play_zirorovor_attack_punch");
    } else if (mAttackName == "big_attack") {
        PostSound(mPatternIndex == 0 ? "play_zirorovor_attack_tailkick" : "play_zirorovor_attack_tailswing");
    }
}

// Counts the rules' rubies plus the extra ones that the debug panel can set, so those extra rubies
// also earn coins and appear in the belt's totals.
int ZirorOvorWidget::RubyTotal() const { return (mRules != nullptr ? mRules->GetRubyCount() : 0) + mExtraRubies; }

int ZirorOvorWidget::GetTotalRubies() const { return mRules != nullptr ? RubyTotal() : 0; }

int ZirorOvorWidget::GetEndGameCoins() const { return mLevel.coinsPerRedGem * GetTotalRubies(); }

// Runs the entry work of a state; the work of each tick is in Update, and the moves caused by a
// finished animation are in OnAnimationStopped. A new state usually needs a case in more than one
// of the three. Nothing is undone for the state being left, so callers run Deactivate first where
// the kangaroo has to stop.
void ZirorOvorWidget::SetState(int state) {
    DebugTrace("ZirorOvor: Setting state to %d\n", state);
    mState = state;
    switch (state) {
        case kIntro:
            // Update takes one off before it looks at the state, so the first tick sees 159, and
            // that is where the entrance label starts.
            mCountdown = 160;
            mKangaElement = "intro";
            TakeKangaroo(".kangatainer.intro");
            SetVisible(true);
            PostSound("play_zirorovor_intro");
            break;
        case kAttack:
            mElementX = mElementY = 0.0f;
            mHitDone = false;
            SetUpAttack();
            break;
        case kExit:
            PlayKangaLabel("kangaExit");
            if (mKangaEl != nullptr) GetOffsetInAncestor(this, mKangaEl, &mElementX, &mElementY, false);
            break;
        case kPrestige:
            mKangaElement = "prestige";
            TakeKangaroo(".kangatainer.prestige");
            mLabelStart = mKanga.GetLabelFrame("kangaPrestige");
            mPunchFrames.clear();
            for (const auto& [name, frame] : mKanga.LabelStarts()) {
                // The prefix test is case-sensitive. The stored frame is one after the marker, so
                // the built-in marker at 420 becomes a punch at 421. Without the lower bound, a
                // marker lying before the prestige label would also count as a punch.
                if (name.rfind("HIT_KANGAPRESTIGE", 0) == 0 && frame >= mLabelStart) mPunchFrames.push_back(frame + 1);
            }
            mEnterFrame = mLabelStart + 8;
            PlayKangaLabel("kangaPrestige");
            mHitDone = false;
            // During the prestige this holds the index of the next punch, from 0 up, and not a
            // frame number as it does in an attack.
            mHitFrame = 0;
            PostSound("play_zirorovor_prestige_crowd");
            break;
        case kPrestigeSettle:
            mCountdown = 100;
            break;
        case kBeltIntro: {
            mCountdown = 60;
            mCoinSoundPlayed = false;
            mBeltHeld = true;
            if (mSceneBuilt) {
                mBeltEl = TakeElement(mBeltEl, kBelt, kWhichBelt, true);
                // The burst passes no listener, since its end changes no state; Update just steps
                // it while it is active.
                mBurstEl = TakeElement(mBurstEl, kBurst, -1, false);
                mBeltTimeline.Bind(mBeltEl != nullptr ? mBeltEl->mAnimComponent.mAnim.get() : nullptr);
                if (VexAnim* burst = mBurstEl != nullptr ? mBurstEl->mAnimComponent.mAnim.get() : nullptr)
                    burst->Play(0, true);
            }
            mPlaying = false;
            mIdle = false;
            mBeltTimeline.PlayLabel("INTRO");
            // The coin award: the rubies' coins join the round's coin tokens once.
            const int coins = mLevel.coinsPerRedGem * RubyTotal();
            DebugTrace("giving %d coins for destroying %d red dudu", coins, RubyTotal());
            if (mRules != nullptr && mBoard != nullptr && coins > 0) {
                mBoard->GetEngine().GetCoinTokenLogic()->AddOffBoardCoin(coins);
            }
            mAwardedCoins += coins;
            SetMeterVisible(false);
            break;
        }
        case kCountUp: {
            mBeltTimeline.PlayLabel("NUMBERS INCREASE");
            const int total = RubyTotal();
            // At least one ruby a step, and more when there are over 50: 120 rubies give steps of
            // 2.4, so the count still fits into its 50 ticks.
            mCountStep = std::max(static_cast<float>(total) / 50.0f, 1.0f);
            mShownRubies = 0.0f;
            mCountdown = 50;
            break;
        }
        case kOutro:
            mBeltTimeline.PlayLabel("OUTRO");
            break;
        case kTip:
            mTipShown = true;
            if (mSceneBuilt) {
                mTipEl = TakeElement(mTipEl, kTipElement, kWhichTip, true);
                mTipTimeline.Bind(mTipEl != nullptr ? mTipEl->mAnimComponent.mAnim.get() : nullptr);
                // The tip reuses the offset fields of the kangaroo. That works because Draw shows
                // the kangaroo up to kPrestigeSettle and the tip in kTip, so the two are not drawn
                // together.
                if (mTipEl != nullptr) GetOffsetInAncestor(this, mTipEl, &mElementX, &mElementY, false);
            }
            mTipTimeline.PlayFromStart();
            if (mBoard != nullptr) {
                mBoard->SetDarkness(0.66f);
                mBoard->SetDarknessAlpha(kTipOverlayAlpha);
            }
            if (mBeltEl != nullptr) mBeltEl->mAnimComponent.SetListener(nullptr);
            SetMeterVisible(true);
            break;
        case kFadeOut:
            mCountdown = 100;
            break;
        default:
            break;
    }
}

// Chooses the next state when an animation has run out. The check of which matters because the
// kangaroo, belt and tip report here alike, and a stop from another timeline must not push the
// state on.
void ZirorOvorWidget::OnAnimationStopped(int which) {
    // Tested before the states, so the idle loop starts over wherever it runs. Deactivate clears
    // mIdle, which is what ends the loop.
    if (which == kWhichKanga && mIdle) {
        PlayKangaLabel("");
        return;
    }
    switch (mState) {
        case kIntro:
            if (which == kWhichKanga) PlayKangaLabel("kangaIdle");
            break;
        case kAttack:
        case kExit:
            if (which == kWhichKanga) Deactivate();
            break;
        case kPrestige:
            if (which == kWhichKanga) {
                // Deactivate sets the state to kInactive, so it must come before SetState; the
                // other way round, the wait for the board to settle would be lost. The rules are
                // not told of an end here, as the belt and the coins are still to come.
                Deactivate();
                SetState(kPrestigeSettle);
            }
            break;
        case kBeltIntro:
            if (which == kWhichBelt) SetState(kCountUp);
            break;
        case kOutro:
            if (which != kWhichBelt) break;
            // The tip follows the outro while its stored count is 0, 1 or 2, so it is shown three
            // times and then left out. Without a board there is no count and the tip is shown.
            // When it is left out, the rules' attack ends right here.
            if (mBoard != nullptr && mBoard->GetTipCount(kTipCountKey) > 2) {
                DeactivateAndEndAttack();
            } else {
                if (mBoard != nullptr) mBoard->SetTipCount(kTipCountKey, mBoard->GetTipCount(kTipCountKey) + 1);
                SetState(kTip);
            }
            break;
        case kTip:
            if (which == kWhichTip) SetState(kFadeOut);
            break;
        default:
            break;
    }
}

// Called once a tick in the dark states: from 0 the board reaches full darkness in about 20 ticks.
// LowerOverlay takes about 50 ticks back from 1 to 0, which fits into the 100 ticks of kFadeOut.
void ZirorOvorWidget::RaiseOverlay() {
    if (mBoard != nullptr) mBoard->SetDarkness(std::min(1.0f, mBoard->GetDarkness() + 0.05f));
}

void ZirorOvorWidget::LowerOverlay() {
    if (mBoard != nullptr) mBoard->SetDarkness(std::max(0.0f, mBoard->GetDarkness() - 0.02f));
}

// Spreads small totals over the 50 ticks: 20 rubies give an interval of 50 / 20 = 2 and a step of
// 1, so the number rises on even counts. From 26 rubies up the interval is 1. The test for total >
// 0 prevents a division by zero, and the cap keeps the last step from passing the total.
void ZirorOvorWidget::CountUpStep() {
    const int total = RubyTotal();
    const int interval = std::max(total > 0 ? 50 / total : 0, 1);
    if (mCountdown % interval == 0) mShownRubies = std::min(mShownRubies + mCountStep, static_cast<float>(total));
    if (mCountdown == 0) SetState(kOutro);
}

void ZirorOvorWidget::Update() {
    // Comes first, and the timelines follow before the switch. A stop callback can therefore
    // change the state during this tick, and the new state's work runs at once with its fresh
    // countdown: kCountUp makes its first step while mCountdown is still 50.
    --mCountdown;
    if (mPlaying) mKanga.Advance();
    if (mBeltTimeline.IsActive()) mBeltTimeline.Advance();
    if (mTipTimeline.IsActive()) mTipTimeline.Advance();
    if (VexAnim* burst = mBurstEl != nullptr ? mBurstEl->mAnimComponent.mAnim.get() : nullptr) {
        if (burst->IsActive()) burst->Update();
    }
    switch (mState) {
        case kIntro:
            if (mCountdown == 159) PlayKangaLabel("kangaEnter2");
            if (mCountdown == 0) {
                // Closes the intro as far as the rules are concerned, although the kangaroo still
                // plays its exit. SetState comes last because Deactivate would put the state back
                // to kInactive.
                EndRulesAttack();
                Deactivate();
                SetState(kExit);
            }
            break;
        case kAttack: {
            EndRulesAttack();
            const float f = mKanga.GetCurrentFrame();
            // One branch runs per tick, with the impact first. Each branch clears its own marker
            // (mHitDone, a lead of 0, a frame of 0), so it fires once and later ticks reach the
            // next one. The comparisons use >= because an animation may step over the exact frame.
            if (f >= static_cast<float>(mHitFrame) && !mHitDone) {
                if (mRules != nullptr) mRules->ApplyAttack();
                SpawnHitEffects(-1);
                if (mBoard != nullptr) mBoard->StartBoardFlash();
                mHitDone = true;
            } else if (mHitSoundOffset < 0 && f >= static_cast<float>(mHitFrame + mHitSoundOffset)) {
                PlayHitSound();
                mHitSoundOffset = 0;
            } else if (mEnterFrame >= 1 && f >= static_cast<float>(mEnterFrame)) {
                PostSound("play_zirorovor_attack_entrance");
                mEnterFrame = 0;
            } else if (mExitFrame >= 1 && f >= static_cast<float>(mExitFrame)) {
                PostSound("play_zirorovor_attack_exit");
                mExitFrame = 0;
            }
            if (mAttackName != "prestige_attack") EndRulesAttack();
            break;
        }
        case kPrestige: {
            const int f = static_cast<int>(mKanga.GetCurrentFrame());
            if (mEnterFrame >= 1 && mEnterFrame <= f) {
                PostSound("play_zirorovor_prestige");
                mEnterFrame = 0;
            }
            // The frame is cut to a whole number, so the same punch frame can be seen on several
            // ticks. mHitDone lets the first of them strike, and it is cleared once the animation
            // is off the punch frames, ready for the next punch.
            if (std::find(mPunchFrames.begin(), mPunchFrames.end(), f) != mPunchFrames.end()) {
                if (!mHitDone) {
                    DebugTrace("ZirorOvor Prestige: punching index %d, frame %d. \n", mHitFrame, f);
                    SpawnHitEffects(mHitFrame);
                    if (mRules != nullptr) mRules->ApplyPrestigeFrame(mHitFrame);
                    ++mHitFrame;
                    if (mBoard != nullptr) mBoard->StartBoardFlash();
                    mHitDone = true;
                }
            } else {
                mHitDone = false;
            }
            break;
        }
        case kPrestigeSettle: {
            const KruspCore::Board* grid = mBoard != nullptr ? mBoard->GetEngine().GetBoard() : nullptr;
            // Waits at least the 100 ticks and then for the gems to come to rest. In a daily
            // challenge round the show stops here, so the belt, the coin award and the tip are
            // skipped.
            if (mCountdown <= 0 && (grid == nullptr || grid->AreAllDuduSettled())) {
                if (mBoard != nullptr && mBoard->IsDailyChallengeRound()) DeactivateAndEndAttack();
                else SetState(kBeltIntro);
            }
            break;
        }
        case kBeltIntro:
            RaiseOverlay();
            if (mCountdown <= 0 && !mCoinSoundPlayed) {
                PostSound("play_zirorovor_coinaward");
                mCoinSoundPlayed = true;
            }
            break;
        case kCountUp:
            RaiseOverlay();
            CountUpStep();
            break;
        case kOutro:
            if (!mOutroFaded) {
                // Until the marker frame the totals keep their strength. After it the fade drops
                // by 0.1 every fifth tick until it is below zero, and that negative value is also
                // the sign for the drawing code to leave the totals out.
                if (mBeltTimeline.GetCurrentFrame() >= static_cast<float>(mBeltTimeline.GetLabelFrame("total_fade"))) {
                    mOutroFaded = true;
                    mCountdown = 5;
                } else {
                    RaiseOverlay();
                }
            } else {
                if (mCountdown == 0 && mTotalsFade >= 0.0f) {
                    mCountdown = 5;
                    mTotalsFade -= 0.1f;
                }
                // Must agree with the count test in OnAnimationStopped: if the tip follows, the
                // board stays dark for it; if not, the light starts to return while the belt
                // leaves.
                const bool tipComing = mBoard == nullptr || mBoard->GetTipCount(kTipCountKey) < 3;
                if (tipComing) RaiseOverlay();
                else LowerOverlay();
            }
            break;
        case kTip:
            // Runs on the first tick of the tip. Draw needs both pointers for the belt, so
            // clearing them takes it off the screen; mBeltHeld does the same for the plain
            // pictures.
            if (mBeltHeld) {
                // The belt is done with: it is neither listened to nor drawn any more.
                if (mBeltEl != nullptr) mBeltEl->mAnimComponent.SetListener(nullptr);
                mBeltEl = mBurstEl = nullptr;
                mBeltHeld = false;
            }
            RaiseOverlay();
            break;
        case kFadeOut:
            LowerOverlay();
            if (mCountdown <= 0) {
                // Clears the state first, so this block runs once. The rules learn here that the
                // attack is over, after the tip and the fade, and the overlay strength that the
                // tip changed is put back.
                Deactivate();
                EndRulesAttack();
                if (mBoard != nullptr) mBoard->SetDarknessAlpha(kOverlayAlpha);
                SetVisible(false);
            }
            break;
        default:
            break;
    }
    UpdateMeter();
}

void ZirorOvorWidget::SetMeterVisible(bool visible) {
    if (mMeter != nullptr) mMeter->SetVisible(visible);
}

// The meter's states: 0 filling (ready at once), 1 settled, 2 filled, 3 spent by an attack.
void ZirorOvorWidget::UpdateMeter() {
    if (mMeter == nullptr) return;
    if (mBoard != nullptr) {
        KruspCore::KruspLogic& logic = mBoard->GetEngine();
        const KruspCore::TimerLogic* timer = logic.GetTimerLogic();
        // The meter also disappears when the clock stands at 0 before the game counts as over.
        // Without a timer, the end of the game alone decides.
        if (logic.IsGameOver() || (timer != nullptr && timer->GetRemaining() == 0)) mMeter->SetVisible(false);
    }
    switch (mMeter->GetState()) {
        case -1:
            mMeter->SetState(0);
            break;
        case 0:
            mMeter->SetValue(mRules != nullptr ? mRules->GetMeterProgress() * 100.0f : 0.0f, false);
            // An attack wins over a full meter in the same tick, so the meter goes to spent
            // without showing the filled state.
            if (mState == kAttack) {
                mMeter->SetState(3);
            } else if (mMeter->IsComplete()) {
                mMeter->SetState(2);
            }
            break;
        case 1:
            if (mState == kAttack) mMeter->SetState(3);
            break;
        case 2:
        case 3:
            if (mMeter->IsComplete()) mMeter->SetState(1);
            break;
        default:
            break;
    }
}

// False outside the count-up and the visible part of the outro, so callers draw nothing then. The
// coins are worked out from the ruby number on show and rise with it: at 2.4 rubies the belt reads
// 2 and the coins of 2. A fade of 0.5 gives an alpha of 127, and the clamp covers values outside 0
// to 255.
bool ZirorOvorWidget::GetBeltTotals(BeltTotals& out) const {
    if (mState != kCountUp && !(mState == kOutro && mTotalsFade >= 0.0f)) return false;
    const int shown = static_cast<int>(mShownRubies);
    out.rubyElement = shown >= 100 ? kRubyTotal100 : kRubyTotal;
    out.rubies = std::to_string(shown);
    const std::wstring coins = FormatGroupedInt(mLevel.coinsPerRedGem * shown);
    out.coins.assign(coins.begin(), coins.end());  // digits and separators: bytes as they stand
    out.alpha = std::clamp(static_cast<int>(mTotalsFade * 255.0f), 0, 255);
    return true;
}

void ZirorOvorWidget::DrawBeltTotals(Graphics* graphics, int beltX, int beltY, int beltWidth, int beltHeight) const {
    BeltTotals totals;
    if (!GetBeltTotals(totals)) return;
    Font* standIn = GetUIFont(kTotalsFont);
    const auto draw = [&](const char* element, const std::string& text, int line) {
        BoardText place;
        const std::wstring wide(text.begin(), text.end());
        if (!GetUIText(element, place)) {
            // Without the scene's text: the stand-in font, the two lines centred on the belt.
            if (standIn == nullptr) return;
            place.font = standIn;
            place.x = (beltWidth - standIn->StringWidth(wide)) / 2;
            place.y = beltHeight / 2 + (line - 1) * standIn->GetHeight();
        }
        Color color = place.color;
        color.mAlpha = totals.alpha;
        graphics->PushState();
        graphics->SetFont(place.font);
        graphics->SetColor(color);
        graphics->DrawString(wide, beltX + place.x, beltY + place.y + place.font->GetAscent());
        graphics->PopState();
    };
    draw(totals.rubyElement, totals.rubies, 0);
    draw(kCoinTotal, totals.coins, 1);
}

// A negative index takes the pattern of the current attack, any other index that one prestige
// frame; an index past the last frame shows nothing. Set cells that are empty or hold a gem of
// another kind than normal or multiplier get no effect.
void ZirorOvorWidget::SpawnHitEffects(int frameIndex) {
    if (mRules == nullptr || mBoard == nullptr) return;
    const KruspCore::ZirorOvorGemExplodeEvent* event = mRules->GetCurrentEvent();
    if (event == nullptr) return;
    KruspCore::AttackPattern pattern;
    if (frameIndex < 0) {
        pattern = event->GetPattern();
    } else {
        const std::vector<KruspCore::AttackPattern> frames = event->GetPrestigeFrames();
        if (static_cast<size_t>(frameIndex) >= frames.size()) return;
        pattern = frames[static_cast<size_t>(frameIndex)];
    }
    const KruspCore::Board* grid = mBoard->GetEngine().GetBoard();
    for (int column = 0; column < KruspCore::Board::kColumns; ++column) {
        for (int row = 0; row < KruspCore::Board::kRows; ++row) {
            if (!pattern.IsSet(row, column)) continue;
            const KruspCore::Gem* gem = grid->GetGem(row, column);
            if (gem != nullptr && (gem->GetKind() == KruspCore::kGemNormal || gem->GetKind() == KruspCore::kGemMultiplier))
                SpawnImpactEffect(gem);
        }
    }
}

void ZirorOvorWidget::SpawnImpactEffect(const KruspCore::Gem* gem) {
    // The scale given here stays only if the animation reports no width. Otherwise it is replaced
    // below: a cell 80 wide and an animation 200 wide give 80 * 0.5 / 200 = 0.2, so the impact is
    // 40 wide.
    VexAnimEffect* impact = VexAnimEffect::Create(kImpactAnim, nullptr, mBoard->GetCellWidth() / 80.0f);
    if (impact == nullptr) return;  // the effect pool is exhausted: this gem shows no impact
    impact->x = mBoard->GetGemCenterX(gem);
    impact->y = mBoard->GetGemCenterY(gem);
    // Half a cell wide whatever the animation's own size.
    if (VexAnim* source = impact->GetAnim(); source != nullptr && source->mAnimRect.mWidth > 0)
        impact->scaleX = impact->scaleY = mBoard->GetCellWidth() * 0.5f / static_cast<float>(source->mAnimRect.mWidth);
    impact->Play();
    mBoard->GetEffects().AddEffect(impact);
}

// The graphics are already moved to the belt when this is called, so the belt's offset is taken
// off again: a text at 300 with the belt at 250 is moved by 50 more. The text and alpha are
// written into the scene's own elements at each draw.
void ZirorOvorWidget::DrawSceneTotals(Graphics* graphics, float beltX, float beltY) {
    BeltTotals totals;
    if (!GetBeltTotals(totals)) return;
    const auto draw = [&](const char* path, const std::string& text) {
        auto* element = dynamic_cast<UIText*>(FindElement(path));
        if (element == nullptr) return;
        element->label.tint.mAlpha = totals.alpha;
        element->label.text = text;
        float x = 0.0f;
        float y = 0.0f;
        GetOffsetInAncestor(this, element, &x, &y, false);
        graphics->PushState();
        graphics->Translate(static_cast<int>(x - beltX), static_cast<int>(y - beltY));
        element->Draw(graphics);
        graphics->PopState();
    };
    draw(totals.rubyElement, totals.rubies);
    draw(kCoinTotal, totals.coins);
}

// Paints by state rather than by the visibility of the elements. The kangaroo test compares states
// by order, so a new state placed between kInactive and kPrestigeSettle would show the kangaroo
// too. mPlaying hides it after Deactivate.
void ZirorOvorWidget::Draw(Graphics* graphics) {
    if (graphics == nullptr) return;
    if (!mSceneBuilt) {
        DrawPictures(graphics);
        return;
    }
    // (1) The kangaroo's element at its place in the scene.
    if (mPlaying && mKangaEl != nullptr && mState >= kInactive && mState <= kPrestigeSettle) {
        graphics->PushState();
        graphics->Translate(static_cast<int>(mElementX), static_cast<int>(mElementY));
        mKangaEl->Draw(graphics);
        graphics->PopState();
    }
    // (3) The belt, the burst behind it once its intro is well in, and the totals.
    if (mBurstEl != nullptr && mBeltEl != nullptr) {
        float beltX = 0.0f;
        float beltY = 0.0f;
        GetOffsetInAncestor(this, mBeltEl, &beltX, &beltY, false);
        graphics->PushState();
        graphics->Translate(static_cast<int>(beltX), static_cast<int>(beltY));
        const bool totalsShown = mState == kCountUp || (mState == kOutro && mTotalsFade >= 0.0f);
        // The totals imply the burst. During the belt's intro it appears from the 16th frame after
        // the label's start.
        const bool burst =
            totalsShown || (mState == kBeltIntro && static_cast<int>(mBeltTimeline.GetCurrentFrame()) >
                                                        mBeltTimeline.GetLabelFrame("INTRO") + 15);
        if (burst) mBurstEl->Draw(graphics);
        mBeltEl->Draw(graphics);
        if (totalsShown) DrawSceneTotals(graphics, beltX, beltY);
        graphics->PopState();
    }
    // (4) The tip, clipped to the part of its animation's height the widget shows.
    if (mState == kTip && mTipEl != nullptr) {
        const VexAnim* anim = mTipEl->mAnimComponent.mAnim.get();
        const int animHeight = anim != nullptr ? anim->mAnimRect.mHeight : 0;
        // Scales the limit to the element's size: an element 400 high with an animation 800 high
        // is cut at 400 * 560 / 800 = 280. An animation without a height would mean a division by
        // zero, so the full element height is used then.
        const int clipHeight = animHeight > 0 ? mTipEl->mHeight * 560 / animHeight : mTipEl->mHeight;
        graphics->PushState();
        graphics->ClipRect(0, 0, mTipEl->mWidth, clipHeight);
        graphics->Translate(static_cast<int>(mElementX), static_cast<int>(mElementY));
        mTipEl->Draw(graphics);
        graphics->PopState();
    }
}

// Stands in for the scene with single pictures: the kangaroo centred on the bottom edge, the belt
// and the tip in the middle. A picture that is missing is left out while the states run on.
void ZirorOvorWidget::DrawPictures(Graphics* graphics) {
    // The kangaroo's element picture, at the kangaroo's place over the board.
    if (mPlaying && mState >= kInactive && mState <= kPrestigeSettle) {
        if (Image* kanga = GetUIElement(std::string(kKangaroo) + "." + (mIdle ? "Idle" : mKangaElement))) {
            graphics->DrawImage(kanga, (mWidth - kanga->GetWidth()) / 2, mHeight - kanga->GetHeight());
        }
    }
    if (mBeltHeld && (mState == kBeltIntro || mState == kCountUp || mState == kOutro)) {
        if (Image* belt = GetUIElement(kBelt)) {
            const int x = (mWidth - belt->GetWidth()) / 2;
            const int y = (mHeight - belt->GetHeight()) / 2;
            graphics->DrawImage(belt, x, y);
            DrawBeltTotals(graphics, x, y, belt->GetWidth(), belt->GetHeight());
        }
    }
    if (mState == kTip) {
        if (Image* tip = GetUIElement(kTipElement)) {
            graphics->DrawImage(tip, (mWidth - tip->GetWidth()) / 2, (mHeight - tip->GetHeight()) / 2);
        }
    }
}

// ---- ZirorOvorRareGemLogic ---------------------------------------------------------------------

ZirorOvorRareGemLogic::ZirorOvorRareGemLogic(IRareGemLogicHost* host, GemBoard* board) : BoardRareGemLogic(host, board)
{
}

ZirorOvorRareGemLogic::~ZirorOvorRareGemLogic() = default;

void ZirorOvorRareGemLogic::CreateWidget() {
    mWidget = std::make_unique<ZirorOvorWidget>(mBoard);
    // Coins per red gem and the round's shards as the rare-gem catalogue's active group has them.
    if (mBoard != nullptr) {
        const ZirorOvorLevel level = mBoard->GetZirorOvorLevel();
        mWidget->SetLevel({level.mName, level.mCoinsPerRedGem, level.mFixedShardsValue});
    }
    // The order matters. The intro hands the listener made by Initialize to its element, and a
    // later Initialize would put the state back to kInactive. The level is set before both, so the
    // coin value is there before any state needs it.
    mWidget->Initialize();
    mWidget->OnAttack("intro_attack", 0);
}

void ZirorOvorRareGemLogic::AddCheatEntries(CheatManager* panel) {
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    if (panel != nullptr) panel->AddIntCheat(kAddRubiesCheat, mWidget ? mWidget->GetExtraRubies() : 0);
#else
    (void)panel;
#endif
}

// The counterpart of AddCheatEntries, which shows the present number of extra rubies in the panel;
// this one writes the edited number back to the widget. Without the debug tools both do nothing.
void ZirorOvorRareGemLogic::ApplyCheatEntries(CheatManager* panel) {
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    int32_t rubies = 0;
    if (panel != nullptr && mWidget && panel->GetIntValue(kAddRubiesCheat, rubies)) mWidget->SetExtraRubies(rubies);
#else
    (void)panel;
#endif
}

bool ZirorOvorRareGemLogic::IsLastHurrahComplete() {
    KruspCore::RGLogic* rules = ActiveRules(mBoard);
    // Without active rules the answer is true, so a board that has none does not hold up the end
    // of the round.
    return rules == nullptr || rules->CanFinishLastHurrah();
}

void ZirorOvorRareGemLogic::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) {
    if (mWidget == nullptr) return;
    NullRareGemLogic::OnFlameGemExploded(event);
}

void ZirorOvorRareGemLogic::Update() {
    if (mWidget) mWidget->Update();
}

// ---- Statistics --------------------------------------------------------------------------------

void ZirorOvorGameStatsFiller::Fill(RareGemGameStats& stats) {
    KruspCore::RGLogic* rules = ActiveRules(mBoard);
    // Leaves the statistics as they were when there are no rules. It also covers a missing board,
    // because ActiveRules gives null for one, so mBoard can be used below.
    if (rules == nullptr) return;
    stats.rareGem = rules->GetId();
    if (auto* ziror = dynamic_cast<KruspCore::ZirorOvorRGLogic*>(rules)) {
        stats.zirorOvorAttackCount = ziror->GetAttackCount();
        stats.zirorOvorBoardPatternIndex = ziror->GetBoardPatternIndex();
    }
    auto* widget = dynamic_cast<ZirorOvorWidget*>(mBoard->GetRareGemWidget());
    // Takes the widget's total, so the extra debug rubies are counted. It is 0 when the board's
    // widget is of another kind or has no rules.
    stats.zirorOvorRubyTotal = widget != nullptr ? widget->GetTotalRubies() : 0;
}

std::unique_ptr<IRareGemGameStatsFiller> CreateRareGemGameStatsFiller(GemBoard* board)
{
    KruspCore::RGLogic* rules = ActiveRules(board);
    // The rules are tested first, and their presence implies a board, so the later use of board
    // needs no test of its own. Other gems, or a board without its own rare-gem logic, get the
    // default filler, which is given a null engine when there is no board.
    if (rules != nullptr && rules->GetId() == "zirorOvor" && board->GetRareGemLogic() != nullptr) {
        return std::make_unique<ZirorOvorGameStatsFiller>(board);
    }
    return std::make_unique<DefaultRareGemGameStatsFiller>(board != nullptr ? &board->GetEngine() : nullptr);
}

}  // namespace Tavo
