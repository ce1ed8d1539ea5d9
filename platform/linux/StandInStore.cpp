/*
 * Keeps one queue of answers that RequestProducts, Purchase and RestoreUnfinished fill and Update
 * empties, so callbacks run from Update and not from the call that asked. A successful payment
 * becomes an unfinished transaction, which stays in m_unfinished until FinishTransaction removes
 * it. A product must have been requested before its payment is delivered, or the payment fails as
 * an invalid product.
 */
#include "platform/linux/StandInStore.h"

#include <cstdio>

namespace Tavo {

StandInStore::StandInStore(std::vector<PlatformProductRecord> catalogue) : m_catalogue(std::move(catalogue)) {}

void StandInStore::RequestProducts(const std::vector<std::string>& productIds, std::function<void()> done)
{
    // Like a device store, only the ids it sells become known; the answer comes later.
    for (const std::string& id : productIds) {
        for (const PlatformProductRecord& record : m_catalogue) {
            if (record.productId == id)
                m_known[id] = record;
        }
    }
    Answer answer;
    answer.kind = Answer::Kind::Products;
    answer.done = std::move(done);
    m_answers.push_back(std::move(answer));
}

std::optional<PlatformProductRecord> StandInStore::GetProductInfo(const std::string& productId) const
{
    const auto it = m_known.find(productId);
    if (it == m_known.end())
        return std::nullopt;
    return it->second;
}

void StandInStore::Purchase(const std::string& productId, const std::string& tag)
{
    Answer answer;
    answer.productId = productId;
    answer.tag = tag;
    // The scripted outcome is fixed when the purchase is made, not when it is delivered, and is
    // used up even if the product later proves unknown.
    if (!m_script.empty()) {
        answer.outcome = m_script.front();
        m_script.pop_front();
    }
    m_answers.push_back(std::move(answer));
}

std::string StandInStore::MakeReceipt(const std::string& transactionId, const std::string& productId)
{
    return "standin-receipt:" + transactionId + ":" + productId;
}

int StandInStore::Update()
{
    int delivered = 0;
    while (!m_answers.empty()) {
        // Answers leave strictly in order: without a monitor, a payment at the front also holds
        // back a product answer queued behind it. The test is repeated on each pass because a
        // callback may change the monitor.
        if (m_answers.front().kind != Answer::Kind::Products && m_monitor == nullptr)
            break;
        // Taken off the queue before any callback runs, since a callback may queue new answers.
        // Those are delivered by this same loop and counted in its result.
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        ++delivered;
        if (answer.kind == Answer::Kind::Products) {
            if (answer.done)
                answer.done();
            continue;
        }
        if (answer.kind == Answer::Kind::Restored) {
            // The queue holds just the id, so a transaction finished since RestoreUnfinished is
            // not offered again, though its answer still counts as delivered.
            const auto it = m_unfinished.find(answer.transactionId);
            if (it != m_unfinished.end())
                m_monitor->OnPurchaseSucceeded(*this, it->second.productId, "", it->second.id, it->second.receipt);
            continue;
        }
        if (GetProductInfo(answer.productId) == std::nullopt) {
            // A product the store does not sell (or was never asked about).
            m_monitor->OnPurchaseFailed(*this, answer.productId, answer.tag, kPaymentInvalidProduct);
            continue;
        }
        switch (answer.outcome) {
        case Outcome::Success: {
            char id[32];
            // Only successes use up a number. The first id is "STANDIN-000001"; even a 20-digit
            // number makes 28 characters and fits the buffer.
            std::snprintf(id, sizeof id, "STANDIN-%06llu", static_cast<unsigned long long>(m_nextTransaction++));
            Transaction transaction{id, answer.productId, MakeReceipt(id, answer.productId)};
            // Stored before the monitor hears of it, so the monitor can call FinishTransaction
            // from inside the callback and find the transaction.
            m_unfinished[transaction.id] = transaction;
            m_monitor->OnPurchaseSucceeded(*this, answer.productId, answer.tag, transaction.id, transaction.receipt);
            break;
        }
        case Outcome::Cancel:
            m_monitor->OnPurchaseFailed(*this, answer.productId, answer.tag, kPaymentCancelled);
            break;
        case Outcome::Failure:
            m_monitor->OnPurchaseFailed(*this, answer.productId, answer.tag, kPaymentOtherError);
            break;
        case Outcome::Deferred:
            // A deferred payment creates no transaction, so there is nothing to finish or restore.
            m_monitor->OnPurchaseDeferred(*this, answer.productId, answer.tag);
            break;
        case Outcome::NotAllowed:
            m_monitor->OnPurchaseFailed(*this, answer.productId, answer.tag, kPaymentNotAllowed);
            break;
        }
    }
    return delivered;
}

void StandInStore::FinishTransaction(const std::string& platformTransactionId)
{
    // Finishing an unknown id, or the same one twice, does not raise the count.
    if (m_unfinished.erase(platformTransactionId) > 0)
        ++m_finishedCount;
}

void StandInStore::RestoreUnfinished()
{
    // The map sorts by id, and the zero-padded numbers keep that the order of purchase up to
    // 999999. A second call before Update queues each transaction twice.
    for (const auto& entry : m_unfinished) {
        Answer answer;
        answer.kind = Answer::Kind::Restored;
        answer.transactionId = entry.first;
        m_answers.push_back(std::move(answer));
    }
}

std::vector<StandInStore::Transaction> StandInStore::GetUnfinishedTransactions() const
{
    std::vector<Transaction> out;
    for (const auto& entry : m_unfinished)
        out.push_back(entry.second);
    return out;
}

}  // namespace Tavo
