#pragma once

namespace KruspCore {

class CoinToken;

// Observer of the coin-token logic (the in-game board).
class ICoinTokenLogicHandler {
public:
    virtual ~ICoinTokenLogicHandler() = default;

    virtual void OnCoinPlaced(CoinToken* token) = 0;
    virtual void OnCoinCollected(CoinToken* token) = 0;
    virtual void OnBonusCoinsAdded(int count) = 0;
};

}  // namespace KruspCore
