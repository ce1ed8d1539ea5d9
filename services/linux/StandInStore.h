#pragma once

// The platform store on Linux: sells a configured catalogue and answers the
// way a device store does, later and never inside the call that asked:
// success with a transaction id and a receipt, cancel, failure, deferred,
// payments not allowed. Nothing is charged. Transactions stay unfinished
// until the game finishes them: with a kept file they survive the process,
// and RestoreUnfinished offers them again at the next launch, as a device
// store does after a crash. Transaction ids never repeat: they carry a tag
// made once for the kept file and a counter the file keeps, so the game
// server, which grants each id once, never takes a new payment for an old one.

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

    // What a kept file holds: the id tag, the next counter and the unfinished transactions.
    struct KeptState {
        std::string tag;
        uint64_t next = 1;
        std::vector<Transaction> unfinished;
    };

    // Without a kept file nothing outlives the process (a new tag each time).
    explicit StandInStore(std::vector<PlatformProductRecord> catalogue, std::string keptFile = std::string());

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
    // Reads a kept file's text; false (and `out` untouched) for anything it did not write.
    static bool ParseKept(const std::string& text, KeptState& out);
    static std::string FormatKept(const KeptState& state);

private:
    void Keep() const;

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
    std::string m_keptFile;
    std::string m_tag;
    uint64_t m_nextTransaction = 1;
    int m_finishedCount = 0;
};

}  // namespace Tavo
