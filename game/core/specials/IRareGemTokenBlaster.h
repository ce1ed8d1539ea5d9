#pragma once

namespace KruspCore {

class Gem;

// The rare-gem token side of a star blast: some tokens go off as a flame blast when a star blast
// reaches them. Implemented by the rare-gem token logic.
class IRareGemTokenBlaster {
public:
    virtual ~IRareGemTokenBlaster() = default;
    // The gem carries a token and the equipped rare gem is the one whose tokens blast.
    virtual bool IsTokenBlastGem(Gem* gem) = 0;
    virtual void TokenBlast(Gem* gem) = 0;
};

}  // namespace KruspCore
