/*
 * Runs a social account's session over JSON POST requests: sign-in, reopening a kept session,
 * profile and friends, extra permissions, game requests and sign-out. OpenSession resumes the
 * session file or signs in, by a login page when one can be shown; both ways end in Finished,
 * which fetches the user data, and the session opens when the profile arrives. Each kind of
 * transfer has its own member holding a Request, and the handler takes the request out of it
 * before anything else. Without an HTTP driver, OpenSession uses the values given to AllowLogin.
 * CloseSession drops the session's transfers and answers the callers still waiting.
 */
#include "services/linux/SocialDriver.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/app/MachineDriver.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/HexFormat.h"
#include "TavoAppFramework/core/hashing/SHA256.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "platform/linux/files/PrivateFile.h"

namespace Tavo {

namespace {

// The server refuses a sign-in or a kept session with this error code.
constexpr int64_t kSessionRefused = 401;
// Counted in bytes, not characters: a text of 256 bytes is kept, one of 257 is refused.
constexpr std::size_t kMaxFieldBytes = 256;
// Bounds the entries kept from a friends list and also the total that ReadFriendsReply reports.
constexpr int32_t kMaxFriends = 5000;

// A text of the reply that may be kept: present, not too long, no control characters.
bool ReadField(const StructuredData::Node& root, const char* name, std::string& out)
{
    // An empty text is accepted here, so callers that need a value test for that themselves. After
    // a false result `out` may already hold the refused text and must not be used.
    const char* text = root.GetMemberString(name, nullptr);
    if (text == nullptr)
        return false;
    out = text;
    if (out.size() > kMaxFieldBytes)
        return false;
    for (unsigned char c : out)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// A private file of two lines, "<first>\n<second>" (the second may be empty, neither holds
// another line break).
bool ReadTwoLines(const std::string& path, std::string& first, std::string& second)
{
    std::string text;
    if (path.empty() || !ReadPrivateFile(path, text))
        return false;
    // Without a line break the whole text becomes the first line. "a" gives "a" and an empty
    // second, "a\nb" gives "a" and "b", and "a\nb\n" is refused because the second part still
    // holds a break.
    const std::size_t split = text.find('\n');
    first = text.substr(0, split);
    second = split == std::string::npos ? std::string() : text.substr(split + 1);
    return second.find('\n') == std::string::npos;
}

// The kept session: "<user id>\n<token>".
bool ReadSessionFile(const std::string& path, std::string& userId, std::string& token)
{
    return ReadTwoLines(path, userId, token) && !userId.empty() && !token.empty();
}

// The root object of a reply whose "result" is "success", kept in `tree`; null for any other reply.
const StructuredData::Node* SuccessRoot(const std::string& body, StructuredData& tree)
{
    // The returned node belongs to `tree`, so a caller must keep its tree alive for as long as it
    // uses the node.
    std::string text = body;
    if (text.empty() || !JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr))
        return nullptr;
    const StructuredData::Node* root = tree.GetRoot();
    const char* result = root && root->IsObject() ? root->GetMemberString("result", nullptr) : nullptr;
    return result != nullptr && std::string(result) == "success" ? root : nullptr;
}

std::string Sha256Hex(const std::string& text)
{
    Sha256Context context;
    Sha256Init(context);
    Sha256Update(context, text.data(), static_cast<std::uint32_t>(text.size()));
    std::uint8_t digest[32];
    Sha256Final(context, digest);
    return HexOfBytes(digest, sizeof(digest));
}

// A state and a verifier of 32 random bytes each.
constexpr std::size_t kPageSecretBytes = 32;

}  // namespace

// One POST transfer, owned by a member of the driver. Destroying it before its end detaches it
// from the transaction, so `done` is not called; CloseSession relies on this and answers waiting
// callers itself.
class LinuxSocialDriver::Request : public IHttpListener {
public:
    // done hears the transfer's end once: whether it was read whole, its status and its body.
    using Done = std::function<void(bool ok, long status, const std::string& body)>;
    explicit Request(Done done) : mDone(std::move(done)) {}
    ~Request() override
    {
        // The listener is cleared before the reference is given up, because the transaction may
        // outlive this object and would otherwise call into it.
        if (mTransaction) {
            mTransaction->SetListener(nullptr);
            mTransaction->Release();
        }
    }

    bool Start(IHttpDriver& http, const std::string& url, const std::string& body)
    {
        // False means that no transaction could be created. `done` is not called in that case, so
        // each caller of Start has to undo its own preparations.
        mTransaction = http.CreateTransaction("POST", url, 0);
        if (!mTransaction)
            return false;
        mTransaction->SetListener(this);
        mTransaction->SetHeader("Content-Type", "application/json");
        mTransaction->SetBody(body.data(), body.size());
        mTransaction->SetTotalTimeout(kTimeoutSeconds);
        // The bodies carry tokens, codes or account proofs; with no redirect followed they go only
        // to the address built by the caller.
        mTransaction->SetMaxRedirects(0);
        mTransaction->SetRequestKind(HttpRequestKind::ServerCall);
        // If the transfer ends inside this call, `done` may already have deleted this object, so
        // no member is touched afterwards.
        mTransaction->Start();
        return true;
    }

