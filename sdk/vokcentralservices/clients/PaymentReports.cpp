/*
 * Fetches payment reports in a two-step exchange: a query brings the reports, and an update echoes
 * them back as received. resume and requestReports both lead to query, whose reply raises listener
 * events for ids not yet in the handled lists and then sends the update. mRequesting is set when
 * an exchange starts and stays set until a failed query, an empty result or the update's reply
 * ends it. The mutex guards that flag, the tracking flags, the query time, the listener and the
 * handled lists, and is released before the listener is called.
 */
#include "sdk/vokcentralservices/clients/PaymentReports.h"

#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/signing/RequestSigning.h"

#include <algorithm>
#include <sstream>

namespace vokcentralservices {

namespace {

// Per report type: its reply array, its cache name and its settings prefix.
struct ReportType {
    const char* array;
    const char* cacheName;
    const char* prefix;
};
// The position is the report type used throughout: 0 web store, 1 in-app, 2 offer wall. It also
// indexes mHandledIds, and the loops and the tests on type depend on it, so the order must stay.
// Changing a cache name or prefix would lose sight of the ids already stored under it.
constexpr ReportType kReportTypes[3] = {
    {"webstoreReports", "trans", "apcache"},
    {"iapReports", "iaptrans", "iapcache"},
    {"offerwallReports", "owtrans", "owcache"},
};

// Returns a reference, so the fallback is static and outlives the call. A missing member or one of
// another kind gives no reports instead of an error.
const Json& arrayOf(const Json& result, const char* name)
{
    static const Json kEmpty = Json::array();
    const Json& member = jsonMember(result, name);
    return member.is_array() ? member : kEmpty;
}

double numberOf(const Json& object, const char* key)
{
    const Json& member = jsonMember(object, key);
    return member.is_number() ? member.get<double>() : 0.0;
}

// Clamps before the cast, since converting a double outside the range of int32 is undefined. So
// 3e9 gives 2147483647, -3e9 gives -2147483648 and 12.9 gives 12. The lowest value is written as a
// subtraction because 2147483648 does not fit in an int.
std::int32_t int32Of(const Json& object, const char* key)
{
    const double value = numberOf(object, key);
    return value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? -2147483647 - 1 : static_cast<std::int32_t>(value);
}

std::string failureText(const NetworkError& error)
{
    return error.message.empty() ? "Unknown network error" : error.message;
}

} // namespace

std::shared_ptr<PaymentReports> PaymentReports::create(std::shared_ptr<IPlatform> platform, const Logger& logger,
                                                       std::shared_ptr<NetworkService> network, Settings settings)
{
    return std::shared_ptr<PaymentReports>(
        new PaymentReports(std::move(platform), logger, std::move(network), std::move(settings)));
}

// mBaseURL is built from mSettings because the parameter has been moved from by then; this needs
// mSettings to stay declared before mBaseURL.
PaymentReports::PaymentReports(std::shared_ptr<IPlatform> platform, const Logger& logger,
                               std::shared_ptr<NetworkService> network, Settings settings)
    : mPlatform(std::move(platform)), mLogger(Logger::withTag(logger, "AlternativePayment")),
      mNetwork(std::move(network)), mSettings(std::move(settings)),
      mBaseURL(mSettings.endpoint + "/v2/receipt/reports/")
{
    mLogger.info("ctor: baseURL=" + mSettings.endpoint + ", appID=" + mSettings.appId);
    // Reloads the ids left by an earlier run whose update did not succeed, so their reports raise
    // no second event. A key absent from the result reads as an empty text and gives an empty
    // list.
    for (int type = 0; type < 3; ++type) {
        std::map<std::string, std::string> stored;
        mPlatform->readSettings(kReportTypes[type].prefix, {kReportTypes[type].cacheName}, stored);
        mHandledIds[type] = readStoredForm(stored[kReportTypes[type].cacheName]);
    }
}

// The operation is part of the signed text, so the query and the update need separate signatures
// even though they share one id.
std::string PaymentReports::signature(const std::string& appId, const std::string& playerId, const std::string& id,
                                      const std::string& operation)
{
    const Json signed_ = {{"gameId", appId}, {"playerId", playerId}, {"id", id}, {"operation", operation}};
    return signBody(signed_, paymentReportSigningKey(), false);
}

// The ids "t1" and "t2" become "t1 t2 ". An id must hold no white space, or it would be read back
// as several.
std::string PaymentReports::storedForm(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids)
        text += id + " ";
    return text;
}

std::vector<std::string> PaymentReports::readStoredForm(const std::string& text)
{
    std::vector<std::string> ids;
    std::istringstream in(text);
    std::string id;
    // Extraction skips white space, so the closing space adds no empty id and an empty text gives
    // an empty list.
    while (in >> id)
        ids.push_back(id);
    return ids;
}

