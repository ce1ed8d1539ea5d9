// The social network's stand-in: one social account per device, made at its first sign-in, with
// the friends of "social.json". A sign-in ("device_id", and the read "permissions" it asks for)
// answers the account's id, name, friends, the permissions granted and a fresh access token; an
// open session's profile ("social/me.php") and friends ("social/friends.php", only with the
// "user_friends" permission) are answered with the fields asked for; the token is kept only as a digest in the account's player file, and
// a later session ("user_id" and "access_token") is opened only with the last token handed out,
// until a sign-out ends it.
// A sign-in may go through the login page ("social/login.html"): asked with the client's redirect
// address, a state and the digest of a verifier, it lets the player log in or cancel and then
// redirects to that address with a one-time code (or "error=access_denied") and the state; the
// sign-in then gives the code with the verifier, which must hash to the digest, and the code is
// spent. Codes live in this server's memory for a few minutes.
// An account is its install's: the install makes a random key once and keeps it before any
// sign-in shows it ("account_key"), and the account's id is made from that key, so nobody without
// the key can name an account nobody signed in to yet, let alone make it first; a reply lost on
// its way is asked for again with the same key. The server keeps only the key's digest. An account
// of an older server, whose id was made from the device's id (which anyone who knows the player's
// id can make), opens only with the secret the network gave the device then ("account_secret";
// only a digest is kept, and a secret given and not yet shown is the account's once it is shown,
// at a sign-in or by using the session it came with); one made before those secrets opens with
// its kept session only.
// Everything else travels in POST bodies, never in the address. An open session's request dialogs
// (invites, score posts) are recorded with the account.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

constexpr std::size_t kTokenBytes = 24;
// Refused sign-ins and sessions: the client tells a lost session from a failed sign-in by it.
constexpr int kSessionRefused = 401;

std::string TokenDigest(const std::string& token)
{
    return ServerSha256Hex(token);
}

// The id of an account of an older server: made from the device's id.
std::string SocialIdForDevice(const std::string& deviceId)
{
    return "sn-" + ServerMd5Hex("social:" + deviceId).substr(0, 16);
}

// The id of the account of the install whose key this is. The digest is salted apart from the
// one the account keeps, so the id, which friends and leaderboards show, tells nothing of it.
std::string SocialIdForKey(const std::string& key)
{
    return "sn-" + ServerSha256Hex("social-account:" + key).substr(0, 16);
}

// What the account keeps of its install's key, and of the secret an older server gave.
std::string KeyDigest(const std::string& key) { return ServerSha256Hex("social-key:" + key); }
std::string SecretDigest(const std::string& secret) { return ServerSha256Hex("social-secret:" + secret); }

// The account's secret `digest` (one of those given) is the account's from now on.
void KeepShownSecret(Json::Value& account, const std::string& digest)
{
    account["secretDigest"] = digest;
    account.removeMember("pendingSecret");
}

bool TokenMatches(const Json::Value& player, const std::string& token)
{
    const Json::Value& account = player["socialAccount"];
    const std::string kept = account.isObject() ? account.get("tokenDigest", "").asString() : std::string();
    const std::string given = TokenDigest(token);
    return !token.empty() && ServerSameSecret(kept, given);
}

// The read permissions the network grants when a sign-in asks for them.
constexpr const char* kGrantablePermissions[] = {"public_profile", "user_friends", "email", "publish_actions"};

// The permissions of a sign-in's "permissions" (joined with ",") that the network grants; the
// public profile always.
Json::Value GrantedPermissions(const std::string& asked)
{
    Json::Value granted(Json::arrayValue);
    granted.append("public_profile");
    std::string list = "," + asked + ",";
    list.erase(std::remove(list.begin(), list.end(), ' '), list.end());
    for (const char* permission : kGrantablePermissions)
        if (std::string(permission) != "public_profile" &&
            list.find("," + std::string(permission) + ",") != std::string::npos)
            granted.append(permission);
    return granted;
}

bool Granted(const Json::Value& player, const char* permission)
{
    for (const Json::Value& entry : player["socialAccount"]["permissions"])
        if (entry.isString() && entry.asString() == permission)
            return true;
    return false;
}

