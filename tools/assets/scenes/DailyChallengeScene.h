#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/assets/scenes/SceneNode.h"

namespace Tavo::DefaultAssets {

// The daily-challenge page's UI-library scene ".dailyChallenge" (for a 640 x 960 design): the header
// with the coins and the countdown, the challenge's title and description, the scores, the three
// star tiers with their prize banners, the footer's Play, Retry, rewarded-ad retry and Back
// buttons, and the result interstitial over everything (hidden until a round's result is shown).
// The tiers are medals and the coin prizes the store's coin on a pile, pictures of the global
// group; the buttons are coloured plates with their labels, as on the other screens; texts use the
// small text font.
std::string MakeDailyChallengeScene();
SceneNode DailyChallengeSceneElements();

// The rare-gem icons of a tier's prize banner ("ico_s_<name>") and the built-in gem each stands for;
// each draws the picture "IMAGE_DC_ICO_S_<NAME>" of the challenge's global group. The dynamic
// gem's icon ("ico_s_dynamicrg") has no picture of its own: the page gives it the gem's.
const std::vector<std::pair<std::string, std::string>>& DailyChallengeGemIcons();
std::string DailyChallengeGemIconImage(const std::string& icon);

// A reached category of the result reveal plays its god rays over its medal: this animation of
// the global group, turning a square picture of the side given.
constexpr const char* kDailyChallengeGodraysAnim = "VEXANIM_DC_GODRAYS";
constexpr int kDailyChallengeGodraysSize = 160;
// The reveal's category medals, each this wide and high.
constexpr int kDailyChallengeTierWidth = 200;
constexpr int kDailyChallengeTierHeight = 80;
// The prize banner of the tier the last score reached turns smaller rays behind its prize picture,
// in a square of the banner's height.
constexpr const char* kDailyChallengeBannerGodraysAnim = "VEXANIM_DC_BANNER_GODRAYS";
constexpr int kDailyChallengeBannerGodraysSize = 100;
constexpr int kDailyChallengeBannerHeight = 80;
constexpr int kDailyChallengeBannerWidth = 460;
// White stars that twinkle all over a reached category's medal and over the banner of the tier the
// last score reached: particle effects of the global group, one for each size.
constexpr const char* kDailyChallengeTierSparkles = "PIEFFECT_DC_TIER_SPARKLES";
constexpr const char* kDailyChallengeBannerSparkles = "PIEFFECT_DC_BANNER_SPARKLES";

// The tiers' medals (bronze, silver, gold, and one not reached, in grey), square pictures of the
// global group drawn in the middle of each tier's box, and a coin prize's picture: the coin the
// store and the currency panel show.
constexpr const char* kDailyChallengeMedalImages[3] = {"IMAGE_DC_MEDAL_BRONZE", "IMAGE_DC_MEDAL_SILVER",
                                                       "IMAGE_DC_MEDAL_GOLD"};
constexpr const char* kDailyChallengeMedalOffImage = "IMAGE_DC_MEDAL_OFF";
constexpr const char* kDailyChallengeCoinImage = "IMAGE_DC_COIN";
// A coin prize stands on a pile of coins, higher for a higher tier; a reached tier's banner shows
// a green tick; a challenge about to end shows a red alarm clock beside its countdown.
constexpr const char* kDailyChallengeCoinStackImages[3] = {"IMAGE_DC_COINSTACK_B", "IMAGE_DC_COINSTACK_S",
                                                           "IMAGE_DC_COINSTACK_G"};
constexpr const char* kDailyChallengeCheckImage = "IMAGE_DC_CHECK";
constexpr const char* kDailyChallengeExpiresSoonImage = "IMAGE_DC_EXPIRES_SOON";
// The footer's labels.
constexpr const char* kDailyChallengePlayLabel = "PLAY";
constexpr const char* kDailyChallengeBackLabel = "BACK";
constexpr const char* kDailyChallengeRetryLabel = "RETRY";
constexpr const char* kDailyChallengeWatchAdLabel = "WATCH AD";

// The colours of the art, which the screen tests read back: a medal's face is its tier's colour
// (kTierOn, or kTierOff not reached), a coin prize's face kPrizeCoins.
struct DailyChallengeSceneColours {
    static constexpr int kBackground[3] = {24, 30, 54};
    static constexpr int kTierOff[3] = {60, 60, 72};
    static constexpr int kTierOn[3][3] = {{205, 127, 50}, {192, 192, 204}, {240, 200, 40}};
    static constexpr int kPlay[3] = {40, 170, 80};
    static constexpr int kRetry[3] = {40, 110, 200};
    // A coin prize's picture, drawn at half its alpha once the prize is claimed.
    static constexpr int kPrizeCoins[3] = {240, 192, 32};
    static constexpr int kInterstitial[3] = {12, 12, 28};
};

} // namespace Tavo::DefaultAssets
