// The daily-challenge page's scene, written as UI data.

#include "tools/assets/scenes/DailyChallengeScene.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace Tavo::DefaultAssets {

namespace {

std::string Bounds(int x, int y, int w, int h)
{
    return "\"BOUNDS\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " +
           std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

// One element of the scene: its place on the page, its own properties and its children in drawing
// order. Places are given on the page here and written relative to the parent.
struct DcSceneNode {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    std::string properties;
    std::vector<DcSceneNode> children;
    bool placed = true;

    std::string Json(int parentX, int parentY) const
    {
        std::string out = "{" + properties;
        if (placed)
            out += (properties.empty() ? "" : ", ") + Bounds(x - parentX, y - parentY, w, h);
        if (!children.empty()) {
            out += std::string(out.size() > 1 ? ", " : "") + "\"CHILDREN\": {";
            for (size_t i = 0; i < children.size(); ++i)
                out += (i ? ", \"" : "\"") + std::to_string(i) + "\": \"" + children[i].name + "\"";
            out += "}";
            for (const DcSceneNode& child : children)
                out += ", \"" + child.name + "\": " + child.Json(x, y);
        }
        return out + "}";
    }
};

std::string Rgb(const int (&c)[3])
{
    return "{\"r\": " + std::to_string(c[0]) + ", \"g\": " + std::to_string(c[1]) + ", \"b\": " +
           std::to_string(c[2]) + ", \"a\": 255}";
}

// A group: an image without a picture.
DcSceneNode Group(const std::string& name, int x, int y, int w, int h, std::vector<DcSceneNode> children = {},
                  bool visible = true)
{
    return {name, x, y, w, h, std::string("\"TYPE\": \"Image\"") + (visible ? "" : ", \"VISIBLE\": false"),
            std::move(children)};
}

// A solid block: a stroke as wide as the block.
DcSceneNode Block(const std::string& name, int x, int y, int w, int h, const int (&colour)[3],
                  std::vector<DcSceneNode> children = {})
{
    const int half = (std::min(w, h) + 1) / 2;
    return {name, x, y, w, h,
            "\"TYPE\": \"Image\", \"STROKE\": {\"COLOR\": " + Rgb(colour) + ", \"mInner\": " +
                std::to_string(half) + ", \"mOuter\": 0}",
            std::move(children)};
}

DcSceneNode Text(const std::string& name, int x, int y, int w, int h, std::vector<DcSceneNode> children = {})
{
    return {name, x, y, w, h,
            "\"TYPE\": \"Text\", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", " + Bounds(0, 0, w, h) +
                ", \"TINT\": {\"r\": 240, \"g\": 240, \"b\": 250, \"a\": 255}, \"SCALE\": 1.5}",
            std::move(children)};
}

// A button's label: its text, centred across and down the button's plate.
DcSceneNode Label(const std::string& name, const char* text, int x, int y, int w, int h)
{
    return {name, x, y, w, h,
            "\"TYPE\": \"Text\", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", " + Bounds(0, 0, w, h) +
                ", \"TEXT\": \"" + text +
                "\", \"JUSTIFICATION\": 1, \"CENTER_VERT\": true, \"TINT\": {\"r\": 255, \"g\": 255, \"b\": 255, "
                "\"a\": 255}, \"SCALE\": 2}",
            {}};
}

// An image of the global group drawn over the square of the box's height in the middle of its box.
DcSceneNode Picture(const std::string& name, int x, int y, int w, int h, const char* image)
{
    const int side = std::min(w, h);
    return {name, x, y, w, h,
            std::string("\"TYPE\": \"Image\", \"IMAGE\": {\"ID\": \"") + image + "\", " +
                Bounds((w - side) / 2, (h - side) / 2, side, side) + "}",
            {}};
}

// A square (or the box given) that plays the named animation of the global group, hidden at rest.
DcSceneNode Animated(const std::string& name, int x, int y, int w, int h, const char* animation)
{
    DcSceneNode node = Group(name, x, y, w, h, {}, false);
    node.properties += std::string(", \"VAM\": {\"ID\": \"") + animation + "\", " + Bounds(0, 0, w, h) + "}";
    return node;
}

// A particle element over its whole box, playing the named effect of the global group; hidden at rest.
DcSceneNode Particles(const std::string& name, int x, int y, int w, int h, const char* effect)
{
    return {name, x, y,
            w,    h, std::string("\"TYPE\": \"PIE\", \"VISIBLE\": false, \"PIE\": {\"ID\": \"") + effect + "\"}",
            {}};
}

DcSceneNode Button(const std::string& name, const std::string& message, int x, int y, int w, int h,
                   std::vector<DcSceneNode> children)
{
    return {name, x, y, w, h, "\"TYPE\": \"Button\", \"MSG\": \"" + message + "\"", std::move(children)};
}

const char* const kTierNames[3] = {"Bronze", "Silver", "Gold"};
const char* const kTierLower[3] = {"bronze", "silver", "gold"};

using Colours = DailyChallengeSceneColours;

DcSceneNode Header()
{
    const int expires[3] = {210, 60, 60};
    return Block("DC_Header", 0, 0, 640, 120, Colours::kBackground,
                 {Group("playercoins", 20, 20, 300, 80,
                        {Text("coins", 20, 30, 300, 40),
                         Group("HappyHourSale", 20, 70, 200, 30,
                               {Group("Buttom_BG", 20, 70, 200, 30, {Text("Text_Timer", 20, 70, 200, 30)})}, false)}),
                  Group("timer", 340, 10, 280, 100,
                        {Text("nextin_time", 340, 20, 280, 40), Block("expires_soon", 600, 20, 20, 20, expires),
                         Text("new_available", 340, 70, 280, 30), Text("new_available2", 340, 70, 280, 30)})});
}

DcSceneNode Body()
{
    return Group("DC_Body", 0, 130, 640, 220,
                 {Text("Clever_Title", 20, 140, 600, 50), Group("Description", 20, 200, 600, 100,
                                                                {Text("Description_Text", 20, 200, 600, 60)}),
                  Group("Equipment", 20, 300, 600, 40, {Group("boosts_rg", 20, 300, 600, 40)})});
}

DcSceneNode Prizes()
{
    std::vector<DcSceneNode> children;
    std::vector<DcSceneNode> medals;
    for (int i = 0; i < 3; ++i)
        medals.push_back(Picture(std::string(kTierNames[i]) + "_Active", 580, 372, 30, 30, kDailyChallengeMedalImages[i]));
    for (DcSceneNode& medal : medals)
        medal.properties += ", \"VISIBLE\": false";
    children.push_back(Group("your_score", 20, 360, 600, 80,
                             {Text("go_score", 20, 370, 280, 40), Text("no_score", 20, 370, 280, 40),
                              Text("high_score", 320, 370, 250, 40, std::move(medals)),
                              Group("highscoreshadow", 320, 370, 250, 40), Group("scoreshadow", 20, 370, 280, 40)}));
    for (int i = 0; i < 3; ++i) {
        const int y = 460 + 100 * i;
        const std::string name = kTierNames[i];
        const std::string lower = kTierLower[i];
        const int check[3] = {60, 200, 90};
        children.push_back(Group(name, 20, y, 120, 80,
                                 {Picture(name + "_Inactive", 20, y, 120, 80, kDailyChallengeMedalOffImage),
                                  Picture(name + "_Active", 20, y, 120, 80, kDailyChallengeMedalImages[i])}));
        // The prize's gem icons, hidden until the page shows the one of the tier's gem.
        DcSceneNode gems = Group("images", 170, y + 10, 60, 60);
        for (const auto& [icon, gem] : DailyChallengeGemIcons()) {
            DcSceneNode picture = Group(icon, 170, y + 10, 60, 60, {}, false);
            picture.properties += ", \"IMAGE\": {\"ID\": \"" + DailyChallengeGemIconImage(icon) + "\"}";
            gems.children.push_back(std::move(picture));
        }
        gems.children.push_back(Group("ico_s_dynamicrg", 170, y + 10, 60, 60, {}, false));
        children.push_back(Group(
            "SC_Banner_" + name, 160, y, 460, 80,
            {Group("Reward", 160, y, 460, 80,
                   {Animated("godrays", 160, y, 80, 80, kDailyChallengeBannerGodraysAnim),
                    Block(lower + "_check", 580, y + 25, 30, 30, check), Text("Text_Coin", 250, y + 20, 200, 40),
                    Text("Text_RG", 250, y + 20, 200, 40),
                    Group("Prizes", 170, y + 10, 60, 60,
                          {Picture("Coins", 170, y + 10, 60, 60, kDailyChallengeCoinImage),
                           Group(std::string("coinstack_") + lower[0], 170, y + 10, 60, 60),
                           Group("rg", 170, y + 10, 60, 60, {std::move(gems), Group("GRANT", 170, y + 10, 60, 60)})})}),
             Particles("sparkles", 160, y, kDailyChallengeBannerWidth, kDailyChallengeBannerHeight,
                       kDailyChallengeBannerSparkles),
             Text("threshold_" + std::to_string(i + 1), 460, y + 20, 110, 40)}));
    }
    return Group("DC_Prizes", 0, 360, 640, 400, std::move(children));
}

DcSceneNode Footer()
{
    const int ad[3] = {150, 80, 190};
    const int back[3] = {90, 90, 110};
    return Group(
        "DC_Footer", 0, 780, 640, 180,
        {Button("DC_Back_BTN", "Back_Daily_Challenge", 20, 800, 120, 100,
                {Block("face", 20, 800, 120, 100, back), Label("label", kDailyChallengeBackLabel, 20, 800, 120, 100)}),
         Button("DC_Play_BTN", "Play_Daily_Challenge", 170, 800, 300, 100,
                {Block("face", 170, 800, 300, 100, Colours::kPlay),
                 Label("label", kDailyChallengePlayLabel, 170, 800, 300, 100)}),
         Button("DC_Retry_BTN", "Retry_Daily_Challenge", 170, 800, 300, 100,
                {Block("face", 170, 800, 300, 100, Colours::kRetry), Text("COIN_Text", 170, 830, 300, 40)}),
         Group("DC_WatchAD", 490, 800, 130, 100,
               {Button("DC_Retry_BTN", "DC_WATCH_AD", 490, 800, 130, 100,
                       {Block("face", 490, 800, 130, 100, ad), Text("COIN_Text", 490, 830, 130, 40)})})});
}

DcSceneNode Interstitial()
{
    // The knock is the dark backdrop over the page, under everything else of the interstitial; the
    // screen fades it out before the interstitial closes.
    // The golden shower is never drawn itself: its picture, the spinning coin's strip, and its size
    // give the coins of a category's burst (a fifth of a cel's width and height smaller).
    DcSceneNode shower = Group("golden_shower", 160, 330, 320, 40, {}, false);
    shower.properties += ", \"IMAGE\": {\"ID\": \"IMAGE_DC_COIN_STRIP\"}";
    std::vector<DcSceneNode> children = {Block("knock", 0, 0, 640, 960, Colours::kInterstitial), std::move(shower),
                                         Group("score", 120, 260, 400, 60, {Text("go_score", 120, 260, 400, 60)}),
                                         Text("rank_headline", 60, 720, 520, 50), Text("rank_subheadline", 60, 780, 520, 40)};
    for (int i = 0; i < 3; ++i) {
        const int y = 400 + 100 * i;
        const std::string name = kTierNames[i];
        const std::string lower = kTierLower[i];
        constexpr int w = kDailyChallengeTierWidth, h = kDailyChallengeTierHeight;
        children.push_back(Group(lower, 220, y, w, h,
                                 {Picture(name + "_Inactive", 220, y, w, h, kDailyChallengeMedalOffImage),
                                  Picture(name + "_Active", 220, y, w, h, kDailyChallengeMedalImages[i]),
                                  Animated("godrays_" + lower, 220, y, w, h, kDailyChallengeGodraysAnim),
                                  Particles("sparkles", 220, y, w, h, kDailyChallengeTierSparkles)}));
    }
    return Group("DC_Interstitial", 0, 0, 640, 960, std::move(children), false);
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& DailyChallengeGemIcons()
{
    static const std::vector<std::pair<std::string, std::string>> icons = {
        {"ico_s_vozevor", "vozevor"},    {"ico_s_steed", "rodudezIziru"}, {"ico_s_phoenix", "dazuzuzAzuri"},
        {"ico_s_moon", "zuvevadod"},     {"ico_s_kanga", "zirorOvor"}};
    return icons;
}

std::string DailyChallengeGemIconImage(const std::string& icon)
{
    std::string id = "IMAGE_DC_" + icon;
    for (char& c : id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

std::string MakeDailyChallengeScene()
{
    DcSceneNode scene{"dailyChallenge", 0, 0, 640, 960, "", {Header(), Body(), Prizes(), Footer(), Interstitial()}};
    scene.placed = false;
    return scene.Json(0, 0);
}

} // namespace Tavo::DefaultAssets
