/*
 * Holds one shared table of hooks and offers free functions that call through it. Sound and crash
 * keys go straight to their hooks, while file reading, resolution naming and logging check for an
 * installed hook on each call and otherwise use a built-in default.
 */
#include "game/screens/framework/ScreenServices.h"

#include <cstdio>

#include "engine/platform/FileUtils.h"

ScreenServices& GetScreenServices()
{
    static ScreenServices services;
    return services;
}

namespace ScreenServiceCalls {

void PostSound(const std::string& event)
{
    GetScreenServices().postSound(event);
}

void SetCrashReportValue(const std::string& key, const std::string& value)
{
    GetScreenServices().setCrashReportValue(key, value);
}

bool ReadFile(const std::string& path, std::string& out)
{
    if (GetScreenServices().readFile) return GetScreenServices().readFile(path, out);
    cocos2d::Data data;
    if (!cocos2d::FileUtils::getInstance()->getResourceFileData(path, &data)) return false;
    out.assign(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    return true;
}

std::string ResolutionFolder()
{
    if (GetScreenServices().resolutionFolder) return GetScreenServices().resolutionFolder();
    return "2x";
}

std::string ExpandResolution(const std::string& path)
{
    const std::string folder = ResolutionFolder();
    if (GetScreenServices().expandResolution) return GetScreenServices().expandResolution(folder, path);
    std::string out = path;
    // Without a hook, the folder takes the place of the first "%s": "ui/%s/a.png" becomes
    // "ui/2x/a.png". A path without the marker comes back unchanged.
    size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, folder);
    return out;
}

void Log(const std::string& line)
{
    if (GetScreenServices().log) {
        GetScreenServices().log(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace ScreenServiceCalls