// The account's id, name, granted permissions (joined with ",") and friends (each friend's "id"
// and "name"), as both routes answer them.
Json::Value AccountReply(LocalRequest& r, const std::string& userId, const Json::Value& player)
{
    Json::Value reply = r.Success();
    reply["user_id"] = userId;
    reply["name"] = player["socialAccount"].get("name", "");
    std::string granted;
    for (const Json::Value& entry : player["socialAccount"]["permissions"])
        if (entry.isString())
            granted += (granted.empty() ? "" : ",") + entry.asString();
    reply["granted_permissions"] = granted;
    reply["friends"] = Json::arrayValue;
    const Json::Value social = r.game.ReadData("social.json");
    for (const Json::Value& friendEntry : social["friends"]) {
        if (!friendEntry.isObject() || !friendEntry["id"].isString() || friendEntry["id"].asString().empty() ||
            friendEntry["id"].asString() == userId)
            continue;
        Json::Value entry(Json::objectValue);
        entry["id"] = friendEntry["id"];
        entry["name"] = friendEntry.get("name", "").isString() ? friendEntry.get("name", "") : Json::Value("");
        reply["friends"].append(entry);
    }
    return reply;
}

// The login page's codes not yet spent: what each was given for.
struct PageCode {
    std::string challenge;
    std::string redirect;
    std::string permissions;
    std::chrono::steady_clock::time_point expires;
};
constexpr std::chrono::minutes kCodeLife{5};
constexpr size_t kMaxPageCodes = 256;

std::mutex& PageCodesLock()
{
    static std::mutex lock;
    return lock;
}
std::map<std::string, PageCode>& PageCodes()
{
    static std::map<std::string, PageCode> codes;
    return codes;
}

// A redirect address the page may go to: an app's own scheme ("fb<app id>://..."), never a web page.
bool IsAppRedirect(const std::string& redirect)
{
    const size_t colon = redirect.find("://");
    if (redirect.rfind("fb", 0) != 0 || colon == std::string::npos || redirect.size() > 200)
        return false;
    for (size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(redirect[i])))
            return false;
    for (unsigned char c : redirect)
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '?' || c == '#' || c == '&')
            return false;
    return true;
}

bool IsHex(const std::string& text, size_t minimum, size_t maximum)
{
    return text.size() >= minimum && text.size() <= maximum &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// A key as an install makes it: random bytes in hexadecimal, at least 16 of them.
bool IsAccountKey(const std::string& key) { return IsHex(key, 32, 128); }

bool IsPermissionList(const std::string& text)
{
    return text.size() <= 200 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::islower(static_cast<unsigned char>(c)) || c == '_' || c == ',';
           });
}

constexpr const char* kLoginPageStyle =
    "html,body{margin:0;height:100%;font-family:sans-serif;color:#fff;background:#1f3a93}"
    "h1{position:absolute;top:6vh;width:100%;margin:0;text-align:center;font-size:6vh}"
    "p{position:absolute;top:18vh;left:10%;width:80%;margin:0;text-align:center;font-size:3.4vh}"
    "button{position:absolute;left:15%;width:70%;margin:0;padding:2.5vh 0;font-size:4vh;line-height:4vh;"
    "border:0;border-radius:2.5vh;color:#fff}";