    void OnTransactionResponse(IHttpTransaction*) override {}
    void OnTransactionData(IHttpTransaction*, const void* bytes, long count) override
    {
        if (count <= 0 || mTooLong)
            return;
        // The size is tested before the bytes are added, so the buffer does not grow past
        // kMaxReplyBytes, and a reply of exactly that size still passes. Once over the limit, what
        // was collected is dropped and later data is ignored.
        if (mBody.size() + static_cast<std::size_t>(count) > kMaxReplyBytes) {
            mTooLong = true;
            mBody.clear();
            return;
        }
        mBody.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
    }
    void OnTransactionComplete(IHttpTransaction* transaction) override
    {
        // `ok` says only that the reply was read whole, not that the server agreed, which is why
        // the handlers also test for status 200.
        End(!mTooLong, transaction->GetStatusCode());
    }
    // A transfer that failed without a usable reply is reported with status 0, which then shows up
    // in the log lines.
    void OnTransactionError(IHttpTransaction*) override { End(false, 0); }

private:
    void End(bool ok, long status)
    {
        // The owner deletes this request while finishing it: nothing of it is used after.
        std::string body = std::move(mBody);
        // The callable is moved to a local as well: called from the member, it would be destroyed
        // in the middle of its own call when the owner deletes the request.
        Done done = std::move(mDone);
        done(ok, status, body);
    }

