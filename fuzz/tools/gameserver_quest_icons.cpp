// fuzz-deps: tavo_gameserver_core
// The local game server's quest task icons over bytes of any kind: the first line as the path of
// an icon's request, the rest as the quests the catalogue sends. A picture is drawn only for a
// path ending in the name of a feature's icon and ".png"; the quests keep no icon name, and every
// task naming a drawn icon gets the address of that icon on the server.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/gameserver/LocalRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t line = text.find('\n');
    const std::string path = text.substr(0, line);
    const std::string png = TavoServer::QuestTaskIconPng(path);
    if (!png.empty()) {
        const std::string file = path.substr(path.find_last_of('/') + 1);
        if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".png") != 0 ||
            TavoServer::QuestTaskIconColour(file.substr(0, file.size() - 4)) == 0 ||
            png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
            __builtin_trap();
    }
    Json::Value quests;
    if (line == std::string::npos || !TavoServer::ParseJson(text.substr(line + 1), quests))
        return 0;
    const Json::Value sent = quests;
    const std::string address = "http://127.0.0.1:1/vtr/mobile/";
    TavoServer::AddQuestTaskIcons(address, quests);
    const Json::Value& given = quests;
    if (!given.isArray())
        return 0;
    for (Json::ArrayIndex q = 0; q < given.size(); ++q) {
        if (!given[q].isObject() || !given[q]["pages"].isArray())
            continue;
        const Json::Value& pages = given[q]["pages"];
        for (Json::ArrayIndex p = 0; p < pages.size(); ++p) {
            if (!pages[p].isObject() || !pages[p]["tasks"].isArray())
                continue;
            for (Json::ArrayIndex t = 0; t < pages[p]["tasks"].size(); ++t) {
                const Json::Value& task = pages[p]["tasks"][t];
                if (!task.isObject())
                    continue;
                if (task.isMember("iconPicture"))
                    __builtin_trap();
                const Json::Value& named = sent[q]["pages"][p]["tasks"][t]["iconPicture"];
                const bool drawn = named.isString() && TavoServer::QuestTaskIconColour(named.asString()) != 0;
                if (drawn &&
                    task["iconurl"].asString() != address + TavoServer::kQuestTaskIconPath + named.asString() + ".png")
                    __builtin_trap();
            }
        }
    }
    return 0;
}
