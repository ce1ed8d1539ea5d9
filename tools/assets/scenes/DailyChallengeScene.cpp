// The daily-challenge page's scene, written as UI data.

#include "tools/assets/scenes/DailyChallengeScene.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace Tavo::DefaultAssets {

namespace {

// Builds the 640 x 960 page as a tree of SceneNode values and hands it out as the tree itself or
// as its Json() text. One function makes each section (header, body, prizes, footer, interstitial)
// from small helpers that fill in a name, a box and, where needed, a picture, colour or effect.
// Boxes are written in page coordinates at every depth, so moving a group means changing the
// numbers of everything nested in it too. Nothing is kept between calls but the constant gem icon
// table.
SceneColour Rgb(const int (&c)[3]) { return {c[0], c[1], c[2], 255}; }

// A group: an image without a picture.
SceneNode Group(const std::string& name, int x, int y, int w, int h, std::vector<SceneNode> children = {},
                bool visible = true)
{
    return SceneGroup(name, {x, y, w, h}, std::move(children), visible);
}

// A fully opaque plate, since Rgb sets alpha to 255; a see-through plate has to call SceneBlock
// with its own SceneColour.
SceneNode Block(const std::string& name, int x, int y, int w, int h, const int (&colour)[3],
                std::vector<SceneNode> children = {})
{
    return SceneBlock(name, {x, y, w, h}, Rgb(colour), std::move(children));
}

// A text the page writes.
SceneNode Text(const std::string& name, int x, int y, int w, int h, std::vector<SceneNode> children = {})
{
    // The children are attached afterwards because SceneLabel is given only the name and the box;
    // the high score uses this to carry its medals.
    SceneNode node = SceneLabel(name, {x, y, w, h});
    node.children = std::move(children);
    return node;
}

// A text with its wording fixed in the scene, where Text leaves the wording empty for the page.
SceneNode Label(const std::string& name, const char* text, int x, int y, int w, int h)
{
    return SceneCaption(name, {x, y, w, h}, text);
}

SceneNode Picture(const std::string& name, int x, int y, int w, int h, const char* image)
{
    return ScenePicture(name, {x, y, w, h}, image);
}

// A square (or the box given) that plays the named animation of the global group, hidden at rest.
SceneNode Animated(const std::string& name, int x, int y, int w, int h, const char* animation)
{
    // Starts from a hidden group, so the box takes part in the layout but nothing shows until the
    // element is made visible.
    SceneNode node = Group(name, x, y, w, h, {}, false);
    node.animation = animation;
    return node;
}

// A particle element over its whole box, playing the named effect of the global group; hidden at rest.
SceneNode Particles(const std::string& name, int x, int y, int w, int h, const char* effect)
{
    SceneNode node = Group(name, x, y, w, h, {}, false);
    // Replaces the type the group came with; the name, box and hidden state set by Group stay.
    node.type = "PIE";
    node.effect = effect;
    return node;
}

// The message is separate from the name, which lets two buttons share a name and still send the
// page different requests, as the two DC_Retry_BTN in the footer do.
SceneNode Button(const std::string& name, const std::string& message, int x, int y, int w, int h,
                 std::vector<SceneNode> children)
{
    return SceneButton(name, message, {x, y, w, h}, std::move(children));
}

// Index 0 to 2 is the tier everywhere: these names, the lower-case ones, the medal pictures and
// the coin stack pictures must keep the same order.
const char* const kTierNames[3] = {"Bronze", "Silver", "Gold"};
// The first letter also counts: it completes the prize picture's name, so "silver" gives
// "coinstack_s".
const char* const kTierLower[3] = {"bronze", "silver", "gold"};

using Colours = DailyChallengeSceneColours;

// Alpha 160 of 255 lets about a third of the background through, which is why these plates bypass
// Block.
constexpr SceneColour kScorePlate{12, 14, 30, 160};

SceneNode Header()
{
    // new_available and new_available2 have the same box, so showing both with wording would
    // overprint them. HappyHourSale starts hidden, and its timer text with it.
    return Block("DC_Header", 0, 0, 640, 120, Colours::kBackground,
                 {Group("playercoins", 20, 20, 300, 80,
                        {Picture("coin", 24, 30, 40, 40, kDailyChallengeCoinImage), Text("coins", 68, 30, 160, 40),
                         Group("HappyHourSale", 20, 70, 200, 30,
                               {Group("Buttom_BG", 20, 70, 200, 30, {Text("Text_Timer", 20, 70, 200, 30)})}, false)}),
                  Group("timer", 340, 10, 280, 100,
                        {Text("nextin_time", 340, 20, 280, 40),
                         Picture("expires_soon", 596, 18, 24, 24, kDailyChallengeExpiresSoonImage),
                         Text("new_available", 340, 70, 280, 30), Text("new_available2", 340, 70, 280, 30)})});
}

// The challenge's title and its description.
SceneNode Body()
{
    return Group("DC_Body", 0, 130, 640, 220,
                 {Text("Clever_Title", 20, 140, 600, 50),
                  Group("Description", 20, 200, 600, 100, {Text("Description_Text", 20, 200, 600, 60)})});
}

SceneNode Prizes()
{
    std::vector<SceneNode> children;
    std::vector<SceneNode> medals;
    // The three medals lie in one spot beside the high score, so at most one should be visible at
    // a time.
    for (int i = 0; i < 3; ++i)
        medals.push_back(Picture(std::string(kTierNames[i]) + "_Active", 580, 372, 30, 30, kDailyChallengeMedalImages[i]));
    // Hides them while they are still in this vector; below they are moved into the high_score
    // text, and the vector is not to be used after that.
    for (SceneNode& medal : medals)
        medal.visible = false;
    // The scores stand on dark plates while there are any.
    children.push_back(
        Group("your_score", 20, 360, 600, 80,
              {SceneBlock("scoreshadow", {20, 370, 280, 40}, kScorePlate),
               SceneBlock("highscoreshadow", {320, 370, 250, 40}, kScorePlate), Text("go_score", 20, 370, 280, 40),
               Text("no_score", 20, 370, 280, 40), Text("high_score", 320, 370, 250, 40, std::move(medals))}));
    // One row for each tier, 100 apart and 80 high: y is 460, 560 and 660, so the last row ends at
    // 740, inside the group's end at 760.
    for (int i = 0; i < 3; ++i) {
        const int y = 460 + 100 * i;
        const std::string name = kTierNames[i];
        const std::string lower = kTierLower[i];
        // The reached and unreached medals fill the same box, the reached one listed second. The
        // row is named "Bronze" here, while the interstitial's row for the same tier is "bronze".
        children.push_back(Group(name, 20, y, 120, 80,
                                 {Picture(name + "_Inactive", 20, y, 120, 80, kDailyChallengeMedalOffImage),
                                  Picture(name + "_Active", 20, y, 120, 80, kDailyChallengeMedalImages[i])}));
        // The prize's gem icons, hidden until the page shows the one of the tier's gem.
        SceneNode gems = Group("images", 170, y + 10, 60, 60);
        // The icons come from the shared table, so an entry added there gets its hidden picture in
        // all three banners without a change here.
        for (const auto& [icon, gem] : DailyChallengeGemIcons()) {
            SceneNode picture = Group(icon, 170, y + 10, 60, 60, {}, false);
            picture.image = DailyChallengeGemIconImage(icon);
            gems.children.push_back(std::move(picture));
        }
        SceneNode dynamicGem = Group("ico_s_dynamicrg", 170, y + 10, 60, 60, {}, false);
        // With no image of its own, this node only records in words where its picture comes from.
        dynamicGem.filledBy = "the served gem's inventory picture";
        gems.children.push_back(std::move(dynamicGem));
        // The banner runs from x 160 to 620, 20 clear of the medal that ends at 140. Its name
        // joins the prefix and the tier, as in "SC_Banner_Gold", while the threshold texts count
        // from 1: threshold_1 is bronze.
        children.push_back(Group("SC_Banner_" + name, 160, y, 460, 80,
                                 {Group("Reward", 160, y, 460, 80,
                                        {Animated("godrays", 160, y, 80, 80, kDailyChallengeBannerGodraysAnim),
                                         Picture(lower + "_check", 580, y + 25, 30, 30, kDailyChallengeCheckImage),
                                         Text("Text_Coin", 250, y + 20, 200, 40), Text("Text_RG", 250, y + 20, 200, 40),
                                         Group("Prizes", 170, y + 10, 60, 60,
                                               {Picture(std::string("coinstack_") + lower[0], 170, y + 10, 60, 60,
                                                        kDailyChallengeCoinStackImages[i]),
                                                Picture("Coins", 185, y + 25, 30, 30, kDailyChallengeCoinImage),
                                                Group("rg", 170, y + 10, 60, 60, {std::move(gems)})})}),
                                  Particles("sparkles", 160, y, kDailyChallengeBannerWidth, kDailyChallengeBannerHeight,
                                            kDailyChallengeBannerSparkles),
                                  Text("threshold_" + std::to_string(i + 1), 460, y + 20, 110, 40)}));
    }
    return Group("DC_Prizes", 0, 360, 640, 400, std::move(children));
}

SceneNode Footer()
{
    // These two plate colours are local to the footer; Play and Retry take theirs from
    // DailyChallengeSceneColours.
    const int ad[3] = {150, 80, 190};
    const int back[3] = {90, 90, 110};
    // Play and the paid Retry share the box at 170, 800, so the page has to show one and hide the
    // other. In Retry the label ends at 850, where the price line starts; coin and price together
    // span 262 to 378, centred on the button's middle at 320.
    return Group(
        "DC_Footer", 0, 780, 640, 180,
        {Button("DC_Back_BTN", "Back_Daily_Challenge", 20, 800, 120, 100,
                {Block("face", 20, 800, 120, 100, back), Label("label", kDailyChallengeBackLabel, 20, 800, 120, 100)}),
         Button("DC_Play_BTN", "Play_Daily_Challenge", 170, 800, 300, 100,
                {Block("face", 170, 800, 300, 100, Colours::kPlay),
                 Label("label", kDailyChallengePlayLabel, 170, 800, 300, 100)}),
         // A retry says what it costs: the coin and the price the page writes beside it.
         Button("DC_Retry_BTN", "Retry_Daily_Challenge", 170, 800, 300, 100,
                {Block("face", 170, 800, 300, 100, Colours::kRetry),
                 Label("label", kDailyChallengeRetryLabel, 170, 806, 300, 44),
                 Picture("coin", 262, 852, 36, 36, kDailyChallengeCoinImage), Text("COIN_Text", 298, 850, 80, 40)}),
         Group("DC_WatchAD", 490, 800, 130, 100,
               {Button("DC_Retry_BTN", "DC_WATCH_AD", 490, 800, 130, 100,
                       {Block("face", 490, 800, 130, 100, ad),
                        SceneCaption("label", {490, 806, 130, 44}, kDailyChallengeWatchAdLabel, 1.5),
                        Text("COIN_Text", 490, 850, 130, 40)})})});
}

SceneNode Interstitial()
{
    // The knock is the dark backdrop over the page, under everything else of the interstitial; the
    // screen fades it out before the interstitial closes.
    // The golden shower is never drawn itself: its picture, the spinning coin's strip, and its size
    // give the coins of a category's burst (a fifth of a cel's width and height smaller).
    SceneNode shower = Group("golden_shower", 160, 330, 320, 40, {}, false);
    // Set on a hidden group, so the picture's name travels with the scene without the strip being
    // shown.
    shower.image = "IMAGE_DC_COIN_STRIP";
    std::vector<SceneNode> children = {Block("knock", 0, 0, 640, 960, Colours::kInterstitial), std::move(shower),
                                       Group("score", 120, 260, 400, 60, {Text("go_score", 120, 260, 400, 60)}),
                                       Text("rank_headline", 60, 720, 520, 50),
                                       Text("rank_subheadline", 60, 780, 520, 40)};
    // Rows start at 400, 500 and 600; the last ends at 680, above the headline at 720. With x 220
    // and a width of 200 each is centred on the page's 320.
    for (int i = 0; i < 3; ++i) {
        const int y = 400 + 100 * i;
        const std::string name = kTierNames[i];
        const std::string lower = kTierLower[i];
        constexpr int w = kDailyChallengeTierWidth, h = kDailyChallengeTierHeight;
        // Medals, rays and sparkles fill the same box and are listed from back to front. The rays
        // carry the tier in their name, but "sparkles" is the same in each row and is told apart
        // only by its parent.
        children.push_back(Group(lower, 220, y, w, h,
                                 {Picture(name + "_Inactive", 220, y, w, h, kDailyChallengeMedalOffImage),
                                  Picture(name + "_Active", 220, y, w, h, kDailyChallengeMedalImages[i]),
                                  Animated("godrays_" + lower, 220, y, w, h, kDailyChallengeGodraysAnim),
                                  Particles("sparkles", 220, y, w, h, kDailyChallengeTierSparkles)}));
    }
    // Hidden as a whole; children such as the knock keep their own visibility and appear once this
    // group is shown.
    return Group("DC_Interstitial", 0, 0, 640, 960, std::move(children), false);
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::pair<std::string, std::string>>& DailyChallengeGemIcons()
{
    static const std::vector<std::pair<std::string, std::string>> icons = {
        {"ico_s_vozevor", "vozevor"},    {"ico_s_steed", "rodudezIziru"}, {"ico_s_phoenix", "dazuzuzAzuri"},
        {"ico_s_moon", "zuvevadod"},     {"ico_s_kanga", "zirorOvor"}};
    return icons;
}

// Puts the prefix before the icon's name and upper-cases the lot: "ico_s_moon" becomes
// "IMAGE_DC_ICO_S_MOON". The icon is not checked against the table, so an unknown name yields an
// id as well.
std::string DailyChallengeGemIconImage(const std::string& icon)
{
    std::string id = "IMAGE_DC_" + icon;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can be.
    for (char& c : id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

SceneNode DailyChallengeSceneElements()
{
    // The interstitial must stay last: it covers the whole page, and its backdrop has to lie over
    // the other four sections.
    SceneNode scene =
        SceneGroup("dailyChallenge", {0, 0, 640, 960}, {Header(), Body(), Prizes(), Footer(), Interstitial()});
    scene.placed = false;
    return scene;
}

// Builds the tree anew on each call, so the text always matches what DailyChallengeSceneElements
// returns.
std::string MakeDailyChallengeScene() { return DailyChallengeSceneElements().Json(); }

} // namespace Tavo::DefaultAssets
