/*
 * Turns a boost id into the names of its menu and game art and loads or unloads that art through
 * the resource interface given to SetResources. Group names and sheet paths are built afresh on
 * each call from the id and the current resolution. The load calls ask IsArtFilePresent first,
 * which is also what tells them that mResources is set. Groups are loaded before their sprite
 * sheets and unloaded after them. The list of loaded menu art is changed in LoadMenuArt alone.
 */
#include "game/features/boosts/BoostAssets.h"

#include <algorithm>
#include <cctype>

#include "game/features/boosts/BoostConfig.h"
#include "game/features/boosts/BoostManager.h"

namespace Tavo {

namespace {

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char may hold.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The id followed by the suffix, or empty for an id that is not a plain name.
std::string ArtPath(const std::string& id, const char* suffix)
{
    return boostV2::IsSafeBoostId(id) ? id + suffix : std::string();
}

} // namespace

BoostAssets& BoostAssets::GetInstance()
{
    static BoostAssets instance;
    return instance;
}

// Falls back to "1x" so that names can be built before SetResources has been called.
std::string BoostAssets::Resolution() const
{
    return mResources != nullptr ? mResources->GetArtResolution() : std::string("1x");
}

bool BoostAssets::IsMenuArtLoaded(const std::string& id) const
{
    return std::find(mLoaded.begin(), mLoaded.end(), id) != mLoaded.end();
}

// With id "Gem-1" at "2x" this gives "COCOS_GEM-1_MENU_2X": the id and the resolution are
// upper-cased too. GetMenuSpriteSheetPath keeps the case and gives "Gem-1_Menu/2x.plist".
std::string BoostAssets::GetMenuArtGroupName(const std::string& id) const
{
    return boostV2::IsSafeBoostId(id) ? Upper("COCOS_" + id + "_MENU_" + Resolution()) : std::string();
}

std::string BoostAssets::GetGameArtGroupName(const std::string& id) const
{
    return boostV2::IsSafeBoostId(id) ? Upper("COCOS_" + id + "_GAME_" + Resolution()) : std::string();
}

std::string BoostAssets::GetMenuSpriteSheetPath(const std::string& id) const
{
    return boostV2::IsSafeBoostId(id) ? id + "_Menu/" + Resolution() + ".plist" : std::string();
}

std::string BoostAssets::GetGameSpriteSheetPath(const std::string& id) const
{
    return boostV2::IsSafeBoostId(id) ? id + "_Game/" + Resolution() + ".plist" : std::string();
}

std::string BoostAssets::GetIconPath(const std::string& id) { return ArtPath(id, "_Menu/Boost_Icon.png"); }
std::string BoostAssets::GetLockedIconPath(const std::string& id) { return ArtPath(id, "_Menu/Boost_Icon_Locked.png"); }
std::string BoostAssets::GetNormalImagePath(const std::string& id) { return ArtPath(id, "_Menu/Boost_Image_Normal.png"); }
std::string BoostAssets::GetDisabledImagePath(const std::string& id)
{
    return ArtPath(id, "_Menu/Boost_Image_Disabled.png");
}
// The equipped look uses the normal picture.
std::string BoostAssets::GetEquippedImagePath(const std::string& id) { return ArtPath(id, "_Menu/Boost_Image_Normal.png"); }
std::string BoostAssets::GetActiveGembackerImagePath(const std::string& id)
{
    return ArtPath(id, "_Game/Boost_Image_Active_Gembacker.png");
}

// An empty group, which is what an unusable id produces, counts as absent. A true result also
// proves mResources is not null, and the callers below rely on that when they use it without a
// check.
bool BoostAssets::IsArtFilePresent(const std::string& group) const
{
    return !group.empty() && mResources != nullptr && mResources->IsGroupFilePresent(group);
}

bool BoostAssets::IsGameArtAvailable(const std::string& id) const
{
    return IsArtFilePresent(GetGameArtGroupName(id));
}

bool BoostAssets::HasBothPackages(const std::string& id) const
{
    return IsArtFilePresent(GetMenuArtGroupName(id)) && IsArtFilePresent(GetGameArtGroupName(id));
}

// Uses the same HasBothPackages test as LoadMenuArt; the two must stay in step, or groups would be
// streamed in that the loadout does not load.
std::vector<std::string> BoostAssets::GetMenuArtGroups(const BoostManager& boosts) const
{
    std::vector<std::string> groups;
    for (const auto& entry : boosts.GetConfigs())
        if (HasBothPackages(entry.first))
            groups.push_back(GetMenuArtGroupName(entry.first));
    return groups;
}

void BoostAssets::LoadMenuArt(const BoostManager& boosts)
{
    for (const auto& entry : boosts.GetConfigs()) {
        const std::string& id = entry.first;
        const std::string menu = GetMenuArtGroupName(id);
        if (HasBothPackages(id)) {
            // HasBothPackages has already ruled out a null mResources. A repeated call loads the
            // group and sheet again, but the id is listed once.
            mResources->LoadGroup(menu);
            mResources->AddSpriteSheet(GetMenuSpriteSheetPath(id));
            if (!IsMenuArtLoaded(id))
                mLoaded.push_back(id);
        } else {
            // Only the list entry goes; nothing is unloaded here.
            mLoaded.erase(std::remove(mLoaded.begin(), mLoaded.end(), id), mLoaded.end());
        }
    }
}

void BoostAssets::UnloadMenuArt(const std::vector<std::string>& ids)
{
    for (const std::string& id : ids) {
        const std::string menu = GetMenuArtGroupName(id);
        // The menu package alone decides here, so menu art can still be released when the game
        // package is absent.
        if (!IsArtFilePresent(menu))
            continue;
        mResources->RemoveSpriteSheet(GetMenuSpriteSheetPath(id));
        mResources->UnloadGroup(menu);
    }
}

bool BoostAssets::LoadGameSpriteSheet(const std::string& id)
{
    const std::string game = GetGameArtGroupName(id);
    if (!IsArtFilePresent(game))
        return false;
    mResources->LoadGroup(game);
    mResources->AddSpriteSheet(GetGameSpriteSheetPath(id));
    return true;
}

void BoostAssets::LoadEquippedGameArt(const BoostManager& boosts)
{
    for (int32_t slot = 0; slot < BoostManager::kSlotCount; ++slot) {
        const std::string id = boosts.GetEquippedBoostName(slot, true);
        const std::string game = GetGameArtGroupName(id);
        // An empty slot has no id and is passed over.
        if (id.empty() || !IsArtFilePresent(game))
            continue;
        mResources->LoadGroup(game);
        mResources->AddSpriteSheet(GetGameSpriteSheetPath(id));
    }
}

void BoostAssets::UnloadEquippedGameArt(const BoostManager& boosts)
{
    // This method does not go through IsArtFilePresent, so it needs its own null check.
    if (mResources == nullptr)
        return;
    for (int32_t slot = 0; slot < BoostManager::kSlotCount; ++slot) {
        const std::string id = boosts.GetEquippedBoostName(slot, true);
        if (!boostV2::IsSafeBoostId(id))
            continue;
        // Released by name without asking whether the file is present. The name comes from the
        // current slots and resolution, so both must still be what they were in
        // LoadEquippedGameArt for the same art to be released.
        mResources->RemoveSpriteSheet(GetGameSpriteSheetPath(id));
        mResources->UnloadGroup(GetGameArtGroupName(id));
    }
}

} // namespace Tavo
