// The content server of downloadable content, under the loopback assets base:
// "vtr/mobile_assets/iphone/<version>/game_assets/" followed by a remote path.
// The content is the folder "content/files/" of the server's folder, one
// sub-folder per group (made on first use when missing, from the groups the build packed for
// the server: a downloadable rare gem's "dudu/vorelin/" and a shared group "global_ui/"). The digest lists are computed from those files on every
// request: "v<time>/SHA1" (the master digest of the content digests list),
// "v<time>/SHA1S_LIST" (one line per group list) and "v<time>/<group>/SHA1"
// (one line per file of the group). A file under "content/lists/" of the same
// remote path (without the version folder) is served in place of a computed
// list, so a test or a developer can publish a list that lies. Remote paths
// that could leave the content folder are refused with 404.

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

namespace fs = std::filesystem;

constexpr const char* kContentPrefix = "/vtr/mobile_assets/iphone/";

std::string ContentSha1Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The default content when the folder has none: the groups the default resources serve, as the
// project's packer put them at build time (a downloadable rare gem under "dudu/<gem>/" and a
// shared group under "global_ui/"). A server without them serves an empty tree.
void ContentPrepareTree(const fs::path& files)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::error_code error;
    if (fs::exists(files, error))
        return;
    fs::create_directories(files, error);
    const fs::path served = TAVO_DEFAULT_CONTENT_DIR;
    if (!fs::is_directory(served, error))
        return;
    fs::copy(served, files, fs::copy_options::recursive | fs::copy_options::skip_existing, error);
}

// A relative path that stays inside the folder it is joined to.
bool ContentSafePath(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos)
        return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..")
            return false;
    }
    return path.back() != '/';
}

std::vector<std::string> ContentSortedEntries(const fs::path& folder, bool folders)
{
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) == folders)
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Group folders (relative, "/"-separated) that hold at least one file.
void ContentGroups(const fs::path& files, const std::string& prefix, std::vector<std::string>& groups)
{
    const fs::path folder = prefix.empty() ? files : files / prefix;
    if (!ContentSortedEntries(folder, false).empty() && !prefix.empty())
        groups.push_back(prefix);
    for (const std::string& sub : ContentSortedEntries(folder, true))
        ContentGroups(files, prefix.empty() ? sub : prefix + "/" + sub, groups);
}

std::string ContentGroupList(const fs::path& files, const std::string& group)
{
    std::string text;
    for (const std::string& name : ContentSortedEntries(files / group, false)) {
        std::string bytes;
        if (ReadServedFile(files / group / name, bytes))
            text += "SHA1(" + name + ")= " + ContentSha1Hex(bytes) + "\n";
    }
    return text;
}

std::string ContentDigestsList(const fs::path& root)
{
    std::vector<std::string> groups;
    ContentGroups(root / "files", "", groups);
    std::string text;
    for (const std::string& group : groups)
        text += "SHA1(" + group + "/SHA1)= " + ContentSha1Hex(ContentListText(root, group + "/SHA1")) + "\n";
    return text;
}

} // namespace

// A published list: the override file when there is one, else computed.
std::string ContentListText(const fs::path& root, const std::string& list)
{
    ContentPrepareTree(root / "files");
    std::string text;
    if (ReadServedFile(root / "lists" / list, text))
        return text;
    if (list == "SHA1S_LIST")
        return ContentDigestsList(root);
    if (list == "SHA1")
        return "SHA1(SHA1S_LIST)= " + ContentSha1Hex(ContentListText(root, "SHA1S_LIST")) + "\n";
    const std::string group = list.substr(0, list.size() - std::string("/SHA1").size());
    return ContentGroupList(root / "files", group);
}

bool ContentRangeStart(const std::string& range, uint64_t& from)
{
    const std::string prefix = "bytes=";
    if (range.size() < prefix.size() + 2 || range.compare(0, prefix.size(), prefix) != 0 || range.back() != '-' ||
        range.size() > prefix.size() + 20)
        return false;
    from = 0;
    for (std::size_t i = prefix.size(); i + 1 < range.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(range[i])))
            return false;
        from = from * 10 + static_cast<uint64_t>(range[i] - '0');
    }
    return true;
}

