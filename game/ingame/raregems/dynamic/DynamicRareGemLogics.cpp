/*
 * Ties the configured rare gems to the board: their pictures, sounds, explosions, taps and
 * end-of-game rewards. The plain logic passes most work on to the widget that CreateWidget makes,
 * and until then answers with zero, false or the board's own picture. The token logic registers as
 * a handler with the engine's token rules; a token is given a spin when it is added, loses it when
 * it explodes, and is then finished and counted according to its type. A gift token's explosion
 * reports its end through a listener, and Update works off the queued reports.
 */
#include "game/ingame/raregems/dynamic/DynamicRareGemLogics.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareGemToken.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/ingame/base/GemBoard.h"
#include "game/ingame/base/PrestigeAnimation.h"

namespace Tavo {

// Called once per draw, so the spin's speed follows the draw rate. Cells run from 0 to 19 and
// wrap; a gift token then stays on cell 0 for the drawn number of calls, while other tokens turn
// without a rest.
void TokenSpinState::Advance(bool gift, const RareGemPrizeRandom& random)
{
    if (paused) {
        // With pauseTicks at 100, the hundredth paused call ends the rest, and the call after that
        // moves on to cell 1.
        if (--pauseTicks <= 0) {
            paused = false;
            pauseTicks = 0;
            cell = 0;
        }
        return;
    }
    if (++cell < kCells)
        return;
    cell = 0;
    if (gift) {
        paused = true;
        // Without a random source the rest has the shortest length, 100 draws.
        pauseTicks = random ? random(100, 299) : 100;
    }
}

// ---- the plain configured gem -------------------------------------------------------------------

DynamicRareGemLogic::DynamicRareGemLogic(IRareGemLogicHost* host, GemBoard* board, const RareGemConfig* config,
                                         RareGemDescriptorLookup descriptors)
    : BoardRareGemLogic(host, board), mConfig(config), mDescriptors(std::move(descriptors))
{
}

DynamicRareGemLogic::~DynamicRareGemLogic() = default;

std::unique_ptr<DynamicBaseWidget> DynamicRareGemLogic::MakeWidget()
{
    return std::make_unique<DynamicRareGemWidget>(mBoard, mConfig, mDescriptors);
}

// MakeWidget is virtual, so the token logic gets its own widget type here. The old widget is
// destroyed before the new one is built, so the two never exist side by side, and SetUp comes
// last, when the animation source is already in place.
void DynamicRareGemLogic::CreateWidget()
{
    mWidget.reset();
    mWidget = MakeWidget();
    // The board is asked when the show starts: the program hands it its shows after the round
    // is set up.
    if (GemBoard* board = mBoard)
        mWidget->SetPrestigeAnimationSource([board](const std::string& name) -> std::unique_ptr<IPrestigeAnimation> {
            const PrestigeAnimationSource& shows = board->GetPrestigeAnimations();
            // A board without a source yields no animation, rather than a call to an empty
            // function, which would throw.
            return shows ? shows(name) : nullptr;
        });
    mWidget->SetUp();
}

bool DynamicRareGemLogic::IsLastHurrahRunning() const { return mBoard && mBoard->GetEngine().IsLastHurrahRunning(); }

// True only for a flame gem of the rules' colour, while the rules drop special dudu. A true answer
// also proves that mWidget exists, which GetGemImage and OnFlameGemExploded rely on when they use
// it unchecked.
bool DynamicRareGemLogic::UsesGemImage(KruspCore::Gem* gem)
{
    const KruspCore::RGLogic* rules = mWidget ? mWidget->GetRules() : nullptr;
    return gem && rules && rules->DropsSpecialDudu() && gem->GetColor() == static_cast<int>(rules->GetColor()) &&
           gem->GetKind() == KruspCore::kGemFlame;
}

Image* DynamicRareGemLogic::GetGemImage(KruspCore::Gem* gem)
{
    // The gem's own spinning picture when its art is here; else the board's picture of its colour.
    Image* rotation = UsesGemImage(gem) ? mWidget->GetGemRotationImage() : nullptr;
    return rotation ? rotation : BoardRareGemLogic::GetGemImage(gem);
}

// The widget counts in 64 bits and the board takes an int, so larger sums stop at the int limit:
// 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative number.
int DynamicRareGemLogic::GetEndGameCoins()
{
    return mWidget ? static_cast<int>(std::min<int64_t>(mWidget->GetEarnedCoins(), INT32_MAX)) : 0;
}

int DynamicRareGemLogic::GetEndGameShards()
{
    return mWidget ? static_cast<int>(std::min<int64_t>(mWidget->GetEarnedShards(), INT32_MAX)) : 0;
}

// Splits on UsesGemImage: the rare gem's own flame gems get the widget's sound and explosion, the
// rest get the ordinary bomb sound and blast from the host. Without an event, gem or host nothing
// happens.
void DynamicRareGemLogic::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event)
{
    KruspCore::Gem* gem = event ? event->GetGem() : nullptr;
    if (!gem || !m_host)
        return;
    if (UsesGemImage(gem)) {
        const std::string sound = mWidget->GetSoundName("Play_DynamicGem_Explode");
        if (!sound.empty())
            m_host->PostSoundEvent(sound);
        // The board leaves this gem's blast to the gem: its own explosion, above the dudu.
        const bool played = mWidget->PlayExplosion(gem, false, nullptr);
        ConnectionLog::LogInfo(__LINE__, "RareGem",
                               "dynamic gem " + (mConfig ? mConfig->gemId : std::string()) +
                                   (played ? ": its flame gem explodes" : ": its flame gem explodes unseen"));
        return;
    }
    m_host->PostSoundEvent("play_bomb_explode");
    m_host->CreateFlameGemExplosion(gem);
}