    Done mDone;
    IHttpTransaction* mTransaction = nullptr;
    std::string mBody;
    bool mTooLong = false;
};

LinuxSocialDriver::LinuxSocialDriver() = default;

// Defined here because deleting a Request needs its complete type, which exists only in this
// source file.
LinuxSocialDriver::~LinuxSocialDriver() = default;

void LinuxSocialDriver::UseServer(Server server)
{
    mServer = std::move(server);
    // A sign-out kept by an earlier run is tried again as soon as the server is known.
    SendSignOut();
}

std::string LinuxSocialDriver::SignOutFile() const
{
    // A session file "s" gives "s.signout". Without a session file the path is empty,
    // ReadSessionFile fails on it, and no sign-out is sent.
    return mServer.sessionFile.empty() ? std::string() : mServer.sessionFile + ".signout";
}

// The kept sign-out goes to the server; it stays kept until the server answered it. The server
// ends only the session of that token, so sending it again, or after a new sign-in, ends nothing
// else.
void LinuxSocialDriver::SendSignOut()
{
    std::string userId;
    std::string token;
    // One sign-out runs at a time. Its file has the same two lines as the session file, so the
    // same reader serves both.
    if (mSignOut || !mServer.http || !ReadSessionFile(SignOutFile(), userId, token))
        return;
    auto request = std::make_unique<Request>(
        [this](bool ok, long status, const std::string& body) { SignOutFinished(ok && status == 200 && ReadSignOutReply(body), status); });
    // The request goes into its member before Start, because a transfer that ends at once runs the
    // handler inside Start, and the handler takes the request from there. The raw pointer is what
    // remains to start it with. The other senders follow the same order.
    Request* started = request.get();
    mSignOut = std::move(request);
    if (!started->Start(*mServer.http, mServer.serverUrl() + kSignOutPath, SessionBody(userId, token)))
        mSignOut.reset();
}

void LinuxSocialDriver::SignOutFinished(bool answered, long status)
{
    // Taking the request out frees the member for a new one, while the local keeps the object
    // alive until this handler returns.
    std::unique_ptr<Request> done = std::move(mSignOut);
    // Answered (the session ended, or the server had none of that token): nothing is left to send.
    // Anything else keeps it for the next run.
    if (answered) {
        // A failed removal is not reported: the file stays, and the next UseServer sends the
        // sign-out once more.
        std::error_code ignored;
        std::filesystem::remove(SignOutFile(), ignored);
        ConnectionLog::LogInfo(__LINE__, "Social", "the server ended the session");
        return;
    }
    ConnectionLog::LogInfo(__LINE__, "Social", "the sign-out is kept for later (status " + std::to_string(status) + ")");
}

namespace {

// The account's members of a sign-in body, each after a comma.
std::string AccountProofMembers(const SocialAccountProof& proof)
{
    // At most one proof is sent, and the secret wins over the key. A key "ab" without a secret
    // gives ,"account_key":"ab" and an empty proof gives nothing, so the result can be put
    // straight before the closing brace.
    std::string members;
    if (!proof.secret.empty()) {
        members += ",\"account_secret\":";
        JsonWriter::WriteQuotedString(members, proof.secret.c_str());
    } else if (!proof.key.empty()) {
        members += ",\"account_key\":";
        JsonWriter::WriteQuotedString(members, proof.key.c_str());
    }
    return members;
}

// The account file: "<key>\n<secret>", the secret empty until the network gave one.
bool ReadAccountFile(const std::string& path, std::string& key, std::string& secret)
{
    // An empty secret is accepted, since "<key>\n" is the form KeptAccountProof writes first.
    return ReadTwoLines(path, key, secret) && !key.empty();
}

}  // namespace

std::string LinuxSocialDriver::SignInBody(const std::string& deviceId, const std::string& permissions,
                                          const SocialAccountProof& proof)
{
    // Device "d1" with permissions "email" and no proof gives
    // {"device_id":"d1","permissions":"email"}. The quoting writer is used for the values so that
    // quotes inside them cannot break the JSON.
    std::string body = "{\"device_id\":";
    JsonWriter::WriteQuotedString(body, deviceId.c_str());
    if (!permissions.empty()) {
        body += ",\"permissions\":";
        JsonWriter::WriteQuotedString(body, permissions.c_str());
    }
    return body + AccountProofMembers(proof) + "}";
}

SocialAccountProof LinuxSocialDriver::KeptAccountProof() const
{
    // The secret is used once the file holds one, otherwise the key, which is made on first use.
    // The proof stays empty when there is no account file or a new key could not be written; the
    // sign-in body then has no account member.
    SocialAccountProof proof;
    if (mServer.accountFile.empty())
        return proof;
    std::string key;
    std::string secret;
    if (ReadAccountFile(mServer.accountFile, key, secret)) {
        if (secret.empty())
            proof.key = key;
        else
            proof.secret = secret;
        return proof;
    }
    // The key is kept before any request shows it: a reply lost on its way is asked for again
    // with the same key. One that cannot be kept is not sent.
    key = SecureRandomHex(kPageSecretBytes);
    // The line break with nothing after it marks that no secret has come yet; Finished adds the
    // secret behind the same key.
    if (!key.empty() && WritePrivateFileAtomically(mServer.accountFile, key + "\n"))
        proof.key = key;
    return proof;
}

std::string LinuxSocialDriver::CodeSignInBody(const std::string& deviceId, const std::string& code,
                                              const std::string& verifier, const std::string& redirect,
                                              const SocialAccountProof& proof)
{
    // The order of the members matters: SignInPageDone cuts this body at "code" and appends the
    // rest to a session body, so whatever stands after "code" also goes into a permission request.
    std::string body = "{\"device_id\":";
    JsonWriter::WriteQuotedString(body, deviceId.c_str());
    body += ",\"code\":";
    JsonWriter::WriteQuotedString(body, code.c_str());
    body += ",\"code_verifier\":";
    JsonWriter::WriteQuotedString(body, verifier.c_str());
    body += ",\"redirect_uri\":";
    JsonWriter::WriteQuotedString(body, redirect.c_str());
    return body + AccountProofMembers(proof) + "}";
}

std::string LinuxSocialDriver::SignInPageUrl(const std::string& serverUrl, const std::string& redirect,
                                             const std::string& state, const std::string& verifier,
                                             const std::string& permissions)
{
    // The page is given only the hash of the verifier. The verifier itself follows later in the
    // POST with the code, which lets the server tie that code to the program that opened the page.
    // The hash is hex and needs no URL encoding.
    return serverUrl + kSignInPagePath + "?redirect_uri=" + URLEncode(redirect) + "&state=" + URLEncode(state) +
           "&code_challenge=" + Sha256Hex(verifier) + "&permissions=" + URLEncode(permissions);
}

// The login page for a fresh sign-in (no `done`) or for more permissions of the open session;
// false when no page can be shown.
bool LinuxSocialDriver::StartSignInPage(const std::string& permissions, PermissionsDone done)
{
    // Only one page can be open at a time. On a false result `done` is dropped without being
    // called, so the caller has to act on the result.
    if (!mServer.signInPage || mPageOpen)
        return false;
    const std::string state = SecureRandomHex(kPageSecretBytes);
    const std::string verifier = SecureRandomHex(kPageSecretBytes);
    if (state.empty() || verifier.empty())
        return false;
    const std::string redirect = RedirectAddress();
    const std::string url = SignInPageUrl(mServer.serverUrl(), redirect, state, verifier, permissions);
    // Everything SignInPageDone needs is stored before the page is shown, so an answer that
    // arrives inside the signInPage call is matched too.
    mPageState = state;
    mPageVerifier = verifier;
    mPageOpen = true;
    mPermissionsDone = std::move(done);
    // The page's answer can come after the driver is gone. The weak pointer expires together with
    // mAlive, and the callback then does nothing instead of using a dead `this`.
    std::weak_ptr<int> alive = mAlive;
    const bool shown = mServer.signInPage(url, redirect, [this, alive](const std::optional<std::string>& address) {
        if (!alive.expired())
            SignInPageDone(address);
    });
    // No page came up, so the stored state is taken back; otherwise mPageOpen would block later
    // sign-ins and permission requests.
    if (!shown) {
        mPageOpen = false;
        mPageState.clear();
        mPageVerifier.clear();
        mPermissionsDone = nullptr;
    }
    return shown;
}

void LinuxSocialDriver::SignInPageDone(const std::optional<std::string>& address)
{
    // Ignores a second answer, and one that comes after CloseSession has ended the page.
    if (!mPageOpen)
        return;
    mPageOpen = false;
    // The secrets move to locals and the members are emptied before anybody is told, because a
    // listener may open a new page from its call, which fills these members again. The clear calls
    // are needed since a moved-from string has no specified content.
    const std::string verifier = std::move(mPageVerifier);
    const std::string state = std::move(mPageState);
    mPageVerifier.clear();
    mPageState.clear();
    // Whether this callback is set decides the rest of the method: with it the page was for more
    // permissions, without it for a fresh sign-in.
    PermissionsDone permissionsDone = std::move(mPermissionsDone);
    mPermissionsDone = nullptr;
    // A permission request that the player cancelled or that failed leaves the open session as it
    // was: only the request hears how it ended.
    const auto end = [this, &permissionsDone](int32_t outcome, const std::string& line) {
        ConnectionLog::LogInfo(__LINE__, "Social", line);
        if (permissionsDone)
            permissionsDone(outcome == kSocialSessionLoginCancelled);
        else
            ChangeState(outcome);
    };
    // No address at all means that the page ended without an answer, which counts as cancelled
    // rather than failed.
    if (!address) {
        end(kSocialSessionLoginCancelled, "Login was cancelled");
        return;
    }
    // Only an answer to this sign-in counts: its state must be the one the page was given. The
    // address itself carries the code and is never logged.
    const TavoURL answer(*address);
    const std::string code = answer.GetQueryParameter("code");
    // Searching backwards from position 0 can match only at the start, so the second test asks
    // whether the address begins with the redirect address.
    if (answer.GetQueryParameter("state") != state || address->rfind(RedirectAddress(), 0) != 0) {
        end(kSocialSessionLoginFailed, "Login failed: the login page's answer is not this sign-in's");
        return;
    }
    // An answer without a code is a refusal. "access_denied" is treated as the player's own
    // cancelling, and other errors as a failed login with the error text in the log.
    if (code.empty()) {
        const std::string error = answer.GetQueryParameter("error");
        end(error == "access_denied" ? kSocialSessionLoginCancelled : kSocialSessionLoginFailed,
            error == "access_denied" ? std::string("Login was cancelled") : "Login failed: " + error);
        return;
    }
    // For a fresh sign-in the code is traded for a session, and the outcome comes through
    // Finished. The verifier sent here must be the one whose hash was in the page's address.
    if (!permissionsDone) {
        StartRequest(kSignInPath,
                     CodeSignInBody(mServer.deviceId(), code, verifier, RedirectAddress(), KeptAccountProof()), false);
        return;
    }
    // The state is tested again because ExpireSession can change it while the page is open without
    // closing the page.
    if (mState != kSocialSessionOpen || !mServer.http) {
        end(kSocialSessionLoginFailed, "Login failed: the session closed while the page was open");
        return;
    }
    // The request keeps its answer until it ends (a log-out meanwhile answers it as failed).
    mPermissionsDone = std::move(permissionsDone);
    auto request = std::make_unique<Request>([this](bool ok, long status, const std::string& body) {
        std::unique_ptr<Request> finished = std::move(mPermissionRequest);
        PermissionsDone done = std::move(mPermissionsDone);
        mPermissionsDone = nullptr;
        SocialAccountReply reply;
        // The reply must name the user of the open session; one for another account counts as
        // failed. Only the granted permissions are taken over, so the token, the name and the
        // friends stay as they were.
        const bool read = ok && status == 200 && ReadAccountReply(body, reply) && reply.userId == mAccount.userId;
        if (read)
            mAccount.grantedPermissions = reply.grantedPermissions;
        ConnectionLog::LogInfo(__LINE__, "Social",
                               read ? std::string("Login succeeded with granted permissions")
                                    : "Login failed: the permissions were not granted (status " +
                                          std::to_string(status) + ")");
        // Called last, with both permission members already empty, so the caller may ask for
        // further permissions from its answer.
        if (done)
            done(read);
    });
    Request* started = request.get();
    mPermissionRequest = std::move(request);
    std::string body = SessionBody(mAccount.userId, mAccount.accessToken);
    const std::string codeBody = CodeSignInBody(std::string(), code, verifier, RedirectAddress());
    // Joins two JSON objects as text. {"user_id":"7","access_token":"t"} loses its brace, the code
    // body is cut to start at "code", and the result is
    // {"user_id":"7","access_token":"t","code":"c", followed by the verifier, the redirect and the
    // code body's own closing brace. The empty device id ensures that the first match is the
    // member name.
    body.pop_back();
    body += "," + codeBody.substr(codeBody.find("\"code\""));
    // Start does not call the handler when it returns false, so the waiting caller is answered
    // here.
    if (!started->Start(*mServer.http, mServer.serverUrl() + kPermissionsPath, body)) {
        std::unique_ptr<Request> failed = std::move(mPermissionRequest);
        PermissionsDone done = std::move(mPermissionsDone);
        mPermissionsDone = nullptr;
        ConnectionLog::LogInfo(__LINE__, "Social", "Login failed: the permission request could not start");
        done(false);
    }
}

bool LinuxSocialDriver::RequestPermissions(const std::string& permissions, PermissionsDone done)
{
    // mPermissionsDone covers the time the page is open and mPermissionRequest the transfer after
    // it, so a second request is refused throughout. An empty `done` is refused because
    // StartSignInPage would take it for a fresh sign-in.
    if (mState != kSocialSessionOpen || mAccount.accessToken.empty() || mPermissionRequest || mPermissionsDone || !done)
        return false;
    return StartSignInPage(permissions, std::move(done));
}

std::string LinuxSocialDriver::UserDataBody(const std::string& userId, const std::string& accessToken,
                                            const std::string& fields)
{
    std::string body = SessionBody(userId, accessToken);
    // Removes the closing brace of the session body so that another member can follow; the brace
    // is added again on return.
    body.pop_back();
    body += ",\"fields\":";
    JsonWriter::WriteQuotedString(body, fields.c_str());
    return body + "}";
}

bool LinuxSocialDriver::ReadMeReply(const std::string& body, StructuredData& me, std::string& name)
{
    StructuredData tree;
    const StructuredData::Node* root = SuccessRoot(body, tree);
    const StructuredData::Node* profile = root ? root->GetMemberObject("me") : nullptr;
    std::string id;
    std::string readName;
    // The id is required, while the name may be missing. Both outputs are written only at the end,
    // so a refused reply leaves the caller's values alone.
    if (!profile || !profile->IsObject() || !ReadField(*profile, "id", id) || id.empty())
        return false;
    if (profile->GetMemberString("name", nullptr) && !ReadField(*profile, "name", readName))
        return false;
    // Kept as a whole: the fields asked for are the profile's, and nothing of it is logged.
    StructuredData copy;
    copy.AddValue(nullptr, profile);
    me = copy;
    name = readName;
    return true;
}

bool LinuxSocialDriver::ReadFriendsReply(const std::string& body, std::string& friendsJson, int32_t& count)
{
    StructuredData tree;
    const StructuredData::Node* root = SuccessRoot(body, tree);
    // The "data" array must be there, but it may be empty: a player without friends is a success
    // with an empty list.
    const StructuredData::Node* data = root ? root->GetMemberArray("data") : nullptr;
    if (!data)
        return false;
    StructuredData friends;
    friends.BeginArray();
    int32_t kept = 0;
    // The limit counts the entries kept, so entries that are skipped do not use it up.
    for (const StructuredData::Node* entry = data->ChildrenBegin(); entry != data->ChildrenEnd() && kept < kMaxFriends;
         entry = entry->Next()) {
        if (!entry->IsObject())
            continue;
        // Each key only when present and well formed; an entry with none is left out.
        std::vector<std::pair<const char*, std::string>> texts;
        for (const char* key : {"id", "name", "first_name", "last_name"}) {
            std::string value;
            if (entry->GetMemberString(key, nullptr) && ReadField(*entry, key, value))
                texts.emplace_back(key, value);
        }
        // The member itself is looked up, because a value of false has to be told apart from a
        // missing one: false is kept, missing is left out.
        const StructuredData::Node* installed = entry->FindMember("installed");
        const bool hasInstalled = installed && installed->IsBool();
        const StructuredData::Node* picture = entry->GetMemberObject("picture");
        const StructuredData::Node* pictureData = picture ? picture->GetMemberObject("data") : nullptr;
        std::string url;
        // The address lies at picture.data.url in the reply and is flattened to a plain "picture"
        // text in the kept list.
        const bool hasPicture =
            pictureData && pictureData->GetMemberString("url", nullptr) && ReadField(*pictureData, "url", url);
        if (texts.empty() && !hasInstalled && !hasPicture)
            continue;
        friends.BeginObject();
        for (const auto& [key, value] : texts)
            friends.AddString(key, value.c_str());
        if (hasInstalled)
            friends.AddBool("installed", installed->GetBoolValue());
        if (hasPicture)
            friends.AddString("picture", url.c_str());
        friends.EndObject();
        ++kept;
    }
    friends.EndArray();
    const StructuredData::Node* summary = root->GetMemberObject("summary");
    const int64_t total = summary ? summary->GetMemberInt64("total_count", -1) : -1;
    // The total comes from the summary, not from the entries kept, so the two can differ. 12 stays
    // 12, 7000 becomes 5000, and a missing or negative total becomes -1 for unknown. The limit is
    // applied before the cast, so a huge number cannot overflow the 32-bit count.
    count = total < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(total, kMaxFriends));
    friendsJson.clear();
    JsonWriter().WriteToString(friendsJson, friends.GetRoot());
    return true;
}

