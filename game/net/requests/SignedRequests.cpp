/*
 * Turns an identity, the arguments of one action and the salts into a finished RequestSpec,
 * without sending it. Each builder picks channel and path, lets shared helpers add the identity
 * parameters, then adds its own fields and a checksum from RequestChecksums. The checksum is
 * computed from the same argument values that go into the spec, so a change to a hashed field must
 * reach both places.
 */
#include "game/net/requests/SignedRequests.h"

#include "game/net/requests/RequestChecksums.h"

namespace Tavo {

const char* InternalPurchaseRequestType(int kind)
{
    static const char* const kNames[] = {"currency", "adSource", "claim", "tournamentClaim", "questClaim",
                                         "easterEggClaim"};
    // The table follows the order of InternalPurchaseArgs::Kind: 4 gives "questClaim", while -1 or
    // 6 gives "".
    return kind >= 0 && kind < 6 ? kNames[kind] : "";
}

RequestSpec BuildInternalPurchaseRequest(const RequestIdentity& id, const InternalPurchaseArgs& args,
                                         const RequestSalts& salts)
{
    // Only QuestClaim has its own path; every other kind, even one without a name, goes to the
    // purchase path.
    RequestSpec spec("VX_INTERNAL_PURCHASE", args.kind == InternalPurchaseArgs::QuestClaim
                                                 ? "kruspV2/claimQuestReward.php"
                                                 : "kruspV2/purchaseCurrency.php");
    AddUserAuthParams(spec, id, LoginForm::UserOneWhenGuest);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    spec.Add("sku", args.sku);
    spec.Add("transactionId", args.transactionId);
    AddPlatformParam(spec);
    spec.Add("requestType", InternalPurchaseRequestType(args.kind));
    spec.Add("featureId", args.spinBoardId);
    // An empty price leaves the parameter out altogether.
    if (!args.shownPrice.empty())
        spec.Add("shownPrice", args.shownPrice);
    spec.Add("checksum", InternalPurchaseChecksum(args.hasProduct, args.transactionId, args.sku, args.spinBoardId,
                                                  salts.salt17));
    return spec;
}

RequestSpec BuildSpinClaimRequest(const RequestIdentity& id, const SpinClaimArgs& args, const RequestSalts& salts)
{
    RequestSpec spec("VX_CLAIM_SPINBOARD_REWARD", "kruspV2/claimSpin.php");
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    AddClientParams(spec, id);
    // Cell 7 of iteration 2 becomes "7,2"; the checksum hashes this joined text, not the two
    // numbers.
    const std::string cellId = DecimalText(args.cellIndex) + "," + DecimalText(args.boardIteration);
    // Any value other than Paid or Free is sent as "ad".
    const char* type = args.claimType == SpinClaimArgs::Paid ? "paid" : args.claimType == SpinClaimArgs::Free ? "free" : "ad";
    spec.Add("boardId", args.boardId);
    spec.Add("cellId", cellId);
    spec.Add("validator", "2");
    spec.Add("type", type);
    spec.Add("csm", SpinClaimChecksum(args.boardId, cellId, type, salts.salt17));
    spec.Add("claimId", args.claimId);
    AddPlatformParam(spec);
    return spec;
}

RequestSpec BuildProfileSyncRequest(const RequestIdentity& id, const ProfileSyncArgs& args, const RequestSalts& salts)
{
    RequestSpec spec("VX_SyncProfiles", "kruspV2/syncProfiles.php");
    AddUserAuthParams(spec, id, LoginForm::UserOneWhenGuest);
    spec.Add("sourceFbId", args.sourceFbId);
    // This Apple id comes from the arguments, so AddAppleIdParam, which would take it from the
    // identity, is not called here.
    spec.Add("apple_id", args.appleId);
    AddSecondaryIdParams(spec, id);
    spec.Add("selectedProfileId", args.selectedProfileId);
    spec.Add("conflictedProfileId", args.conflictedProfileId);
    spec.Add("checksum", ProfileSyncChecksum(args.selectedProfileId, args.conflictedProfileId, salts.salt17));
    spec.Add("sell_id", args.sellId);
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    AddPlatformParam(spec);
    return spec;
}

} // namespace Tavo