void DynamicRareGemLogic::OnLastHurrahSpecialsCleared()
{
    if (mWidget)
        mWidget->StartPrestige();
}

void DynamicRareGemLogic::MouseDown(int x, int y, int clickCount)
{
    if (mWidget)
        mWidget->OnBoardMouseDown(x, y, clickCount);
}

// The prize's state is not looked at here; the prize itself ignores a press unless it is waiting
// for a pick.
bool DynamicRareGemLogic::WantsMouseDown(int, int, int)
{
    return mWidget && mWidget->GetPrize() && IsLastHurrahRunning();
}

// True from the moment a tile is picked. While the tiles grow in or wait it is false, and
// GetPrizeInfo covers the wait.
bool DynamicRareGemLogic::IsPrizeShowing()
{
    return mWidget && mWidget->GetPrize() && mWidget->GetPrize()->GetState() > DynamicRareGemPrize::kWaitForPick;
}

// Writes rect only when it returns true, which is just while the prize waits for a pick.
bool DynamicRareGemLogic::GetPrizeInfo(RareGemRect& rect)
{
    DynamicRareGemPrize* prize = mWidget ? mWidget->GetPrize() : nullptr;
    if (!prize || prize->GetState() != DynamicRareGemPrize::kWaitForPick)
        return false;
    rect = prize->GetTileGridRect();
    return true;
}

void DynamicRareGemLogic::Update()
{
    if (mWidget)
        mWidget->Update();
}

// ---- the token gem ------------------------------------------------------------------------------

TokenDynamicRareGemLogic::TokenDynamicRareGemLogic(IRareGemLogicHost* host, GemBoard* board,
                                                   const RareGemConfig* config, RareGemDescriptorLookup descriptors,
                                                   RareGemPrizeRandom random)
    : DynamicRareGemLogic(host, board, config, std::move(descriptors)),
      mRandom(random ? std::move(random) : DefaultPrizeRandom()),
      mSelf(std::make_shared<TokenDynamicRareGemLogic*>(this))
{
    // The rules object is remembered so that the destructor can tell whether the engine still has
    // the same one.
    mRegisteredWith = Tokens();
    if (mRegisteredWith)
        mRegisteredWith->AddTokenHandler(this);
}

TokenDynamicRareGemLogic::~TokenDynamicRareGemLogic()
{
    // Explosions still playing find this logic gone from here on.
    mSelf.reset();
    // Unregisters only if the engine still answers with the object registered with; if it has been
    // replaced or is gone, the remembered pointer is compared but not followed.
    if (mRegisteredWith && mRegisteredWith == Tokens())
        mRegisteredWith->RemoveTokenHandler(this);
}

std::unique_ptr<DynamicBaseWidget> TokenDynamicRareGemLogic::MakeWidget()
{
    return std::make_unique<TokenDynamicRareGemWidget>(mBoard, mConfig, mDescriptors, mRandom);
}

KruspCore::RareGemTokenLogic* TokenDynamicRareGemLogic::Tokens() const
{
    return mBoard ? mBoard->GetEngine().GetRareGemTokenLogic() : nullptr;
}

// The unchecked cast holds because mWidget is filled only by CreateWidget, through this class's
// MakeWidget. It gives null before that, so callers test the result.
TokenDynamicRareGemWidget* TokenDynamicRareGemLogic::TokenWidget() const
{
    return static_cast<TokenDynamicRareGemWidget*>(mWidget.get());
}

