#pragma once

// The board-side logics of the configured rare gems: the plain one, whose rules object drops
// flame dudu of the gem's colour shown with the gem's own picture, and the token one, which keeps
// a spinning picture on every token gem and collects exploded tokens by their type.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "game/core/raregems/rules/IRareGemTokenLogicHandler.h"
#include "game/ingame/raregems/BoardRareGemLogic.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemWidgets.h"

namespace KruspCore {
class RareGemTokenLogic;
class RareGemToken;
}

namespace Tavo {

class IRareGemLogicHost;

// The spin of one token gem's picture: 20 cells drawn one per draw; a gift token rests after each
// full turn for a number of draws drawn from 100 to 299.
struct TokenSpinState {
    static constexpr int32_t kCells = 20;

    bool paused = false;
    int32_t cell = 0;
    int32_t pauseTicks = 0;

    // After drawing the current cell.
    void Advance(bool gift, const RareGemPrizeRandom& random);
};

class DynamicRareGemLogic : public BoardRareGemLogic {
public:
    DynamicRareGemLogic(IRareGemLogicHost* host, GemBoard* board, const RareGemConfig* config,
                        RareGemDescriptorLookup descriptors);
    ~DynamicRareGemLogic() override;

    bool HandlesFlameGemView(KruspCore::Gem* gem) override { return UsesGemImage(gem); }
    bool IsLastHurrahComplete() override { return mWidget && !mWidget->IsBusy(); }
    bool GatesLastHurrah() override { return true; }
    RareGemWidget* GetWidget() override { return mWidget.get(); }
    Image* GetGemImage(KruspCore::Gem* gem) override;
    int GetMultiplierOffset() override { return 1; }
    int GetEndGameCoins() override;
    int GetEndGameShards() override;
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) override;
    void OnLastHurrahSpecialsCleared() override;
    void MouseDown(int x, int y, int clickCount) override;
    bool UsesGemImage(KruspCore::Gem* gem) override;
    void CreateWidget() override;
    bool WantsMouseDown(int x, int y, int clickCount) override;
    bool IsPrizeShowing() override;
    bool GetPrizeInfo(RareGemRect& rect) override;
    void Update() override;

    DynamicBaseWidget* GetDynamicWidget() const { return mWidget.get(); }

protected:
    virtual std::unique_ptr<DynamicBaseWidget> MakeWidget();
    bool IsLastHurrahRunning() const;

    const RareGemConfig* mConfig;
    RareGemDescriptorLookup mDescriptors;
    std::unique_ptr<DynamicBaseWidget> mWidget;
};

class TokenDynamicRareGemLogic : public DynamicRareGemLogic, public KruspCore::IRareGemTokenLogicHandler {
public:
    TokenDynamicRareGemLogic(IRareGemLogicHost* host, GemBoard* board, const RareGemConfig* config,
                             RareGemDescriptorLookup descriptors, RareGemPrizeRandom random = DefaultPrizeRandom());
    ~TokenDynamicRareGemLogic() override;

    bool HandlesFlameGemView(KruspCore::Gem* gem) override { return HasToken(gem); }
    bool UsesGemImage(KruspCore::Gem* gem) override { return HasToken(gem); }
    void DrawGem(Graphics* graphics, KruspCore::Gem* gem, float x, float y) override;
    Image* GetGemImage(KruspCore::Gem* gem) override;
    int GetMultiplierOffset() override { return 0; }
    int GetEndGameCoins() override;
    int GetEndGameShards() override;
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) override;
    bool WantsMouseDown(int x, int y, int clickCount) override;
    bool IsPrizeShowing() override;
    bool GetPrizeInfo(RareGemRect& rect) override;
    bool HasTokenCollection() override;
    void GetTokenCollection(float& x, float& y, int& amount) override;
    void Update() override;

    void OnTokenAdded(KruspCore::RareGemToken* token) override;
    void OnTokenExploded(KruspCore::RareGemToken* token) override;

    // A gift token's explosion stopped: its collection is over at this logic's next update (the
    // stop is told while the board's effects are being updated, which the gift gem's change to a
    // special gem must not add to).
    void OnTokenExplosionStopped(KruspCore::RareGemToken* token) { mStoppedExplosions.push_back(token); }

protected:
    std::unique_ptr<DynamicBaseWidget> MakeWidget() override;

private:
    bool HasToken(KruspCore::Gem* gem) const;
    TokenDynamicRareGemWidget* TokenWidget() const;
    KruspCore::RareGemTokenLogic* Tokens() const;
    void CollectToken(KruspCore::RareGemToken* token, bool explosionFinishes);

    RareGemPrizeRandom mRandom;
    std::map<const KruspCore::Gem*, TokenSpinState> mSpins;
    KruspCore::RareGemTokenLogic* mRegisteredWith = nullptr;
    // Held by this logic alone: an explosion that outlives it finds it gone.
    std::shared_ptr<TokenDynamicRareGemLogic*> mSelf;
    std::vector<KruspCore::RareGemToken*> mStoppedExplosions;
};

// Told when a gift token's explosion stops, for the token logic to finish the token's collection.
// An animation that ends without a stop frame ends with its effect, which owns the listener: the
// listener then tells of the end as it goes.
class TokenDRUGVexAnimListener : public VexAnimListener {
public:
    TokenDRUGVexAnimListener(std::weak_ptr<TokenDynamicRareGemLogic*> logic, KruspCore::RareGemToken* token)
        : mLogic(std::move(logic)), mToken(token)
    {
    }
    ~TokenDRUGVexAnimListener() override { TellStopped(); }
    TokenDRUGVexAnimListener(const TokenDRUGVexAnimListener&) = delete;
    TokenDRUGVexAnimListener& operator=(const TokenDRUGVexAnimListener&) = delete;
    void VexAnimStopped(int id) override;

private:
    void TellStopped();

    std::weak_ptr<TokenDynamicRareGemLogic*> mLogic;
    KruspCore::RareGemToken* mToken;
    bool mTold = false;
};

}  // namespace Tavo
