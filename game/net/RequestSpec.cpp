/*
 * Collects a request's parameters and turns them into a description for the network service. The
 * Add...Param helpers feed a RequestSpec from an identity snapshot, and Add sorts each value into
 * query or body by its key alone. That choice also decides the method: one body key makes the
 * request a POST. ToDescription then writes out what was gathered without changing the spec. Keys
 * are appended, not replaced, so adding the same key twice keeps both entries.
 */
#include "game/net/RequestSpec.h"

#include <algorithm>

#include "game/net/RequestEnvironment.h"
#include "game/net/RequestParams.h"

namespace Tavo {

// Builds the list once, on first use, and returns the same vector afterwards.
const std::vector<std::string>& RequestSpec::QueryKeys()
{
    // Plain values only: versions, flags, counts, amounts, the names of items, boards and
    // tournaments, and the per-request checksums. No id of a player, a device or a profile.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list = {
            "SyncingOnLaunch", "action", "amount", "api", "boardId", "boost_id", "cellId", "checksum",
            "client_version", "coinBalance", "countryCode", "csm", "currency", "daysSinceInstall", "expires",
            "featureId", "finisherCostType", "finisherCostValue", "finisherId", "gamesPlayed", "gdprOptedOut",
            "gemId", "gift_id", "hardware_version", "installTime", "isFlagged", "lastMonetization",
            "lastPurchaseDays", "lifeTimeSpent", "limited_login", "messageParamSets", "minorForMarketing",
            "minorForSocialFeatures", "os_version", "placement", "platform", "playerRank", "rareGem", "reason",
            "removeAll", "requestType", "sendFTUE", "sku", "thirdPartyOptedOut", "toLevel", "topNotchSize",
            "totalPurchases", "tour_id", "transactionId", "txn", "type", "unlockType", "updateQuestProgress",
            "usageShare", "validator"};
        // IsQueryKey does a binary search, which needs this order. Sorting here lets a new key be
        // written anywhere in the list. Comparison is by character code, so "SyncingOnLaunch"
        // comes before the lowercase keys.
        std::sort(list.begin(), list.end());
        return list;
    }();
    return keys;
}

bool RequestSpec::IsQueryKey(const std::string& key)
{
    const auto& keys = QueryKeys();
    // The match is exact and case-sensitive: "sku" goes to the query, "SKU" to the body.
    return std::binary_search(keys.begin(), keys.end(), key);
}

void RequestSpec::Add(const std::string& key, const std::string& value)
{
    if (IsQueryKey(key))
        mQuery.emplace_back(key, value);
    else
        mBody.emplace_back(key, value);
}

void RequestSpec::SetBodyObject(StructuredData object)
{
    mBodyObject = std::move(object);
}

// Gives the first match when a key was added twice. The pointer refers into the query vector, so a
// later Add may invalidate it.
const std::string* RequestSpec::QueryValue(const std::string& key) const
{
    for (const auto& param : mQuery) {
        if (param.first == key)
            return &param.second;
    }
    return nullptr;
}

StructuredData RequestSpec::ToDescription(const std::string& serverUrl) const
{
    StructuredData description;
    description.BeginObject();
    description.AddString("url", serverUrl.c_str());
    if (!mPath.empty())
        description.AddString("path", mPath.c_str());
    if (!mTrace.empty())
        description.AddString("trace", mTrace.c_str());
    // Written even when the query is empty, unlike "path" and "trace".
    description.BeginObject("params");
    for (const auto& [key, value] : mQuery)
        description.AddString(key.c_str(), value.c_str());
    description.EndObject();
    if (IsPost()) {
        description.BeginObject("postData");
        for (const auto& [key, value] : mBody)
            description.AddString(key.c_str(), value.c_str());
        // A root that is not an object still makes the request a POST, but contributes no members
        // to "postData".
        if (const auto* root = mBodyObject.GetRoot(); root != nullptr && root->IsObject()) {
            for (const auto* member = root->ChildrenBegin(); member != root->ChildrenEnd(); member = member->Next())
                description.AddValue(member->GetName(), member);
        }
        description.EndObject();
    }
    description.AddString("method", Method());
    description.AddString("channel", mChannel.c_str());
    description.EndObject();
    return description;
}

