#pragma once

#include <string>

namespace Tavo::DefaultAssets {

// The daily-challenge page's UI-library scene ".dailyChallenge" (for a 640 x 960 design): the header
// with the coins and the countdown, the challenge's title and description, the scores, the three
// star tiers with their prize banners, the footer's Play, Retry, rewarded-ad retry and Back
// buttons, and the result interstitial over everything (hidden until a round's result is shown).
// Plain coloured blocks stand for the art; texts use the small system font.
std::string MakeDailyChallengeScene();

// The colours of the blocks, which the screen tests read back.
struct DailyChallengeSceneColours {
    static constexpr int kBackground[3] = {24, 30, 54};
    static constexpr int kTierOff[3] = {60, 60, 72};
    static constexpr int kTierOn[3][3] = {{205, 127, 50}, {192, 192, 204}, {240, 200, 40}};
    static constexpr int kPlay[3] = {40, 170, 80};
    static constexpr int kRetry[3] = {40, 110, 200};
    // A coin prize's picture, drawn at half its alpha once the prize is claimed.
    static constexpr int kPrizeCoins[3] = {230, 190, 40};
    static constexpr int kInterstitial[3] = {12, 12, 28};
};

} // namespace Tavo::DefaultAssets
