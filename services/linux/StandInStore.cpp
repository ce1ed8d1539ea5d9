/*
 * Imitates a platform store inside the process: requests are queued as answers, and Update later
 * hands them to the caller's callback or the purchase monitor. A successful purchase becomes an
 * unfinished transaction, held in memory and, when a file is named, on disk until
 * FinishTransaction removes it. The constructor reads that file back, so RestoreUnfinished can
 * report purchases left over from an earlier run. Products must be asked for with RequestProducts
 * before a purchase of them can succeed.
 */
#include "services/linux/StandInStore.h"

#include <cstdio>
#include <random>
#include <sstream>

#include "TavoAppFramework/core/storage/FileStore.h"

namespace Tavo {

namespace {

constexpr const char* kKeptHeader = "standin-store 1";
// The longest "open" line ParseKept accepts takes 5 + 128 + 1 + 128 + 1 = 263 bytes, well under
// the 392 that kMaxKeptBytes reserves per transaction.
constexpr size_t kMaxKeptToken = 128;
constexpr size_t kMaxKeptTransactions = 1000;
constexpr uint64_t kMaxCounter = 999999999999ULL;
// The header and a line for each of the most transactions kept, with room to spare.
constexpr size_t kMaxKeptBytes = 64 + kMaxKeptTransactions * (3 * kMaxKeptToken + 8);

// Ids and product ids are plain tokens: nothing that could split a receipt or a line.
bool IsKeptToken(const std::string& text)
{
    if (text.empty() || text.size() > kMaxKeptToken)
        return false;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

std::string NewTag()
{
    // Two 32-bit values at eight hex digits each make 16 characters, plus the terminator. The tag
    // is part of each transaction id, so stores that both count from the same number still give
    // different ids.
    std::random_device random;
    char tag[17];
    std::snprintf(tag, sizeof tag, "%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()));
    return tag;
}

}  // namespace

StandInStore::StandInStore(std::vector<PlatformProductRecord> catalogue, std::string keptFile)
    : m_catalogue(std::move(catalogue)), m_keptFile(std::move(keptFile))
{
    KeptState kept;
    if (!m_keptFile.empty()) {
        std::string text;
        const KeptFileRead read = ReadKeptFile(m_keptFile, text, kMaxKeptBytes);
        if (read == KeptFileRead::Damaged || (read == KeptFileRead::Read && !ParseKept(text, kept))) {
            // Set aside, not overwritten: whoever looks into it later still has it.
            kept = KeptState{};
            // Must come before the Keep() below, which writes to this same path.
            SetKeptFileAside(m_keptFile);
            std::fprintf(stderr, "tavo: the stand-in store's kept transactions could not be read; set aside\n");
        }
    }
    m_tag = kept.tag.empty() ? NewTag() : kept.tag;
    m_nextTransaction = kept.next;
    for (Transaction& transaction : kept.unfinished) {
        // Receipts are not in the file; MakeReceipt depends only on the two ids, so it rebuilds
        // the same text the purchase was first reported with.
        transaction.receipt = MakeReceipt(transaction.id, transaction.productId);
        m_unfinished[transaction.id] = std::move(transaction);
    }
    // Writes a newly made tag at once, so the next run continues with it even if nothing is bought
    // in this one.
    Keep();
}

// All or nothing: `out` is assigned only after the last line has passed, so a refused text leaves
// it untouched. A repeated "tag" or "next" line replaces the earlier one.
bool StandInStore::ParseKept(const std::string& text, KeptState& out)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kKeptHeader)
        return false;
    KeptState state;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, first, second, rest;
        // Words a short line lacks stay empty, which is what the second.empty() tests below rely
        // on.
        words >> key >> first >> second;
        if (words >> rest)
            return false;
        if (key == "tag" && second.empty() && IsKeptToken(first)) {
            state.tag = first;
        } else if (key == "next" && second.empty() && !first.empty() && first.size() <= 12 &&
                   first.find_first_not_of("0123456789") == std::string::npos) {
            // At most twelve digits get here, so std::stoull can neither throw nor overflow.
            // "000000000000" passes the digit test and is then refused as 0.
            state.next = std::stoull(first);
            if (state.next < 1 || state.next > kMaxCounter)
                return false;
        } else if (key == "open" && IsKeptToken(first) && IsKeptToken(second)) {
            if (state.unfinished.size() >= kMaxKeptTransactions)
                return false;
            state.unfinished.push_back({first, second, std::string()});
        } else if (!line.empty()) {
            // An empty line is skipped, but an unknown key or a line of blanks alone refuses the
            // whole text.
            return false;
        }
    }
    if (state.tag.empty())
        return false;
    out = std::move(state);
    return true;
}

// With tag "ab12", next number 8 and one purchase of "gems" open, the lines are "standin-store 1",
// "tag ab12", "next 8" and "open STANDIN-ab12-000007 gems". ParseKept must accept the same layout.
std::string StandInStore::FormatKept(const KeptState& state)
{
    std::string text = std::string(kKeptHeader) + "\ntag " + state.tag + "\nnext " + std::to_string(state.next) + "\n";
    for (const Transaction& transaction : state.unfinished)
        text += "open " + transaction.id + " " + transaction.productId + "\n";
    return text;
}

