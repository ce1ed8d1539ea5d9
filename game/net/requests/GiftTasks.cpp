/*
 * Sends two gift requests and acts on their replies: one redeems a gift id, the other creates a
 * rare-gem share. Each BuildRequest puts the player's identity blocks first and its own fields
 * last. The redeeming task turns the reply into calls on its host, which applies and shows the
 * award, while the sharing task only judges the reply header. Every outcome handled here sets the
 * task status and then records a word for it.
 */
#include "game/net/requests/GiftTasks.h"

#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/net/ReplyHeader.h"
#include "game/net/requests/ReplyValues.h"

namespace Tavo {

// The host is kept by reference and must outlive the task.
VXValidateGift::VXValidateGift(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                               IGiftHost& host, std::string giftId)
    : VXRequestTask(kChannel, "VXValidateGift", "VXValidateGift", networkService, std::move(urlManager)),
      mHost(host),
      mGiftId(std::move(giftId))
{
}

RequestSpec VXValidateGift::BuildRequest() const
{
    // The identity is read once, so that the proof added below belongs to the same secondary id
    // that is sent.
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "iosStandAlone/validateAndAwardGift.php");
    AddClientParams(spec, id);
    AddUserAuthParams(spec, id, LoginForm::Always);
    AddAppleIdParam(spec, id);
    // The server credits the gift to the player it knows by these ids: without them a gift would
    // go to a record of the device the player never sees.
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    spec.Add("gift_id", mGiftId);
    return spec;
}

// Callers must return right after this, since it already sets the final status and records it.
void VXValidateGift::Fail()
{
    mHost.ShowGiftError();
    SetStatus(TASK_ERROR);
    Record("ERROR");
}

void VXValidateGift::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // A reply without a type reads as "none" and goes on to the gem fields, so a gem gift is
    // recognised by its gemName and not by its type.
    const std::string kind = TextOrDecimal(reply.Find("$.type"), "none");
    if (kind == "CoinAwardMessage") {
        const auto amount = ReadIntOrString32(reply, "$.awardAmount");
        // An absent amount, 0 or a negative one shows the error instead of a coin award; 1 is the
        // smallest gift accepted.
        if (!amount || *amount < 1) {
            Fail();
            return;
        }
        // The wallet node belongs to the reply, so the host has to use it during this call.
        mHost.ShowCoinGift(*amount, reply.Find("$.wallet"));
        SetStatus(TASK_DONE);
        Record("DONE");
        return;
    }
    const std::string gemName = TextOrDecimal(reply.Find("$.gemName"), "");
    const std::string costKey = TextOrDecimal(reply.Find("$.costKey"), "");
    if (gemName.empty()) {
        Fail();
        return;
    }
    // Being in the catalogue and being available are separate tests. A gem that is known but not
    // available still counts as a received gift, yet ends in the unsupported dialog; an unknown
    // gem gets only that dialog. Both end as DONE, because the reply itself was valid.
    const bool known = mHost.IsRareGemInCatalogue(gemName);
    if (known)
        mHost.OnRareGemGiftReceived();
    if (known && mHost.IsRareGemAvailable(gemName)) {
        mHost.EquipGiftedRareGem(gemName);
        // The cost key changes only what the dialog is told; the gem is equipped either way.
        mHost.ShowRareGemGift(costKey == "free");
    } else {
        mHost.ShowRareGemUnsupported();
    }
    SetStatus(TASK_DONE);
    Record("DONE");
}

VXRareGemShareTask::VXRareGemShareTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                       std::string gemId, std::vector<std::string> receiverIds)
    : VXRequestTask(kChannel, "VXRareGemShareTask", "VXRareGemShareTask", networkService, std::move(urlManager)),
      mGemId(std::move(gemId)),
      mReceiverIds(std::move(receiverIds))
{
}

// One object is made per receiver, in the given order and with repeats kept; no receivers give an
// empty array.
std::string VXRareGemShareTask::BuildMessageParamSets(const std::vector<std::string>& receiverIds)
{
    StructuredData sets;
    sets.BeginArray();
    for (const auto& receiver : receiverIds) {
        sets.BeginObject();
        sets.AddString("receiverId", receiver.c_str());
        sets.EndObject();
    }
    sets.EndArray();
    std::string text;
    JsonWriter().WriteToString(text, sets.GetRoot());
    return text;
}

RequestSpec VXRareGemShareTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "iosStandAlone/dadeVevIrezeCreate.php");
    spec.Add("api", "graph");
    AddUserAuthParams(spec, id, LoginForm::Always);
    AddClientParams(spec, id);
    AddAppleIdParam(spec, id);
    // The share is kept on the record of the player the device holds, which its secret proves.
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    spec.Add("gemId", mGemId);
    spec.Add("messageParamSets", BuildMessageParamSets(mReceiverIds));
    return spec;
}

void VXRareGemShareTask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    // "FAILED" marks a request that could not be sent, as opposed to "ERROR" for one that failed
    // later or was refused.
    Record("FAILED");
}

void VXRareGemShareTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    SetStatus(TASK_ERROR);
    Record("ERROR");
}

void VXRareGemShareTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // Unlike a gift reply, a share reply is judged by its header alone, and any result other than
    // RESPONSE_SUCCESS is an error.
    const bool ok = ReadHeader(reply) == RESPONSE_SUCCESS;
    SetStatus(ok ? TASK_DONE : TASK_ERROR);
    Record(ok ? "DONE" : "ERROR");
}

} // namespace Tavo