std::string LinuxSocialDriver::SessionBody(const std::string& userId, const std::string& accessToken)
{
    // The closing brace must stay the last character: UserDataBody and SignInPageDone remove it to
    // append their own members.
    std::string body = "{\"user_id\":";
    JsonWriter::WriteQuotedString(body, userId.c_str());
    body += ",\"access_token\":";
    JsonWriter::WriteQuotedString(body, accessToken.c_str());
    return body + "}";
}

bool LinuxSocialDriver::ReadAccountReply(const std::string& body, SocialAccountReply& out)
{
    // Reads the replies to a sign-in, a kept session and a permission request alike. Only "result"
    // and "user_id" are therefore required here; Finished checks for the token itself. `out` is
    // not changed unless the whole reply is accepted.
    std::string text = body;
    StructuredData tree;
    if (text.empty() || !JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr))
        return false;
    const StructuredData::Node* root = tree.GetRoot();
    if (!root || !root->IsObject())
        return false;
    const char* result = root->GetMemberString("result", nullptr);
    SocialAccountReply reply;
    if (!result || std::string(result) != "success" || !ReadField(*root, "user_id", reply.userId) ||
        reply.userId.empty())
        return false;
    // An optional member may be missing, but one that is present and malformed refuses the whole
    // reply. A malformed friend, in contrast, is merely skipped.
    if (root->GetMemberString("access_token", nullptr) && !ReadField(*root, "access_token", reply.accessToken))
        return false;
    if (root->GetMemberString("name", nullptr) && !ReadField(*root, "name", reply.name))
        return false;
    if (root->GetMemberString("account_secret", nullptr) && !ReadField(*root, "account_secret", reply.accountSecret))
        return false;
    // The friends, each with a text id and name; anything else in the list is left out.
    StructuredData friends;
    friends.BeginArray();
    const StructuredData::Node* list = root->GetMemberArray("friends");
    // Without a list the loop does not run and the friends become an empty array. An entry needs a
    // non-empty id, while its name may be empty.
    for (const StructuredData::Node* entry = list ? list->ChildrenBegin() : nullptr;
         list && entry != list->ChildrenEnd() && reply.friendCount < kMaxFriends; entry = entry->Next()) {
        std::string id;
        std::string name;
        if (!entry->IsObject() || !ReadField(*entry, "id", id) || id.empty() || !ReadField(*entry, "name", name))
            continue;
        friends.BeginObject();
        friends.AddString("id", id.c_str());
        friends.AddString("name", name.c_str());
        friends.EndObject();
        ++reply.friendCount;
    }
    friends.EndArray();
    reply.friendsJson.clear();
    JsonWriter().WriteToString(reply.friendsJson, friends.GetRoot());
    // The permissions the account granted, joined with ",".
    std::string granted;
    // ReadField's limit applies to the joined text, so a permission list of more than 256 bytes
    // refuses the reply.
    if (root->GetMemberString("granted_permissions", nullptr) && !ReadField(*root, "granted_permissions", granted))
        return false;
    // Blank entries are removed after trimming: "email,,user_friends" ends as "email" and
    // "user_friends".
    reply.grantedPermissions = SplitString(granted, ',');
    TrimStrings(reply.grantedPermissions);
    reply.grantedPermissions.erase(
        std::remove(reply.grantedPermissions.begin(), reply.grantedPermissions.end(), std::string()),
        reply.grantedPermissions.end());
    out = std::move(reply);
    return true;
}

