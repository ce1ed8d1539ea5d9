// Effects that powers, boosts and the replay log apply to the board as a whole.

#include <vector>

#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/events/ShatterEvent.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/raregems/zuvevadod/ZuvevadodRGLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"

namespace KruspCore {

namespace {

constexpr int kSpecialExplodePoints = 1500;
constexpr int kNormalExplodePoints = 250;
// Gap between the timers of dudu set off together.
constexpr int kDetonationStep = 25;

// Dudu that count as special: not normal and not one of the two corner kinds.
bool IsSpecialKind(int kind) { return kind != 0 && kind != 6 && kind != 7; }

constexpr int kBoardCells = 64;
constexpr int kSelectedRareGemKind = 2;

// The gem kind of a type name; -1 when the name is not a type. "SpecialDudu"
// picks by the roll; "SelectedRareGem" depends on the equipped rare gem.
int KindOfType(const std::string& name, int roll, bool rareGemEquipped) {
    if (name == "NormalDudu") return 0;
    if (name == "SpecialDudu") return roll < 30 ? 2 : (roll < 60 ? 4 : 3);
    if (name == "MultiplierGem") return 1;
    if (name == "FlameGem") return 2;
    if (name == "HypercubeGem") return 4;
    if (name == "Star") return 3;
    if (name == "DazuzuzAzuriGem") return 5;
    if (name == "SelectedRareGem") return rareGemEquipped ? kSelectedRareGemKind : 0;
    return -1;
}

// The colour of a colour name; -1 when the name is not a colour.
int ColorOfName(const std::string& name, int lastMatchedColor) {
    static const char* const kNames[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "White"};
    if (name == "LastMatchedGemColor") return lastMatchedColor;
    for (int i = 0; i < 7; ++i) {
        if (name == kNames[i]) return i + 1;
    }
    return -1;
}

ActionQueue* NewRecord(int kind, Gem* gem, int firstValue, int secondValue) {
    auto* record = new ActionQueue();
    record->kind = kind;
    record->gem = gem;
    if (gem != nullptr) {
        record->column = gem->GetColumn();
        record->row = gem->GetRow();
    }
    record->firstValue = firstValue;
    record->secondValue = secondValue;
    return record;
}

} // namespace

void KruspLogic::DetonateSpecialDudu(const std::string& name, float firstDelay) {
    if (!boardReady_) {
        // The boost still hears of it, with no dudu.
        boostLogic_->NotifyBoostListeners(name, {});
        return;
    }
    // Every coin on the board is collected on the next board update, and every
    // rare-gem token still on its gem is released.
    coinTokenLogic_->CollectAllSoon();
    rareGemTokenLogic_->ExplodeAllTokens(-1);
    int delay = static_cast<int>(firstDelay);
    std::vector<Gem*> detonated;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            Gem* gem = board_->GetGem(row, column);
            if (gem == nullptr || !IsSpecialKind(gem->GetKind())) continue;
            if (gem->GetProtectTicks() != 0 || gem->IsMatched() || gem->HasMatchStarted()) continue;
            gem->StartTimer(static_cast<float>(delay));
            gem->SetMoveId(-1);
            gem->SetDestroyerColor(gem->GetColor());
            gem->SetDestroyerKind(gem->GetKind());
            delay += kDetonationStep;
            detonated.push_back(gem);
        }
    }
    boostLogic_->NotifyBoostListeners(name, detonated);
}

std::vector<ActionQueue*> KruspLogic::ChangeRandomGemTypes(const std::string& fromType, int count,
                                                       const std::string& toType, const std::string& tag,
                                                       int streamId, int rareColor, bool keepBonusUnmultiplied,
                                                       float ignoredFloat, float bonus) {
    (void)ignoredFloat;
    std::vector<ActionQueue*> records;
    if (count < 0 || count > kBoardCells) return records;

    // One draw whatever the names are.
    int roll = 0;
    if (KruspRandom* stream = GetRandom(streamId)) roll = stream->NextIntInRange(0.0f, 90.0f);
    LogReplay("\nREPLAY : KruspLogic::ChangeRandomGemTypes");

    const RGLogic* rareGem = rareDuduLogic_->GetActive();
    const bool rareGemEquipped = rareGem != nullptr;
    const bool rareGemUsesTokens = rareGem != nullptr && rareGem->HasTokenType();
    const int fromKind = KindOfType(fromType, roll, rareGemEquipped);
    const int fromNamedColor = ColorOfName(fromType, lastMatchedColor_);
    if (fromKind < 0 && fromNamedColor < 0) return records;
    const int fromColor = fromNamedColor < 0 ? 8 : fromNamedColor;
    const int toKind = KindOfType(toType, roll, rareGemEquipped);
    int toColor = ColorOfName(toType, lastMatchedColor_);

    if (toKind == 1 && !multiplierGemForced_) {
        multiplierGemLogic_->SetRemaining(currentConfig_->forcedMaxMultipliers);
        multiplierGemForced_ = true;
    }

    const bool toSelectedRareGem = toType == "SelectedRareGem";
    // Dudu already of the rare gem's colour are converted first, all of them.
    std::vector<Gem*> candidates;
    if (toSelectedRareGem && tag != "RGDash" && rareColor != -1 && !rareGemUsesTokens) {
        candidates = board_->GetRandomDuduOfTypeAndColor(fromKind, rareColor, streamId, -1, toColor, false);
        toColor = rareColor;
    }
    const int remaining = count - static_cast<int>(candidates.size());
    if (remaining >= 1) {
        // A boost whose configuration asks for idle dudu only picks through the idle picker.
        std::vector<Gem*> more =
            boostLogic_->IsIdleOnly(tag)
                ? board_->GetRandomIdleDuduOfTypeAndColor(fromKind, fromColor, streamId, remaining, toColor, toKind == 1)
                : board_->GetRandomDuduOfTypeAndColor(fromKind, fromColor, streamId, remaining, toColor, toKind == 1);
        candidates.insert(candidates.end(), more.begin(), more.end());
    }

    for (Gem* gem : candidates) {
        if (toSelectedRareGem) {
            gem->SetBonusPoints(static_cast<int>(static_cast<float>(gem->GetBonusPoints()) + bonus));
            gem->SetBonusUnmultiplied(keepBonusUnmultiplied);
            if (rareGemUsesTokens) {
                records.push_back(NewRecord(2, gem, -1, -1));
            } else if (rareColor != -1) {
                records.push_back(NewRecord(0, gem, toKind, rareColor));
            }
        } else if (toKind >= 0) {
            records.push_back(NewRecord(0, gem, toKind, -1));
        } else if (toColor >= 0) {
            records.push_back(NewRecord(1, gem, toColor, -1));
        }
    }
    return records;
}

