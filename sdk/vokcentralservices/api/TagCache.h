#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <string>
#include <vector>

namespace vokcentralservices {

// One payload file a tag refers to.
struct PayloadInfo {
    std::string name;     // member name in the tag's payloads object
    std::string metadata; // compact JSON text of its description
    std::string path;     // full cache path of the file
    bool downloaded = false; // downloaded successfully during the current request
};

// A tag as the cache and the client hand it on.
struct TagRecord {
    std::string set;        // the tag's values: a JSON object text
    std::string rest;       // the reply without "resources", compact JSON
    std::string resources;  // compact JSON of "resources"
    std::string treatments; // compact JSON of "treatments"
    std::string payloads;   // JSON text mapping payload names to descriptions
    std::vector<PayloadInfo> payloadList;
    bool valid = false;     // set when a reply carried resources
};

// The tag cache lives in the platform's cache folder: "tags/<name>" holds the last good reply of
// a tag, "tags/app_version" the app version the tags were written for, and "payloads/<md5>" the
// bytes of every payload file under its hash. Nothing is locked; whole files are replaced.

// Reads and parses the tag file of `name` (comments allowed) into the five texts of `record`.
bool readTagFile(TagRecord& record, IPlatform& platform, const std::string& name);
// Reads the cached tag: "" on success, else "not cached", "corrupted payloads" or "uncached
// payloads" (the last two only when payloads are required); `out` changes only on success.
std::string loadCachedTag(TagRecord& out, IPlatform& platform, const std::string& name, bool requirePayloads);
// The cache path of a payload description (empty for null); `cached` tells whether a copy whose
// MD5 matches its "hash" is there.
std::string payloadCachePath(IPlatform& platform, const Json& description, bool* cached = nullptr);
// "X-If-Set-Not-Match" and "X-If-Payloads-Not-Match" from the cached record (both always put).
void addConditionalHeaders(IPlatform& platform, const TagRecord& record, HeaderMap& headers);
// Empties the tag cache when the app's version differs from the one it was written for.
void checkAppVersion(IPlatform& platform);
// The tag as known locally, its set merged over `defaults`; with a base name, the base tag's set
// is merged over that when it mentions the rest of the name.
void io_getTagLocally(TagRecord* out, IPlatform& platform, const std::string& name, const std::string& defaults,
                      const std::string& baseName);

// The reply's "resources" ready to store: a "set" (and, with `completePayloads`, a "payloads")
// the server left out because it had not changed is taken from the cached record.
Json completeResources(const Json& resources, const TagRecord& cached, bool completePayloads);
// Writes the reply with its completed resources as the tag file of `name`.
void writeTagFile(IPlatform& platform, const std::string& name, const Json& reply, const Json& resources);

// The tag request URL; empty query values are left out. The player's ids are no part of it: they
// go in the request's headers (addIdHeaders).
std::string buildTagsURL(const std::string& baseURL, const std::string& appID, const std::string& environment,
                         const std::string& marketplace, const std::string& name);

} // namespace vokcentralservices
