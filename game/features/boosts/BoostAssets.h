#pragma once

// The art of the boosts that is not part of the always-loaded resources: per boost a menu package
// (cards, loadout) and a game package (slot views and their effects), each a resource group plus a
// sprite sheet. Art may be missing for a configured boost; the screens ask here whether it is
// present, and the loadout keeps here the list of boosts whose menu art it loaded.
//
// Every name is made from the boost id; an id that is not a plain name (letters, digits, '_' or
// '-') names no art at all, so a downloaded id can never reach another path.

#include <string>
#include <vector>

namespace Tavo {

class BoostManager;

// What the art needs of the resource layer and the engine's sprite-frame cache.
class IBoostArtResources {
public:
    virtual ~IBoostArtResources() = default;
    // "1x" or "2x".
    virtual std::string GetArtResolution() const = 0;
    // Whether the resource pack maps the group to a file that exists.
    virtual bool IsGroupFilePresent(const std::string& group) const = 0;
    virtual void LoadGroup(const std::string& group) = 0;
    virtual void UnloadGroup(const std::string& group) = 0;
    virtual void AddSpriteSheet(const std::string& plist) = 0;
    virtual void RemoveSpriteSheet(const std::string& plist) = 0;
};

class BoostAssets {
public:
    static BoostAssets& GetInstance();

    void SetResources(IBoostArtResources* resources) { mResources = resources; }

    bool IsMenuArtLoaded(const std::string& id) const;
    const std::vector<std::string>& GetLoadedBoosts() const { return mLoaded; }

    // Upper case of "COCOS_" + id + "_MENU_" + resolution (and "_GAME_"); empty for an unsafe id.
    std::string GetMenuArtGroupName(const std::string& id) const;
    std::string GetGameArtGroupName(const std::string& id) const;
    // id + "_Menu/<resolution>.plist" (and "_Game/"); empty for an unsafe id.
    std::string GetMenuSpriteSheetPath(const std::string& id) const;
    std::string GetGameSpriteSheetPath(const std::string& id) const;

    static std::string GetIconPath(const std::string& id);
    static std::string GetLockedIconPath(const std::string& id);
    static std::string GetNormalImagePath(const std::string& id);
    static std::string GetDisabledImagePath(const std::string& id);
    static std::string GetEquippedImagePath(const std::string& id);
    static std::string GetActiveGembackerImagePath(const std::string& id);

    bool IsArtFilePresent(const std::string& group) const;
    bool IsGameArtAvailable(const std::string& id) const;

    // For every configured boost: both packages present loads the menu art and lists the boost;
    // otherwise the boost leaves the list.
    void LoadMenuArt(const BoostManager& boosts);
    // The menu art groups LoadMenuArt loads, so that they can stream in before the loadout asks.
    std::vector<std::string> GetMenuArtGroups(const BoostManager& boosts) const;
    // Unloads the menu art of the ids whose menu group is present; the list stays as it is.
    void UnloadMenuArt(const std::vector<std::string>& ids);
    // Loads one boost's game art (its group and sprite sheet) when its package is present; false
    // when it is not (or the id names no art), and nothing is loaded.
    bool LoadGameSpriteSheet(const std::string& id);
    // The game art of the boosts in the in-round slots, where present.
    void LoadEquippedGameArt(const BoostManager& boosts);
    void UnloadEquippedGameArt(const BoostManager& boosts);

private:
    std::string Resolution() const;
    // Both of the boost's packages are present.
    bool HasBothPackages(const std::string& id) const;

    IBoostArtResources* mResources = nullptr;
    std::vector<std::string> mLoaded;
};

} // namespace Tavo
