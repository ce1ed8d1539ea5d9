#pragma once

#include <map>
#include <string>
#include <vector>

namespace Tavo {

// The one place that names the layouts and sprite sheets screens create from code. Every raw
// path ("Common/Layer_ToolTip.csb", "Common/%s.plist") is turned once, when the registry is
// first asked for, into the name the file layer serves at the art resolution of that moment;
// a later change of the resolution does not change the registry.
//
// Entries are read by their raw path (Path("Common/Layer_ToolTip.csb")); the raw paths of the
// entries code uses are named below. Asking for a raw path that is not an entry gives "".
class CocosAssetPaths {
public:
    static const CocosAssetPaths& GetInstance();

    const std::string& Path(const std::string& rawPath) const;
    // Sprite sheets 0..6 in registry order.
    const std::string& SpriteSheet(int index) const;
    // The five sheets the scene manager keeps loaded (entries 0, 1, 2, 3 and 5).
    std::vector<const std::string*> CommonSpriteSheets() const;
    // "COCOS_LEADERBOARD_" + the resolution folder, upper-cased.
    const std::string& LeaderboardGroup() const { return m_leaderboardGroup; }
    // Every raw path of the registry, sprite sheets first.
    static const std::vector<std::string>& RawPaths();

    // The HUD icon of a wallet currency ("" for any other key); not resolved.
    static std::string GetCurrencyIconPath(const std::string& currencyKey);
    // "Common/<name>.png", not resolved.
    static std::string GetCommonImagePath(const std::string& imageName);

private:
    CocosAssetPaths();
    std::map<std::string, std::string> m_paths;
    std::vector<std::string> m_sheets;
    std::string m_leaderboardGroup;
};

// Raw paths of the entries the screen framework itself loads.
namespace CocosAsset {
inline constexpr const char* kToolTip = "Common/Layer_ToolTip.csb";
inline constexpr const char* kNetworkLoader = "Common/Layer_NetworkLoader.csb";
inline constexpr const char* kStateLoader = "Common/Scene_State_Loader.csb";
inline constexpr const char* kAlert = "Common/Layer_Alert.csb";
inline constexpr const char* kServerSelectElement = "Scene_ServerSelect/Layer_ServerSelectElement.csb";
} // namespace CocosAsset

} // namespace Tavo