std::string LinuxSocialDriver::GameRequestBody(const std::string& userId, const std::string& accessToken,
                                               const GameRequest& request)
{
    // Title, message and recipients are sent even when empty. The kind is not empty, since
    // SendGameRequest refuses such a request.
    StructuredData body;
    body.BeginObject();
    body.AddString("user_id", userId.c_str());
    body.AddString("access_token", accessToken.c_str());
    body.AddString("kind", request.kind.c_str());
    body.AddString("title", request.title.c_str());
    body.AddString("message", request.message.c_str());
    body.AddString("recipients", request.recipients.c_str());
    body.EndObject();
    std::string text;
    JsonWriter().WriteToString(text, body.GetRoot());
    return text;
}

bool LinuxSocialDriver::ReadSignOutReply(const std::string& body)
{
    StructuredData tree;
    return SuccessRoot(body, tree) != nullptr;
}

bool LinuxSocialDriver::ReadGameRequestReply(const std::string& body, std::string& recipients)
{
    StructuredData tree;
    const StructuredData::Node* root = SuccessRoot(body, tree);
    // Read without ReadField, so the 256-byte limit does not apply to a long list of recipients.
    // An empty list is accepted; only a missing one fails.
    const char* to = root ? root->GetMemberString("to", nullptr) : nullptr;
    if (!to)
        return false;
    // Ids joined with ",": nothing else may reach the listener.
    for (const char* c = to; *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F)
            return false;
    recipients = to;
    return true;
}

