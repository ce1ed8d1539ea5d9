#pragma once

// The social network client of the Linux shell. There is no social network
// here: its stand-in is the game server's social accounts (UseServer). A
// sign-in names the device and gets the account, its friends and an access
// token; the session (user id and token) is kept in a private file, so the next
// run opens it again without signing in, and a token the server no longer
// takes ends it as expired. A log-out ends the session on the server too: the
// sign-out is kept in a private file of its own until the server answered it,
// so a crash or a lost network only delays it to the next run. The token travels only in POST bodies and is never
// logged. Without a server the session never opens unless a test first allows
// an account with AllowLogin, and then it behaves like a client whose player
// accepted.
//
// A sign-in asks for the login's read permissions, of which the account grants those it knows.
// Once a session has its token it is opening: the player's profile ("me", with the fields asked
// for) and friends ("me/friends") are fetched together, and the session is open when the profile
// has come (a profile the server refuses loses the session: the client logs out); the friends
// list counts as loaded once its answer has come.
//
// Where a sign-in page can be shown (the browser engine runs), a fresh sign-in goes through the
// game server's login page: the page, asked with the redirect address, a state and the digest of
// a one-time verifier, lets the player log in or cancel and redirects to the redirect address with
// a one-time code (or an error) and the state; the page's view catches that address and hands it
// back, and the sign-in then trades the code, with the verifier, for the session in a POST body.
// The code is worth nothing without the verifier, which never leaves the process but in that
// body. Without a page the sign-in goes to the server directly, as the stand-in always did.
//
// The account is the install's: a sign-in shows the random key the install made once and kept
// before any request showed it, and the network makes the account's id from that key, so no
// other device can name the account first (a reply lost on its way is asked again with the same
// key). An install that holds a secret an older network gave it for an account made from its
// device's id shows that secret instead. Both are kept in a private file of the keychain, sent only
// in sign-in bodies and never logged. A refused sign-in logs the network's reason.
//
// A social network's request dialog (an invite, a score post) is the stand-in's too: the request
// goes to the game server with the session, which records it and names its recipients.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/data/PlatformServices.h"

namespace Tavo {

class IHttpDriver;

// What the game server's social routes answer, as the driver keeps it.
struct SocialAccountReply {
    std::string userId;
    std::string accessToken;  // only a sign-in's reply carries one
    std::string name;
    std::string friendsJson = "[]";  // [{"id": ..., "name": ...}, ...]
    int32_t friendCount = 0;
    std::vector<std::string> grantedPermissions;  // a sign-in's or a session's reply
    std::string accountSecret;                    // only the reply of an older network that gave a secret
};

// What a sign-in shows of the install's account: its key, or an older network's secret.
struct SocialAccountProof {
    std::string secret;
    std::string key;
};

class LinuxSocialDriver : public IFacebookDriver {
public:
    struct Server {
        IHttpDriver* http = nullptr;
        // The game server's root ("http://.../vtr/mobile/") and the device's id, read at each
        // request and sign-in: seams the program sets.
        Tavo::Seam<std::string()> serverUrl{"LinuxSocialDriver::Server::serverUrl"};
        Tavo::Seam<std::string()> deviceId{"LinuxSocialDriver::Server::deviceId"};
        std::string sessionFile;  // private file holding the session across runs
        // Private file holding the account's key (and an older network's secret); empty: a sign-in
        // shows neither, and the network refuses it.
        std::string accountFile;
        // Shows the login page at `url` until it goes to an address containing `redirect`;
        // `done` then hears that address once, or none when the player closed the page. False
        // when no page can be shown (then `done` is never called). Unset: no page.
        using PageDone = std::function<void(const std::optional<std::string>& address)>;
        std::function<bool(const std::string& url, const std::string& redirect, PageDone done)> signInPage;
        // Keeps the active user's record, the profile as the "me" request answered it (JSON
        // text), as the user default "ActiveFacebookUser"; an empty text removes it (a log-out).
        // Unset: no record is kept.
        std::function<void(const std::string& meJson)> keepActiveUser;
    };
    static constexpr const char* kActiveUserKey = "ActiveFacebookUser";
    static constexpr const char* kSignInPagePath = "social/login.html";
    static constexpr const char* kPermissionsPath = "social/permissions.php";
    static constexpr const char* kSignInPath = "social/signIn.php";
    static constexpr const char* kSessionPath = "social/session.php";
    static constexpr const char* kGameRequestPath = "social/gameRequest.php";
    static constexpr const char* kSignOutPath = "social/signOut.php";
    static constexpr const char* kMePath = "social/me.php";
    static constexpr const char* kFriendsPath = "social/friends.php";
    // What the friends request asks of each friend.
    static constexpr const char* kFriendFields = "id,name,first_name,last_name,installed,picture";
    static constexpr int kTimeoutSeconds = 30;
    static constexpr std::size_t kMaxReplyBytes = std::size_t{1} << 20;

