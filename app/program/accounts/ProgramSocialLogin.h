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

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class IDataTask;
class MetricsManager;

class ProgramSocialLogin {
public:
    struct Hooks {
        // Opens the session asking for these read permissions (joined with ",").
        Tavo::Seam<void(const std::string& permissions)> openSession{"ProgramSocialLogin::Hooks::openSession"};
        // The read permissions a login asks for: the server's list of those the game knows.
        Tavo::Seam<std::string()> readPermissions{"ProgramSocialLogin::Hooks::readPermissions"};
        Tavo::Seam<int32_t()> sessionState{"ProgramSocialLogin::Hooks::sessionState"};  // the driver's state value
        Tavo::Seam<std::string()> userId{"ProgramSocialLogin::Hooks::userId"};          // the open session's
        Tavo::Seam<void(const std::string&)> setLastSocialId{"ProgramSocialLogin::Hooks::setLastSocialId"};
        Tavo::Seam<void(const std::string& userId, bool resuming)> setupForUser{
            "ProgramSocialLogin::Hooks::setupForUser"};
        Tavo::Seam<void()> reportSamplingData{"ProgramSocialLogin::Hooks::reportSamplingData"};
        Tavo::Seam<int()> appleSignInState{"ProgramSocialLogin::Hooks::appleSignInState"};
        Tavo::Seam<void()> sendSessionStartReport{"ProgramSocialLogin::Hooks::sendSessionStartReport"};
        // A game request through the driver's dialog: false when the dialog cannot be shown (then
        // done is never called); otherwise done hears once whether the request went out, with its
        // recipients (ids joined with ",") or why not.
        using GameRequestDone = std::function<void(bool sent, const std::string& recipientsOrError)>;
        Tavo::Seam<bool(const std::string& kind, const std::string& title, const std::string& message,
                        const std::string& recipients, GameRequestDone done)>
            sendGameRequest{"ProgramSocialLogin::Hooks::sendGameRequest"};

        // The friend invite: the server's text of a name (none: the invite's own), and what its
        // metrics report and tracking event name. Without metrics no report is made.
        Tavo::Seam<std::optional<std::string>(const std::string& name)> serverMessage{
            "ProgramSocialLogin::Hooks::serverMessage"};
        Tavo::Seam<MetricsManager*()> metrics{"ProgramSocialLogin::Hooks::metrics"};
        Tavo::Seam<std::string()> sessionId{"ProgramSocialLogin::Hooks::sessionId"};
        Tavo::Seam<std::string()> trackedUserId{
            "ProgramSocialLogin::Hooks::trackedUserId"};  // the player data's current user
        Tavo::Seam<int32_t()> gameState{"ProgramSocialLogin::Hooks::gameState"};
        Tavo::Seam<int32_t()> unreadMessages{"ProgramSocialLogin::Hooks::unreadMessages"};  // of the message center
        Tavo::Seam<void(int eventId, const std::vector<std::pair<int, std::string>>& values)> trackCustomEvent{
            "ProgramSocialLogin::Hooks::trackCustomEvent"};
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
