// Quest routes: the quest board's catalogue with the player's progress, each reported round
// counted towards the running quest's open page (its rounds, or the statistics a task names), and a complete page's chest claimed and
// granted here (the client only shows what this answer grants). Quest times in "quests.json"
// are offsets from the start of the current week; progress is kept in the player's file in the
// form the client reads ("questProgress": quest "id", "pages" of "id", "claimed", "tasks" of
// "id" and "progress").

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

constexpr Json::Int64 kQuestWeek = kWeekLength;

// A quest's pages as the routes read them: objects, each with an array of tasks that are objects
// with a category (an object with a text type and a text or missing value), a whole-number target
// and a whole-number or missing id; a page's reward is an object. Anything else in the data file
// is dropped rather than trusted.
Json::Value UsablePages(const Json::Value& pages)
{
    Json::Value out(Json::arrayValue);
    if (!pages.isArray())
        return out;
    for (const Json::Value& page : pages) {
        if (!page.isObject())
            continue;
        Json::Value kept = page;
        kept["tasks"] = Json::arrayValue;
        if (page["tasks"].isArray())
            for (const Json::Value& task : page["tasks"]) {
                const bool usable = task.isObject() && task["category"].isObject() &&
                                    task["category"]["type"].isString() &&
                                    (task["category"]["value"].isNull() || task["category"]["value"].isString()) &&
                                    task["target"].isInt64() && (task["taskId"].isNull() || task["taskId"].isInt());
                if (usable)
                    kept["tasks"].append(task);
            }
        if (!kept["reward"].isObject())
            kept["reward"] = Json::objectValue;
        out.append(kept);
    }
    return out;
}

// The catalogue's quests with their times made absolute: quests run in the game's week `now`
// falls in, as the tournaments and spin boards do. Whatever judges or tells the time beside them
// takes the same reading: two readings on either side of the week's turn would find no quest
// running, the quests being the next week's while the time is still the last week's.
Json::Value GeneratedQuests(const LocalGame& game, Json::Int64 now)
{
    const Json::Value data = game.ReadData("quests.json");
    const Json::Int64 start = WeekStart(now);
    Json::Value quests(Json::arrayValue);
    for (const Json::Value& quest : data["quests"]) {
        if (!quest.isObject() || !quest["questId"].isString())
            continue;
        Json::Value out = quest;
        out.removeMember("startOffset");
        out.removeMember("endOffset");
        out["pages"] = UsablePages(quest["pages"]);
        const Json::Value& from = quest["startOffset"];
        const Json::Value& to = quest["endOffset"];
        // Offsets within a year either way; anything else is the week itself.
        const auto offset = [](const Json::Value& value, Json::Int64 fallback) {
            return value.isInt64() && value.asInt64() > -31536000 && value.asInt64() < 31536000 ? value.asInt64() : fallback;
        };
        out["startTime"] = start + offset(from, 0);
        out["endTime"] = start + offset(to, kQuestWeek);
        quests.append(out);
    }
    return quests;
}

// The quest running at `now` (the last one in the file when several run), or null.
Json::Value RunningQuest(const LocalGame& game, Json::Int64 now)
{
    Json::Value running;
    for (const Json::Value& quest : GeneratedQuests(game, now))
        if (quest["startTime"].asInt64() <= now && now < quest["endTime"].asInt64())
            running = quest;
    return running;
}

Json::Value RunningQuest(const LocalGame& game) { return RunningQuest(game, ServerClockNow()); }

// The player's progress in the quest, made fresh (every task at 0) when it belongs to another.
Json::Value& QuestProgressOf(Json::Value& player, const Json::Value& quest)
{
    Json::Value& progress = player["questProgress"];
    if (progress.isObject() && progress["id"] == quest["questId"] && progress["pages"].size() == quest["pages"].size())
        return progress;
    progress = Json::objectValue;
    progress["id"] = quest["questId"];
    progress["pages"] = Json::arrayValue;
    for (Json::ArrayIndex p = 0; p < quest["pages"].size(); ++p) {
        Json::Value page;
        page["id"] = static_cast<int>(p);
        page["claimed"] = false;
        page["tasks"] = Json::arrayValue;
        for (Json::ArrayIndex t = 0; t < quest["pages"][p]["tasks"].size(); ++t) {
            Json::Value task;
            task["id"] = quest["pages"][p]["tasks"][t].get("taskId", static_cast<int>(t));
            task["progress"] = 0;
            page["tasks"].append(task);
        }
        progress["pages"].append(page);
    }
    return progress;
}

