/*
 * Pins down the channel, path, method, query and body of signed requests, built from fixed
 * identities and test salts without sending anything. Each table row pairs a builder call with the
 * expected texts, and ShapeJoin flattens the parameter lists so that their order is checked as
 * well. The expected checksums are computed here with the test server's MD5 helper and not with
 * the builders. The later tests cover the rule that sorts keys into query or body, and the
 * description made from a finished request.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/SignedRequests.h"
#include "gameserver/GameServer.h"

namespace {

using Tavo::RequestIdentity;
using Tavo::RequestSpec;

// Fixed values make the checksums repeatable; the expected ones below use salt17.
const Tavo::RequestSalts kTestSalts{"TestSaltSeventeen", "TestSaltEighteen18"};

// A player who is not logged in. No user id is set, and the guest cases that carry a user_id
// expect it to be 1.
RequestIdentity ShapeGuest()
{
    RequestIdentity id;
    id.secondaryId = "cv1";
    id.oldSecondaryId = "old1";
    id.clientVersion = "812";
    id.deviceId = "dev";
    // The comma here and in the system version is deliberate: the requests are expected to carry
    // "Pad7.2" and "17.1".
    id.hardwareVersion = "Pad7,2";
    id.osVersion = "17,1";
    return id;
}

// Adds a login to the guest's fields. In the cases below the limited login sends limited_login=1
// and no token, while the full login sends the expiry in the query and the token in the body.
RequestIdentity ShapeSocial(bool limited)
{
    RequestIdentity id = ShapeGuest();
    id.loggedIn = true;
    id.limitedLogin = limited;
    id.userId = "u5";
    id.accessToken = "tok";
    id.tokenExpiry = 1700000000;
    return id;
}

// Joins the pairs as key=value with "&" between them, in list order and without escaping, so a
// cell id appears as "0,1". An empty output marks the first pair.
std::string ShapeJoin(const std::vector<RequestSpec::Param>& params)
{
    std::string out;
    for (const auto& [key, value] : params)
        out += (out.empty() ? "" : "&") + key + "=" + value;
    return out;
}

// One row of the table. The builder is stored as a function so that it runs inside the loop, under
// the trace that names its case. Query and body are strings because they are put together with
// computed checksums.
struct ShapeCase {
    const char* name;
    std::function<RequestSpec()> build;
    const char* channel;
    const char* path;
    const char* method;
    std::string query;
    std::string body;
};

TEST(RequestShapesTest, SignedRequestsMatchTheirStoredShape)
{
    using TavoTest::ServerMd5Hex;
    // Every player and device id goes in the body, in the order it was added; the rest stays in the query.
    const std::string client = "client_version=812";
    const std::string ids = "secondary_id=cv1&old_secondary_id=old1&device_id=dev";
    const std::string hardware = "hardware_version=Pad7.2&os_version=17.1";
    const ShapeCase cases[] = {
        {"guest currency purchase",
         [] {
             // The checksum covers the transaction, the product and the salt, joined without
             // separators: "TX1", "sku.coins", then salt17.
             return Tavo::BuildInternalPurchaseRequest(ShapeGuest(), {0, true, "sku.coins", "TX1", ""}, kTestSalts);
         },
         "VX_INTERNAL_PURCHASE", "kruspV2/purchaseCurrency.php", "POST",
         client + "&" + hardware +
             "&sku=sku.coins&transactionId=TX1&platform=1&requestType=currency&featureId=&checksum=" +
             ServerMd5Hex("TX1sku.coins" + kTestSalts.salt17),
         "user_id=1&" + ids},
        {"quest claim hashes the board id",
         [] {
             // Kind 4 changes the path and the request type, and the board id "board9" takes the
             // product's place in the hash; the product "q" is sent but not hashed.
             return Tavo::BuildInternalPurchaseRequest(ShapeSocial(true), {4, true, "q", "TX2", "board9"}, kTestSalts);
         },
         "VX_INTERNAL_PURCHASE", "kruspV2/claimQuestReward.php", "POST",
         "limited_login=1&" + client + "&" + hardware +
             "&sku=q&transactionId=TX2&platform=1&requestType=questClaim&featureId=board9&checksum=" +
             ServerMd5Hex("TX2board9" + kTestSalts.salt17),
         "user_id=u5&" + ids},
        {"purchase without product has no checksum",
         [] {
             // With no product the checksum key is still sent, with an empty value. Kind 9 has an
             // empty request type and goes to the currency path.
             return Tavo::BuildInternalPurchaseRequest(ShapeGuest(), {9, false, "", "TX3", ""}, kTestSalts);
         },
         "VX_INTERNAL_PURCHASE", "kruspV2/purchaseCurrency.php", "POST",
         client + "&" + hardware + "&sku=&transactionId=TX3&platform=1&requestType=&featureId=&checksum=",
         "user_id=1&" + ids},
        {"paid spin claim of a guest",
         [] {
             // The numbers 0 and 1 become the cell id "0,1", and the hash covers board, cell, type
             // and salt: "B0,1paid" plus salt17. The fourth value, 0, goes with type paid, the 5
             // in the next case with type ad.
             return Tavo::BuildSpinClaimRequest(ShapeGuest(), {"B", 0, 1, 0, "C1"}, kTestSalts);
         },
         "VX_CLAIM_SPINBOARD_REWARD", "kruspV2/claimSpin.php", "POST",
         client + "&boardId=B&cellId=0,1&validator=2&type=paid&csm=" + ServerMd5Hex("B0,1paid" + kTestSalts.salt17) +
             "&platform=1",
         ids + "&claimId=C1"},
        {"ad spin claim keeps the token out of the query",
         [] {
             // Of the login's data only the expiry stays in the query; the user id and the token
             // are expected in the body.
             return Tavo::BuildSpinClaimRequest(ShapeSocial(false), {"wk", 7, 3, 5, "C2"}, kTestSalts);
         },
         "VX_CLAIM_SPINBOARD_REWARD", "kruspV2/claimSpin.php", "POST",
         "expires=1700000000&" + client + "&boardId=wk&cellId=7,3&validator=2&type=ad&csm=" +
             ServerMd5Hex("wk7,3ad" + kTestSalts.salt17) + "&platform=1",
         "user_id=u5&oauth_token=tok&" + ids + "&claimId=C2"},
        {"profile sync puts the salt between the ids",
         [] {
             // The hash runs over "sel", the salt and "con", in that order; the sell id "sell" is
             // sent in the body but not hashed.
             return Tavo::BuildProfileSyncRequest(ShapeGuest(), {"fb1", "ap1", "sell", "sel", "con"}, kTestSalts);
         },
         "VX_SyncProfiles", "kruspV2/syncProfiles.php", "POST",
         "checksum=" + ServerMd5Hex("sel" + kTestSalts.salt17 + "con") + "&" + client + "&" + hardware + "&platform=1",
         "user_id=1&sourceFbId=fb1&apple_id=ap1&secondary_id=cv1&old_secondary_id=old1&selectedProfileId=sel"
         "&conflictedProfileId=con&sell_id=sell&device_id=dev"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RequestSpec spec = c.build();
        EXPECT_EQ(spec.Channel(), c.channel);
        EXPECT_EQ(spec.Path(), c.path);
        // The method is a C string, so its text is compared; EXPECT_EQ would compare the pointers.
        EXPECT_STREQ(spec.Method(), c.method);
        EXPECT_EQ(ShapeJoin(spec.Query()), c.query);
        EXPECT_EQ(ShapeJoin(spec.Body()), c.body);
    }
}

// With the salt in the middle, x and y in swapped roles give different input to the hash, so a
// checksum made for one choice of profile does not fit the opposite choice.
TEST(RequestShapesTest, SwappedProfileIdsGiveAnotherChecksum)
{
    const auto a = Tavo::BuildProfileSyncRequest(ShapeGuest(), {"", "", "", "x", "y"}, kTestSalts);
    const auto b = Tavo::BuildProfileSyncRequest(ShapeGuest(), {"", "", "", "y", "x"}, kTestSalts);
    // QueryValue returns a pointer that is null for an absent key; the assertions end the test
    // before such a pointer is dereferenced below.
    ASSERT_NE(a.QueryValue("checksum"), nullptr);
    ASSERT_NE(b.QueryValue("checksum"), nullptr);
    EXPECT_NE(*a.QueryValue("checksum"), *b.QueryValue("checksum"));
}

TEST(RequestShapesTest, OnlyListedPlainKeysReachTheQuery)
{
    // Ids of the player, the device, other players and profiles, secrets, and keys nobody listed
    // go to the body; the plain values stay in the query.
    const std::vector<std::string> body = {
        "user_id", "userId", "oauth_token", "receipt", "dob", "idfa", "idfv", "device_id", "apple_id", "secondary_id",
        "old_secondary_id", "replay_user_id", "tourUserId", "sell_id", "poke_recipient", "rivalId", "sourceFbId",
        "selectedProfileId", "conflictedProfileId", "userName", "a_key_nobody_listed", ""};
    const std::vector<std::string> query = {"client_version", "platform", "checksum", "expires", "tour_id",
                                            "gamesPlayed", "sku", "transactionId", "limited_login"};
    // All keys get the same value, so only the key can decide where a parameter goes. The body
    // keys are added first, and each group must keep its own order.
    RequestSpec spec("CH", "p.php");
    for (const auto& key : body)
        spec.Add(key, "v");
    for (const auto& key : query)
        spec.Add(key, "v");
    std::vector<std::string> queried;
    for (const auto& [key, value] : spec.Query())
        queried.push_back(key);
    EXPECT_EQ(queried, query);
    // Fatal on purpose: the loop below indexes the body by the expected keys and would run past
    // its end if some were missing.
    ASSERT_EQ(spec.Body().size(), body.size());
    for (std::size_t i = 0; i < body.size(); ++i)
        EXPECT_EQ(spec.Body()[i].first, body[i]);
    // No method was set on this spec; with parameters in its body it reports POST.
    EXPECT_STREQ(spec.Method(), "POST");
}

TEST(RequestShapesTest, DescriptionCarriesSecretsOnlyInItsBody)
{
    RequestSpec spec("CH", "a/b.php");
    spec.Add("user_id", "u");
    spec.Add("oauth_token", "secret");
    spec.Add("receipt", "R");
    spec.Add("sku", "s");
    const Tavo::StructuredData description = spec.ToDescription("https://host/");
    // The url holds only the root passed in; the path "a/b.php" is not part of it.
    EXPECT_STREQ(description.GetString("$.url", ""), "https://host/");
    EXPECT_STREQ(description.GetString("$.method", ""), "POST");
    EXPECT_STREQ(description.GetString("$.params.sku", ""), "s");
    // Find is used here because GetString with an empty default could not tell an absent key from
    // one sent with an empty value.
    for (const char* key : {"$.params.user_id", "$.params.oauth_token", "$.params.receipt"})
        EXPECT_EQ(description.Find(key), nullptr) << key;
    EXPECT_STREQ(description.GetString("$.postData.user_id", ""), "u");
    EXPECT_STREQ(description.GetString("$.postData.oauth_token", ""), "secret");
    EXPECT_STREQ(description.GetString("$.postData.receipt", ""), "R");
    EXPECT_STREQ(description.GetString("$.channel", ""), "CH");
}

} // namespace
