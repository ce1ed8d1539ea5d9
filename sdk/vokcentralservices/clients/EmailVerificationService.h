#pragma once
// The client of the e-mail verification service ("/vevs/v1"): asks the marketing side for a PIN
// to be mailed, submits the PIN the player typed and asks whether the player has a verified
// address. Every outcome reaches the caller once as (state, message); a reply arriving after the
// client is gone is dropped.
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <memory>
#include <string>

namespace vokcentralservices {

class EmailVerificationService : public IEmailVerificationService,
                                 public std::enable_shared_from_this<EmailVerificationService> {
public:
    static std::shared_ptr<EmailVerificationService> create(const Logger& logger, std::string applicationId,
                                                            std::string rewardEnvironment, const std::string& endpoint,
                                                            std::shared_ptr<NetworkService> network);

    void requestPin(const std::string& email, Completion completion) override;
    void verify(const std::string& email, const std::string& pin, Completion completion) override;
    void getStatus(Completion completion) override;
    void setEventSink(const std::weak_ptr<ICentralServicesListener>& sink) override;
    void setUserID(const std::string& id) override;

    // A "@" with a "." somewhere after it.
    static bool isEmailAddress(const std::string& email);

    // What a reply tells the caller, as (state, message). Pure: also read by the fuzzer.
    struct Outcome {
        std::string state;
        std::string message;
    };
    // A verify reply: "VERIFIED" for a verified or awarded state, the PIN's trouble for 410 and
    // 401, the state with "Invalid state" otherwise.
    static Outcome readVerifyReply(const Json& reply, const NetworkError& error);
    // A status reply: "VERIFIED" when any record of the list is, else "INVALID".
    static Outcome readStatusReply(const Json& reply, const NetworkError& error);

private:
    EmailVerificationService(const Logger& logger, std::string applicationId, std::string rewardEnvironment,
                             const std::string& endpoint, std::shared_ptr<NetworkService> network);
    // The first failing check as (state, message), or false when all pass.
    bool refuse(const std::string* email, const Completion& completion) const;

    Logger mLogger;
    std::string mBaseURL;
    std::string mApplicationId;
    std::string mRewardEnvironment;
    std::shared_ptr<NetworkService> mNetwork;
    std::string mUserId;
    std::weak_ptr<ICentralServicesListener> mEventSink;
};

} // namespace vokcentralservices