// Asks the rules each time instead of keeping a list, so the answer changes as soon as the rules
// let the token go.
bool TokenDynamicRareGemLogic::HasToken(KruspCore::Gem* gem) const
{
    const KruspCore::RareGemTokenLogic* tokens = Tokens();
    return gem && tokens && tokens->GetToken(gem) != nullptr;
}

Image* TokenDynamicRareGemLogic::GetGemImage(KruspCore::Gem* gem)
{
    Image* token = TokenWidget() ? TokenWidget()->GetTokenRotationImage() : nullptr;
    return token ? token : BoardRareGemLogic::GetGemImage(gem);
}

// The gem's own position, in cells, decides where the picture goes, not the two coordinates passed
// in. Gems without an entry in mSpins are left alone.
void TokenDynamicRareGemLogic::DrawGem(Graphics* graphics, KruspCore::Gem* gem, float, float)
{
    auto it = mSpins.find(gem);
    if (it == mSpins.end())
        return;
    // Without the token's picture nothing is drawn, but the spin still runs so a gift token rests
    // between its turns as it would on screen.
    Image* image = TokenWidget() ? TokenWidget()->GetTokenRotationImage() : nullptr;
    if (graphics && image && mBoard) {
        const float cellW = mBoard->GetCellWidth();
        const float cellH = mBoard->GetCellHeight();
        // The picture starts one pixel left of and above the cell: column 3 at a cell width of 40
        // gives x = 119.
        const Rect dest(static_cast<int>(gem->GetX() * cellW) - 1, static_cast<int>(gem->GetY() * cellH) - 1,
                        static_cast<int>(cellW), static_cast<int>(cellH));
        graphics->DrawImageCel(image, dest, it->second.cell);
    }
    it->second.Advance(TokenWidget() && TokenWidget()->IsGiftToken(), mRandom);
}

int TokenDynamicRareGemLogic::GetEndGameCoins()
{
    return TokenWidget() ? static_cast<int>(std::min<int64_t>(TokenWidget()->GetTokenCoins(), INT32_MAX)) : 0;
}

int TokenDynamicRareGemLogic::GetEndGameShards()
{
    return TokenWidget() ? static_cast<int>(std::min<int64_t>(TokenWidget()->GetTokenShards(), INT32_MAX)) : 0;
}

void TokenDynamicRareGemLogic::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event)
{
    KruspCore::Gem* gem = event ? event->GetGem() : nullptr;
    // A token's gem is no bomb: its sound and explosion are the token's own, played when the
    // rules release the token (OnTokenExploded) as the gem leaves the board.
    if (!gem || !m_host || HasToken(gem))
        return;
    m_host->PostSoundEvent("play_bomb_explode");
    m_host->CreateFlameGemExplosion(gem);
}

// The gacha flag is tested first, so a gem with both flags set follows the gacha rule and takes
// its tap in prestige state 2, the same state in which GetPrizeInfo offers the board.
bool TokenDynamicRareGemLogic::WantsMouseDown(int, int, int)
{
    if (!mWidget || !IsLastHurrahRunning() || !mConfig)
        return false;
    if (mConfig->isGacha)
        return mWidget->GetPrestigeState() == 2;
    return mConfig->isScratch && mWidget->GetPrestigeState() == DynamicBaseWidget::kPrestigeFinished;
}

bool TokenDynamicRareGemLogic::IsPrizeShowing()
{
    return mWidget && mWidget->GetPrestigeState() > 2;
}

bool TokenDynamicRareGemLogic::GetPrizeInfo(RareGemRect& rect)
{
    // Only a gacha waiting for its tap offers a click area: the whole board.
    if (!mWidget || mWidget->GetPrestigeState() != 2 || !mBoard)
        return false;
    // Eight cells each way: cells of 40 by 40 give an area of 320 by 320.
    rect = {0.0f, 0.0f, mBoard->GetCellWidth() * 8.0f, mBoard->GetCellHeight() * 8.0f};
    return true;
}

bool TokenDynamicRareGemLogic::HasTokenCollection() { return TokenWidget() && TokenWidget()->HasTokenCollection(); }

// The amount is written only if the widget reports a collection, so the caller's value otherwise
// stays as it was.
void TokenDynamicRareGemLogic::GetTokenCollection(float& x, float& y, int& amount)
{
    int64_t value = 0;
    if (TokenWidget() && TokenWidget()->GetTokenCollection(x, y, value))
        amount = static_cast<int>(std::min<int64_t>(value, INT32_MAX));
}

// Starts the gem's spin at cell 0, replacing any entry still held under the same gem pointer.
// Without a widget no spin is made, and DrawGem then passes over the gem.
void TokenDynamicRareGemLogic::OnTokenAdded(KruspCore::RareGemToken* token)
{
    if (!token || !mWidget)
        return;
    mWidget->PlayGemSound("Play_DynamicGem_Prize_Appear");
    mSpins[token->gem] = TokenSpinState();
}

