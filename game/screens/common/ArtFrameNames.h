#pragma once

// The names under which the program's screens ask for the pictures of boosts, rare gems and
// contest objectives, and the sheets that hold them. The default art is drawn under the same
// names, so both sides read them from here.

#include <algorithm>
#include <string>
#include <vector>

namespace Tavo::ArtFrameNames {

// The boost slots' icons: one sheet holding a frame per boost and slot look.
inline constexpr const char* kBoostIconSheet = "_Game/BoostIcons.json";
inline std::string BoostIconFrame(const std::string& boost, const std::string& look)
{
    return "Scene_Game/boost_" + boost + "_" + look + ".png";
}

// The menu screens' pictures: medals, backdrops, the spin board's fills and the results card's
// rare gems and objectives.
inline constexpr const char* kMenuArtSheet = "_Game/MenuArt.json";
inline std::string RareGemIconFrame(const std::string& gem)
{
    return "Common/RG_" + gem + ".png";
}

// The toaster banner's icons: one per feature group (0 to 3; "" for any other) and the task's.
inline constexpr int kToasterFeatureIconCount = 4;
inline std::string ToasterFeatureIconFrame(int group)
{
    return group >= 0 && group < kToasterFeatureIconCount
               ? "Scene_Toaster/FeatureIcon_" + std::to_string(group) + ".png"
               : std::string();
}
inline constexpr const char* kToasterTaskIconFrame = "Scene_Toaster/TaskIcon.png";

// The keys a round's objective gives that have a picture on the results card.
inline const std::vector<std::string>& ObjectiveIconKeys()
{
    static const std::vector<std::string> keys = {"AllDudu",    "SpecialDudu", "gem_red",    "gem_orange", "gem_yellow",
                                                  "gem_green",  "gem_blue",    "gem_purple", "gem_white"};
    return keys;
}
// "" for a key without a picture.
inline std::string ObjectiveIconFrame(const std::string& key)
{
    const std::vector<std::string>& keys = ObjectiveIconKeys();
    return std::find(keys.begin(), keys.end(), key) == keys.end() ? std::string() : "Common/Objective_" + key + ".png";
}

}  // namespace Tavo::ArtFrameNames
