#pragma once

namespace KruspCore {

class RareGemToken;

// The board side of the rare-gem tokens: told when a token appears on a gem and when it leaves its
// gem. After OnTokenExploded the board shows the collection and then reports it finished
// (RareGemTokenLogic::TokenDidFinishCollectionAnimation).
class IRareGemTokenLogicHandler {
public:
    virtual ~IRareGemTokenLogicHandler() = default;
    virtual void OnTokenAdded(RareGemToken* token) = 0;
    virtual void OnTokenExploded(RareGemToken* token) = 0;
};

}  // namespace KruspCore
