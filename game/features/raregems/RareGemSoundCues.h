#pragma once

#include <string>
#include <utility>

namespace Tavo {

// The offer, accept and decline sounds of the five built-in rare gems; any other gem has none.
class RareGemSoundCues {
public:
    explicit RareGemSoundCues(std::string gemId) : m_gemId(std::move(gemId)) {}

    std::string GetOfferSound() const;
    std::string GetAcceptSound() const;
    std::string GetDeclineSound() const;

private:
    std::string m_gemId;
};

}  // namespace Tavo
