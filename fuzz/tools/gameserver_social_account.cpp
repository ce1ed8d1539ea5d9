// fuzz-deps: tavo_gameserver_core
// The stand-in social network's account, as a player file keeps it, over any bytes, and the
// sign-ins that may show it: one refused leaves the account as it was; a key opens only an account
// that keeps that key's digest, and then no secret does; a secret shown is the account's from then
// on, after which no other secret and no key opens it.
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
    const std::string key(64, 'a');
    const std::string secret(64, 'b');
    // Keys are hexadecimal of at least 16 bytes: nothing else opens an account, whatever it keeps.
    for (const std::string& notAKey : {std::string(), std::string(31, 'a'), std::string(64, 'z')})
        if (TavoServer::SocialSignInShowsAccount(account, "", notAKey) || account != before)
            std::abort();
    const bool byKey = TavoServer::SocialSignInShowsAccount(account, "", key);
    if (account != before || (byKey && TavoServer::SocialSignInShowsAccount(account, secret, key)) || account != before)
        std::abort();
    if (!TavoServer::SocialSignInShowsAccount(account, secret, "")) {
        if (account != before)
            std::abort();
        return 0;
    }
    // Taken: the secret is the account's now, and only it opens it.
    const Json::Value shown = account;
    if (!TavoServer::SocialSignInShowsAccount(account, secret, "") ||
        TavoServer::SocialSignInShowsAccount(account, std::string(64, 'c'), "") ||
        TavoServer::SocialSignInShowsAccount(account, "", key) || account != shown)
        std::abort();
    return 0;
}
