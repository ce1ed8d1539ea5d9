#pragma once

// A configuration cache file under the documents folder.
//
// Configuration replies are kept whole so that a game that starts offline, or
// whose request fails, still runs on the last configuration it received. The
// files hold the binary form of StructuredData whatever their names say
// (".json" is historical); a file that does not read back as that form counts
// as missing.

#include <cstddef>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class ConfigCacheFile {
public:
    static constexpr const char* kMenus = "userdata/default_menus.json";
    static constexpr const char* kBoostConfig = "userdata/cached_boost_config.json";
    static constexpr const char* kFinisherConfig = "userdata/cached_finisher_config.json";
    static constexpr const char* kCharacterConfig = "userdata/cached_character_config.json";
    static constexpr const char* kLocalNotifications = "userdata/cached_local_notifs.json";

    // The reply's member for the server's clock, left out of the cache.
    static constexpr const char* kServerClockMember = "currentServerTime";

    // Larger files are not read: no configuration comes near this size.
    static constexpr size_t kMaxFileBytes = 16u << 20;

    // documentsFolder may end with '/' or not; relativeName is one of the names above.
    ConfigCacheFile(std::string documentsFolder, std::string relativeName);

    const std::string& Path() const { return mPath; }

    // Replaces the file with the document's binary form (folders made as needed), without the
    // server's clock: a reply that changed nothing else writes nothing.
    bool Save(const StructuredData& document) const;
    // Reads the file; false (document left empty) when missing, too large or not
    // the binary form.
    bool Load(StructuredData& document) const;
    bool Exists() const;

private:
    std::string mPath;
};

} // namespace Tavo
