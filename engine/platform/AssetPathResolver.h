#pragma once

// Turns the engine's asset paths into resource ids of the manifest's plain
// files, and holds the art-resolution folder ("1x" or "2x") that asset path
// templates select. An asset's id is "RESFILE_", its upper-cased extension,
// then an underscore and the upper-cased text of each '/'-separated piece of
// the path before the extension, with every '-' turned into '_':
// "Scene_HowToPlay/2x_0.plist" is RESFILE_PLIST_SCENE_HOWTOPLAY_2X_0.

#include <string>

namespace Tavo {
namespace AssetPathResolver {

constexpr const char* kResourcePrefix = "RESFILE_";

// The process-wide folder, "2x" until SetResolutionFolder picks one.
std::string& GetResolutionFolder();
// "2x" for a scale class above 1, else "1x".
void SetResolutionFolder(std::string& folder, int scaleClass);
std::string GetGroupResolutionSuffix(const std::string& folder);
// The asset resource id of a path (the folder is not used).
std::string PathToResourceId(const std::string& folder, const std::string& path);
// A known resource id (or an empty template) as it stands; otherwise the
// first "%s" replaced by the folder, turned into its asset resource id.
std::string ExpandResolution(const std::string& folder, const std::string& pathTemplate);
// Whether a file name (a path or a resource id) is of the type ("csb", "plist", "png", "json", "ExportJson").
bool IsOfType(const std::string& type, const std::string& fileName);
// The texture that goes with a sprite sheet: RESFILE_PLIST... becomes
// RESFILE_PNG..., a path gets the extension "png".
std::string GetSpriteSheetTexture(const std::string& sheetName);

}  // namespace AssetPathResolver
}  // namespace Tavo
