#pragma once
// The client of the revenue-id service ("/revid/v1"): sends a player's revenue id under the
// application (an insert, or an update for an alias) and answers with the revenue id and the
// initial platform the service holds. No state, no cache: every call sends a request.
#include "sdk/vokcentralservices/core/NetworkService.h"

#include <functional>
#include <memory>
#include <string>

namespace vokcentralservices {

class IRevIDService {
public:
    // (error, revId, initialPlatform); an empty error is success.
    using Callback = std::function<void(const std::string& error, const std::string& revId,
                                        const std::string& initialPlatform)>;
    virtual ~IRevIDService() = default;
    virtual void queryRevID(const std::string& userId, bool alias, const std::string& revId, Callback callback) = 0;
};

class RevIDService : public IRevIDService {
public:
    RevIDService(const Logger& logger, std::shared_ptr<NetworkService> network, std::string applicationId,
                 std::string platform, const std::string& endpoint);

    // Reports once: at once with "bad args" for an empty user or revenue id, else on the reply. An
    // empty callback drops the result.
    void queryRevID(const std::string& userId, bool alias, const std::string& revId, Callback callback) override;

    // What the reply's data tells the caller (pure: also read by the fuzzer).
    struct Reply {
        std::string error; // empty on success
        std::string revId;
        std::string initialPlatform;
    };
    static Reply readReply(const Json& data, const NetworkError& error);

private:
    Logger mLogger;
    std::shared_ptr<NetworkService> mNetwork;
    std::string mApplicationId;
    std::string mBaseURL;
    std::string mPlatform;
};

} // namespace vokcentralservices