bool LinuxSocialDriver::SendGameRequest(const GameRequest& request, GameRequestDone done)
{
    // One game request runs at a time. After false `done` is not called; after true it is answered
    // by GameRequestFinished, or by CloseSession if the session closes first.
    if (!mServer.http || mState != kSocialSessionOpen || mAccount.accessToken.empty() || mGameRequest ||
        request.kind.empty())
        return false;
    auto transfer = std::make_unique<Request>(
        [this](bool ok, long status, const std::string& body) { GameRequestFinished(ok, status, body); });
    Request* started = transfer.get();
    mGameRequest = std::move(transfer);
    mGameRequestDone = std::move(done);
    if (!started->Start(*mServer.http, mServer.serverUrl() + kGameRequestPath,
                        GameRequestBody(mAccount.userId, mAccount.accessToken, request))) {
        // Both members are emptied, or the next game request would be refused as if this one were
        // still running.
        mGameRequest.reset();
        mGameRequestDone = nullptr;
        return false;
    }
    ConnectionLog::LogInfo(__LINE__, "Social", "game request \"" + request.kind + "\" sent");
    return true;
}

void LinuxSocialDriver::GameRequestFinished(bool ok, long status, const std::string& body)
{
    std::unique_ptr<Request> done = std::move(mGameRequest);
    std::string recipients;
    if (ok && status == 200 && ReadGameRequestReply(body, recipients)) {
        EndGameRequest(true, recipients);
        return;
    }
    ConnectionLog::LogInfo(__LINE__, "Social", "a game request failed (status " + std::to_string(status) + ")");
    EndGameRequest(false, "the request was not taken (status " + std::to_string(status) + ")");
}

void LinuxSocialDriver::EndGameRequest(bool sent, const std::string& recipientsOrError)
{
    // The caller may send the next request from its answer.
    GameRequestDone done = std::move(mGameRequestDone);
    // A moved-from function has no specified content, so it is emptied before `done` runs, which
    // may already store a new callback here.
    mGameRequestDone = nullptr;
    if (done)
        done(sent, recipientsOrError);
}

void LinuxSocialDriver::AllowLogin(const std::string& userId, const std::string& accessToken, bool limitedLogin)
{
    // Only remembers the login. It takes effect at the next OpenSession without an HTTP driver,
    // where an empty user id makes the login fail.
    mAllowedUserId = userId;
    mAllowedToken = accessToken;
    mAllowedLimited = limitedLogin;
}

void LinuxSocialDriver::OpenSession()
{
    if (mServer.http) {
        if (mRequest || mPageOpen)
            return;  // a sign-in is on its way; its answer ends this one too
        std::string userId;
        std::string token;
        if (ReadSessionFile(mServer.sessionFile, userId, token)) {
            // A kept session: its user data is being fetched.
            ChangeState(kSocialSessionOpening);
            StartRequest(kSessionPath, SessionBody(userId, token), true);
        } else {
            // The listener hears of the closed state before any page appears. If no page can be
            // shown, the sign-in goes on with the device id and the kept account proof alone.
            ChangeState(kSocialSessionClosed);
            // The login page when one can be shown; its answer goes on with the sign-in.
            if (StartSignInPage(mPermissions, nullptr))
                return;
            StartRequest(kSignInPath, SignInBody(mServer.deviceId(), mPermissions, KeptAccountProof()), false);
        }
        return;
    }
    // Without a server the whole login happens inside this call: the listener hears opening, then
    // open or failed, and no request is sent.
    ChangeState(kSocialSessionOpening);
    if (mAllowedUserId.empty()) {
        ChangeState(kSocialSessionLoginFailed);
        return;
    }
    mLimitedLogin = mAllowedLimited;
    mAccount = SocialAccountReply();
    mAccount.userId = mAllowedUserId;
    mAccount.accessToken = mAllowedToken;
    // No friends list will be fetched for this kind of login, so it counts as loaded from the
    // start.
    mFriendsLoaded = true;
    ChangeState(kSocialSessionOpen);
}

void LinuxSocialDriver::StartRequest(const std::string& path, const std::string& body, bool keptSession)
{
    // The flag travels with the request because Finished treats the two cases differently: which
    // token to use, what to write, and whether a refusal means an expired session.
    auto request = std::make_unique<Request>([this, keptSession](bool ok, long status, const std::string& body) {
        Finished(ok, status, body, keptSession);
    });
    Request* started = request.get();
    mRequest = std::move(request);
    if (!started->Start(*mServer.http, mServer.serverUrl() + path, body)) {
        mRequest.reset();
        ChangeState(kSocialSessionLoginFailed);
    }
}

