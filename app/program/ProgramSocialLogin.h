#pragma once

// The social login of this program: the login task and its host over the connected-data
// manager's social driver (on Linux the stand-in that signs in against the game server's social
// accounts). The driver's session states reach the tasks waiting for them through
// OnSessionStateChanged. A social network's own dialogs do not exist here, so neither invites
// nor game requests are offered: the invite task is never made.
//
// The manager is reached only through the hooks: the login task's session states and the
// driver's are two enumerations of one name, which no file may see together.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tavo {

class IDataTask;

class ProgramSocialLogin {
public:
    struct Hooks {
        std::function<void()> openSession;
        std::function<int32_t()> sessionState;  // the driver's state value
        std::function<std::string()> userId;     // the open session's
        std::function<void(const std::string&)> setLastSocialId;
        std::function<void(const std::string& userId, bool resuming)> setupForUser;
        std::function<void()> reportSamplingData;
        std::function<int()> appleSignInState;
        std::function<void()> sendSessionStartReport;
    };

    explicit ProgramSocialLogin(Hooks hooks);
    ~ProgramSocialLogin();
    ProgramSocialLogin(const ProgramSocialLogin&) = delete;
    ProgramSocialLogin& operator=(const ProgramSocialLogin&) = delete;

    // The login task: mode 0 logs in, 1 resumes the kept session. It must end before this host.
    std::unique_ptr<IDataTask> MakeAuthorizeTask(int32_t mode);
    // The driver's session changed: the waiting tasks hear it.
    void OnSessionStateChanged(int32_t state);

private:
    class Host;
    std::unique_ptr<Host> mHost;
};

}  // namespace Tavo
