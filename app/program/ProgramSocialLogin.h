#pragma once

// The social login of this program: the login task and its host over the connected-data
// manager's social driver (on Linux the stand-in that signs in against the game server's social
// accounts). The driver's session states reach the tasks waiting for them through
// OnSessionStateChanged. The network's request dialog (invites, score posts) is the driver's
// stand-in, which sends the request with the session and answers whether it went out. An invite
// takes the server's "FriendInvite" text when the server gave one; one that went out or was
// cancelled is reported to the metrics service, one that went out is tracked with its recipients.
//
// The manager is reached only through the hooks: the login task's session states and the
// driver's are two enumerations of one name, which no file may see together.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

class IDataTask;
class MetricsManager;

class ProgramSocialLogin {
public:
    struct Hooks {
        // Opens the session asking for these read permissions (joined with ",").
        std::function<void(const std::string& permissions)> openSession;
        // The read permissions a login asks for: the server's list of those the game knows.
        std::function<std::string()> readPermissions;
        std::function<int32_t()> sessionState;  // the driver's state value
        std::function<std::string()> userId;     // the open session's
        std::function<void(const std::string&)> setLastSocialId;
        std::function<void(const std::string& userId, bool resuming)> setupForUser;
        std::function<void()> reportSamplingData;
        std::function<int()> appleSignInState;
        std::function<void()> sendSessionStartReport;
        // A game request through the driver's dialog: false when the dialog cannot be shown (then
        // done is never called); otherwise done hears once whether the request went out, with its
        // recipients (ids joined with ",") or why not.
        using GameRequestDone = std::function<void(bool sent, const std::string& recipientsOrError)>;
        std::function<bool(const std::string& kind, const std::string& title, const std::string& message,
                           const std::string& recipients, GameRequestDone done)>
            sendGameRequest;

        // The friend invite: the server's text of a name (none: the invite's own), and what its
        // metrics report and tracking event name. Without metrics no report is made.
        std::function<std::optional<std::string>(const std::string& name)> serverMessage;
        std::function<MetricsManager*()> metrics;
        std::function<std::string()> sessionId;
        std::function<std::string()> trackedUserId;  // the player data's current user
        std::function<int32_t()> gameState;
        std::function<int32_t()> unreadMessages;     // of the message center
        std::function<void(int eventId, const std::vector<std::pair<int, std::string>>& values)> trackCustomEvent;
    };

    explicit ProgramSocialLogin(Hooks hooks);
    ~ProgramSocialLogin();
    ProgramSocialLogin(const ProgramSocialLogin&) = delete;
    ProgramSocialLogin& operator=(const ProgramSocialLogin&) = delete;

    // The login task: mode 0 logs in, 1 resumes the kept session. It must end before this host.
    std::unique_ptr<IDataTask> MakeAuthorizeTask(int32_t mode);
    // The invite task: the request dialog to the player's friends. It must end before this host.
    std::unique_ptr<IDataTask> MakeInviteTask();
    // The driver's session changed: the waiting tasks hear it.
    void OnSessionStateChanged(int32_t state);

private:
    class Host;
    std::unique_ptr<Host> mHost;
};

}  // namespace Tavo
