// fuzz-deps: tavo_services_linux
// A reply of the game server's social routes: it is refused, leaving the account untouched, or
// read into an account whose id is set and whose friends list is a JSON list of that many
// friends, each with a text id and name. As a game request's reply it is refused, leaving the
// recipients untouched, or read into recipients without control characters; a recorded request
// is also an answered sign-out. As a profile's reply it is refused, leaving the profile untouched,
// or read into an object with a text id; as a friends' reply, refused or read into a JSON list of
// objects none of which is empty, and a count of -1 or more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "services/linux/SocialDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string recipients = "before";
    if (!Tavo::LinuxSocialDriver::ReadGameRequestReply(body, recipients)) {
        if (recipients != "before") std::abort();
    } else {
        for (unsigned char c : recipients)
            if (c < 0x20 || c == 0x7F) std::abort();
        if (!Tavo::LinuxSocialDriver::ReadSignOutReply(body)) std::abort();
    }
    Tavo::StructuredData me;
    std::string name = "before";
    if (!Tavo::LinuxSocialDriver::ReadMeReply(body, me, name)) {
        if (name != "before" || me.GetRoot() != nullptr)
            std::abort();
    } else if (!me.GetRoot() || !me.GetRoot()->IsObject() || !me.GetString("$.id", nullptr)) {
        std::abort();
    }
    std::string friendsJson = "before";
    std::int32_t friendCount = -2;
    if (!Tavo::LinuxSocialDriver::ReadFriendsReply(body, friendsJson, friendCount)) {
        if (friendsJson != "before" || friendCount != -2)
            std::abort();
    } else {
        Tavo::StructuredData friends;
        if (friendCount < -1 ||
            !Tavo::JsonReader().Parse(friendsJson.data(), friendsJson.data() + friendsJson.size(), friends, nullptr) ||
            !friends.GetRoot() || !friends.GetRoot()->IsArray())
            std::abort();
        for (const auto* entry = friends.GetRoot()->ChildrenBegin(); entry != friends.GetRoot()->ChildrenEnd();
             entry = entry->Next())
            if (!entry->IsObject() || entry->GetChildCount() == 0)
                std::abort();
    }
    // An account reply is a successful reply too.
    Tavo::SocialAccountReply probe;
    if (Tavo::LinuxSocialDriver::ReadAccountReply(body, probe) && !Tavo::LinuxSocialDriver::ReadSignOutReply(body))
        std::abort();
    Tavo::SocialAccountReply reply;
    reply.userId = "before";
    if (!Tavo::LinuxSocialDriver::ReadAccountReply(body, reply)) {
        if (reply.userId != "before" || reply.friendCount != 0) std::abort();
        return 0;
    }
    if (reply.userId.empty() || reply.friendCount < 0) std::abort();
    for (unsigned char c : reply.accountSecret)
        if (c < 0x20 || c == 0x7F)
            std::abort();
    std::string list = reply.friendsJson;
    Tavo::StructuredData tree;
    if (!Tavo::JsonReader().Parse(list.data(), list.data() + list.size(), tree, nullptr) || !tree.GetRoot() ||
        !tree.GetRoot()->IsArray() || tree.GetRoot()->GetChildCount() != static_cast<std::uint32_t>(reply.friendCount))
        std::abort();
    for (const auto* entry = tree.GetRoot()->ChildrenBegin(); entry != tree.GetRoot()->ChildrenEnd(); entry = entry->Next())
        if (!entry->IsObject() || !entry->GetMemberString("id", nullptr) || !entry->GetMemberString("name", nullptr))
            std::abort();
    return 0;
}