    LinuxSocialDriver();
    ~LinuxSocialDriver() override;
    LinuxSocialDriver(const LinuxSocialDriver&) = delete;
    LinuxSocialDriver& operator=(const LinuxSocialDriver&) = delete;

    // Signs in against the game server's social accounts from now on; a sign-out an earlier run
    // left unanswered is sent again.
    void UseServer(Server server);
    // Whether a sign-out waits for the server's answer.
    bool IsSignOutPending() const { return mSignOut != nullptr; }
    // The JSON bodies of the requests; a sign-in asks for the permissions (joined with ",").
    // and shows the account's secret or key.
    static std::string SignInBody(const std::string& deviceId, const std::string& permissions = std::string(),
                                  const SocialAccountProof& proof = SocialAccountProof());
    // A sign-in that trades the login page's code: the code, the verifier it was asked with and
    // the redirect address.
    static std::string CodeSignInBody(const std::string& deviceId, const std::string& code, const std::string& verifier,
                                      const std::string& redirect,
                                      const SocialAccountProof& proof = SocialAccountProof());
    // What the next sign-in shows from the account file: a secret an older network gave, or else
    // the key (made and kept now the first time). Nothing without a file.
    SocialAccountProof KeptAccountProof() const;
    // The login page's address: the redirect address, the state, the verifier's digest
    // (lower-case hexadecimal SHA-256) and the permissions asked for. Nothing in it is secret.
    static std::string SignInPageUrl(const std::string& serverUrl, const std::string& redirect,
                                     const std::string& state, const std::string& verifier,
                                     const std::string& permissions);
    // The address the login page redirects to: "fb<app id>://authorize".
    std::string RedirectAddress() const { return "fb" + mAppId + "://authorize"; }
    // Whether a sign-in waits for the login page.
    bool IsSignInPageOpen() const { return mPageOpen; }
    // The profile's and the friends' requests: the session and the fields asked for.
    static std::string UserDataBody(const std::string& userId, const std::string& accessToken,
                                    const std::string& fields);
    // The profile's reply ("me": an object with at least an "id"), and its "name".
    static bool ReadMeReply(const std::string& body, StructuredData& me, std::string& name);
    // The friends' reply ("data": the friends, "summary"."total_count": how many the player has,
    // -1 when it says not): the friends with the keys they have, as JSON text.
    static bool ReadFriendsReply(const std::string& body, std::string& friendsJson, int32_t& count);
    // The sign-out's body is the session's, as SessionBody.
    static std::string SessionBody(const std::string& userId, const std::string& accessToken);
    // A reply of either route; false for anything that is not a successful account reply.
    static bool ReadAccountReply(const std::string& body, SocialAccountReply& out);

    // A game request as the dialog would send it: its kind ("invite", "PostScore", ...), title,
    // message and the recipients asked for (ids joined with ","; empty: the network chooses).
    struct GameRequest {
        std::string kind;
        std::string title;
        std::string message;
        std::string recipients;
    };
    // How it ended: sent, and to whom (ids joined with ","), or why not.
    using GameRequestDone = std::function<void(bool sent, const std::string& recipientsOrError)>;
    static std::string GameRequestBody(const std::string& userId, const std::string& accessToken,
                                       const GameRequest& request);
    // A sign-out's reply: true when the server answered it (its "result" is "success").
    static bool ReadSignOutReply(const std::string& body);
    // A game request's reply: true for a recorded request, with its recipients.
    static bool ReadGameRequestReply(const std::string& body, std::string& recipients);
    // Sends a game request with the open session. False, and done is never called, without an
    // open session or while another request is on its way; otherwise done is called once, also
    // when the session closes first (as not sent).
    bool SendGameRequest(const GameRequest& request, GameRequestDone done);

