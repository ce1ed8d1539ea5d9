#pragma once

#include <map>
#include <memory>
#include <string>

namespace Tavo {

class KruspImage;
class KruspImageGroup;
class WebImage;

// The process-wide cache of picture groups, keyed by group type, through which every screen
// reaches an item, gem, boost or store picture by name. Groups are made on first use and live
// until removed or cleared (the application clears the cache when it reloads its main bundle and
// manifest). Main thread only.
class KruspImageCache {
public:
    // The entry of a picture in a group. With local only, a sprite frame of that name is
    // preferred; otherwise a downloadable entry is made. Unless no fallback is set, an empty
    // answer is retried once with the other choice.
    static std::shared_ptr<KruspImage> GetImageEntry(int groupType, const std::string& name, bool localOnly,
                                                     bool noFallback);
    // The downloadable picture of an entry; empty for a picture that is only a sprite frame.
    static std::shared_ptr<WebImage> GetImage(int groupType, const std::string& name);
    static void RemoveGroup(int groupType);
    static void Clear();
    static void EnsureSheetLoaded(int groupType);

    // How many groups the cache holds (for the screens' diagnostics and the tests).
    static size_t GetGroupCount();

private:
    static std::map<int, std::unique_ptr<KruspImageGroup>>& Groups();
};

} // namespace Tavo
