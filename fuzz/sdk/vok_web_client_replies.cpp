// fuzz-deps: vok_centralservices
// Replies of the account, purchase-validation, payment-report, e-mail verification, revenue-id
// and resources-based tags services of any bytes: the first byte picks the HTTP status, the
// second whether the reply's nonce is the request's.
// Every reply reads to one answer without fault; a failed exchange never validates a purchase,
// verifies an address or gives a revenue id.
#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/clients/EmailVerificationService.h"
#include "sdk/vokcentralservices/clients/PaymentReports.h"
#include "sdk/vokcentralservices/clients/PurchaseValidationService.h"
#include "sdk/vokcentralservices/clients/RevIDService.h"
#include "sdk/vokcentralservices/tags/Tags2.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using vokcentralservices::AccountResult;
using vokcentralservices::AccountService;
using vokcentralservices::Json;
using vokcentralservices::NetworkError;
using vokcentralservices::NetworkService;
using vokcentralservices::PaymentReports;
using vokcentralservices::PurchaseValidationService;
using vokcentralservices::PurchaseVerdict;
using vokcentralservices::ReportBatch;
using vokcentralservices::Tags2;

// Reads one body in two ways: as an envelope, whose data goes to the account, report, tag and
// revenue-id readers, and as a simple reply, which goes to the purchase and e-mail readers. The
// readers are called directly, with no client object, and a broken rule aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Both control bytes must be present; an input of exactly two bytes still runs, with an empty
    // body.
    if (size < 2)
        return 0;
    static const int kStatuses[] = {-1, 200, 204, 400, 401, 408, 500};
    // The remainder keeps the index inside the table: a first byte of 9 gives 9 % 7 = 2, so status
    // 204.
    const int status = kStatuses[bytes[0] % (sizeof kStatuses / sizeof kStatuses[0])];
    const std::string body(reinterpret_cast<const char*>(bytes + 2), size - 2);

    Json data;
    // The error is not a reason to stop: the readers below also get whatever data holds after a
    // failure.
    const NetworkError envelopeError = NetworkService::readEnvelopeReply(status, body, {}, "", "", data);
    const AccountResult account = AccountService::readReply(data, envelopeError);
    if (!envelopeError.ok() && (account.status != "INVALID" || account.message.empty()))
        std::abort();
    const ReportBatch batch = PaymentReports::readReports(data);
    // The batch must have three arrays even when the envelope failed.
    if (batch.arrays.size() != 3)
        std::abort();
    vokcentralservices::TagRecord record;
    const Tags2::ReadReply tag = Tags2::readResourcesReply(data, record);
    if (tag.hasResources != record.valid || (tag.hasResources && tag.rest.contains("attributeUpdateStatuses")))
        std::abort();

    Json reply;
    const NetworkError simpleError = NetworkService::readSimpleReply(status, body, reply);
    // An odd second byte makes the two nonces equal: 3 passes "n1" twice, 4 passes "n1" and "n2".
    const PurchaseVerdict verdict =
        PurchaseValidationService::readVerdict(reply, simpleError, "n1", (bytes[1] & 1) ? "n1" : "n2");
    // The rule runs one way: a good reply with equal nonces may still leave the receipt invalid.
    if (verdict.receiptValid && (!simpleError.ok() || !(bytes[1] & 1)))
        std::abort();

    using vokcentralservices::EmailVerificationService;
    const EmailVerificationService::Outcome verified = EmailVerificationService::readVerifyReply(reply, simpleError);
    const EmailVerificationService::Outcome listed = EmailVerificationService::readStatusReply(reply, simpleError);
    if (!simpleError.ok() && (verified.state == "VERIFIED" || listed.state == "VERIFIED"))
        std::abort();
    if (listed.state != "VERIFIED" && listed.state != "INVALID")
        std::abort();
    const vokcentralservices::RevIDService::Reply revId = vokcentralservices::RevIDService::readReply(data, envelopeError);
    // The error must be empty exactly when the envelope is ok, and an error excludes an id; an ok
    // envelope with an empty id passes.
    if (revId.error.empty() != envelopeError.ok() || (!revId.error.empty() && !revId.revId.empty()))
        std::abort();
    return 0;
}
