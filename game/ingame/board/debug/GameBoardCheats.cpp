/*
 * Connects the cheat panel and the debug buttons to a running board. AddCheats fills the panel
 * from the round's present state, and ApplyCheat reads it back, first the values, then the
 * fast-forward, then at most one mode or action button. The debug buttons bypass the panel and act
 * at once through ButtonDepress, the gem ones on the board's selected gem. Both paths mostly just
 * set the board's flags and end in RefreshDebugButtons, which derives the buttons' visibility from
 * them.
 */
#include "game/ingame/board/debug/GameBoardCheats.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/tokens/CoinToken.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/board/debug/RandomMonkeyTester.h"

namespace Tavo {

namespace {

struct DebugButtonPlace {
    int32_t id;
    const wchar_t* label;
    float x;      // times the board's width
    bool lowRow;  // the second row (Y2) instead of the first
    int32_t width;
    int32_t height;
};

// STEP and STEP 10 start at the same points as Multiply and Flame. They do not show together
// because AddCheats clears step mode before a button such as Edit can open the debug panel; keep
// that in mind when moving a button or setting either flag elsewhere.
const DebugButtonPlace kDebugButtons[] = {
    {GameBoardCheats::kCoin, L"Coin", 0.1f, false, 100, 40},
    {GameBoardCheats::kMultiply, L"Multiply", 0.3f, false, 100, 40},
    {GameBoardCheats::kFlame, L"Flame", 0.5f, false, 100, 40},
    {GameBoardCheats::kStar, L"Star", 0.1f, true, 100, 40},
    {GameBoardCheats::kHypercube, L"Hypercube", 0.3f, true, 100, 40},
    {GameBoardCheats::kBlazingSpeed, L"BSpeed", 0.5f, true, 100, 40},
    {GameBoardCheats::kReset, L"RESET", 0.7f, false, 150, 40},
    {GameBoardCheats::kStep, L"STEP", 0.3f, false, 150, 60},
    {GameBoardCheats::kStepTen, L"STEP 10", 0.5f, false, 150, 60},
};

std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char above 127 can be.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The first pressed of `names`, or "" when none was pressed.
std::string FirstPressed(const CheatManager& cheats, std::initializer_list<const char*> names) {
    // The order of the names is their priority: when several were pressed, the earliest in the
    // list wins and the others are ignored.
    for (const char* name : names) {
        if (cheats.WasButtonPressed(name)) return name;
    }
    return {};
}

}  // namespace

// Without services from the caller an own record with unset hooks stands in, so mServices is never
// null and the code tests single hooks instead. mNoServices has to stay declared before mServices,
// which takes its pointer during initialisation.
GameBoardCheats::GameBoardCheats(GameBoard& board, BoardCheatServices* services)
    : mBoard(board), mNoServices(services != nullptr ? nullptr : std::make_unique<BoardCheatServices>()),
      mServices(services != nullptr ? services : mNoServices.get())
{
    CheatManager::RegisterCheater(this);
    CreateDebugButtons();
    RefreshDebugButtons();
}

// The buttons were made with new here and the board only lists them, so each is taken off the
// board before it is deleted. This needs the board's widget list to be still alive.
GameBoardCheats::~GameBoardCheats() {
    CheatManager::UnregisterCheater(this);
    for (ButtonWidget* button : mButtons) {
        mBoard.RemoveWidget(button);
        delete button;
    }
}

void GameBoardCheats::CreateDebugButtons() {
    const float w = static_cast<float>(mBoard.mWidth);
    const float appWidth = static_cast<float>(mBoard.mSetup.screenWidth);
    const float firstRow = -0.15f * w;
    // The second row lies a fixed share of the screen width below the first. With board and screen
    // both 640 wide the first row is at -96, the offset is 640 * 0.125 * 11 * 0.0625 = 55, and the
    // second row comes to -41. Negative values put the rows above the board's top edge.
    const float secondRow = appWidth * 0.125f * 11.0f * 0.0625f - 0.15f * w;
    for (const DebugButtonPlace& place : kDebugButtons) {
        auto* button = new ButtonWidget(place.id, this);
        button->mLabel = place.label;
        button->Resize(static_cast<int>(place.x * w), static_cast<int>(place.lowRow ? secondRow : firstRow), place.width,
                       place.height);
        button->SetVisible(false);
        mBoard.AddWidget(button);
        mButtons.push_back(button);
    }
}

void GameBoardCheats::RefreshDebugButtons() {
    // Step mode closes the panel, yet the player still needs the buttons that grant the next ticks.
    for (ButtonWidget* button : mButtons) {
        const bool stepButton = button->mId == kStep || button->mId == kStepTen;
        button->SetVisible(stepButton ? mBoard.mStepMode : mBoard.mDebugPanel);
    }
}

std::string GameBoardCheats::MonkeyLabel() const {
    const std::string gem = mBoard.mMonkey->GetCurrentGemName();
    return "Monkey: " + (gem.empty() ? std::string("Each Gem") : Upper(gem));
}

std::string GameBoardCheats::DailyChallengeLabel() const {
    const std::string selection = mServices->dailyChallengeSelection();
    return "DAILY CHALLENGE: " + (selection.empty() ? std::string("current") : selection);
}

void GameBoardCheats::AddCheats() {
    CheatManager* cheats = CheatManager::GetInstance();
    if (cheats == nullptr) return;
    KruspCore::KruspLogic& logic = mBoard.mLogic;
    const KruspCore::TimerLogic* timer = logic.GetTimerLogic();
    const float base = logic.GetConfig()->baseSpeedFactor;
    // The boost is the percentage above the configured base: a factor of 3.0 over a base of 2.0
    // shows as 50. A base of 0 shows 0 instead of dividing by it. ApplyCheat holds the inverse
    // formula, so the two must change together.
    const auto speedBoost = static_cast<int32_t>(base != 0.0f ? (logic.GetSpeedFactor() / base - 1.0f) * 100.0f : 0.0f);

    cheats->AddButtonCheat("EndGameNow");
    cheats->AddIntCheat("Time", timer->GetRemaining());
    cheats->AddIntCheat("ExtraTime", timer->GetExtraTime());
    cheats->AddIntCheat("Current Speed Boost (%)", speedBoost);
    cheats->AddIntCheat("9-Picker Prize Value", 0);
    cheats->AddInt64Cheat("Score", logic.GetScoreKeeper()->GetTotal());
    // The test of the first hook stands for both, so the text and the percentage have to be wired
    // together.
    if (mBoard.mCharacter->HasCharacterChanged() && mServices->characterTokenValues.Wired()) {
        cheats->AddTextCheat("Character RG Values", mServices->characterTokenValues());
        cheats->AddIntCheat("Character RG Percentage", mServices->characterPercentage());
    }
    for (const char* name :
         {"Run", "StepCheat", "Edit", "Monkey Random", "CYCLE Monkey RG", "Monkey: DYNAMIC GEM", "RemoveSampling"}) {
        cheats->AddButtonCheat(name);
    }
    cheats->SetButtonLabel("Monkey: DYNAMIC GEM", MonkeyLabel());
    cheats->AddButtonCheat("RareGemTest");
    cheats->AddButtonCheat("DAILY CHALLENGE");
    cheats->SetButtonLabel("DAILY CHALLENGE", DailyChallengeLabel());
    if (mServices->isTokenRareGem.Wired() && mServices->isTokenRareGem()) {
        const auto [earned, goal] = mServices->tokensEarnedAndGoal();
        char label[64];
        // Two int32 values take at most 11 characters each, so with the fixed text the label needs
        // no more than 41 bytes including its terminator.
        std::snprintf(label, sizeof label, "TokensEarned: %d of %d", earned, goal);
        cheats->AddButtonCheat("TokensEarned");
        cheats->SetButtonLabel("TokensEarned", label);
    }
    cheats->AddButtonCheat("TokenMetaGame");
    if (mServices->addRareGemCheats.Wired())
        mServices->addRareGemCheats(*cheats);
    // The round's rare gem adds its rows after the board's own.
    mBoard.mRareGemLogic->AddCheatEntries(cheats);
    // The round stands still while the panel is open.
    mBoard.mFrozen = true;
    // Opening the panel ends step mode, so StepCheat has to be pressed again for the round to go
    // on in single steps.
    mBoard.mStepMode = false;
}

void GameBoardCheats::ApplyCheat(bool cancelled) {
    CheatManager* cheats = CheatManager::GetInstance();
    if (cheats == nullptr) return;
    // This comes before the cancel test because AddCheats froze the round in either case.
    mBoard.mFrozen = false;
    if (cancelled) return;

    KruspCore::KruspLogic& logic = mBoard.mLogic;
    KruspCore::TimerLogic* timer = logic.GetTimerLogic();
    KruspCore::KruspScoreKeeper* scoreKeeper = logic.GetScoreKeeper();
    // The locals start from the round's present values, and a typed number is compared with these
    // same sources further down.
    int64_t score = scoreKeeper->GetTotal();
    int32_t time = timer->GetRemaining();
    int32_t extra = timer->GetExtraTime();
    int32_t prize = 0;
    int32_t speedBoost = 0;
    cheats->GetInt64Value("Score", score);
    cheats->GetIntValue("Time", time);
    cheats->GetIntValue("ExtraTime", extra);
    cheats->GetIntValue("9-Picker Prize Value", prize);
    const bool hasSpeed = cheats->GetIntValue("Current Speed Boost (%)", speedBoost);

    // The pending extra time becomes exactly the field's value (a lower value takes time back).
    timer->AddExtraTimeAtEnd(extra - timer->GetExtraTime());
    // Inverse of the formula in AddCheats: 50 over a base of 2.0 gives (0.5 + 1) * 2.0 = 3.0. The
    // factor is set outright, so applying the same field twice does not add up.
    if (hasSpeed) logic.SetFactor((static_cast<float>(speedBoost) / 100.0f + 1.0f) * logic.GetConfig()->baseSpeedFactor);
    if (mServices->setNinePickerPrize.Wired())
        mServices->setNinePickerPrize(prize);
    if (mServices->readRareGemCheats.Wired())
        mServices->readRareGemCheats(*cheats);
    mBoard.mRareGemLogic->ApplyCheatEntries(cheats);
    mBoard.mRareGemLogic->SetPrizeValueCheat(prize);
    // AddScore takes a change, not a total: with 5,000 on the board and 2,000 typed, it is handed
    // -3,000. This runs before the fast-forward, so whatever those ticks score comes on top of the
    // typed value.
    if (score != scoreKeeper->GetTotal()) {
        // The score keeper takes an int per call: a typed value further off than that moves the
        // score as far as one call can, rather than looping on a mistyped number.
        const int64_t difference = std::clamp<int64_t>(score - scoreKeeper->GetTotal(), INT32_MIN, INT32_MAX);
        scoreKeeper->AddScore(static_cast<int>(difference), nullptr);
    }
    if (cheats->WasButtonPressed("EndGameNow")) {
        mBoard.mMonkey->Stop();
        // Replaces whatever was typed into the Time field, and the fast-forward below then plays
        // the round down to this point.
        time = kEndGameNowTime;
    }
    if (cheats->WasButtonPressed("RemoveSampling"))
        mServices->clearSamplingKey();
    // Fast-forward: the round runs the ticks that bring its clock down to the wanted time.
    const int32_t left = timer->GetRemaining();
    // Only a lower time has an effect; a higher one is ignored. With 3,000 left and 1,000 typed,
    // 2,000 steps run. The remaining time is read once before the loop because the steps
    // themselves change it.
    if (time < left) {
        for (int32_t i = 0; i < left - time; ++i) mBoard.UpdateStep();
    }

    // A mode button takes precedence: an action pressed along with it is not looked at. With
    // neither pressed, the debug panel keeps the state it had.
    const std::string mode = FirstPressed(*cheats, {"Run", "StepCheat", "Edit"});
    if (mode == "Run") {
        mBoard.mStepMode = false;
        mBoard.mDebugPanel = false;
    } else if (mode == "StepCheat") {
        mBoard.mStepMode = true;
        mBoard.mDebugPanel = false;
    } else if (mode == "Edit") {
        mBoard.mDebugPanel = true;
    } else {
        const std::string action = FirstPressed(
            *cheats, {"CYCLE Monkey RG", "Monkey Random", "Monkey: DYNAMIC GEM", "RareGemTest", "DAILY CHALLENGE", "TokenMetaGame"});
        if (action == "CYCLE Monkey RG") {
            mBoard.mMonkey->NextGem();
            // The label carries the monkey's gem in its text, so it is built again after the gem
            // has changed.
            cheats->SetButtonLabel("Monkey: DYNAMIC GEM", MonkeyLabel());
            cheats->ClearButtonPressed(action);
        } else if (action == "Monkey Random" || action == "Monkey: DYNAMIC GEM") {
            ToggleMonkey(action == "Monkey: DYNAMIC GEM");
        } else if (action == "RareGemTest") {
            mBoard.mDebugPanel = true;
            mServices->loadResourceGroup("RareGemOffer");
        } else if (action == "DAILY CHALLENGE") {
            mServices->setDailyChallengeSelection(
                mServices->nextDailyChallengeSelection(mServices->dailyChallengeSelection()));
            cheats->SetButtonLabel(action, DailyChallengeLabel());
            cheats->ClearButtonPressed(action);
        } else if (action == "TokenMetaGame") {
            // The button is offered for every rare gem, but it switches the counter only when the
            // logic's name matches.
            if (mServices->rareGemLogicName.Wired() && mServices->rareGemLogicName() == "TicToc")
                mBoard.mShowSpeedCounter = !mBoard.mShowSpeedCounter;
        }
    }
    RefreshDebugButtons();
}

// Switches the monkey and restarts the round under the new setting. The steps before NewGame
// prepare what that round starts with, so it stays last.
void GameBoardCheats::ToggleMonkey(bool dynamicGem) {
    RandomMonkeyTester& monkey = *mBoard.mMonkey;
    // Read before anything is switched, because both the refusal and the later leaving of the
    // challenge depend on the state at the time of the press.
    const bool challengeWasActive = mBoard.mServices.dailyChallenge->IsRunning();
    // A daily challenge is never handed to a monkey that is not already playing.
    if (challengeWasActive && !monkey.IsRunning()) return;
    monkey.Toggle(dynamicGem);
    mBoard.mRoundsStarted = 0;
    mServices->keepDeviceAwake(monkey.IsRunning());
    mBoard.mDebugPanel = false;
    if (mServices->unequipRareGem.Wired())
        mServices->unequipRareGem();
    // The challenge is left only when this press stopped the monkey; if the toggle leaves it
    // running, the challenge stays.
    if (challengeWasActive && !monkey.IsRunning() && mServices->deactivateDailyChallenge.Wired())
        mServices->deactivateDailyChallenge();
    // Removing first makes the result the same whether or not the board was already registered as
    // a handler.
    mBoard.mLogic.RemoveScoreKeeperHandler(&mBoard);
    mBoard.mLogic.AddScoreKeeperHandler(&mBoard);
    mBoard.NewGame(false);
}

void GameBoardCheats::ButtonPress(int id) {
    (void)id;
    // Pressing only makes the sound; the button's action waits for ButtonDepress.
    mBoard.Post("play_click");
}

void GameBoardCheats::ButtonDepress(int id) {
    // May be null when no gem is selected; both toggles below return in that case.
    KruspCore::Gem* gem = mBoard.mSelectedGem;
    switch (id) {
    case kCoin:
        ToggleCoin(gem);
        break;
    case kMultiply:
    case kFlame:
    case kStar:
    case kHypercube:
        // The button id is passed on as the gem kind, so kMultiply to kHypercube (1 to 4) must
        // keep the same numbers as the rules engine's kinds.
        ToggleSpecialKind(gem, id);
        break;
    case kBlazingSpeed:
        mBoard.mLogic.GetBlazingSpeedLogic()->Start();
        break;
    case kReset:
        mBoard.NewGame(false);
        break;
    case kStep:
        mBoard.mStepsLeft = 1;
        break;
    case kStepTen:
        // The count is set and not added to, so a second press before the steps are used up brings
        // it back to 10, not to 20.
        mBoard.mStepsLeft = 10;
        break;
    case kStopMonkey:
        mBoard.mMonkey->Stop();
        mBoard.NewGame(false);
        break;
    default:
        if (id >= kFirstRareGem && id <= kLastRareGem) {
            if (mServices->debugEquipRareGem.Wired())
                mServices->debugEquipRareGem(id);
        } else if (id >= kFirstMonkeyOption && id <= kLastMonkeyOption) {
            // Each id owns one bit: id 15 gives 1 << 2 = 4. The exclusive or flips it, so a second
            // press restores the option.
            mBoard.mMonkeyOptions ^= 1 << (id - kFirstMonkeyOption);
        }
        break;
    }
    RefreshDebugButtons();
}

void GameBoardCheats::ToggleCoin(KruspCore::Gem* gem) {
    // Coins sit only on dudu of colour 3.
    if (gem == nullptr || gem->GetColor() != 3) return;
    KruspCore::CoinTokenLogic* coins = mBoard.mLogic.GetCoinTokenLogic();
    auto& tags = gem->GetTags();
    const auto found = tags.find(KruspCore::CoinTokenLogic::kCoinTag);
    if (found == tags.end()) {
        coins->PlaceCoin(gem);
        return;
    }
    auto* token = static_cast<KruspCore::CoinToken*>(found->second);
    // The token pointer was copied out above because erasing the tag makes the iterator invalid.
    // The map is held by reference, so the tag goes from the gem itself.
    tags.erase(found);
    if (token != nullptr) coins->Collect(token, false);
}

void GameBoardCheats::ToggleSpecialKind(KruspCore::Gem* gem, int32_t kind) {
    if (gem == nullptr) return;
    // Pressing the button of the kind the gem already has undoes it. Both effect lists are cleared
    // because a star gem has one particle effect in each. A multiplier's ring is kept in a list of
    // its own, and RemoveFinishedMultiplierRings drops it once the kind has changed.
    if (gem->GetKind() == kind) {
        gem->SetKind(KruspCore::kGemNormal, true);
        mBoard.mEffectsUnder.KillEffectsOnGem(gem);
        mBoard.mEffects.KillEffectsOnGem(gem);
        return;
    }
    // The kind must be set before the effects are made: CreateFlameGemEffect and
    // CreateHypercubeEffect return at once for a gem that is not yet of their kind.
    gem->SetKind(kind, true);
    // The gem gets the effects a special gem of that kind is made with in play: the multiplier's
    // ring and glow, the flame's creation, the star's particles, the hypercube's particles (the
    // ambience tick then keeps the flame's fire and the hypercube's sparkles up).
    switch (kind) {
    case KruspCore::kGemMultiplier:
        // With false the ring is made without looking for one the gem already has; without high
        // quality the call adds nothing.
        mBoard.CreateMultiplierGemEffect(gem, false);
        break;
    case KruspCore::kGemFlame:
        mBoard.CreateFlameGemEffect(gem);
        break;
    case KruspCore::kGemStar:
        mBoard.CreateStarGemEffects(gem);
        break;
    case KruspCore::kGemHypercube:
        mBoard.CreateHypercubeEffect(gem);
        break;
    default:
        break;
    }
}

}  // namespace Tavo