RequestIdentity CurrentRequestIdentity()
{
    RequestIdentity id;
    // Read before the environment check, because the device id does not come from the environment.
    // With none set, the other fields keep their defaults, such as client version "-1".
    id.deviceId = GetRequestDeviceId();
    const IRequestEnvironment* env = GetRequestEnvironment();
    if (env == nullptr)
        return id;
    id.loggedIn = env->PlayerIsLoggedIn();
    id.limitedLogin = env->IsLimitedLogin();
    id.userId = env->GetUserId();
    id.accessToken = env->GetAccessToken();
    id.tokenExpiry = env->GetAccessTokenExpiry();
    id.appleSignIn = env->PlayerIsAppleSignIn();
    id.appleId = env->GetAppleId();
    // The names cross here: the platform id from GetCorvaneId fills secondaryId, while
    // GetSecondaryId fills oldSecondaryId. The request checksum is computed over the former.
    id.secondaryId = env->GetCorvaneId();
    id.oldSecondaryId = env->GetSecondaryId();
    id.clientVersion = env->GetClientVersionString();
    id.hardwareVersion = env->GetHardwareModel();
    id.osVersion = env->GetOsVersion();
    return id;
}

RequestSalts CurrentRequestSalts()
{
    return {GetRequestSalt(), GetRequestChecksumSalt()};
}

std::string DecimalText(int64_t value)
{
    return std::to_string(value);
}

// Adds the login values in the requested form. A guest leaves early in the first two forms; in the
// Always forms a guest goes on like a logged-in player, sending the snapshot's user id and token.
// "user_id" and "oauth_token" are not query keys, so adding either makes the request a POST.
void AddUserAuthParams(RequestSpec& spec, const RequestIdentity& id, LoginForm form)
{
    if (!id.loggedIn) {
        if (form == LoginForm::OnlyWhenLoggedIn)
            return;
        if (form == LoginForm::UserOneWhenGuest) {
            spec.Add("user_id", "1");
            return;
        }
    }
    spec.Add("user_id", id.userId);
    // A limited login has no token to send, so the flag takes the place of both "oauth_token" and
    // "expires", whichever form was asked for.
    if (id.limitedLogin) {
        spec.Add("limited_login", "1");
        return;
    }
    spec.Add("oauth_token", id.accessToken);
    if (form != LoginForm::AlwaysWithoutExpiry)
        spec.Add("expires", DecimalText(static_cast<int32_t>(id.tokenExpiry)));
}

void AddAppleIdParam(RequestSpec& spec, const RequestIdentity& id)
{
    if (id.appleSignIn)
        spec.Add("apple_id", id.appleId);
}

void AddSecondaryIdParams(RequestSpec& spec, const RequestIdentity& id)
{
    spec.Add("secondary_id", id.secondaryId);
    spec.Add("old_secondary_id", id.oldSecondaryId);
}

void AddClientParams(RequestSpec& spec, const RequestIdentity& id)
{
    spec.Add("client_version", id.clientVersion);
    spec.Add("device_id", id.deviceId);
}

void AddHardwareParams(RequestSpec& spec, const RequestIdentity& id)
{
    // Takes its text by value, so the identity stays unchanged: "iPhone12,1" is sent as
    // "iPhone12.1".
    auto dotted = [](std::string text) {
        std::replace(text.begin(), text.end(), ',', '.');
        return text;
    };
    spec.Add("hardware_version", dotted(id.hardwareVersion));
    spec.Add("os_version", dotted(id.osVersion));
}

void AddPlatformParam(RequestSpec& spec)
{
    spec.Add("platform", "1");
}

void AddRequestChecksumParam(RequestSpec& spec, const RequestIdentity& id, const RequestSalts& salts)
{
    // An empty secondary id still gives a checksum, that of the salt alone.
    spec.Add("checksum", ComputeRequestChecksumWith(salts.salt18, id.secondaryId));
}

void AddServicesProofParam(RequestSpec& spec, const std::string& playerId)
{
    const IRequestEnvironment* env = GetRequestEnvironment();
    // A null environment or an empty player id yields an empty proof without asking the
    // environment, and an empty proof adds no parameter.
    if (const std::string proof = env == nullptr || playerId.empty() ? std::string() : env->ServicesProof(playerId);
        !proof.empty())
        spec.Add("servicesProof", proof);
}

// The secondary ids and the device id go to the body even when empty, so a request that uses this
// block is a POST.
void AddIdentityAndDeviceParams(RequestSpec& spec, const RequestIdentity& id)
{
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    AddPlatformParam(spec);
}

} // namespace Tavo