// The login page. Its two buttons stand 40% and 60% down the page, so that a player's script can
// find them: Log in (the page's blue-green) and Cancel. Both post the sign-in's values back here.
ServerReply LoginPage(LocalRequest& r)
{
    const std::string redirect = r.Value("redirect_uri");
    const std::string state = r.Value("state");
    const std::string challenge = r.Value("code_challenge");
    const std::string permissions = r.Value("permissions");
    // A request the page cannot answer gets a page that says so, and no way on.
    const auto refused = [] {
        return ServerReply::Bytes(std::string("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Log in</title>"
                                              "<style>") +
                                      kLoginPageStyle +
                                      "</style></head><body><h1>Log in</h1><p>This login request is "
                                      "not valid.</p></body></html>\n",
                                  "text/html; charset=utf-8");
    };
    if (!IsAppRedirect(redirect) || !IsHex(state, 16, 128) || !IsHex(challenge, 64, 64) ||
        !IsPermissionList(permissions))
        return refused();
    if (r.request.method == "GET") {
        std::string asked;
        static const std::pair<const char*, const char*> kNames[] = {{"public_profile", "your public profile"},
                                                                     {"user_friends", "your friends list"},
                                                                     {"email", "your email address"},
                                                                     {"publish_actions", "posting for you"}};
        for (const auto& [permission, name] : kNames)
            if (std::string(permission) == "public_profile" ||
                ("," + permissions + ",").find("," + std::string(permission) + ",") != std::string::npos)
                asked += std::string(asked.empty() ? "" : ", ") + name;
        const auto hidden = [](const char* name, const std::string& value) {
            return std::string("<input type='hidden' name='") + name + "' value='" + value + "'>";
        };
        return ServerReply::Bytes(
            std::string("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Log in</title><style>") +
                kLoginPageStyle + "</style></head><body><h1>Log in</h1><p>The game asks for " + asked +
                ".</p><form method='post' enctype='multipart/form-data' action='login.html'>" +
                hidden("redirect_uri", redirect) + hidden("state", state) + hidden("code_challenge", challenge) +
                hidden("permissions", permissions) +
                "<button id='login' name='answer' value='allow' style='top:40vh;background:#0ca678'>Log in</button>"
                "<button id='cancel' name='answer' value='deny' style='top:60vh;background:#495057'>Cancel</button>"
                "</form></body></html>\n",
            "text/html; charset=utf-8");
    }
    auto answer = r.request.form.find("answer");
    if (r.request.method != "POST" || answer == r.request.form.end())
        return refused();
    std::string location = redirect + "?state=" + state;
    if (answer->second == "allow") {
        const std::string code = ServerRandomHex(kTokenBytes);
        if (code.empty())
            return ServerReply::Status(500);
        std::lock_guard<std::mutex> hold(PageCodesLock());
        auto& codes = PageCodes();
        const auto now = std::chrono::steady_clock::now();
        for (auto it = codes.begin(); it != codes.end();)
            it = it->second.expires < now ? codes.erase(it) : std::next(it);
        if (codes.size() >= kMaxPageCodes)
            return ServerReply::Status(503);
        codes[code] = PageCode{challenge, redirect, permissions, now + kCodeLife};
        location += "&code=" + code;
    } else {
        location += "&error=access_denied";
    }
    ServerReply reply = ServerReply::Status(303);
    reply.headers.emplace_back("Location", location);
    return reply;
}

// The login page's code of a sign-in, spent now: true with the permissions it was given for when
// the verifier hashes to its digest and the redirect address is its own.
bool SpendPageCode(const std::string& code, const std::string& verifier, const std::string& redirect,
                   std::string& permissions)
{
    std::lock_guard<std::mutex> hold(PageCodesLock());
    auto& codes = PageCodes();
    auto found = codes.find(code);
    if (found == codes.end())
        return false;
    const PageCode given = found->second;
    codes.erase(found);
    const std::string digest = ServerSha256Hex(verifier);
    return given.expires >= std::chrono::steady_clock::now() && given.redirect == redirect &&
           ServerSameSecret(given.challenge, digest) && (permissions = given.permissions, true);
}

// An install signs in: the account of its key (made now the first time), or the older server's
// account of its device that its secret shows, with a new token that replaces the one handed out
// before. A sign-in through the login page gives its code and verifier, and is granted what the
// page was asked for; a code that is not good refuses it.
ServerReply SignIn(LocalRequest& r)
{
    const std::string device = r.request.BodyParam("device_id");
    const std::string secret = r.request.BodyParam("account_secret");
    const std::string key = r.request.BodyParam("account_key");
    if (r.request.method != "POST")
        return ServerReply::Error(kSessionRefused, "a sign-in is a POST");
    if (secret.empty() && !IsAccountKey(key))
        return ServerReply::Error(kSessionRefused, "a sign-in shows the install's account key");
    if (!secret.empty() && device.empty())
        return ServerReply::Error(kSessionRefused, "a sign-in with an account's secret names its device");
    std::string permissions = r.request.BodyParam("permissions");
    const bool throughPage = r.request.bodyParams.count("code") > 0;
    if (throughPage && !SpendPageCode(r.request.BodyParam("code"), r.request.BodyParam("code_verifier"),
                                      r.request.BodyParam("redirect_uri"), permissions))
        return ServerReply::Error(kSessionRefused, "the login page's code is spent, expired or not this sign-in's");
    const std::string token = ServerRandomHex(kTokenBytes);
    if (token.empty())
        return ServerReply::Error(kSessionRefused, "the network could not make a token");
    const std::string userId = secret.empty() ? SocialIdForKey(key) : SocialIdForDevice(device);
    bool shown = false;
    const Json::Value player = r.game.WithPlayer(userId, [&](Json::Value& p) {
        Json::Value& account = p["socialAccount"];
        // Only a key makes an account: a secret is of one an older server made.
        if (!account.isObject() && !secret.empty())
            return;
        if (!account.isObject()) {
            account = Json::objectValue;
            account["name"] = "Player " + userId.substr(3, 4);
            account["keyDigest"] = KeyDigest(key);
        }
        shown = SocialSignInShowsAccount(account, secret, key);
        if (!shown) {
            const Json::Value& refused = account["refusedSignIns"];
            account["refusedSignIns"] = (refused.isInt() ? refused.asInt() : 0) + 1;
            return;
        }
        account["tokenDigest"] = TokenDigest(token);
        account["signIns"] = account.get("signIns", 0).asInt() + 1;
        if (throughPage)
            account["pageSignIns"] = account.get("pageSignIns", 0).asInt() + 1;
        account["permissions"] = GrantedPermissions(permissions);
    });
    if (!shown) {
        std::fprintf(stderr, "gameserver: a sign-in of %s does not show what opens it; refused\n",
                     LocalGame::PlayerFileName(userId).c_str());
        return ServerReply::Error(kSessionRefused, secret.empty()
                                                       ? "the account key is not the account's"
                                                       : "the account's secret is not the one its device was given");
    }
    Json::Value reply = AccountReply(r, userId, player);
    reply["access_token"] = token;
    return r.Reply(reply);
}