// Rewrites the whole state, so it has to follow each change to the unfinished transactions or the
// counter. A failed write is only logged, and the state in memory stands.
void StandInStore::Keep() const
{
    if (m_keptFile.empty())
        return;
    KeptState state{m_tag, m_nextTransaction, GetUnfinishedTransactions()};
    // Written aside and renamed over (a folder in its place moved away first), so a quit
    // mid-write keeps the last whole file; off the frames where the program has a background
    // writer (it finishes every write before the program ends).
    const std::string text = FormatKept(state);
    if (!HandOverFileReplacing(m_keptFile, text.data(), text.size()))
        std::fprintf(stderr, "tavo: the stand-in store's transactions could not be kept\n");
}

void StandInStore::RequestProducts(const std::vector<std::string>& productIds, std::function<void()> done)
{
    // Like a device store, only the ids it sells become known; the answer comes later.
    for (const std::string& id : productIds) {
        for (const PlatformProductRecord& record : m_catalogue) {
            // Known from this moment, although `done` waits for Update. An id missing from the
            // catalogue is passed over without an error.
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
    // The scripted outcome is used up when the purchase is asked for, not when it is delivered, so
    // outcomes pair with purchases in call order.
    if (!m_script.empty()) {
        answer.outcome = m_script.front();
        m_script.pop_front();
    }
    m_answers.push_back(std::move(answer));
}

// The colon is not allowed by IsKeptToken, so it separates the two ids unambiguously when both are
// such tokens.
std::string StandInStore::MakeReceipt(const std::string& transactionId, const std::string& productId)
{
    return "standin-receipt:" + transactionId + ":" + productId;
}

int StandInStore::Update()
{
    int delivered = 0;
    while (!m_answers.empty()) {
        // Without a monitor, a purchase or restore at the front holds back everything behind it,
        // product answers included, which preserves the order of requests.
        if (m_answers.front().kind != Answer::Kind::Products && m_monitor == nullptr)
            break;
        // Taken off the queue before any callback runs, since a callback may queue more answers;
        // those are delivered in this same call.
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        ++delivered;
        if (answer.kind == Answer::Kind::Products) {
            if (answer.done)
                answer.done();
            continue;
        }
        if (answer.kind == Answer::Kind::Restored) {
            // The queue holds only the id, so a transaction finished since RestoreUnfinished is
            // dropped here, though still counted as delivered.
            const auto it = m_unfinished.find(answer.transactionId);
            if (it != m_unfinished.end())
                m_monitor->OnPurchaseSucceeded(*this, it->second.productId, "", it->second.id, it->second.receipt);
            continue;
        }
        // Checked before the outcome, so even a purchase scripted to succeed fails for an unknown
        // product.
        if (GetProductInfo(answer.productId) == std::nullopt) {
            // A product the store does not sell (or was never asked about).
            m_monitor->OnPurchaseFailed(*this, answer.productId, answer.tag, kPaymentInvalidProduct);
            continue;
        }
        switch (answer.outcome) {
        case Outcome::Success: {
            char number[24];
            // Counter 7 gives "000007" and leaves 8 to be kept, so a restart does not reuse the
            // number. Larger numbers simply grow past six digits; 24 bytes hold the twenty digits
            // of the largest value.
            std::snprintf(number, sizeof number, "%06llu", static_cast<unsigned long long>(m_nextTransaction++));
            const std::string id = "STANDIN-" + m_tag + "-" + number;
            Transaction transaction{id, answer.productId, MakeReceipt(id, answer.productId)};
            // Copied, not moved: the monitor receives the local's strings below and may call
            // FinishTransaction, which erases the map's entry, during that call.
            m_unfinished[transaction.id] = transaction;
            // Kept before the game hears of it: a quit from here on finds it again.
            Keep();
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
            // Leaves no transaction behind and queues no later answer.
            m_monitor->OnPurchaseDeferred(*this, answer.productId, answer.tag);
            break;
        case Outcome::NotAllowed:
            m_monitor->OnPurchaseFailed(*this, answer.productId, answer.tag, kPaymentNotAllowed);
            break;
        }
    }
    return delivered;
}

// An unknown or already finished id changes nothing: neither the count nor the file.
void StandInStore::FinishTransaction(const std::string& platformTransactionId)
{
    if (m_unfinished.erase(platformTransactionId) > 0) {
        ++m_finishedCount;
        Keep();
    }
}

void StandInStore::RestoreUnfinished()
{
    for (const auto& entry : m_unfinished) {
        Answer answer;
        answer.kind = Answer::Kind::Restored;
        answer.transactionId = entry.first;
        // Only queued here; calling the monitor inside this loop could let it erase entries from
        // the map being walked.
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