// What a task of this category gains from the reported rounds: "play" counts the rounds; a
// statistic of the game session report ("flameGemBursts", "starGemBursts", "hypercubeBursts",
// "rgsDestroyed", "blazingSpeedTriggers") sums it; "coloredGemBursts" sums the
// bursts of the colour its value names (a position in the report's list). Other categories
// are counted elsewhere (nothing here).
Json::Int64 QuestTaskGain(const Json::Value& category, const Json::Value& reports)
{
    static const char* const kSummed[] = {"flameGemBursts", "starGemBursts", "hypercubeBursts", "rgsDestroyed",
                                          "blazingSpeedTriggers"};
    const std::string type = category["type"].asString();
    if (type == "play")
        return static_cast<Json::Int64>(reports.size());
    Json::Int64 gain = 0;
    const auto add = [&gain](const Json::Value& value) {
        if (value.isIntegral() && value.asInt64() > 0)
            gain += std::min<Json::Int64>(value.asInt64(), 1000000);
    };
    if (type == "coloredGemBursts") {
        char* end = nullptr;
        const std::string text = category["value"].asString();
        const long colour = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || colour < 0 || colour > 64)
            return 0;
        for (const Json::Value& report : reports)
            if (report.isObject() && report["coloredGemBursts"].isArray())
                add(report["coloredGemBursts"].get(static_cast<Json::ArrayIndex>(colour), Json::Value()));
        return gain;
    }
    for (const char* name : kSummed)
        if (type == name)
            for (const Json::Value& report : reports)
                if (report.isObject())
                    add(report[name]);
    return gain;
}

bool QuestPageComplete(const Json::Value& questPage, const Json::Value& progressPage)
{
    const Json::Value& tasks = questPage["tasks"];
    for (Json::ArrayIndex t = 0; t < tasks.size(); ++t)
        if (progressPage["tasks"][t]["progress"].asInt64() < tasks[t]["target"].asInt64())
            return false;
    return true;
}

ServerReply QuestTaskIcon(LocalRequest& r)
{
    const std::string png = QuestTaskIconPng(r.request.path);
    return png.empty() ? ServerReply::Status(404) : ServerReply::Bytes(png, "image/png");
}

ServerReply Quests(LocalRequest& r)
{
    Json::Value reply = r.Success();
    const Json::Int64 now = reply["currentServerTime"].asInt64();
    const Json::Value quest = RunningQuest(r.game, now);
    Json::Value progress = Json::objectValue;
    if (!quest.isNull()) {
        const Json::Value player =
            r.game.WithPlayer(r.playerId, [&quest](Json::Value& p) { QuestProgressOf(p, quest); });
        progress = player["questProgress"];
    }
    reply["user_id"] = r.playerId;
    reply["quests"] = GeneratedQuests(r.game, now);
    AddQuestTaskIcons(LocalServerAddress(r), reply["quests"]);
    // Each page's chest names the picture this server draws for it.
    for (Json::Value& generated : reply["quests"])
        for (Json::Value& page : generated["pages"]) {
            if (!page.isObject() || !page.get("reward", Json::Value()).isObject())
                continue;
            Json::Value& reward = page["reward"];
            if (reward.get("sku", Json::Value()).isString())
                reward["image"] = LocalServerAddress(r) + kProductPictureRoute + "?sku=" + reward["sku"].asString();
        }
    reply["questProgress"] = progress;
    return r.Reply(reply);
}

// The claim names its page as "featureId" "<quest id>,<page index>" (the store's quest claim).
bool QuestClaimTarget(const LocalRequest& r, std::string& questId, Json::ArrayIndex& page)
{
    const std::string feature = r.Value("featureId");
    const size_t comma = feature.rfind(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == feature.size())
        return false;
    char* end = nullptr;
    const long number = std::strtol(feature.c_str() + comma + 1, &end, 10);
    if (*end != '\0' || number < 0 || number > 1000)
        return false;
    questId = feature.substr(0, comma);
    page = static_cast<Json::ArrayIndex>(number);
    return true;
}

