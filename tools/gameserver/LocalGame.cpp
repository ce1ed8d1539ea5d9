#include "tools/gameserver/LocalGame.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/gameserver/GameServer.h"

namespace TavoServer {

namespace fs = std::filesystem;

namespace {
std::atomic<Json::Int64> gServerClockOffset{0};
} // namespace

Json::Int64 ServerClockNow()
{
    return static_cast<Json::Int64>(std::time(nullptr)) + gServerClockOffset.load();
}

void SetServerClockOffset(Json::Int64 seconds)
{
    gServerClockOffset = seconds;
}

Json::Int64 WeekStart(Json::Int64 now)
{
    if (now < kWeekEpoch)
        return kWeekEpoch;
    return kWeekEpoch + (now - kWeekEpoch) / kWeekLength * kWeekLength;
}

bool ParseJson(const std::string& text, Json::Value& value)
{
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    // Nesting beyond the stack limit is reported by an exception, not by the result: a request
    // of any shape is refused, never the end of the server.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors))
            return false;
    } catch (const Json::Exception&) {
        return false;
    }
    value = std::move(parsed);
    return true;
}

std::string WriteJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

bool ReplaceFile(const fs::path& path, const std::string& text)
{
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text))
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

namespace {

bool ReadWholeFile(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool IsPlainId(const std::string& id)
{
    if (id.empty() || id.size() > 64)
        return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '-' && c != '_')
            return false;
    return true;
}

} // namespace

LocalGame::LocalGame(std::string folder) : mFolder(std::move(folder)) {}

bool LocalGame::Prepare(std::string& error)
{
    std::error_code code;
    fs::create_directories(fs::path(mFolder) / "data", code);
    if (!code)
        fs::create_directories(fs::path(mFolder) / "players", code);
    if (!code)
        fs::create_directories(fs::path(mFolder) / "players-good", code);
    if (!code)
        fs::create_directories(fs::path(mFolder) / "players-held", code);
    if (code) {
        error = "cannot make " + mFolder + ": " + code.message();
        return false;
    }
    for (const std::string& name : DataFileNames()) {
        const fs::path path = fs::path(mFolder) / "data" / name;
        if (!fs::exists(path) && !ReplaceFile(path, DefaultDataFile(name) + "\n")) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

Json::Value LocalGame::ReadData(const std::string& name) const
{
    Json::Value value;
    std::string text;
    if (ReadWholeFile(fs::path(mFolder) / "data" / name, text) && ParseJson(text, value) && value.isObject())
        return value;
    ParseJson(DefaultDataFile(name), value);
    return value;
}

std::string LocalGame::PlayerFileName(const std::string& playerId)
{
    return IsPlainId(playerId) ? playerId : "h-" + ServerMd5Hex(playerId);
}

std::string LocalGame::IdForDevice(const std::string& deviceId)
{
    return "cv-" + ServerMd5Hex(deviceId).substr(0, 16);
}

std::string LocalGame::PlayerIdOf(const ServerRequest& request)
{
    const std::string secondary = request.BodyParam("secondary_id");
    if (!secondary.empty())
        return secondary;
    const std::string device = request.BodyParam("device_id");
    if (!device.empty())
        return IdForDevice(device);
    const std::string social = request.BodyParam("user_id");
    return social.empty() || social == "1" ? std::string("anonymous") : social;
}

std::string LocalGame::PlayerPath(const std::string& playerId) const
{
    return (fs::path(mFolder) / "players" / (PlayerFileName(playerId) + ".json")).string();
}

std::string LocalGame::HoldersPath(const std::string& playerId) const
{
    return (fs::path(mFolder) / "players-held" / (PlayerFileName(playerId) + ".json")).string();
}

std::string LocalGame::GoodCopyPath(const std::string& playerId) const
{
    return (fs::path(mFolder) / "players-good" / (PlayerFileName(playerId) + ".json")).string();
}

namespace {

bool ReadPlayerFile(const std::string& path, Json::Value& player)
{
    std::string text;
    Json::Value parsed;
    if (!ReadWholeFile(path, text) || !ParseJson(text, parsed) || !parsed.isObject())
        return false;
    player = std::move(parsed);
    return true;
}

std::string PlayerText(const Json::Value& player)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, player) + "\n";
}

} // namespace

