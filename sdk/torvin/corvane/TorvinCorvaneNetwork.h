#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/base/TorvinRunLoop.h"
#include "sdk/torvin/network/TorvinCorvaneGateway.h"
#include "sdk/torvin/network/TorvinHttpRecords.h"

namespace QZ::Torvin {

class TorvinBaseCore;
class TorvinCorvaneNetworkConnection;
class TorvinNetworkConnection;

// One request to a Corvane server: base URL and path, its own URL parameters (they win over
// the common ones), a JSON body for POST and PUT, and the HTTP record that carries the Corvane
// headers. A prepare callback, when given, finishes the request (sets the base URL...) and
// then calls send().
class TorvinCorvaneRequest {
public:
    using Prepare = std::function<void(TorvinCorvaneRequest&)>;

    // The headers are set here: "Content-Type", "SDK-VERSION", "SDK-TYPE", "QZM-SESSION" and,
    // when known, "QZM-USER-ID" and "QZ-SELL-ID".
    TorvinCorvaneRequest(std::string api, int method, Prepare prepare, const std::map<std::string, std::string>& headers);

    TorvinHttpRequest& httpRequest() { return *mHttp; }
    const std::shared_ptr<TorvinHttpRequest>& sharedHttpRequest() const { return mHttp; }
    int method() const { return mHttp->method(); }
    std::string baseUrl;
    std::string api;
    std::map<std::string, std::string> urlParameters;
    std::optional<Json::Value> jsonData;

    void prepare(const std::shared_ptr<TorvinCorvaneNetworkConnection>& connection);
    void send();
    // Builds the HTTP request's URL (common parameters first, then the request's own) and body;
    // an error when the base URL or the path is missing.
    std::optional<TorvinError> build(const std::map<std::string, std::string>& commonParameters);

private:
    std::shared_ptr<TorvinHttpRequest> mHttp;
    Prepare mPrepare;
    std::weak_ptr<TorvinCorvaneNetworkConnection> mConnection;
};

// The reply of a Corvane request: the HTTP record, the JSON object of the body and the error
// (its own, else the HTTP one). A negative "resultCode" is an error of the domain
// "CorvaneServerError" while the JSON stays readable; a body that is not an object is 1006.
class TorvinCorvaneResponse {
public:
    bool isCompleted() const { return httpResponse && httpResponse->isCompleted; }
    std::optional<TorvinError> error() const;
    const std::optional<Json::Value>& jsonData() const { return mJson; }
    std::optional<TorvinHttpResponse> httpResponse;
    void parseData();
    // The rule by itself, for the fuzz target: a body's JSON object and error.
    static void parseBody(const std::string& body, std::optional<Json::Value>& json, std::optional<TorvinError>& error);

private:
    std::optional<Json::Value> mJson;
    std::optional<TorvinError> mError;
    bool mParsed = false;
};

class TorvinCorvaneNetworkImpl;

// One Corvane request in flight. Its completion callback is called exactly once: with the reply,
// or with an error before anything was sent.
class TorvinCorvaneNetworkConnection : public std::enable_shared_from_this<TorvinCorvaneNetworkConnection> {
public:
    using Callback = std::function<void(const std::shared_ptr<TorvinCorvaneNetworkConnection>&)>;

    TorvinCorvaneNetworkConnection(TorvinCorvaneNetworkImpl* network, std::shared_ptr<TorvinCorvaneRequest> request,
                                   Callback completion);

    void start();
    void send();
    void errorPriorToSend(const TorvinError& error);
    void wait();
    void cancel();
    TorvinCorvaneRequest& request() { return *mRequest; }
    const TorvinCorvaneResponse& response() const { return mResponse; }
    // Called with the connection when the reply's head arrives, and as its body arrives; on the
    // network thread, before the completion. Setting one while the exchange runs installs it
    // at once; none clears it. Both are dropped when the exchange ends.
    void setHeaderCallback(Callback callback);
    void setProgressCallback(Callback callback);

private:
    void complete();
    void updateNetworkHeaderHandler();
    void updateNetworkProgressHandler();
    // Installs on the network connection a relay to the callback held in `member`, or clears it.
    void relayToNetwork(Callback TorvinCorvaneNetworkConnection::*member,
                        void (TorvinNetworkConnection::*install)(
                            std::function<void(const std::shared_ptr<TorvinNetworkConnection>&)>),
                        const char* logText);

    TorvinCorvaneNetworkImpl* mNetwork;
    std::shared_ptr<TorvinCorvaneRequest> mRequest;
    TorvinCorvaneResponse mResponse;
    std::mutex mMutex;
    Callback mCompletion;
    Callback mHeaderCallback;
    Callback mProgressCallback;
    std::shared_ptr<TorvinNetworkConnection> mHandle;
    bool mCancelled = false;
};

// The component every Corvane request goes through: common headers and parameters, the session
// id, holding requests back until the Corvane environment has its director data.
class TorvinCorvaneNetworkImpl : public TorvinComponent, public TorvinCorvaneGateway, public TorvinLogSource {
public:
    using Callback = TorvinCorvaneNetworkConnection::Callback;

    explicit TorvinCorvaneNetworkImpl(TorvinBaseCore* core);
    ~TorvinCorvaneNetworkImpl() override;

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "CorvaneNetwork"; }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    std::shared_ptr<TorvinCorvaneRequest> makeRequest(const std::string& api, int method,
                                                      TorvinCorvaneRequest::Prepare prepare = nullptr);
    // Sent at once, without waiting for the environment (the start-up sequence relies on it).
    std::shared_ptr<TorvinCorvaneNetworkConnection> sendGetRequest(const std::string& baseUrl, const std::string& api,
                                                                   const std::map<std::string, std::string>& parameters,
                                                                   Callback completion);
    // Additional headers replace standard ones of the same name.
    std::shared_ptr<TorvinCorvaneNetworkConnection> sendPostRequest(const std::string& baseUrl, const std::string& api,
                                                                    const std::map<std::string, std::string>& headers,
                                                                    const std::map<std::string, std::string>& parameters,
                                                                    const Json::Value& json, Callback completion);
    std::shared_ptr<TorvinCorvaneNetworkConnection> sendCorvaneRequest(std::shared_ptr<TorvinCorvaneRequest> request,
                                                                       Callback completion);
    // Sent when the environment has its data; else held until its update ends (and failed
    // with the update's error when it fails), or failed at once when no update can start.
    std::shared_ptr<TorvinCorvaneNetworkConnection> sendRequest(std::shared_ptr<TorvinCorvaneRequest> request,
                                                                Callback completion);
    void sendGetToServer(const std::string& serverUrlKey, const std::string& api, Completion completion) override;

    std::string getValidSessionId();
    static std::string generateSessionId();

    // ---- used by the requests and connections ----------------------------------------------
    std::map<std::string, std::string> commonParameters() const;
    TorvinBaseCore* core() const { return mCore; }

private:
    void onEnvironmentNotification(const TorvinUserInfo& info);

    TorvinBaseCore* mCore;
    std::recursive_mutex mMutex;
    std::vector<std::shared_ptr<TorvinCorvaneNetworkConnection>> mPending;
    std::string mSessionId;
    bool mSessionNeedsRefresh = false;
};

} // namespace QZ::Torvin
