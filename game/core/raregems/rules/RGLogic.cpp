/*
 * Holds the rules rare gems share: settings, blast patterns, the start of a round and the finale
 * that holds back its end. Text patterns become lists of row and column offsets, which the blast
 * hooks later apply to the list of affected gems. OnStartGame sets m_started, and from then on
 * CanFinishLastHurrah answers false until EndFinale clears it. Init must run before patterns are
 * loaded, since it empties the offset lists, and before RegisterHandlers, which needs the engine.
 * The event hooks for flame and colour blasts act only while IsActiveGem is true.
 */
#include "game/core/raregems/rules/RGLogic.h"

#include <algorithm>
#include <cstdint>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/BoardPatternUsurper.h"
#include "game/core/board/BoardPatterns.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/finisher/ICharacterManager.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/core/specials/FlameGemLogic.h"

namespace KruspCore {

const char* const RGLogic::kTokenTime = "time";
const char* const RGLogic::kTokenCoin = "coin";
const char* const RGLogic::kTokenGift = "gift";

namespace {

bool OnBoard(int row, int column) { return row >= 0 && row < 8 && column >= 0 && column < 8; }

// The 3 by 3 block around a blast's centre, centre included. AddFlameCell refuses offsets inside
// it and RemoveFlameCell accepts only those, so the two never touch the same cell.
bool InInnerBlock(int dRow, int dColumn) {
    return dRow >= -1 && dRow <= 1 && dColumn >= -1 && dColumn <= 1;
}

}  // namespace

RGLogic::RGLogic() = default;

RGLogic::~RGLogic() = default;

// ---- Last hurrah and finale ----------------------------------------------------------------

void RGLogic::OnLastHurrahStarted() {}

void RGLogic::OnLastHurrahFinished() {}

void RGLogic::OnLastHurrahSettled() {
    if (m_started && !m_finaleMark) {
        // The mark is set before StartFinale because EndFinale may run inside that call and has to
        // clear it; set afterwards, it would stay on and hold the round open.
        m_finaleMark = true;
        m_finaleWait = 0;
        StartFinale();
        return;
    }
    // Nobody may be there to end the finale (a round without a screen): after a long wait the
    // gem stops holding the end of the round. The wait counts last-hurrah steps, so a replay ends
    // on the same step.
    if (m_started && m_finaleMark && ++m_finaleWait >= kFinaleWaitLimit) EndFinale();
}

// m_started alone already holds the phase, so the last hurrah cannot end between the round start
// and the finale. A gem that was not started in this round never holds it.
bool RGLogic::CanFinishLastHurrah() { return !m_started && !m_finaleMark; }

void RGLogic::StartFinale() {
    // A daily challenge has no finale: it is ended on the spot and no listener is told.
    if (IsDailyChallenge()) {
        EndFinale();
        return;
    }
    // A listener may end the finale at once; walk a copy.
    const std::vector<IRGFinaleListener*> listeners = m_finaleListeners;
    for (IRGFinaleListener* listener : listeners) listener->OnFinaleStarted(this);
}

void RGLogic::EndFinale() {
    // With m_started off, further settled steps neither start another finale nor count the wait,
    // until OnStartGame sets it again.
    m_started = false;
    m_finaleMark = false;
    m_finaleWait = 0;
}

void RGLogic::AddFinaleListener(IRGFinaleListener* listener) {
    if (listener != nullptr) m_finaleListeners.push_back(listener);
}

// Drops every registration of the listener, and does nothing when it has none.
void RGLogic::RemoveFinaleListener(IRGFinaleListener* listener) { std::erase(m_finaleListeners, listener); }

// ---- Patterns ------------------------------------------------------------------------------

std::vector<std::string> RGLogic::SplitCommaList(const std::string& text) const {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : text) {
        if (c == ',') {
            pieces.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // The last piece has no comma after it, so it is added here. The result therefore holds at
    // least one piece, even for empty text, and LoadEffectPattern relies on that when it takes the
    // first row. "a,,b" gives three pieces, the middle one empty.
    pieces.push_back(current);
    return pieces;
}

// Reads a pattern drawn as comma-separated rows, where 'c' is the centre, 'x' a cell to add and
// '-' a cell to remove. In "xxx,xcx,xxx" the centre is row 1, column 1, so the first character
// becomes the offset (-1, -1) and eight cells are added.
void RGLogic::LoadEffectPattern(const std::string& kind, const std::string& text) {
    const std::vector<std::string> rows = SplitCommaList(text);
    std::vector<Point2D> addCells;
    std::vector<Point2D> removeCells;

    // Centre search: every row up to the first one holding a 'c' must be as wide as the first.
    const size_t width = rows.front().size();
    bool valid = width >= 1;
    int centreRow = -1;
    int centreColumn = -1;
    for (size_t r = 0; valid && r < rows.size(); ++r) {
        if (rows[r].size() != width) {
            valid = false;
            break;
        }
        // The last 'c' of the row is the centre. Any other 'c' only fills its place: in "ccx" the
        // centre is column 1 and the 'x' lies one column to its right.
        const size_t last = rows[r].rfind('c');
        if (last != std::string::npos) {
            centreRow = static_cast<int>(r);
            centreColumn = static_cast<int>(last);
            break;
        }
    }
    // Text without a centre leaves both lists empty, since offsets have nothing to be measured
    // from.
    valid = valid && centreRow >= 0;

    if (valid) {
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::string& row = rows[r];
            // Rows below the centre were not checked for width: a shorter one simply ends early,
            // and a longer one is cut at the width of the first row.
            const size_t end = std::min(row.size(), width);
            for (size_t k = 0; k < end; ++k) {
                const char c = row[k];
                const float dRow = static_cast<float>(static_cast<int>(r) - centreRow);
                const float dColumn = static_cast<float>(static_cast<int>(k) - centreColumn);
                if (c == 'x') {
                    addCells.emplace_back(dRow, dColumn);
                } else if (c == '-') {
                    removeCells.emplace_back(dRow, dColumn);
                } else if (c != 'c') {
                    break;  // any other character ends the row
                }
            }
        }
    }

    // The stored lists are replaced even when the text was not valid, so loading such text clears
    // the earlier pattern. A kind other than these two stores nothing.
    if (kind == "Flame") {
        m_flameAddCells = std::move(addCells);
        m_flameRemoveCells = std::move(removeCells);
    } else if (kind == "ColorChange") {
        m_colorChangeAddCells = std::move(addCells);
        m_colorChangeRemoveCells = std::move(removeCells);
    }
}

void RGLogic::LoadFlamePattern(const std::string& text) { LoadEffectPattern("Flame", text); }

void RGLogic::LoadColorChangePattern(const std::string& text) { LoadEffectPattern("ColorChange", text); }

void RGLogic::AddGemAtOffset(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn) {
    if (centre == nullptr || m_logic == nullptr) return;
    const int row = centre->GetRow() + dRow;
    const int column = centre->GetColumn() + dColumn;
    // A pattern near the edge reaches past the board; those cells are dropped, and so are cells
    // without a gem.
    if (!OnBoard(row, column)) return;
    if (Gem* gem = m_logic->GetBoard()->GetGem(row, column)) dudu.push_back(gem);
}

void RGLogic::RemoveGemAtOffset(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn) {
    if (centre == nullptr) return;
    const int row = centre->GetRow() + dRow;
    const int column = centre->GetColumn() + dColumn;
    if (!OnBoard(row, column)) return;
    // The gem is found by its position, not through the board, so this works without an engine. At
    // most one entry is removed, and the order of the others is kept.
    auto it = std::find_if(dudu.begin(), dudu.end(), [&](const Gem* gem) {
        return gem != nullptr && gem->GetRow() == row && gem->GetColumn() == column;
    });
    if (it != dudu.end()) dudu.erase(it);
}

void RGLogic::AddColorChangeCell(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn) {
    // Unlike a flame pattern, a colour-change pattern may add cells right beside the centre, and
    // the centre's neighbours get no special treatment.
    AddGemAtOffset(centre, dudu, dRow, dColumn);
}

void RGLogic::RemoveColorChangeCell(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn) {
    RemoveGemAtOffset(centre, dudu, dRow, dColumn);
}

void RGLogic::AddFlameCell(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn) {
    // An 'x' inside the inner block has no effect; a flame pattern adds only cells at least two
    // rows or columns away.
    if (!InInnerBlock(dRow, dColumn)) AddGemAtOffset(centre, dudu, dRow, dColumn);
}

void RGLogic::RemoveFlameCell(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn) {
    // A '-' farther out has no effect, and the centre gem itself is never taken from the list.
    if (InInnerBlock(dRow, dColumn) && !(dRow == 0 && dColumn == 0)) {
        RemoveGemAtOffset(centre, dudu, dRow, dColumn);
    }
}

void RGLogic::ApplyFlamePattern(Gem* centre, std::vector<Gem*>& dudu) {
    // X carries the row offset and Y the column offset. Both were stored from whole numbers, so
    // the casts are exact.
    for (const Point2D& cell : m_flameAddCells) {
        AddFlameCell(centre, dudu, static_cast<int>(cell.GetX()), static_cast<int>(cell.GetY()));
    }
    for (const Point2D& cell : m_flameRemoveCells) {
        RemoveFlameCell(centre, dudu, static_cast<int>(cell.GetX()), static_cast<int>(cell.GetY()));
    }
}

void RGLogic::ApplyColorChangePattern(Gem* centre, std::vector<Gem*>& dudu) {
    for (const Point2D& cell : m_colorChangeAddCells) {
        AddColorChangeCell(centre, dudu, static_cast<int>(cell.GetX()), static_cast<int>(cell.GetY()));
    }
    // Removal works on the whole list, including gems the caller had already put there.
    for (const Point2D& cell : m_colorChangeRemoveCells) {
        RemoveColorChangeCell(centre, dudu, static_cast<int>(cell.GetX()), static_cast<int>(cell.GetY()));
    }
}

// ---- Set-up --------------------------------------------------------------------------------

void RGLogic::Init(KruspLogic* logic, const std::string& id) {
    m_logic = logic;
    m_id = id;
    // A fresh BoardPatterns replaces the earlier one, so board patterns added before Init are lost
    // along with the offset lists.
    m_boardPatterns = std::make_unique<BoardPatterns>();
    m_boardPatterns->Init(logic);
    m_flameAddCells.clear();
    m_flameRemoveCells.clear();
    m_colorChangeAddCells.clear();
    m_colorChangeRemoveCells.clear();
}

void RGLogic::RegisterHandlers() {
    if (m_logic == nullptr) return;
    // The flame logic is optional, while the last-hurrah and timer logics must exist by the time
    // this is called.
    if (FlameGemLogic* flame = m_logic->GetFlameGemLogic()) flame->AddHandler(this);
    m_logic->GetLastHurrahLogic()->AddHandler(this);
    m_logic->GetTimerLogic()->AddTimeChangeHandler(this);
}

// Also true when the active gem is another object with the same id. OnFlameGemBlast then asks that
// object whether it uses tokens, but takes the colour and the pattern from this one.
bool RGLogic::IsActiveGem() const {
    if (m_logic == nullptr) return false;
    const RareDuduLogic* rare = m_logic->GetRareDuduLogic();
    const RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
    if (active == nullptr) return false;
    // Asked by every rare gem on every clock step: the ids are compared in place, not copied.
    return active == this || active->m_id == m_id;
}

bool RGLogic::IsDailyChallenge() const { return m_logic != nullptr && m_logic->IsDailyChallengeConfig(); }

// ---- Queries and setters -------------------------------------------------------------------

bool RGLogic::HasMaxPerScreen() const { return m_maxPerScreen != -1; }
// The value -1 stands for no limit, here as for the screen limit and the cooldown, so 0 counts as
// a limit that is set.
bool RGLogic::HasMaxPerGame() const { return m_maxPerGame != -1; }
bool RGLogic::HasCooldown() const { return m_cooldown != -1; }
bool RGLogic::HasTokenType() const { return !m_tokenType.empty(); }
// A token type takes precedence: a gem with both a colour and a token type works through tokens
// and drops no special dudu. Colour 0 counts as none.
bool RGLogic::DropsSpecialDudu() const { return m_color != 0 && m_tokenType.empty(); }
std::string RGLogic::GetId() const { return m_id; }
bool RGLogic::IsDynamic() const { return m_isDynamic; }
float RGLogic::GetColor() const { return static_cast<float>(m_color); }
bool RGLogic::IsColorChanger() const { return m_colorChanger; }
bool RGLogic::HasPrestigeAnimation() const { return m_hasPrestigeAnimation; }
bool RGLogic::HasBoardPatterns() const { return m_boardPatterns != nullptr && m_boardPatterns->GetCount() > 0; }
int RGLogic::GetBoardPatternIndex() const {
    return m_boardPatterns != nullptr ? m_boardPatterns->GetCurrentIndex() : 0;
}
bool RGLogic::IsFinishEnabled() const { return m_finishEnabled; }
std::vector<Point2D> RGLogic::GetFlameAddCells() const { return m_flameAddCells; }
std::vector<Point2D> RGLogic::GetFlameRemoveCells() const { return m_flameRemoveCells; }
std::vector<int> RGLogic::GetCurrentBoardPattern() const {
    // Before Init there is no pattern store, and the answer is an empty row.
    if (m_boardPatterns == nullptr) return {};
    return m_boardPatterns->GetCurrentPatternFirstRow();
}
std::string RGLogic::GetTokenType() const { return m_tokenType; }
int RGLogic::GetTokenValue() const { return m_tokenValue; }
int RGLogic::GetTokenShardsValue() const { return m_tokenShardsValue; }
int RGLogic::GetTokenFixedShardsValue() const { return m_tokenFixedShardsValue; }
int RGLogic::GetMaxPerScreen() const { return m_maxPerScreen; }
int RGLogic::GetMaxPerGame() const { return m_maxPerGame; }
int RGLogic::GetCooldown() const { return m_cooldown; }
std::vector<RGMaxTokenInfo> RGLogic::GetTokenMaxInfos() const { return m_tokenMaxInfos; }
int RGLogic::GetDestinationColor() const { return m_destinationColor; }
std::vector<int> RGLogic::GetTargetColors() const { return m_targetColors; }
std::vector<Point2D> RGLogic::GetColorChangeAddCells() const { return m_colorChangeAddCells; }
std::vector<Point2D> RGLogic::GetColorChangeRemoveCells() const { return m_colorChangeRemoveCells; }

void RGLogic::SetDropPercentStart(float percent) { m_dropPercentStart = percent; }
void RGLogic::SetDropPercentEnd(float percent) { m_dropPercentEnd = percent; }
void RGLogic::SetDropScoreStart(int score) { m_dropScoreStart = score; }
void RGLogic::SetDropScoreEnd(int score) { m_dropScoreEnd = score; }
void RGLogic::SetBonusPoints(int points) { m_bonusPoints = points; }
void RGLogic::ClearBoardPatterns() {
    if (m_boardPatterns != nullptr) m_boardPatterns->Clear();
}
void RGLogic::SetTokenType(const std::string& type) { m_tokenType = type; }
void RGLogic::SetTokenValue(int value) { m_tokenValue = value; }
void RGLogic::SetTokenShardsValue(int value) { m_tokenShardsValue = value; }
void RGLogic::SetTokenFixedShardsValue(int value) { m_tokenFixedShardsValue = value; }
void RGLogic::SetMaxPerScreen(int count) { m_maxPerScreen = count; }
void RGLogic::SetMaxPerGame(int count) { m_maxPerGame = count; }
void RGLogic::SetCooldown(int seconds) { m_cooldown = seconds; }
void RGLogic::SetColorChanger(bool on) { m_colorChanger = on; }
void RGLogic::SetDestinationColor(int color) { m_destinationColor = color; }
void RGLogic::SetTargetColors(const std::vector<int>& colors) { m_targetColors = colors; }
void RGLogic::SetCharacterManager(ICharacterManager* manager) {
    m_characterManager = manager;
    // The clock's steps have work again (OnTimeChange may have said it had none).
    if (manager != nullptr) SetHearsTimeChange(true);
}
void RGLogic::AddBoardPatterns(const std::vector<std::string>& patterns) {
    // Patterns are added to those already held; ClearBoardPatterns must come first to replace
    // them. Before Init nothing is kept.
    if (m_boardPatterns == nullptr) return;
    for (const std::string& pattern : patterns) m_boardPatterns->AddPattern(pattern);
}
void RGLogic::SetTokenMaxInfos(const std::vector<RGMaxTokenInfo>& infos) { m_tokenMaxInfos = infos; }
// The fraction is cut off, so 2.9 is stored as 2; the blast hooks compare gem colours with this
// whole number.
void RGLogic::SetColor(float color) { m_color = static_cast<int>(color); }

// ---- Round ---------------------------------------------------------------------------------

void RGLogic::OnTimeChange(int) {
    // Without a character manager a clock step has nothing to do here until one is set: the clock
    // passes this gem by meanwhile (a gem with steps of its own has its own OnTimeChange).
    if (m_characterManager == nullptr) {
        SetHearsTimeChange(false);
        return;
    }
    if (m_characterManager->CanPlayCharacter()) {
        m_characterManager->StartCharacterFinisher();
    }
}

void RGLogic::OnFlameGemCreated(FlameGemCreateEvent*) {}

void RGLogic::OnFlameGemExploded(FlameGemExplodeEvent* event) {
    // IsActiveGem is false without an engine, so the calls through m_logic below need no check of
    // their own.
    if (event == nullptr || !IsActiveGem()) return;
    Gem* gem = event->GetGem();
    if (gem == nullptr || gem->GetColor() != m_color) return;
    // The bonus goes to the score keeper, tied to the gem, and the same value is queued with the
    // engine.
    m_logic->GetScoreKeeper()->AddScore(m_bonusPoints, gem);
    m_logic->QueueScoreValue(m_bonusPoints);
}

void RGLogic::OnFlameGemBlast(Gem* gem, std::vector<Gem*>& dudu) {
    if (gem == nullptr || !IsActiveGem()) return;
    const RGLogic* active = m_logic->GetRareDuduLogic()->GetActive();
    // A token gem spreads its pattern from any flame gem that carries tags, whatever its colour;
    // other rare gems go by colour.
    const bool applies = active->HasTokenType() ? gem->HasTags() : gem->GetColor() == m_color;
    if (applies) ApplyFlamePattern(gem, dudu);
}

void RGLogic::OnColorChangeBlast(Gem* gem, std::vector<Gem*>& dudu) {
    if (gem == nullptr || !IsActiveGem()) return;
    // The colour-changer flag is read from the active object, while the colour and the pattern are
    // this object's own.
    if (!m_logic->GetRareDuduLogic()->GetActive()->IsColorChanger()) return;
    if (gem->GetColor() != m_color) return;
    ApplyColorChangePattern(gem, dudu);
}

// Clears only the finale state. Patterns, token settings and limits stay, including a per-game
// limit drawn by an earlier OnStartGame.
void RGLogic::ResetForNewGame() {
    m_started = false;
    m_finaleMark = false;
    m_finaleWait = 0;
}

void RGLogic::OnStartGame() {
    if (m_logic == nullptr) return;
    m_started = true;

    // The pattern goes onto the board first, so the flame call and the first token below meet the
    // board as the pattern left it.
    if (HasBoardPatterns()) {
        const auto pattern = m_boardPatterns->GetRandomPattern();
        BoardPatternUsurper usurper;
        usurper.Apply(pattern, m_logic->GetBoard());
    }

    if (DropsSpecialDudu()) m_logic->ApplyRareGemFlameOnSpawn(0.0f);

    if (HasTokenType()) {
        int sum = 0;
        for (const RGMaxTokenInfo& info : m_tokenMaxInfos) sum += info.weight;
        // Without a positive total nothing is drawn: the per-game limit stays as set, and the
        // spawn random does not advance.
        if (sum > 0) {
            int r = m_logic->GetSpawnRandom()->NextIntInRange(0.0f, static_cast<float>(sum));
            m_logic->LogReplay("\nREPLAY : RGLogic::OnStartGame()");
            // The walk stops at the first entry that brings r to 0 or below, so weights 1:3 give
            // the draws 0 and 1 to the first entry: kept as it has always picked.
            for (const RGMaxTokenInfo& info : m_tokenMaxInfos) {
                r -= info.weight;
                if (r <= 0) {
                    // The drawn entry replaces any limit given through SetMaxPerGame.
                    SetMaxPerGame(info.value);
                    break;
                }
            }
        }
        // Comes after the draw, so this round's per-game limit is already set when the first token
        // is placed.
        if (RareGemTokenLogic* tokens = m_logic->GetRareGemTokenLogic()) tokens->PlaceFirstToken();
    }

    if (m_characterManager != nullptr) m_characterManager->PrepareForGame();
}

// Between the two scores the percentage moves in a straight line: from 10 percent at score 0 to 30
// percent at 1000, a score of 250 gives 10 + 0.25 * 20 = 15.
float RGLogic::GetDropPercent(float score) const {
    const float lo = static_cast<float>(m_dropScoreStart);
    const float hi = static_cast<float>(m_dropScoreEnd);
    // At or beyond either end the set percentage is returned as it stands; only values in between
    // are held to 0 to 100.
    if (lo >= score) return m_dropPercentStart;
    if (hi <= score) return m_dropPercentEnd;
    if (static_cast<int64_t>(m_dropScoreEnd) - m_dropScoreStart < 1) return m_dropPercentEnd;
    const float percent = m_dropPercentStart + (score - lo) / (hi - lo) * (m_dropPercentEnd - m_dropPercentStart);
    return std::clamp(percent, 0.0f, 100.0f);
}

int RGLogic::GetTokenCoins(int count) const { return m_tokenValue * count; }

int RGLogic::GetTokenShards(int count) const {
    // A positive fixed value wins and ignores the count: fixed at 5, one token or ten give 5
    // shards. Otherwise 2 per token and a count of 3 give 6.
    return m_tokenFixedShardsValue > 0 ? m_tokenFixedShardsValue : m_tokenShardsValue * count;
}

}  // namespace KruspCore