namespace {

ServerReply ContentFile(LocalRequest& r)
{
    const std::string& path = r.request.path;
    if (path.compare(0, std::string(kContentPrefix).size(), kContentPrefix) != 0)
        return ServerReply::Status(404);
    // "<version>/game_assets/<remote path>"
    const std::string rest = path.substr(std::string(kContentPrefix).size());
    const std::size_t assets = rest.find("/game_assets/");
    if (assets == std::string::npos)
        return ServerReply::Status(404);
    const std::string remote = rest.substr(assets + std::string("/game_assets/").size());
    if (!ContentSafePath(remote))
        return ServerReply::Status(404);
    const fs::path root = fs::path(r.game.GetFolder()) / "content";
    const std::size_t slash = remote.find('/');
    const std::string first = remote.substr(0, slash);
    const bool versioned = slash != std::string::npos && first.size() > 1 && first[0] == 'v' &&
                           std::all_of(first.begin() + 1, first.end(), [](unsigned char c) { return std::isdigit(c); });
    // The default tree is made before anything is looked up in it: a group's list may be the
    // first request a start sends.
    ContentPrepareTree(root / "files");
    if (versioned) {
        const std::string list = remote.substr(slash + 1);
        if (list == "SHA1" || list == "SHA1S_LIST" ||
            (list.size() > 5 && list.compare(list.size() - 5, 5, "/SHA1") == 0 &&
             fs::is_directory(root / "files" / list.substr(0, list.size() - 5))))
            return ServerReply::Bytes(ContentListText(root, list), "text/plain");
        return ServerReply::Status(404);
    }
    std::string bytes;
    if (!fs::is_regular_file(root / "files" / remote) || !ReadServedFile(root / "files" / remote, bytes))
        return ServerReply::Status(404);
    // A download that broke off asks for the rest ("bytes=<from>-"): that part alone, as the
    // client's resumable downloads expect it. Any other range is answered with the whole file.
    uint64_t from = 0;
    if (ContentRangeStart(r.request.Header("range"), from) && from > 0 && from < bytes.size()) {
        ServerReply reply = ServerReply::Bytes(bytes.substr(from), "application/octet-stream");
        reply.status = 206;
        reply.headers.push_back({"Content-Range", "bytes " + std::to_string(from) + "-" +
                                                      std::to_string(bytes.size() - 1) + "/" +
                                                      std::to_string(bytes.size())});
        return reply;
    }
    return ServerReply::Bytes(bytes, "application/octet-stream");
}

// The name in a picture's path ".../<name>_2x.png"; empty for any other path.
std::string ServedPictureName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string suffix = "_2x.png";
    const std::string file = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    return file.substr(0, file.size() - suffix.size());
}

// A rare gem's inventory picture, "<version>/inventory/<gem>_2x.png": drawn for a gem the
// configuration defines (the game ships the pictures of its own gems).
ServerReply InventoryPicture(LocalRequest& r)
{
    const std::string gem = ServedPictureName(r.request.path);
    if (gem.empty())
        return ServerReply::Status(404);
    const Json::Value config = r.game.ReadData("config.json");
    for (const Json::Value& menu : config["rare_gem_menu"])
        for (const Json::Value& entry : menu["rare_dudu"])
            if (entry["id"].isString() && entry["id"].asString() == gem && entry.get("is_dynamic_gem", false).asBool())
                return ServerReply::Bytes(DiscPicturePng(64, kServedGemPictureColour), "image/png");
    return ServerReply::Status(404);
}

// A boost's downloadable picture, "<version>/boost_inventory/<boost>_2x.png": drawn for a boost the
// served boost configuration holds (the game shows it while that boost's own art is not there).
ServerReply BoostPicture(LocalRequest& r)
{
    const std::string boost = ServedPictureName(r.request.path);
    if (boost.empty())
        return ServerReply::Status(404);
    const Json::Value boosts = r.game.ReadData("boosts.json");
    for (const Json::Value& config : boosts["configs"])
        if (config["Root"]["Id"]["String"]["value"].asString() == boost)
            return ServerReply::Bytes(DiscPicturePng(64, kServedBoostPictureColour), "image/png");
    return ServerReply::Status(404);
}

} // namespace

const std::vector<LocalRoute>& ContentRoutes()
{
    // One route per depth of the remote path below "game_assets/", and the gems' and boosts' pictures.
    static const std::vector<LocalRoute> routes = {
        {"/vtr/mobile_assets/iphone/*/inventory/*", InventoryPicture},
        {"/vtr/mobile_assets/iphone/*/boost_inventory/*", BoostPicture},
        {"/vtr/mobile_assets/iphone/*/game_assets/*", ContentFile},
        {"/vtr/mobile_assets/iphone/*/game_assets/*/*", ContentFile},
        {"/vtr/mobile_assets/iphone/*/game_assets/*/*/*", ContentFile},
        {"/vtr/mobile_assets/iphone/*/game_assets/*/*/*/*", ContentFile},
        {"/vtr/mobile_assets/iphone/*/game_assets/*/*/*/*/*", ContentFile},
    };
    return routes;
}

} // namespace TavoServer
