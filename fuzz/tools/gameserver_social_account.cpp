// fuzz-deps: tavo_gameserver_core
// The stand-in social network's account, as a player file keeps it, over any bytes, and the
// sign-ins of one install (its key) and of another: a sign-in refused leaves the account as it
// was; one taken without the account's secret gives the asking install a new secret, which
// another install's key cannot get again; the secret shown is taken and is the account's from then
// on, after which no key gets another and no other secret is taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/gameserver/LocalRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value account;
    if (!TavoServer::ParseJson(text, account))
        return 0;
    const Json::Value before = account;
    std::string issued;
    if (!TavoServer::SocialSignInShowsAccount(account, "", "key-a", issued)) {
        if (account != before || !issued.empty())
            std::abort();
        return 0;
    }
    // Nothing the bytes hold is the digest of an empty secret: a sign-in taken gave one.
    if (issued.size() != 64)
        std::abort();
    const Json::Value given = account;
    std::string none;
    if (TavoServer::SocialSignInShowsAccount(account, "", "key-b", none) || account != given || !none.empty())
        std::abort();
    if (!TavoServer::SocialSignInShowsAccount(account, issued, "", none) || !none.empty())
        std::abort();
    const Json::Value shown = account;
    if (TavoServer::SocialSignInShowsAccount(account, "", "key-a", none) ||
        TavoServer::SocialSignInShowsAccount(account, std::string(64, '0'), "key-a", none) || account != shown ||
        !TavoServer::SocialSignInShowsAccount(account, issued, "", none) || !none.empty())
        std::abort();
    return 0;
}
