#pragma once

// The platform store on Linux: sells a configured catalogue and answers the
// way a device store does, later and never inside the call that asked:
// success with a transaction id and a receipt, cancel, failure, deferred,
// payments not allowed. Nothing is charged. Transactions stay unfinished
// until the game finishes them and are offered again on the next launch
// (RestoreUnfinished), as a device store does after a crash.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/features/store/StoreSeams.h"

namespace Tavo {

class StandInStore : public IPurchaseDriver {
public:
    enum class Outcome { Success, Cancel, Failure, Deferred, NotAllowed };

    struct Transaction {
        std::string id;
        std::string productId;
        std::string receipt;
    };

    explicit StandInStore(std::vector<PlatformProductRecord> catalogue);

    void RequestProducts(const std::vector<std::string>& productIds, std::function<void()> done) override;
    std::optional<PlatformProductRecord> GetProductInfo(const std::string& productId) const override;
    void SetPaymentMonitor(IPaymentMonitor* monitor) override { m_monitor = monitor; }
    void Purchase(const std::string& productId, const std::string& tag) override;
    void FinishTransaction(const std::string& platformTransactionId) override;

    // How the next payments end, in order; without a script they succeed.
    void ScriptOutcome(Outcome outcome) { m_script.push_back(outcome); }
    // Delivers every answer due; returns how many were delivered. Answers
    // wait while no payment monitor is set.
    int Update();
    // Offers every unfinished transaction again (with an empty tag).
    void RestoreUnfinished();

    std::vector<Transaction> GetUnfinishedTransactions() const;
    int GetFinishedCount() const { return m_finishedCount; }
    // The receipt text a transaction of this store carries.
    static std::string MakeReceipt(const std::string& transactionId, const std::string& productId);

private:
    struct Answer {
        enum class Kind { Products, Payment, Restored } kind = Kind::Payment;
        std::string productId;
        std::string tag;
        Outcome outcome = Outcome::Success;
        std::string transactionId;
        std::function<void()> done;
    };

    std::vector<PlatformProductRecord> m_catalogue;
    std::map<std::string, PlatformProductRecord> m_known;
    std::deque<Answer> m_answers;
    std::deque<Outcome> m_script;
    std::map<std::string, Transaction> m_unfinished;
    IPaymentMonitor* m_monitor = nullptr;
    uint64_t m_nextTransaction = 1;
    int m_finishedCount = 0;
};

}  // namespace Tavo