// The account's session is used: a secret given with its token has come, and is the account's.
void KeepSecretOfSession(LocalRequest& r, const std::string& userId, const Json::Value& player)
{
    const Json::Value& pending = player["socialAccount"]["pendingSecret"];
    if (!pending.isObject() || !pending["withToken"].isString())
        return;
    r.game.WithPlayer(userId, [](Json::Value& p) {
        Json::Value& account = p["socialAccount"];
        // Read through a constant view: a member looked at must not be made.
        const Json::Value& view = account;
        const Json::Value& given = view["pendingSecret"];
        const Json::Value& tokenDigest = view["tokenDigest"];
        if (given.isObject() && given["withToken"].isString() && tokenDigest.isString() &&
            given["withToken"].asString() == tokenDigest.asString() && given["secrets"].isArray() &&
            !given["secrets"].empty() && given["secrets"][given["secrets"].size() - 1].isString())
            KeepShownSecret(account, given["secrets"][given["secrets"].size() - 1].asString());
    });
}

// The account of an open session's POST ("user_id", "access_token"); null unless the token is
// the one the account was last given.
Json::Value SessionPlayer(LocalRequest& r, const std::string& userId)
{
    const Json::Value player = userId.rfind("sn-", 0) == 0 ? r.game.GetPlayer(userId) : Json::Value();
    if (r.request.method != "POST" || !TokenMatches(player, r.request.BodyParam("access_token")))
        return Json::Value();
    KeepSecretOfSession(r, userId, player);
    return player;
}

// More permissions for an open session ("user_id", "access_token"), given on the login page: its
// code and verifier as a sign-in gives them. The account keeps what it had and what the page was
// asked for; the reply is the account's.
ServerReply AddPermissions(LocalRequest& r)
{
    const std::string userId = r.request.BodyParam("user_id");
    const Json::Value player = SessionPlayer(r, userId);
    std::string permissions;
    if (player.isNull() || !SpendPageCode(r.request.BodyParam("code"), r.request.BodyParam("code_verifier"),
                                          r.request.BodyParam("redirect_uri"), permissions))
        return ServerReply::Error(kSessionRefused,
                                  "the session is not open, or the login page's code is not this request's");
    const Json::Value changed = r.game.WithPlayer(userId, [&](Json::Value& p) {
        Json::Value& kept = p["socialAccount"]["permissions"];
        for (const Json::Value& permission : GrantedPermissions(permissions)) {
            bool known = false;
            for (const Json::Value& entry : kept)
                known = known || entry == permission;
            if (!known)
                kept.append(permission);
        }
        p["socialAccount"]["permissionRequests"] = p["socialAccount"].get("permissionRequests", 0).asInt() + 1;
    });
    return r.Reply(AccountReply(r, userId, changed));
}

// A kept session opened again: the account when the token is the last one it was given.
ServerReply OpenSession(LocalRequest& r)
{
    const std::string userId = r.request.BodyParam("user_id");
    const std::string token = r.request.BodyParam("access_token");
    if (r.request.method != "POST" || userId.rfind("sn-", 0) != 0 || token.empty())
        return ServerReply::Error(kSessionRefused, "a kept session is a POST naming the account and its token");
    const Json::Value player = r.game.GetPlayer(userId);
    if (!TokenMatches(player, token))
        return ServerReply::Error(kSessionRefused, "the token is not the account's open session");
    KeepSecretOfSession(r, userId, player);
    r.game.WithPlayer(userId, [](Json::Value& p) {
        p["socialAccount"]["sessions"] = p["socialAccount"].get("sessions", 0).asInt() + 1;
    });
    return r.Reply(AccountReply(r, userId, player));
}

