/*
 * Each overridden report joins its arguments with spaces and hands the line to add, and a test
 * reads the collected lines back through lines(). Tests compare these lines literally, so a change
 * to a format here breaks their expectations.
 */
#pragma once
// A listener for tests of the web clients: records the reports the clients make (purchases,
// offer-wall revenue, purchase verdicts, profile values) as text lines and publishes nothing.
#include "sdk/vokcentralservices/services/BusEventPublisher.h"

#include <mutex>
#include <string>
#include <vector>

namespace vokcentralservices::test {

class RecordingListener : public BusEventPublisher {
public:
    // The base gets default settings. The overrides below never call it, but a report without an
    // override still runs the base version.
    RecordingListener() : BusEventPublisher(Settings{}) {}

    void onPurchaseRecord(const std::string& store, const std::string& transactionId, const std::string& sku,
                          const std::string&, const std::string& currency, const std::string&, std::int32_t,
                          double price, double, const std::string&) override
    {
        // std::to_string prints a double with six decimals, so a price of 1.5 reads "1.500000".
        // The unnamed arguments are not recorded.
        add("purchase " + store + " " + transactionId + " " + sku + " " + currency + " " + std::to_string(price));
    }
    void onOfferWallRevenue(const std::string& platform, const std::string& currency, double revenue) override
    {
        add("offerwall " + platform + " " + currency + " " + std::to_string(revenue));
    }
    void onInAppPurchaseValidated(const std::string& nonce, bool valid, const std::string& errorCode) override
    {
        add("validated " + nonce + " " + (valid ? "true" : "false") + " " + errorCode);
    }
    void onProfileValueUpdated(const std::string& userID, bool device, const std::string& field,
                               const std::string& mapKey, const std::string& type, const std::string& val,
                               const std::string& agg, const std::string&) override
    {
        // An empty map key leaves two spaces in a row, as in "pps u=u1 v  int 3 increment".
        add(std::string(device ? "dps" : "pps") + " u=" + userID + " " + field + " " + mapKey + " " + type + " " +
            val + " " + agg);
    }
    void onProfileValueUpdatedNoUser(const std::string& field, const std::string& mapKey, const std::string& type,
                                     const std::string& val, const std::string& agg, const std::string&) override
    {
        add("ppsNoUser " + field + " " + mapKey + " " + type + " " + val + " " + agg);
    }

    // Returns a copy made under the lock, so the caller can go through it while further reports
    // are added.
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mMutex);
        return mLines;
    }

private:
    void add(std::string line)
    {
        std::lock_guard lock(mMutex);
        mLines.push_back(std::move(line));
    }
    // Mutable because lines() is const and still has to lock.
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

} // namespace vokcentralservices::test