Json::Value LocalGame::LoadPlayer(const std::string& playerId) const
{
    const std::string path = PlayerPath(playerId);
    Json::Value player;
    if (ReadPlayerFile(path, player))
        return player;
    std::error_code error;
    if (fs::exists(path, error)) {
        // Kept for a look by hand; the next write must not replace the only trace of it.
        fs::rename(path, path + ".damaged", error);
        std::fprintf(stderr, "gameserver: player file %s is damaged; set aside as %s.damaged\n", path.c_str(),
                     path.c_str());
    }
    if (ReadPlayerFile(GoodCopyPath(playerId), player)) {
        ReplaceFile(path, PlayerText(player));
        return player;
    }
    player = ReadData("player_defaults.json");
    player["id"] = playerId;
    return player;
}

void LocalGame::SavePlayer(const std::string& playerId, const Json::Value& player) const
{
    // Each file is written whole and renamed into place; the good copy follows only once the
    // player's file holds the new state, so at every moment one of the two does.
    const std::string text = PlayerText(player);
    if (ReplaceFile(PlayerPath(playerId), text))
        ReplaceFile(GoodCopyPath(playerId), text);
}

Json::Value LocalGame::GetPlayer(const std::string& playerId)
{
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    return LoadPlayer(playerId);
}

bool LocalGame::DeletePlayer(const std::string& playerId)
{
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    std::error_code error;
    const bool removed = fs::remove(PlayerPath(playerId), error);
    // A deleted player never comes back from its good copy, and its id is free again.
    fs::remove(HoldersPath(playerId), error);
    return fs::remove(GoodCopyPath(playerId), error) || removed;
}

bool LocalGame::DeviceHoldsPlayer(const std::string& playerId, const std::string& deviceId)
{
    const std::string digest = ServerSha256Hex("device:" + deviceId);
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    Json::Value holders;
    const std::string path = HoldersPath(playerId);
    std::error_code error;
    if (!ReadPlayerFile(path, holders) && fs::exists(path, error)) {
        // Which device holds the player is unknown: none may act as it until a developer looks.
        std::fprintf(stderr, "gameserver: %s does not read; the player is held by no device\n", path.c_str());
        return false;
    }
    const bool bound = holders["devices"].isArray() && !holders["devices"].empty();
    if (deviceId.empty())
        return !bound;
    if (bound) {
        for (const Json::Value& held : holders["devices"])
            if (held.isString() && held.asString() == digest)
                return true;
        return false;
    }
    holders = Json::Value(Json::objectValue);
    holders["devices"].append(digest);
    return ReplaceFile(HoldersPath(playerId), PlayerText(holders));
}

void LocalGame::AppendLog(const std::string& name, const std::string& line)
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    std::ofstream out(fs::path(mFolder) / name, std::ios::app);
    out << line << '\n';
}

Json::Int64 LocalGame::WindowFirstServed(const std::string& name, Json::Int64 now)
{
    std::lock_guard<std::mutex> lock(mWindowsMutex);
    const fs::path path = fs::path(mFolder) / "windows.json";
    std::string text;
    Json::Value windows;
    if (!ReadWholeFile(path, text) || !ParseJson(text, windows) || !windows.isObject())
        windows = Json::Value(Json::objectValue);
    const Json::Value& served = windows[name];
    if (served.isInt64())
        return served.asInt64();
    // A window never served (or a damaged record of it) starts now; kept so that the next start
    // and every other player see the same countdown.
    windows[name] = now;
    ReplaceFile(path, WriteJson(windows) + "\n");
    return now;
}

} // namespace TavoServer