void LinuxSocialDriver::Finished(bool ok, long status, const std::string& body, bool keptSession)
{
    std::unique_ptr<Request> done = std::move(mRequest);
    SocialAccountReply reply;
    const bool read = ok && status == 200 && ReadAccountReply(body, reply);
    // A fresh sign-in has to bring a token. A kept session may be answered without one, since its
    // token is in the session file.
    if (read && (keptSession || !reply.accessToken.empty())) {
        std::string userId;
        std::string token;
        if (keptSession && ReadSessionFile(mServer.sessionFile, userId, token)) {
            // The token from the file replaces whatever the reply held, so a resumed session goes
            // on with the token it was opened with.
            reply.accessToken = token;
        } else if (!keptSession && !mServer.sessionFile.empty() &&
                   !WritePrivateFileAtomically(mServer.sessionFile, reply.userId + "\n" + reply.accessToken)) {
            // Open for this run; the next one signs in again.
        }
        // A secret the network gave is kept with the key that asked for it; the next sign-in
        // shows it.
        std::string key;
        std::string kept;
        // Rewrites the account file as "<key>\n<secret>". A failed write leaves the session usable
        // and is only logged.
        if (!keptSession && !reply.accountSecret.empty() && ReadAccountFile(mServer.accountFile, key, kept) &&
            !WritePrivateFileAtomically(mServer.accountFile, key + "\n" + reply.accountSecret))
            ConnectionLog::LogInfo(__LINE__, "Social", "the account's secret could not be kept");
        mAccount = std::move(reply);
        // The token is there: the session opens once the player's profile has come.
        if (mState != kSocialSessionOpening)
            ChangeState(kSocialSessionOpening);
        FetchUserData();
        return;
    }
    // A kept session the server refuses has run out: it is forgotten and the player is logged out.
    StructuredData tree;
    std::string text = body;
    // The status is not tested here, since a refusal is recognised by the error code in the body.
    // The order of the tests matters: the root is looked at only after the text has parsed and the
    // root is known to be an object.
    const bool refused = ok && !text.empty() && JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr) &&
                         tree.GetRoot() && tree.GetRoot()->IsObject() &&
                         tree.GetRoot()->GetMemberInt64("error_code", 0) == kSessionRefused;
    // Only a clear refusal deletes the session file. After a timeout or a server error it stays,
    // and the next OpenSession can try the same session again.
    if (keptSession && refused) {
        ConnectionLog::LogInfo(__LINE__, "Social", "the kept session was refused: logged out");
        std::remove(mServer.sessionFile.c_str());
        mAccount = SocialAccountReply();
        ChangeState(kSocialSessionExpired);
        return;
    }
    // The network's reason says what the request lacked; it names no secret.
    std::string reason;
    // Without a readable reason the log shows the status, for example "status 503". ReadField also
    // keeps overlong text and control characters out of the log.
    if (!refused || !tree.GetRoot() || !ReadField(*tree.GetRoot(), "reason", reason))
        reason = "status " + std::to_string(status);
    ConnectionLog::LogInfo(__LINE__, "Social",
                           std::string(keptSession ? "the kept session" : "the sign-in") + " failed (" + reason + ")");
    mAccount = SocialAccountReply();
    ChangeState(kSocialSessionLoginFailed);
}

void LinuxSocialDriver::FetchUserData()
{
    mFriendsLoaded = false;
    // Dropping older transfers detaches them, so a late reply for a previous account cannot reach
    // the new one.
    mProfile.reset();
    mFriends.reset();
    auto profile = std::make_unique<Request>(
        [this](bool ok, long status, const std::string& body) { ProfileFinished(ok, status, body); });
    auto friends = std::make_unique<Request>(
        [this](bool ok, long status, const std::string& body) { FriendsFinished(ok, status, body); });
    Request* startedProfile = profile.get();
    Request* startedFriends = friends.get();
    mProfile = std::move(profile);
    mFriends = std::move(friends);
    // The friends' request may end at once: the profile's is started first, and neither after
    // the other has failed the session.
    const std::string userId = mAccount.userId;
    // Copies are used because a profile request that fails at once clears mAccount before the
    // friends' request is built.
    const std::string token = mAccount.accessToken;
    // The handler is called by hand with status 0, so a request that could not start ends the
    // session the same way as one that failed.
    if (!startedProfile->Start(*mServer.http, mServer.serverUrl() + kMePath, UserDataBody(userId, token, mFields))) {
        ProfileFinished(false, 0, std::string());
        return;
    }
    // The profile's end may already have deleted the friends' request, directly or through a
    // listener that closed the session. The pointer is compared with the member first and used
    // only if the driver still holds that request.
    if (mFriends.get() == startedFriends && !startedFriends->Start(*mServer.http, mServer.serverUrl() + kFriendsPath,
                                                                   UserDataBody(userId, token, kFriendFields)))
        FriendsFinished(false, 0, std::string());
}

void LinuxSocialDriver::ProfileFinished(bool ok, long status, const std::string& body)
{
    std::unique_ptr<Request> done = std::move(mProfile);
    StructuredData me;
    std::string name;
    if (ok && status == 200 && ReadMeReply(body, me, name)) {
        mUserData = std::make_unique<StructuredData>(me);
        mAccount.name = name;
        // The profile is handed on as JSON text; CloseSession passes an empty text to the same
        // callback.
        if (mServer.keepActiveUser) {
            std::string record;
            JsonWriter().WriteToString(record, mUserData->GetRoot());
            mServer.keepActiveUser(record);
        }
        // Sent after the profile and the name are stored, so a listener can read them in its call.
        // The friends may still be on their way, which mFriendsLoaded tells.
        ChangeState(kSocialSessionOpen);
        return;
    }
    // No profile: the session is lost and the client logs out (the kept session is forgotten).
    ConnectionLog::LogInfo(__LINE__, "Social",
                           "the profile request failed (status " + std::to_string(status) + "): the session is lost");
    // The friends' transfer is dropped with the session; its reply would otherwise be stored in
    // the account cleared below.
    mFriends.reset();
    mFriendsLoaded = false;
    if (!mServer.sessionFile.empty())
        std::remove(mServer.sessionFile.c_str());
    mAccount = SocialAccountReply();
    mUserData.reset();
    ChangeState(kSocialSessionLost);
}

