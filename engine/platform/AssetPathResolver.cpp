/*
 * Builds and classifies asset names by string work; the lookup in ExpandResolution is the one
 * place that asks whether a resource exists. The only state is the folder string, which
 * GetResolutionFolder hands out by reference, so SetResolutionFolder changes it for later readers
 * when given that same string. ExpandResolution fills in a template and leaves the id to
 * PathToResourceId.
 */
#include "engine/platform/AssetPathResolver.h"

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace Tavo {
namespace AssetPathResolver {

std::string& GetResolutionFolder()
{
    static std::string folder = "2x";
    return folder;
}

void SetResolutionFolder(std::string& folder, int scaleClass) { folder = scaleClass > 1 ? "2x" : "1x"; }

std::string GetGroupResolutionSuffix(const std::string& folder) { return folder; }

std::string PathToResourceId(const std::string&, const std::string& path)
{
    std::string id = kResourcePrefix;
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos) {
        id += UppercaseString(path.substr(dot + 1));
        // Pieces up to each '/': an empty piece adds a lone '_', a trailing '/' adds none.
        const std::string stem = path.substr(0, dot);
        size_t start = 0;
        while (start < stem.size()) {
            const size_t slash = stem.find('/', start);
            const size_t end = slash == std::string::npos ? stem.size() : slash;
            id += "_" + UppercaseString(stem.substr(start, end - start));
            start = end + 1;
        }
    }
    for (char& c : id)
        if (c == '-')
            c = '_';
    return id;
}

std::string ExpandResolution(const std::string& folder, const std::string& pathTemplate)
{
    // Ids must leave here: they hold no dot, and PathToResourceId gives just "RESFILE_" for a name
    // without one.
    if (pathTemplate.empty() || ResourceExists(pathTemplate))
        return pathTemplate;
    std::string path = pathTemplate;
    // With "2x", "Scene_%s/a.png" becomes "Scene_2x/a.png" and then RESFILE_PNG_SCENE_2X_A.
    const size_t field = path.find("%s");
    if (field != std::string::npos)
        path.replace(field, 2, folder);
    return PathToResourceId(folder, path);
}

bool IsOfType(const std::string& type, const std::string& fileName)
{
    const std::string prefix = kResourcePrefix;
    if (type == prefix)
        return fileName.find(prefix) != std::string::npos;
    // An id carries its type upper-cased right after the prefix, while the extension test below is
    // exact in case, so "json" does not match "a.ExportJson".
    if (fileName.find(prefix + UppercaseString(type)) != std::string::npos)
        return true;
    const size_t dot = fileName.rfind('.');
    return (dot == std::string::npos ? fileName : fileName.substr(dot + 1)) == type;
}

std::string GetSpriteSheetTexture(const std::string& sheetName)
{
    const std::string sheetPrefix = std::string(kResourcePrefix) + "PLIST";
    const size_t at = sheetName.find(sheetPrefix);
    if (at != std::string::npos)
        return std::string(kResourcePrefix) + "PNG" + sheetName.substr(at + sheetPrefix.size());
    const size_t dot = sheetName.rfind('.');
    // The dot is kept in the cut, so "a/b.plist" gives "a/b.png"; a name without one gets it
    // added.
    return (dot == std::string::npos ? sheetName + "." : sheetName.substr(0, dot + 1)) + "png";
}

}  // namespace AssetPathResolver
}  // namespace Tavo