void PaymentReports::setEventSink(const std::weak_ptr<ICentralServicesListener>& sink)
{
    std::lock_guard lock(mMutex);
    mEventSink = sink;
}

void PaymentReports::revenueReportingStatusUpdated(const Json& data)
{
    {
        // The three flags change under one lock, so a query on another thread sees either the old
        // set or the new one.
        std::lock_guard lock(mMutex);
        mTrackOfferWall = jsonBool(data, "trackOfferWallRevenue");
        mTrackIap = jsonBool(data, "trackIapRevenue");
        mTrackWebStore = jsonBool(data, "trackWebStoreRevenue");
    }
    mLogger.info("update " + dumpJson(data));
}

void PaymentReports::resume()
{
    if (mSettings.intervalSeconds > 0) {
        const std::int64_t now = mPlatform->getTimeSeconds();
        std::lock_guard lock(mMutex);
        // With a last query at 1000 and an interval of 300, a resume at 1300 is still refused and
        // one at 1301 goes through. The lock ends with this block, which matters because query
        // takes the same non-recursive mutex.
        if (mLastQueryTime + mSettings.intervalSeconds >= now)
            return;
        mLastQueryTime = now;
    }
    query();
}

// Skips the interval and leaves mLastQueryTime alone, but an exchange already under way still
// blocks it.
void PaymentReports::requestReports() { query(); }

std::string PaymentReports::url() const
{
    return mBaseURL + urlEncode(mSettings.appId);
}

// Takes the body by value, so the caller's arrays stay unchanged. The three members are set last
// and replace any of the same name.
Json PaymentReports::exchangeBody(Json body, const std::string& playerId, const std::string& operation,
                                  const std::string& id)
{
    body["playerId"] = playerId;
    body["operation"] = operation;
    body["id"] = id;
    return body;
}

void PaymentReports::query()
{
    Json types = Json::array();
    {
        std::lock_guard lock(mMutex);
        // Web store reports can be turned on by the settings or by the service's status; the other
        // two depend on the status alone. With only mTrackIap set, the types are ["IAP"].
        if (!mSettings.webStoreEnabled && !mTrackWebStore && !mTrackIap && !mTrackOfferWall)
            return;
        if (mSettings.webStoreEnabled || mTrackWebStore)
            types.push_back("WEBSTORE");
        if (mTrackOfferWall)
            types.push_back("OFFERWALL");
        if (mTrackIap)
            types.push_back("IAP");
    }
    const std::string playerId = mPlatform->getStoreValue(static_cast<int>(StringStoreKey::UserID));
    if (playerId.empty())
        return;
    {
        std::lock_guard lock(mMutex);
        // Test and set happen under one lock, so two threads cannot both start an exchange. Every
        // path after this point has to lead to a reset of the flag, or later queries would all
        // stop here.
        if (mRequesting) {
            mLogger.info("request: already requesting");
            return;
        }
        mRequesting = true;
    }
    // One id ties the query to its update. Both signatures are made now and travel with the
    // callback, so the update is for the same player even if the stored user id changes meanwhile.
    const std::string id = mPlatform->makeUUID();
    const std::string querySignature = signature(mSettings.appId, playerId, id, "query");
    const std::string updateSignature = signature(mSettings.appId, playerId, id, "update");
    mLogger.info("query request types: " + dumpJson(types));
    const std::string body = dumpJson(exchangeBody(Json{{"types", types}}, playerId, "query", id));
    std::weak_ptr<PaymentReports> weakSelf = weak_from_this();
    mNetwork->makeRequestWithURL(
        "POST", url(), {{"Content-Type", "application/json"}, {"signature", querySignature}},
        body, mSettings.timeoutMs, "",
        [weakSelf, playerId, id, updateSignature](const Json& result, const NetworkError& error, const HeaderMap&) {
            if (auto self = weakSelf.lock())
                self->onQueryReply(result, error, playerId, id, updateSignature);
        });
}

// The caller must hold mMutex. The id is stored before the caller raises the event, so a report
// seen again after a restart is recognised.
bool PaymentReports::takeNewId(int type, const std::string& transactionId)
{
    std::vector<std::string>& ids = mHandledIds[type];
    if (std::find(ids.begin(), ids.end(), transactionId) != ids.end())
        return false;
    ids.push_back(transactionId);
    storeList(type);
    return true;
}

void PaymentReports::storeList(int type)
{
    mPlatform->writeSettings(kReportTypes[type].prefix,
                             {{kReportTypes[type].cacheName, storedForm(mHandledIds[type])}});
}