void TokenDynamicRareGemLogic::Update()
{
    DynamicRareGemLogic::Update();
    if (mBoard)
        mBoard->TickTokenHighlight();
    // The queue is emptied by swapping before any token is finished, so a stop reported meanwhile
    // lands in mStoppedExplosions for the next update and does not disturb this loop.
    std::vector<KruspCore::RareGemToken*> stopped;
    stopped.swap(mStoppedExplosions);
    KruspCore::RareGemTokenLogic* tokens = Tokens();
    for (KruspCore::RareGemToken* token : stopped) {
        if (!tokens || !TokenWidget() || !TokenWidget()->IsGiftToken())
            continue;
        tokens->TokenDidFinishCollectionAnimation(token);
        ConnectionLog::LogInfo(__LINE__, "RareGem",
                               "token gem " + (mConfig ? mConfig->gemId : std::string()) +
                                   ": a gift token's explosion is over");
    }
}

void TokenDynamicRareGemLogic::OnTokenExploded(KruspCore::RareGemToken* token)
{
    if (!token || !mWidget)
        return;
    if (mBoard)
        mBoard->SetTokenHighlight(60);
    mWidget->PlayGemSound("Play_DynamicGem_Explode");
    // Spins are keyed by gem address. An entry left behind could be taken for a later gem placed
    // at the same address.
    mSpins.erase(token->gem);
    // A gift token's explosion lies over the dudu and ends its collection; the others burst
    // under the dudu.
    const bool gift = TokenWidget() && TokenWidget()->IsGiftToken();
    bool played = false;
    // The listener gets mSelf as a weak pointer, so it does not keep this logic alive.
    if (gift)
        played = mWidget->PlayExplosion(token->gem, false, std::make_unique<TokenDRUGVexAnimListener>(mSelf, token));
    else
        played = mWidget->PlayExplosion(token->gem, true, nullptr);
    ConnectionLog::LogInfo(__LINE__, "RareGem",
                           "token gem " + (mConfig ? mConfig->gemId : std::string()) +
                               (played ? ": a token explodes" : ": a token explodes unseen"));
    // Finishing is put off only when a gift token's explosion really plays; otherwise no stop
    // would come to wait for.
    CollectToken(token, gift && played);
}

void TokenDRUGVexAnimListener::VexAnimStopped(int)
{
    DebugTrace("Token DRUG: Explosion VexAnimStopped()\n");
    TellStopped();
}

void TokenDRUGVexAnimListener::TellStopped()
{
    if (mTold)
        return;
    // Marked before the call, so a stop frame followed by the listener's destruction reports only
    // once.
    mTold = true;
    if (const std::shared_ptr<TokenDynamicRareGemLogic*> logic = mLogic.lock())
        (*logic)->OnTokenExplosionStopped(mToken);
}

// Sorts the token by type: gift tokens are counted at once, coin tokens and time tokens of the
// last hurrah are finished and counted at once, and what is left outside the last hurrah flies to
// the clock.
void TokenDynamicRareGemLogic::CollectToken(KruspCore::RareGemToken* token, bool explosionFinishes)
{
    KruspCore::RareGemTokenLogic* tokens = Tokens();
    TokenDynamicRareGemWidget* widget = TokenWidget();
    if (!tokens || !widget)
        return;
    // Read once, so the choice of branch and the choice of counter agree for the whole call.
    const bool lastHurrah = IsLastHurrahRunning();
    const auto count = [&] {
        if (lastHurrah)
            tokens->CountTokenInLastHurrah();
        else
            tokens->CountToken();
    };
    if (widget->IsGiftToken()) {
        // Counted now; finished when its explosion stops, or now without that animation.
        if (!explosionFinishes)
            tokens->TokenDidFinishCollectionAnimation(token);
        count();
        return;
    }
    if (widget->IsCoinToken() || (widget->IsTimeToken() && lastHurrah)) {
        tokens->TokenDidFinishCollectionAnimation(token);
        count();
        return;
    }
    // Reached in the last hurrah only by a token that is neither gift, coin nor time; it is
    // neither finished nor counted here.
    if (lastHurrah)
        return;
    // A time token outside the last hurrah flies to the clock; its landing finishes and counts it.
    if (mBoard && mBoard->StartTokenTimeFly(token->gem, token, token->value, widget->GetTokenRotationImage()))
        return;
    // No board, or the flight did not start: no landing will settle the token, so it is settled
    // here.
    tokens->TokenDidFinishCollectionAnimation(token);
    count();
}

}  // namespace Tavo
