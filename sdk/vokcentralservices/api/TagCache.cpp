/*
 * Keeps tag replies as files, decides whether a kept copy can be used, and prepares the request
 * for a newer one. The hashes sent by addConditionalHeaders let the server leave out what has not
 * changed, so completeResources has to fill the gaps from the cached record before writeTagFile
 * replaces the file. readTagFile later splits that file into texts, and loadCachedTag adds the
 * payload checks. The state is in the platform's files, so checkAppVersion must run before tags
 * are read if an app update is to discard them.
 */
#include "sdk/vokcentralservices/api/TagCache.h"

#include "sdk/vokcentralservices/core/ServiceAddress.h"

#include "sdk/vokcentralservices/core/Utilities.h"

#include <cassert>

namespace vokcentralservices {

namespace {

const std::string kTagsFolder = "tags";

std::string tagFileName(const std::string& name)
{
    return kTagsFolder + "/" + name;
}

// Tag names come from other modules and from replies: a name that would leave the tags folder
// (or name the folder itself) has no file.
bool isSafeTagName(const std::string& name)
{
    return isCacheFileName(name) && name.find('/') == std::string::npos;
}

bool isSafeHash(const std::string& hash)
{
    return isSafeTagName(hash);
}

std::string readText(IPlatform& platform, const std::string& name, bool& ok)
{
    std::vector<std::uint8_t> bytes;
    ok = platform.readFile(name, bytes);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

bool readTagFile(TagRecord& record, IPlatform& platform, const std::string& name)
{
    // The version marker shares the folder with the tags, so a tag of that name is refused here
    // and in writeTagFile; otherwise the two would overwrite each other.
    if (!isSafeTagName(name) || name == "app_version")
        return false;
    bool ok = false;
    const std::string text = readText(platform, tagFileName(name), ok);
    if (!ok || text.empty())
        return false;
    Json reply;
    std::string error;
    if (!parseJson(minifyJson(text), reply, error))
        return false;
    const Json& resources = jsonMember(reply, "resources");
    record.set = jsonString(resources, "set");
    record.payloads = jsonString(resources, "payloads");
    record.resources = dumpJson(resources);
    record.treatments = dumpJson(jsonMember(reply, "treatments"));
    // Only "resources" is dropped, so "treatments" appears both in its own text and in this one,
    // and "hashes" stays within reach of addConditionalHeaders.
    Json rest = Json::object();
    if (reply.is_object()) {
        for (auto it = reply.begin(); it != reply.end(); ++it) {
            if (it.key() != "resources")
                rest[it.key()] = it.value();
        }
    }
    record.rest = dumpJson(rest);
    record.valid = false;
    return true;
}

std::string loadCachedTag(TagRecord& out, IPlatform& platform, const std::string& name, bool requirePayloads)
{
    TagRecord record;
    if (!readTagFile(record, platform, name))
        return "not cached";
    // A tag without payloads passes even when they are required. Null descriptions are skipped,
    // but one file that is absent or does not match its hash rejects the whole tag.
    if (requirePayloads && !record.payloads.empty()) {
        Json payloads;
        std::string error;
        if (!parseJson(record.payloads, payloads, error) || !payloads.is_object())
            return "corrupted payloads";
        for (auto it = payloads.begin(); it != payloads.end(); ++it) {
            if (it.value().is_null())
                continue;
            bool cached = false;
            const std::string path = payloadCachePath(platform, it.value(), &cached);
            if (!cached)
                return "uncached payloads";
            record.payloadList.push_back({it.key(), dumpJson(it.value()), path, false});
        }
    }
    out = std::move(record);
    return "";
}

std::string payloadCachePath(IPlatform& platform, const Json& description, bool* cached)
{
    if (description.is_null())
        return "";
    const std::string hash = jsonString(description, "hash");
    // A hash that is no plain file name (a reply's own text) points nowhere: the file is never
    // found and never written outside the payload folder.
    if (!isSafeHash(hash)) {
        if (cached)
            *cached = false;
        return "";
    }
    const std::string name = "payloads/" + hash;
    // Presence alone is not enough: the file is read whole and its MD5 compared with the hash that
    // names it, so a truncated copy counts as not cached. Callers that pass no flag avoid that
    // read.
    if (cached) {
        std::vector<std::uint8_t> bytes;
        *cached = platform.readFile(name, bytes) && md5Hex(platform, bytes) == hash;
    }
    // The path is returned whether or not the file exists; only the flag tells them apart.
    return platform.getFilePath(name);
}

void addConditionalHeaders(IPlatform& platform, const TagRecord& record, HeaderMap& headers)
{
    std::string setHash;
    std::string payloadsHash;
    Json rest;
    std::string error;
    // Hashes the server sent with the cached reply come first. Each one that is missing is
    // computed below from the cached text, and with neither the header goes out empty.
    if (parseJson(record.rest, rest, error)) {
        const Json& hashes = jsonMember(rest, "hashes");
        if (hashes.is_object()) {
            setHash = jsonString(hashes, "set_hash");
            payloadsHash = jsonString(hashes, "payloads_hash");
        }
    }
    if (setHash.empty() && !record.set.empty())
        setHash = md5Hex(platform, record.set);
    if (payloadsHash.empty() && !record.payloads.empty())
        payloadsHash = md5Hex(platform, record.payloads);
    headers["X-If-Set-Not-Match"] = setHash;
    headers["X-If-Payloads-Not-Match"] = payloadsHash;
}

void checkAppVersion(IPlatform& platform)
{
    const std::string current = platform.getAppVersion();
    bool ok = false;
    const std::string stored = readText(platform, tagFileName("app_version"), ok);
    // With no stored version nothing is removed. The marker is written after the removal because
    // it lies in the same folder and would be deleted with it.
    if (!stored.empty() && stored != current)
        platform.removeFile(platform.getFilePath(kTagsFolder));
    platform.writeFile(tagFileName("app_version"), current.size(),
                       reinterpret_cast<const std::uint8_t*>(current.data()));
}

void io_getTagLocally(TagRecord* out, IPlatform& platform, const std::string& name, const std::string& defaults,
                      const std::string& baseName)
{
    assert(out != nullptr);
    if (!out)
        return;
    TagRecord record;
    // The result is not checked: when the load fails, record.set stays empty and the defaults
    // still go through the merge.
    loadCachedTag(record, platform, name, false);
    std::string merged;
    tryMergeTags(defaults, record.set, merged);
    if (!baseName.empty() && name.size() > baseName.size()) {
        TagRecord base;
        loadCachedTag(base, platform, baseName, false);
        // The extra 1 skips a separator: name "shop_eu" with base "shop" gives "eu". The length
        // check above keeps the start position within the string.
        const std::string suffix = name.substr(baseName.size() + 1);
        if (base.set.find(suffix) != std::string::npos) {
            std::string over;
            tryMergeTags(merged, base.set, over);
            merged = over;
        }
    }
    record.set = merged;
    *out = std::move(record);
}

Json completeResources(const Json& resources, const TagRecord& cached, bool completePayloads)
{
    Json out = resources;
    // A part counts as unchanged when its hash is a non-empty text and the part itself is null.
    // With "set_hash" "a1" and no "set", the cached set is put in; a "set" in the reply is kept.
    // The text goes in as a JSON string, the form readTagFile reads back.
    const auto fill = [&](const char* hashKey, const char* key, const std::string& cachedText) {
        const Json& hash = jsonMember(resources, hashKey);
        if (hash.is_string() && !hash.get<std::string>().empty() && jsonMember(resources, key).is_null())
            out[key] = cachedText;
    };
    fill("set_hash", "set", cached.set);
    if (completePayloads)
        fill("payloads_hash", "payloads", cached.payloads);
    return out;
}

void writeTagFile(IPlatform& platform, const std::string& name, const Json& reply, const Json& resources)
{
    if (!isSafeTagName(name) || name == "app_version")
        return;
    // The other members of the reply are kept, so "hashes" and "treatments" survive into the next
    // read.
    Json stored = reply;
    stored["resources"] = resources;
    const std::string text = dumpJson(stored);
    platform.writeFile(tagFileName(name), text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
}

std::string buildTagsURL(const std::string& baseURL, const std::string& appID, const std::string& environment,
                         const std::string& marketplace, const std::string& name)
{
    return addressWithQuery(baseURL + "/personalization/v2/games/" + urlEncode(appID) + "/tags",
                            {{"environment", environment}, {"marketplace", marketplace}, {"name", name}});
}

} // namespace vokcentralservices