void LinuxSocialDriver::FriendsFinished(bool ok, long status, const std::string& body)
{
    std::unique_ptr<Request> done = std::move(mFriends);
    std::string friendsJson;
    int32_t count = -1;
    // A failed friends request does not touch the session: it stays as it is, and only
    // mFriendsLoaded remains false.
    if (!(ok && status == 200 && ReadFriendsReply(body, friendsJson, count))) {
        ConnectionLog::LogInfo(__LINE__, "Social",
                               "FB Friends :- Graph request error (status " + std::to_string(status) + ")");
        return;
    }
    mAccount.friendsJson = std::move(friendsJson);
    // May be -1 when the reply gave no total, even though friends were read.
    mAccount.friendCount = count;
    mFriendsLoaded = true;
    ConnectionLog::LogInfo(__LINE__, "Social", "FB Friends :- Processed Friends Data");
}

const StructuredData& LinuxSocialDriver::GetUserData() const
{
    // A reference is returned, so the empty value has to outlive the call. A reference to the real
    // data ends with CloseSession or the next profile, so callers should not hold on to it.
    static const StructuredData kNone;
    return mState == kSocialSessionOpen && mUserData ? *mUserData : kNone;
}

bool LinuxSocialDriver::HasPermissions(const std::string& permissions) const
{
    if (mState != kSocialSessionOpen)
        return false;
    // A limited login has no list of granted permissions to compare with, so an open one answers
    // yes to every question.
    if (mLimitedLogin)
        return true;
    std::vector<std::string> asked = SplitString(permissions, ',');
    TrimStrings(asked);
    // All of the permissions asked for must be granted: with only "email" granted,
    // "email,user_friends" gives false. Blank entries are ignored, so an empty question gives
    // true.
    for (const std::string& permission : asked)
        if (!permission.empty() && std::find(mAccount.grantedPermissions.begin(), mAccount.grantedPermissions.end(),
                                             permission) == mAccount.grantedPermissions.end())
            return false;
    return true;
}

void LinuxSocialDriver::CloseSession()
{
    mLimitedLogin = false;
    // A login page still open answers nothing any more; a permission request ends unanswered.
    mPageOpen = false;
    mPageState.clear();
    mPageVerifier.clear();
    // Dropping the transfer silences its handler, so the caller waiting for the permissions is
    // answered just below instead.
    mPermissionRequest.reset();
    if (PermissionsDone done = std::move(mPermissionsDone)) {
        mPermissionsDone = nullptr;
        done(false);
    }
    // These transfers end without a word to their handlers; the state change at the end is what
    // the listener hears.
    mRequest.reset();
    mProfile.reset();
    mFriends.reset();
    mFriendsLoaded = false;
    mUserData.reset();
    // A request dialog still open ends unsent: its caller waits for its end.
    if (mGameRequest) {
        mGameRequest.reset();
        EndGameRequest(false, "the session was closed");
    }
    // A log-out forgets the kept session and ends it on the server: the sign-out is written
    // before the session is forgotten, so one of the two is always on the device.
    if (mState == kSocialSessionOpen && !mAccount.userId.empty() && !mAccount.accessToken.empty() && mServer.http &&
        !SignOutFile().empty()) {
        // SendSignOut does nothing while a sign-out is under way, so an older one is dropped first
        // to let this one start.
        mSignOut.reset();
        if (WritePrivateFileAtomically(SignOutFile(), mAccount.userId + "\n" + mAccount.accessToken))
            SendSignOut();
    }
    // Done in any state, so that the next OpenSession signs in afresh instead of resuming.
    if (!mServer.sessionFile.empty())
        std::remove(mServer.sessionFile.c_str());
    if (mServer.keepActiveUser)
        mServer.keepActiveUser(std::string());
    mAccount = SocialAccountReply();
    // Comes last, when nothing of the old account is left for a listener to read. A session
    // already closed is not announced again.
    if (mState != kSocialSessionClosed)
        ChangeState(kSocialSessionClosed);
}

void LinuxSocialDriver::ExpireSession()
{
    // Changes only the state: the account and the session file stay until CloseSession or a new
    // login. GetUserId, GetAccessToken and GetUserData stop giving out the account's values all
    // the same, since they look at the state.
    if (mState == kSocialSessionOpen)
        ChangeState(kSocialSessionExpired);
}

std::string LinuxSocialDriver::GetUserId() const
{
    return mState == kSocialSessionOpen ? mAccount.userId : std::string();
}

std::string LinuxSocialDriver::GetAccessToken() const
{
    if (mState == kSocialSessionOpen)
        return mAccount.accessToken;
    // Like a social client's cached token: the kept session's, which a resume opens.
    std::string userId;
    std::string token;
    // Before the session is open this reads the file on each call. An expired session gives no
    // token even if its file is still there.
    return mServer.http && mState != kSocialSessionExpired && ReadSessionFile(mServer.sessionFile, userId, token)
               ? token
               : std::string();
}

void LinuxSocialDriver::ChangeState(int32_t state)
{
    // The state is set before the listener is called, so the getters already answer for the new
    // state, and a listener that calls back into the driver finds it up to date.
    mState = state;
    if (mListener)
        mListener->OnSocialSessionStateChanged(state);
}

}  // namespace Tavo
