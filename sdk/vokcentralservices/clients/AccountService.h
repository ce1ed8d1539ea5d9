#pragma once
// The client of the account service ("/accnt/v1"): the state of the player's account, the
// request to delete it and the withdrawal of that request. Deletion bodies are signed (member
// "hash") with the canonical signing text under the build's account key; because any client can
// make that hash, a deletion or its withdrawal is sent only with the signed-in player's session
// ("Authorization: Bearer <session>") and refused here when there is none. Ids are read from the
// string store for every request. Each call is answered exactly once (never when the callback is
// empty); a reply arriving after the client is gone is dropped.
#include "TavoAppFramework/core/Seam.h"
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vokcentralservices {

class AccountService : public IAccountService, public std::enable_shared_from_this<AccountService> {
public:
    // 0 status query, 1 delete, 2 cancel delete; any other value is refused.
    enum Action : unsigned { kStatus = 0, kDelete = 1, kCancelDelete = 2 };
    // The signed-in player's session token; empty when nobody is signed in.
    using SessionProvider = std::function<std::string()>;

    struct Settings {
        std::string endpoint; // the configured account endpoint; "/accnt/v1" is added
        std::string gameId;
        std::string environment = "production";
        std::string marketplace;
        std::int64_t timeoutMS = 10000;
        // A seam the program sets (through the factory's web-client options).
        Tavo::Seam<std::string()> session{"AccountService::Settings::session"};
    };

    static std::shared_ptr<AccountService> create(std::shared_ptr<IPlatform> platform, const Logger& logger,
                                                  std::shared_ptr<NetworkService> network, Settings settings);

    void request(unsigned action, Completion callback, const std::map<std::string, std::string>& multipleIds = {});

    void accountRequest(Request request, Completion completion) override;
    // The ids come from the string store; these are kept only for the interface.
    void setUserID(const std::string&) override {}
    void setAnalyticsID(const std::string&) override {}

    // The deletion body before its "hash" member, and the URL of a status query (pure, tested). A
    // status query is a GET: the player's ids go in its headers (addIdHeaders), never its URL.
    static Json deletionBody(const Settings& settings, const std::string& playerId, const std::string& analyticsId,
                             unsigned action, const std::map<std::string, std::string>& multipleIds);
    static std::string statusURL(const Settings& settings);
    // The answer of a completed request (also read by the fuzzer).
    static AccountResult readReply(const Json& data, const NetworkError& error);

private:
    AccountService(std::shared_ptr<IPlatform> platform, const Logger& logger, std::shared_ptr<NetworkService> network,
                   Settings settings);

    std::shared_ptr<IPlatform> mPlatform;
    Logger mLogger;
    std::shared_ptr<NetworkService> mNetwork;
    Settings mSettings;
    std::string mServiceURL;
};

} // namespace vokcentralservices
