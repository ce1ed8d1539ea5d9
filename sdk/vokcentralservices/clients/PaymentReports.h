#pragma once
// The client of the payment-report service ("/v2/receipt/reports/"): asks for the current
// player's web-store, in-app purchase and offer-wall reports, turns each report it has not
// handled before into revenue events, then tells the service they were received. The handled
// transaction ids are kept per report type in the settings until an update succeeds, so a report
// that arrives twice produces one event. Each exchange is signed (header "signature") with the
// canonical text, unflattened, under the build's payment-report key. One exchange at a time.
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vokcentralservices {

// One purchase report (web store or in-app purchase) and one offer-wall report as read from a
// query's result; missing members read as empty texts and zero.
struct PurchaseReport {
    std::string playerId, store, transactionId, productId, consumedDate, localCurrencyCode, receiptId,
        customParameters;
    std::int32_t originatedFrom = 0;
    double amountInUSD = 0;
    double localCurrencyAmount = 0;
};
struct OfferWallReport {
    std::string transactionId, offerWallProvider;
    double revenue = 0;
};
// A query's result: the reports by type, and the three arrays as received (echoed in the update).
struct ReportBatch {
    std::vector<PurchaseReport> webStore;
    std::vector<PurchaseReport> iap;
    std::vector<OfferWallReport> offerWall;
    Json arrays = Json::object();
    bool empty() const { return webStore.empty() && iap.empty() && offerWall.empty(); }
};

class PaymentReports : public IAlternativePayment, public std::enable_shared_from_this<PaymentReports> {
public:
    struct Settings {
        std::string appId;
        std::string endpoint; // the configured base; "/v2/receipt/reports/" is added
        std::int64_t timeoutMs = 10000;
        bool webStoreEnabled = false;
        std::int64_t intervalSeconds = 300;
    };

    static std::shared_ptr<PaymentReports> create(std::shared_ptr<IPlatform> platform, const Logger& logger,
                                                  std::shared_ptr<NetworkService> network, Settings settings);

    void setEventSink(const std::weak_ptr<ICentralServicesListener>& sink) override;
    // The ids come from the string store; these are kept only for the interface.
    void setUserID(const std::string&) override {}
    void setAnalyticsID(const std::string&) override {}
    void pause() override {}
    // At most one query per interval (every resume with an interval of 0).
    void resume() override;
    void revenueReportingStatusUpdated(const Json& data) override;
    void requestReports();

    // The signature of one exchange step (operation "query" or "update").
    static std::string signature(const std::string& appId, const std::string& playerId, const std::string& id,
                                 const std::string& operation);
    // The handled ids as stored (each followed by one space) and read back.
    static std::string storedForm(const std::vector<std::string>& ids);
    static std::vector<std::string> readStoredForm(const std::string& text);
    // The reports of a query's result (also read by the fuzzer); anything but an object is empty.
    static ReportBatch readReports(const Json& result);

private:
    PaymentReports(std::shared_ptr<IPlatform> platform, const Logger& logger, std::shared_ptr<NetworkService> network,
                   Settings settings);
    void query();
    void onQueryReply(const Json& result, const NetworkError& error, const std::string& playerId,
                      const std::string& id, const std::string& updateSignature);
    void onUpdateReply(const NetworkError& error);
    // True when the transaction is new for the type's list (it is then added and stored).
    bool takeNewId(int type, const std::string& transactionId);
    void storeList(int type);
    // The service's address for the application; the player, the exchange's id and the operation
    // go in the body (exchangeBody).
    std::string url() const;
    static Json exchangeBody(Json body, const std::string& playerId, const std::string& operation,
                             const std::string& id);

    std::shared_ptr<IPlatform> mPlatform;
    Logger mLogger;
    std::shared_ptr<NetworkService> mNetwork;
    Settings mSettings;
    std::string mBaseURL;

    std::mutex mMutex;
    std::weak_ptr<ICentralServicesListener> mEventSink;
    bool mTrackOfferWall = false;
    bool mTrackIap = false;
    bool mTrackWebStore = false;
    bool mRequesting = false;
    std::int64_t mLastQueryTime = 0;
    std::array<std::vector<std::string>, 3> mHandledIds;
};

} // namespace vokcentralservices