// Grants a complete page's chest once: the guaranteed coins of its reward.
ServerReply ClaimQuestReward(LocalRequest& r)
{
    if (!InternalPurchaseSigned(r))
        return ServerReply::Error(101,
                                  "the claim's checksum is not the one the client makes of its transaction and page");
    std::string questId;
    Json::ArrayIndex page = 0;
    const Json::Value quest = RunningQuest(r.game);
    if (!QuestClaimTarget(r, questId, page) || quest.isNull() || quest["questId"].asString() != questId ||
        page >= quest["pages"].size())
        return ServerReply::Error(101, "the claim is not of a page of the running quest");
    const std::string transaction = r.Value("transactionId");
    Json::Int64 granted = 0;
    bool claimed = false;
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& progress = QuestProgressOf(p, quest);
        Json::Value& entry = progress["pages"][page];
        // The claim that opened the chest, sent again (its answer was lost): answered with what
        // it granted, and nothing more granted.
        if (entry["claimed"].asBool() && !transaction.empty() &&
            entry.get("claimTransaction", "").asString() == transaction) {
            granted = entry.get("claimGranted", 0).asInt64();
            claimed = true;
            return;
        }
        if (entry["claimed"].asBool() || !QuestPageComplete(quest["pages"][page], entry))
            return;
        for (const Json::Value& reward : quest["pages"][page]["reward"]["rewards"]["guaranteed"])
            if (reward.isObject() && reward["type"].isString() && reward["type"].asString() == "coins" &&
                reward.get("amount", 0).isIntegral())
                granted += reward.get("amount", 0).asInt64();
        p["coins"] = p.get("coins", 0).asInt64() + granted;
        entry["claimed"] = true;
        if (!transaction.empty()) {
            entry["claimTransaction"] = transaction;
            entry["claimGranted"] = granted;
        }
        claimed = true;
    });
    Json::Value reply = r.Success();
    if (!claimed) {
        reply["status"] = "failed";
        reply["reason"] = "The chest is not ready.";
        return r.Reply(reply);
    }
    reply["status"] = "successfull";
    CopyWallet(player, reply["wallet"]);
    reply["rewards"]["coins_bought"] = granted;
    reply["questProgress"] = player["questProgress"];
    return r.Reply(reply);
}

}  // namespace

uint32_t QuestTaskIconColour(const std::string& name)
{
    // One colour for each place a task leads to, none of them a colour of the board's own art.
    static const std::pair<const char*, uint32_t> kIcons[] = {
        {"tournament", 0xE8542A}, {"weekly", 0x2AB8A0}, {"events", 0xC83CA8},
        {"challenge", 0x3C64E0},  {"spins", 0x8CC83C},  {"chest", 0x8C5A2A},
    };
    for (const auto& [icon, colour] : kIcons)
        if (name == icon)
            return colour;
    return 0;
}

std::string QuestTaskIconPng(const std::string& path)
{
    const std::string file = path.substr(path.find_last_of('/') + 1);
    if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".png") != 0)
        return std::string();
    const uint32_t colour = QuestTaskIconColour(file.substr(0, file.size() - 4));
    return colour == 0 ? std::string() : DiscPicturePng(kQuestTaskIconSize, colour);
}

void AddQuestTaskIcons(const std::string& address, Json::Value& quests)
{
    if (!quests.isArray())
        return;
    for (Json::Value& quest : quests) {
        if (!quest.isObject() || !quest["pages"].isArray())
            continue;
        for (Json::Value& page : quest["pages"]) {
            if (!page.isObject() || !page["tasks"].isArray())
                continue;
            for (Json::Value& task : page["tasks"]) {
                if (!task.isObject())
                    continue;
                const Json::Value icon = task.get("iconPicture", Json::Value());
                task.removeMember("iconPicture");
                if (icon.isString() && QuestTaskIconColour(icon.asString()) != 0)
                    task["iconurl"] = address + kQuestTaskIconPath + icon.asString() + ".png";
            }
        }
    }
}

Json::Value QuestProgressForReply(const LocalGame& game, Json::Value& player)
{
    const Json::Value quest = RunningQuest(game);
    return quest.isNull() ? Json::Value() : QuestProgressOf(player, quest);
}

void CountQuestRounds(const LocalGame& game, const std::string& gameReportsJson, Json::Value& player)
{
    Json::Value reports;
    if (gameReportsJson.empty() || !ParseJson(gameReportsJson, reports) || !reports.isArray() || reports.empty())
        return;
    const Json::Value quest = RunningQuest(game);
    if (quest.isNull())
        return;
    Json::Value& progress = QuestProgressOf(player, quest);
    for (Json::ArrayIndex p = 0; p < quest["pages"].size(); ++p) {
        Json::Value& entry = progress["pages"][p];
        if (entry["claimed"].asBool())
            continue;
        const Json::Value& tasks = quest["pages"][p]["tasks"];
        for (Json::ArrayIndex t = 0; t < tasks.size(); ++t) {
            const Json::Int64 gain = QuestTaskGain(tasks[t]["category"], reports);
            if (gain == 0)
                continue;
            Json::Value& task = entry["tasks"][t];
            const Json::Int64 target = tasks[t]["target"].asInt64();
            task["progress"] = std::min<Json::Int64>(task["progress"].asInt64() + gain, target);
        }
        return;  // only the first open page counts
    }
}

const std::vector<LocalRoute>& QuestRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"kruspV2/getQuests.php", Quests},
        {"kruspV2/claimQuestReward.php", ClaimQuestReward},
        {"kruspV2/questTaskIcon/*", QuestTaskIcon},
    };
    return routes;
}

} // namespace TavoServer