std::vector<ActionQueue*> KruspLogic::CollectSpecialGemFeedback() {
    std::vector<ActionQueue*> records;
    records.push_back(NewRecord(7, nullptr, 2, -1));
    for (Gem* gem : board_->GetCellArray()) {
        if (gem != nullptr && gem->GetKind() > 1) records.push_back(NewRecord(7, gem, 7, -1));
    }
    return records;
}

void KruspLogic::MakeGemExplode(Gem* gem) {
    if (gem == nullptr) return;
    MoveData* move = movePool_->AcquireTyped();
    move->gem = gem;
    move->position.Set(static_cast<float>(gem->GetColumn()), static_cast<float>(gem->GetRow()));
    AddMove(move);
    int points = 0;
    if (gem->GetKind() != 0) {
        gem->StartTimer(1.0f);
        gem->SetMoveId(move->moveId);
        gem->SetDestroyerColor(gem->GetColor());
        gem->SetDestroyerKind(gem->GetKind());
        points = kSpecialExplodePoints;
    } else {
        gem->SetProtectTicks(0);
        gem->MarkDetonated();
        gem->SetDestroyerColor(gem->GetColor());
        gem->SetDestroyerKind(gem->GetKind());
        gem->SetAuxFlag2(true);
        gem->SetMoveId(move->moveId);
        lateEvents_.push_back(shatterEventPool_->AcquireTyped(gem));
        points = kNormalExplodePoints;
    }
    gem->SetPoints(points);
    GetScoreKeeper()->AddScore(points, gem);
    QueueScoreValue(points);
}

bool KruspLogic::RareGemDropsFlamesOnSpawn() const {
    const RGLogic* active = rareDuduLogic_->GetActive();
    return active != nullptr && timerLogic_->IsRunning() && active->DropsSpecialDudu();
}

void KruspLogic::ApplyRareGemFlameOnSpawn(float score) {
    // The active rare gem's coloured flame-gem drop, while the clock runs.
    if (!RareGemDropsFlamesOnSpawn()) return;
    const RGLogic* active = rareDuduLogic_->GetActive();
    board_->ConvertNewDuduToFlame(static_cast<int>(active->GetColor()), active->GetDropPercent(score));
}

int KruspLogic::CountBoardSpecials() {
    // Uncollected coins and rare-gem tokens still on their dudu count too.
    int count = coinTokenLogic_->CountUncollected() + rareGemTokenLogic_->CountTokensOnBoard();
    for (Gem* gem : board_->GetCellArray()) {
        if (gem == nullptr || !IsSpecialKind(gem->GetKind())) continue;
        if (gem->GetProtectTicks() != 0 || gem->IsMatched() || gem->HasMatchStarted()) continue;
        ++count;
    }
    return count;
}

int KruspLogic::GetRareDuduMatchedDestroyed() {
    // The active rare gem's result figure: tokens collected for a token gem, its exploded flame
    // dudu for a gem that drops them, white stars exploded for the Zuvevadod,
    // dazuzuz azuris exploded for the Dazuzuz Azuri; 0 without a rare gem.
    const RGLogic* active = rareDuduLogic_->GetActive();
    if (active == nullptr) return 0;
    if (active->HasTokenType()) return rareGemTokenLogic_->GetTokensCollected();
    if (active->DropsSpecialDudu()) return flameGemLogic_->GetRareColorCount();
    if (active->GetId() == ZuvevadodRGLogic::kId) return starGemLogic_->GetWhiteExplodedCount();
    if (active->GetId() == DazuzuzAzuriLogic::kRareGemId) return dazuzuzAzuriLogic_->GetExplodedCount();
    return 0;
}

void KruspLogic::AddSpeedBonus(float amount, bool flag) {
    speedBonus_->AddSpeedPoints(static_cast<int>(amount), flag);
}

} // namespace KruspCore
