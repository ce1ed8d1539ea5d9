/*
 * Sends one store receipt for checking and passes the verdict to the purchase flow. Each
 * unsuccessful ending goes through one helper, which sets the status, tells the host and records
 * the step. A successful JSON reply first applies the player's totals, then walks the transactions
 * to refuse or grant the orders the host recognises, and only then reports the receipt as
 * validated. The shared parts of a JSON reply are read last, whether it succeeded or not.
 */
#include "game/net/requests/VXValidateReceiptTask.h"

#include "game/net/NetLog.h"
#include "game/net/ReplyHeader.h"
#include "game/net/requests/ReplyValues.h"

namespace Tavo {

VXValidateReceiptTask::VXValidateReceiptTask(INetworkServiceManager* networkService,
                                             std::shared_ptr<URLManager> urlManager, IReceiptValidationHost& host,
                                             std::string transactionId, std::string receipt, std::string spinBoardId)
    : VXRequestTask(kChannel, "VXValidateReceiptTask", "VXValidateReceiptTask", networkService,
                    std::move(urlManager)),
      mHost(host),
      mTransactionId(std::move(transactionId)),
      mReceipt(std::move(receipt)),
      mSpinBoardId(std::move(spinBoardId))
{
}

RequestSpec VXValidateReceiptTask::BuildRequest() const
{
    // Where a purchase stood when the program ended: its receipt (never written out) was sent.
    NetLogInfo("ValidateReceipt", "a purchase receipt goes to the server");
    const RequestIdentity id = CurrentRequestIdentity();
    // The login state that picks the script comes from the same identity as the parameters below,
    // so the two agree.
    RequestSpec spec(kChannel, id.loggedIn ? "iosStandAlone/validateRecipt.php" : "iosUniversal/validateReciptV2.php");
    AddUserAuthParams(spec, id, LoginForm::UserOneWhenGuest);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    // Receipts can be large: in the body they neither leak into logs nor hit URL limits.
    spec.Add("receipt", mReceipt);
    if (!mSpinBoardId.empty())
        spec.Add("featureId", mSpinBoardId);
    return spec;
}

void VXValidateReceiptTask::Fail(int status, const char* step)
{
    SetStatus(status);
    mHost.OnReceiptValidationFailed(mTransactionId);
    Record(step);
}

void VXValidateReceiptTask::FailedToSend()
{
    Fail(TASK_ERROR, "FAILED");
}

void VXValidateReceiptTask::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    (void)image;
    (void)userValue;
    Fail(TASK_ERROR, "ERROR");
}

void VXValidateReceiptTask::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    (void)body;
    (void)userValue;
    Fail(TASK_ERROR, "ERROR");
}

void VXValidateReceiptTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Fail(TASK_ERROR, "FAILED");
}

void VXValidateReceiptTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    Fail(TASK_CANCELLED, "Cancelled");
}

void VXValidateReceiptTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        Fail(TASK_ERROR, "ERROR");
    } else {
        // Totals and rewards are applied before the host hears that the purchase is validated. An
        // order refused inside does not change the ending: the task is still DONE.
        ApplyTotals(reply);
        mHost.OnReceiptValidated(mTransactionId, reply.GetString("$.corvaneId", ""));
        SetStatus(TASK_DONE);
        Record("DONE");
    }
    mHost.ReadSharedReplyParts(reply);
}

void VXValidateReceiptTask::ApplyTotals(const StructuredData& reply)
{
    // Passed on even when null, unlike the wallet, which is skipped when absent.
    mHost.SetInventoryFromServer(reply.GetObject("$.inventory"));
    if (const ReplyNode* wallet = reply.GetObject("$.wallet")) {
        mHost.UpdateWalletFromServer(*wallet);
        const ReplyNode* spins = wallet->FindMember("spins");
        // If spins is missing or not an integer, the current count is set again with its
        // unreported change: a balance of 5 with 2 spent since is set as 3.
        mHost.SetPaidSpins(spins && spins->IsInt64() ? Low32(spins->GetInt64Value()) : mHost.CurrentPaidSpins());
    }
    const ReplyNode* transactions = reply.GetArray("$.transactions");
    if (transactions == nullptr)
        return;
    for (const ReplyNode* e = transactions->ChildrenBegin(); e != transactions->ChildrenEnd(); e = e->Next()) {
        if (!e->IsObject())
            continue;
        const std::string orderId = e->GetString(".order_id", "");
        // An order the host does not know gets neither a reward nor a refusal.
        const auto purchase = mHost.FindPurchase(orderId);
        if (!purchase.found)
            continue;
        if (std::string(e->GetString(".status", "")) == "failed") {
            mHost.RefuseOrder(orderId, e->GetString(".reason", ""));
            continue;
        }
        // A board is granted only from its spinBoard object; the continue keeps it from
        // GrantRewards below.
        if (purchase.hasProduct && purchase.productType == "premiumboard") {
            if (const ReplyNode* board = e->GetMemberObject("spinBoard"))
                mHost.GrantSpinBoard(orderId, *board);
            continue;
        }
        // The operand order matters: with the type tested first, GrantRewards would run for chests
        // alone. Tracking follows only when the rewards were credited.
        if (mHost.GrantRewards(orderId, *e) && purchase.productType == "chest")
            mHost.TrackChestPurchase(orderId);
    }
}

} // namespace Tavo