// The fields a profile or friends request asks for ("fields", joined with ",").
bool Asked(const std::string& fields, const char* field)
{
    return ("," + fields + ",").find("," + std::string(field) + ",") != std::string::npos;
}

// The player's profile of an open session ("user_id", "access_token", "fields"): the fields asked
// for of "id", "name", "first_name", "last_name", "email" (only with that permission) and
// "picture" ({"data": {"url"}}), under "me".
ServerReply Profile(LocalRequest& r)
{
    const std::string userId = r.request.BodyParam("user_id");
    const Json::Value player = SessionPlayer(r, userId);
    if (player.isNull())
        return ServerReply::Error(kSessionRefused, "the token is not the account's open session");
    const std::string fields = r.request.BodyParam("fields");
    const std::string name = player["socialAccount"].get("name", "").asString();
    Json::Value me(Json::objectValue);
    me["id"] = userId;
    if (Asked(fields, "name"))
        me["name"] = name;
    if (Asked(fields, "first_name"))
        me["first_name"] = name.substr(0, name.find(' '));
    if (Asked(fields, "last_name"))
        me["last_name"] = name.find(' ') == std::string::npos ? std::string() : name.substr(name.find(' ') + 1);
    if (Asked(fields, "email") && Granted(player, "email"))
        me["email"] = userId + "@social.example";
    if (Asked(fields, "picture"))
        me["picture"]["data"]["url"] = "https://social.example/pictures/" + userId + ".png";
    Json::Value reply = r.Success();
    reply["me"] = me;
    return r.Reply(reply);
}

// The friends of an open session ("user_id", "access_token", "fields"), only with the friends
// permission: each with the fields asked for, "installed" true, and their number under
// "summary"."total_count".
ServerReply Friends(LocalRequest& r)
{
    const std::string userId = r.request.BodyParam("user_id");
    const Json::Value player = SessionPlayer(r, userId);
    if (player.isNull())
        return ServerReply::Error(kSessionRefused, "the token is not the account's open session");
    const std::string fields = r.request.BodyParam("fields");
    Json::Value reply = r.Success();
    reply["data"] = Json::arrayValue;
    const Json::Value accounts =
        Granted(player, "user_friends") ? AccountReply(r, userId, player)["friends"] : Json::Value();
    for (const Json::Value& account : accounts) {
        Json::Value entry(Json::objectValue);
        const std::string name = account["name"].asString();
        if (Asked(fields, "id"))
            entry["id"] = account["id"];
        if (Asked(fields, "name"))
            entry["name"] = name;
        if (Asked(fields, "first_name"))
            entry["first_name"] = name.substr(0, name.find(' '));
        if (Asked(fields, "installed"))
            entry["installed"] = true;
        if (Asked(fields, "picture"))
            entry["picture"]["data"]["url"] = "https://social.example/pictures/" + account["id"].asString() + ".png";
        reply["data"].append(entry);
    }
    reply["summary"]["total_count"] = reply["data"].size();
    return r.Reply(reply);
}

// A log-out ("user_id", "access_token"): the session of that token ends, and the account is
// known to have signed out. A token that is no longer the account's ends nothing and is
// answered the same, so a sign-out sent again changes nothing more.
ServerReply SignOut(LocalRequest& r)
{
    const std::string userId = r.request.BodyParam("user_id");
    const std::string token = r.request.BodyParam("access_token");
    if (r.request.method != "POST" || userId.rfind("sn-", 0) != 0 || token.empty())
        return ServerReply::Error(kSessionRefused, "a sign-out is a POST naming the account and its token");
    // The token is checked under the store's lock: two copies of one sign-out arriving together
    // (a run's and the next run's) must not both see the token still there.
    r.game.WithPlayer(userId, [&token](Json::Value& p) {
        if (!TokenMatches(p, token))
            return;
        p["socialAccount"].removeMember("tokenDigest");
        p["socialAccount"]["signOuts"] = p["socialAccount"].get("signOuts", 0).asInt() + 1;
    });
    return r.Reply(r.Success());
}

// A request dialog of an open session ("user_id", "access_token"): an invite goes to every
// friend of the account, a request naming its recipients to those of them that are friends, a
// score post to nobody in particular. The account keeps the last requests; the reply names the
// recipients ("to", ids joined with ",").
constexpr Json::ArrayIndex kKeptGameRequests = 50;
constexpr size_t kMaxRequestText = 512;