    // The open session's friends (empty list before) and the player's name.
    const std::string& GetFriendsJson() const { return mAccount.friendsJson; }
    int32_t GetFriendCount() const { return mAccount.friendCount; }
    bool HasFriendsList() const { return mState == kSocialSessionOpen && mFriendsLoaded; }
    const std::string& GetUserName() const { return mAccount.name; }
    // The open session's profile as the "me" request answered it (empty before).
    const StructuredData& GetUserData() const;
    // The read permissions the next sign-in asks for (joined with ",").
    void SetLoginPermissions(const std::string& permissions) { mPermissions = permissions; }
    // Whether the open session was granted every permission listed (joined with ","; none: true).
    bool HasPermissions(const std::string& permissions) const;
    // Asks the open session for more permissions (joined with ",") on the login page, read or
    // publish ones (the network tells them apart by their names): `done` hears once true unless it failed (a player who cancelled answers true,
    // and the session stays open either way); the permissions the network then granted are the
    // session's. False at once, and `done` is never called, without an open session, without a
    // page or while the page is open for something else.
    bool RequestReadPermissions(const std::string& permissions, std::function<void(bool answered)> done)
    {
        return RequestPermissions(permissions, std::move(done));
    }
    bool RequestPublishPermissions(const std::string& permissions, std::function<void(bool answered)> done)
    {
        return RequestPermissions(permissions, std::move(done));
    }

    void Initialize(const std::string& appId) override { mAppId = appId; }
    void SetFieldList(const std::string& fields) override { mFields = fields; }
    bool IsLimitedLogin() const override { return mLimitedLogin; }
    std::string GetLimitedLoginNonce() const override { return mNonce; }
    void SetLimitedLoginNonce(const std::string& nonce) override { mNonce = nonce; }
    void OpenSession() override;
    void CloseSession() override;
    int32_t GetSessionState() const override { return mState; }
    std::string GetUserId() const override;
    // The open session's token; before it opens, the kept session's (a resume's cue).
    std::string GetAccessToken() const override;
    void SetSessionStateListener(ISocialSessionListener* listener) override { mListener = listener; }

    // The account the next OpenSession logs in; an empty user id withdraws it.
    void AllowLogin(const std::string& userId, const std::string& accessToken, bool limitedLogin = false);
    // Ends an open session as the network would when its token runs out.
    void ExpireSession();

    const std::string& GetAppId() const { return mAppId; }
    const std::string& GetFieldList() const { return mFields; }

private:
    class Request;
    void ChangeState(int32_t state);
    void StartRequest(const std::string& path, const std::string& body, bool keptSession);
    void Finished(bool ok, long status, const std::string& body, bool keptSession);
    void GameRequestFinished(bool ok, long status, const std::string& body);
    void EndGameRequest(bool sent, const std::string& recipientsOrError);
    std::string SignOutFile() const;
    void SendSignOut();
    void SignOutFinished(bool answered, long status);
    void FetchUserData();
    using PermissionsDone = std::function<void(bool answered)>;
    bool StartSignInPage(const std::string& permissions, PermissionsDone done);
    void SignInPageDone(const std::optional<std::string>& address);
    bool RequestPermissions(const std::string& permissions, PermissionsDone done);
    void ProfileFinished(bool ok, long status, const std::string& body);
    void FriendsFinished(bool ok, long status, const std::string& body);

    Server mServer;
    std::unique_ptr<Request> mRequest;
    std::unique_ptr<Request> mGameRequest;
    std::unique_ptr<Request> mSignOut;
    std::unique_ptr<Request> mProfile;
    std::unique_ptr<Request> mFriends;
    std::unique_ptr<StructuredData> mUserData;
    bool mFriendsLoaded = false;
    std::string mPermissions;
    GameRequestDone mGameRequestDone;
    SocialAccountReply mAccount;

    std::string mAppId;
    std::string mFields;
    std::string mAllowedUserId;
    std::string mAllowedToken;
    bool mAllowedLimited = false;
    bool mLimitedLogin = false;
    std::string mNonce;
    // The login page's sign-in: whether it is open, its state and its verifier (this run only).
    bool mPageOpen = false;
    std::string mPageState;
    std::string mPageVerifier;
    PermissionsDone mPermissionsDone;
    std::unique_ptr<Request> mPermissionRequest;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
    int32_t mState = kSocialSessionClosed;
    ISocialSessionListener* mListener = nullptr;
};

}  // namespace Tavo
