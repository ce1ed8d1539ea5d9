/*
 * Checks a player's e-mail input and turns the service's replies into a (state, message) pair for
 * the caller's completion. All three public calls pass through refuse first, so setUserID must
 * have been given a non-empty id or they end with "INVALID". Asking for a PIN raises an event on
 * the listener and sends no request from here, while verify and getStatus go through the network
 * service. Their replies come back to a lambda that holds the client weakly and hands the result
 * to a static reader.
 */
#include "sdk/vokcentralservices/clients/EmailVerificationService.h"

#include "sdk/vokcentralservices/core/ServiceAddress.h"
#include "sdk/vokcentralservices/core/Utilities.h"

namespace vokcentralservices {

namespace {

// Calls the caller's completion only when there is one, with copies of both texts.
void report(const IEmailVerificationService::Completion& completion, std::string state, std::string message)
{
    // An empty std::function throws when called, so callers that want no answer rely on this test.
    if (completion)
        completion(state, message);
}

// Gives failed exchanges a non-empty message even when the transport supplied none.
std::string failureMessage(const NetworkError& error)
{
    return error.message.empty() ? "Unknown network error" : error.message;
}

// "AWARDED" counts as verified too, and both readers share this test so they agree on it. The
// comparison is exact, so "verified" in lower case does not match.
bool isVerifiedState(const std::string& state) { return state == "VERIFIED" || state == "AWARDED"; }

} // namespace

// The constructor is private, so std::make_shared cannot reach it. The object has to be owned by a
// shared_ptr because weak_from_this yields an empty pointer otherwise, and replies would then be
// dropped.
std::shared_ptr<EmailVerificationService> EmailVerificationService::create(const Logger& logger,
                                                                           std::string applicationId,
                                                                           std::string rewardEnvironment,
                                                                           const std::string& endpoint,
                                                                           std::shared_ptr<NetworkService> network)
{
    return std::shared_ptr<EmailVerificationService>(new EmailVerificationService(
        logger, std::move(applicationId), std::move(rewardEnvironment), endpoint, std::move(network)));
}

EmailVerificationService::EmailVerificationService(const Logger& logger, std::string applicationId,
                                                   std::string rewardEnvironment, const std::string& endpoint,
                                                   std::shared_ptr<NetworkService> network)
    : mLogger(Logger::withTag(logger, "EVS")), mBaseURL(endpoint + "/vevs/v1"), mApplicationId(std::move(applicationId)),
      mRewardEnvironment(std::move(rewardEnvironment)), mNetwork(std::move(network))
{
    mLogger.info("ctor: baseURL=" + endpoint + ", appID=" + mApplicationId);
}

bool EmailVerificationService::isEmailAddress(const std::string& email)
{
    const std::size_t at = email.find('@');
    return at != std::string::npos && email.find('.', at + 1) != std::string::npos;
}

// When this returns true the completion has already been called, so the caller must return without
// reporting again. A null email means the call has no address, and only the user id is checked.
// The id is tested first, so its message wins when both are empty.
bool EmailVerificationService::refuse(const std::string* email, const Completion& completion) const
{
    if (mUserId.empty()) {
        report(completion, "INVALID", "UserId is empty");
        return true;
    }
    if (email && email->empty()) {
        report(completion, "INVALID", "Email is empty");
        return true;
    }
    if (email && !isEmailAddress(*email)) {
        report(completion, "INVALID", "Not a valid email address");
        return true;
    }
    return false;
}

// "REQUESTED" means that the listener was told, not that a mail has been sent.
void EmailVerificationService::requestPin(const std::string& email, Completion completion)
{
    if (refuse(&email, completion))
        return;
    // The locked pointer keeps the listener alive for the length of the event call.
    auto sink = mEventSink.lock();
    if (!sink) {
        report(completion, "INVALID", "Internal error");
        return;
    }
    sink->onTriggerEmailEvent(email);
    report(completion, "REQUESTED", "");
}

void EmailVerificationService::verify(const std::string& email, const std::string& pin, Completion completion)
{
    if (refuse(&email, completion))
        return;
    // The player's id and address travel with the PIN in the body, never in the address.
    const std::string url = mBaseURL + "/verifications/verify/" + urlEncode(mApplicationId) + "/email";
    const Json body{{"address", email}, {"playerId", mUserId}, {"verificationPin", pin}, {"rewardEnv", mRewardEnvironment}};
    std::weak_ptr<EmailVerificationService> self = weak_from_this();
    // The replace handler puts a substitute character where the typed text is not valid UTF-8; the
    // default handler of dump would throw.
    mNetwork->makeSimpleRequest(
        "POST", url, {{"Content-Type", "application/json"}}, body.dump(-1, ' ', false, Json::error_handler_t::replace),
        std::nullopt, [self, completion](const Json& reply, const NetworkError& error, const HeaderMap&) {
            // The temporary shared_ptr ends with this test. That is enough, because the code below
            // uses a static reader and a free function and touches no member.
            if (!self.lock())
                return;
            Outcome outcome = readVerifyReply(reply, error);
            report(completion, std::move(outcome.state), std::move(outcome.message));
        });
}

void EmailVerificationService::getStatus(Completion completion)
{
    // No address is involved, so null skips both e-mail checks.
    if (refuse(nullptr, completion))
        return;
    // A GET: the player's id goes in its headers.
    const std::string url = mBaseURL + "/verifications/status/" + urlEncode(mApplicationId);
    HeaderMap headers = {{"Content-Type", "application/json"}};
    addIdHeaders(headers, mUserId, "");
    std::weak_ptr<EmailVerificationService> self = weak_from_this();
    mNetwork->makeSimpleRequest("GET", url, headers, "", std::nullopt,
                                [self, completion](const Json& reply, const NetworkError& error, const HeaderMap&) {
                                    if (!self.lock())
                                        return;
                                    Outcome outcome = readStatusReply(reply, error);
                                    report(completion, std::move(outcome.state), std::move(outcome.message));
                                });
}

// Codes 410 and 401 get states of their own so the caller can tell an expired PIN from a wrong
// one. Any other failure, say code 500 with no message, becomes "INVALID" with "Unknown network
// error".
EmailVerificationService::Outcome EmailVerificationService::readVerifyReply(const Json& reply,
                                                                            const NetworkError& error)
{
    if (!error.ok()) {
        if (error.code == 410)
            return {"EXPIRED_PIN", "Expired PIN"};
        if (error.code == 401)
            return {"INCORRECT_PIN", "Incorrect PIN"};
        return {"INVALID", failureMessage(error)};
    }
    const std::string state = jsonString(reply, "state");
    if (isVerifiedState(state))
        return {"VERIFIED", ""};
    // The state goes back as received, so a caller may see values other than the ones named in
    // this class.
    return {state, "Invalid state"};
}

EmailVerificationService::Outcome EmailVerificationService::readStatusReply(const Json& reply,
                                                                            const NetworkError& error)
{
    if (!error.ok())
        return {"INVALID", failureMessage(error)};
    // One matching record is enough, and the loop stops at the first. A reply that is not a list
    // is treated like an empty one.
    if (reply.is_array()) {
        for (const Json& record : reply) {
            if (isVerifiedState(jsonString(record, "state")))
                return {"VERIFIED", ""};
        }
    }
    // The empty message sets "asked, but nothing verified" apart from a failed exchange, whose
    // message always has text.
    return {"INVALID", ""};
}

// Held weakly, so the client does not prolong the listener's life; requestPin answers "Internal
// error" once it is gone.
void EmailVerificationService::setEventSink(const std::weak_ptr<ICentralServicesListener>& sink) { mEventSink = sink; }

void EmailVerificationService::setUserID(const std::string& id) { mUserId = id; }

} // namespace vokcentralservices