ServerReply GameRequest(LocalRequest& r)
{
    const std::string userId = r.request.BodyParam("user_id");
    const std::string kind = r.request.BodyParam("kind");
    const std::string title = r.request.BodyParam("title");
    const std::string message = r.request.BodyParam("message");
    const Json::Value player = userId.rfind("sn-", 0) == 0 ? r.game.GetPlayer(userId) : Json::Value();
    if (r.request.method != "POST" || !TokenMatches(player, r.request.BodyParam("access_token")))
        return ServerReply::Error(kSessionRefused, "the token is not the account's open session");
    if ((kind != "invite" && kind != "PostScore" && kind != "DadeVevIreze") || title.size() > kMaxRequestText ||
        message.size() > kMaxRequestText)
        return ServerReply::Error(101, "a request dialog is an invite, a score post or a request naming its "
                                       "recipients, with a short title and message");
    const Json::Value friends = AccountReply(r, userId, player)["friends"];
    const std::string asked = "," + r.request.BodyParam("recipients") + ",";
    Json::Value to(Json::arrayValue);
    std::string joined;
    for (const Json::Value& entry : friends) {
        const std::string id = entry["id"].asString();
        const bool chosen = kind == "invite" || (kind == "DadeVevIreze" && asked.find("," + id + ",") != std::string::npos);
        if (!chosen)
            continue;
        to.append(id);
        joined += (joined.empty() ? "" : ",") + id;
    }
    r.game.WithPlayer(userId, [&](Json::Value& p) {
        Json::Value entry(Json::objectValue);
        entry["kind"] = kind;
        entry["title"] = title;
        entry["message"] = message;
        entry["to"] = to;
        AppendKept(p["socialAccount"]["gameRequests"], std::move(entry), kKeptGameRequests);
    });
    Json::Value reply = r.Success();
    reply["to"] = joined;
    return r.Reply(reply);
}

} // namespace

bool SocialSignInShowsAccount(Json::Value& account, const std::string& secret, const std::string& key)
{
    if (!account.isObject())
        return false;
    // Read through a constant view: a member looked at must not be made.
    const Json::Value& view = account;
    if (view.isMember("keyDigest"))
        return secret.empty() && IsAccountKey(key) && view["keyDigest"].isString() &&
               ServerSameSecret(view["keyDigest"].asString(), KeyDigest(key));
    if (secret.empty())
        return false;
    if (view.isMember("secretDigest"))
        return view["secretDigest"].isString() &&
               ServerSameSecret(view["secretDigest"].asString(), SecretDigest(secret));
    const Json::Value& pending = view["pendingSecret"];
    if (!pending.isObject() || !pending["secrets"].isArray() ||
        !AmongKeptDigests(pending["secrets"], SecretDigest(secret)))
        return false;
    KeepShownSecret(account, SecretDigest(secret));
    return true;
}

std::string VerifiedSocialUser(LocalRequest& r)
{
    const std::string userId = r.request.BodyParam("user_id");
    if (userId.rfind("sn-", 0) != 0)
        return std::string();
    return TokenMatches(r.game.GetPlayer(userId), r.request.BodyParam("oauth_token")) ? userId : std::string();
}

bool EndSocialSession(LocalGame& game, const std::string& socialId)
{
    if (socialId.rfind("sn-", 0) != 0)
        return false;
    bool ended = false;
    game.WithPlayer(socialId, [&ended](Json::Value& p) {
        Json::Value& account = p["socialAccount"];
        if (!account.isObject() || !account.isMember("tokenDigest"))
            return;
        account.removeMember("tokenDigest");
        account["sessionsEnded"] = account.get("sessionsEnded", 0).asInt() + 1;
        ended = true;
    });
    return ended;
}

bool IsSocialSession(LocalRequest& r, const std::string& socialId, const std::string& token)
{
    return socialId.rfind("sn-", 0) == 0 && TokenMatches(r.game.GetPlayer(socialId), token);
}

const std::vector<LocalRoute>& SocialRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"social/signIn.php", SignIn},
        {"social/session.php", OpenSession},
        {"social/gameRequest.php", GameRequest},
        {"social/signOut.php", SignOut},
        {"social/me.php", Profile},
        {"social/friends.php", Friends},
        {"social/login.html", LoginPage},
        {"social/permissions.php", AddPermissions},
    };
    return routes;
}

} // namespace TavoServer