ReportBatch PaymentReports::readReports(const Json& result)
{
    ReportBatch batch;
    for (int type = 0; type < 3; ++type) {
        const Json& reports = arrayOf(result, kReportTypes[type].array);
        // Keeps the whole array, including members not read below, because the update sends it
        // back.
        batch.arrays[kReportTypes[type].array] = reports;
        for (const Json& report : reports) {
            // Offer wall reports have their own shape and skip the purchase fields.
            if (type == 2) {
                batch.offerWall.push_back({jsonString(report, "transactionId"), jsonString(report, "offerWallProvider"),
                                           numberOf(report, "revenue")});
                continue;
            }
            PurchaseReport r;
            r.playerId = jsonString(report, "playerId");
            r.store = jsonString(report, "store");
            r.transactionId = jsonString(report, "transactionId");
            r.productId = jsonString(report, "productId");
            r.consumedDate = jsonString(report, "consumedDate");
            r.localCurrencyCode = jsonString(report, "localCurrencyCode");
            r.receiptId = jsonString(report, "receiptId");
            r.customParameters = jsonString(report, "customParameters");
            r.originatedFrom = int32Of(report, "originatedFrom");
            r.amountInUSD = numberOf(report, "amountInUSD");
            r.localCurrencyAmount = numberOf(report, "localCurrencyAmount");
            (type == 0 ? batch.webStore : batch.iap).push_back(std::move(r));
        }
    }
    return batch;
}

void PaymentReports::onQueryReply(const Json& result, const NetworkError& error, const std::string& playerId,
                                  const std::string& id, const std::string& updateSignature)
{
    // Frees the flag so that a later call can try again; the handled lists stay as they are.
    if (!error.ok()) {
        mLogger.info("query payments error: " + failureText(error));
        std::lock_guard lock(mMutex);
        mRequesting = false;
        return;
    }
    const ReportBatch batch = readReports(result);
    // The reports hold the player's ids and receipts: only how many came is logged.
    mLogger.info("query payments data: " + std::to_string(batch.webStore.size()) + " web store, " +
                 std::to_string(batch.iap.size()) + " in-app, " + std::to_string(batch.offerWall.size()) +
                 " offerwall reports");
    // The listener is locked once and kept alive for all events. It is called without the mutex,
    // so it may call back into this class, for example setEventSink, without a deadlock.
    std::shared_ptr<ICentralServicesListener> sink;
    {
        std::lock_guard lock(mMutex);
        sink = mEventSink.lock();
    }
    const auto isNew = [this](int type, const std::string& transactionId) {
        std::lock_guard lock(mMutex);
        return takeNewId(type, transactionId);
    };
    for (int type = 0; type < 2; ++type) {
        for (const PurchaseReport& r : type == 0 ? batch.webStore : batch.iap) {
            // The player is compared first, so a report for another player does not enter the
            // handled list.
            if (r.playerId == playerId && isNew(type, r.transactionId) && sink)
                sink->onPurchaseRecord(r.store, r.transactionId, r.productId, r.consumedDate, r.localCurrencyCode,
                                       r.receiptId, r.originatedFrom, r.amountInUSD, r.localCurrencyAmount,
                                       r.customParameters);
        }
    }
    // These reports carry no player id, so the transaction id alone decides.
    for (const OfferWallReport& r : batch.offerWall) {
        if (isNew(2, r.transactionId) && sink)
            sink->onOfferWallRevenue(r.offerWallProvider, "USD", r.revenue);
    }
    // Nothing was received, so there is nothing to confirm and the exchange ends here.
    if (batch.empty()) {
        std::lock_guard lock(mMutex);
        mRequesting = false;
        return;
    }
    std::weak_ptr<PaymentReports> weakSelf = weak_from_this();
    mNetwork->makeRequestWithURL("POST", url(), {{"Content-Type", "application/json"}, {"signature", updateSignature}},
                                 dumpJson(exchangeBody(batch.arrays, playerId, "update", id)), mSettings.timeoutMs, "",
                                 [weakSelf](const Json&, const NetworkError& e, const HeaderMap&) {
                                     if (auto self = weakSelf.lock())
                                         self->onUpdateReply(e);
                                 });
}

void PaymentReports::onUpdateReply(const NetworkError& error)
{
    std::lock_guard lock(mMutex);
    if (!error.ok()) {
        mLogger.info("update payments error: " + failureText(error));
    } else {
        // The service has confirmed receipt, so the ids are no longer needed. After a failed
        // update they stay: if "t1" comes again it raises no event, is echoed once more, and is
        // forgotten when that update succeeds. mRequesting is still set here, so no other exchange
        // can have added ids.
        for (int type = 0; type < 3; ++type) {
            mHandledIds[type].clear();
            storeList(type);
        }
    }
    mRequesting = false;
}

} // namespace vokcentralservices
