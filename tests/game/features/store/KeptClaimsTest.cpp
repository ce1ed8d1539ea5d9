// The kept reward claims as the player's data file brings them back: a damaged or foreign file
// gives what of it is a claim this client makes, and nothing else; what was kept saves and reads
// back the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/features/store/KeptCurrencyPurchases.h"
#include "game/features/store/KeptClaims.h"
#include "game/features/store/KeptFreeCoinAdReports.h"
#include "game/features/store/PurchaseInfo.h"

namespace {

using Tavo::KeptClaims;
using Tavo::PurchaseInfo;

// The transactions a kept list reads from the text.
template <typename List = KeptClaims>
std::vector<std::string> IdsRead(std::string text)
{
    // The text is taken by value, so the characters the reader is pointed at live until the ids
    // are copied out. The result of Parse is not looked at: Load gets whatever the reader could
    // build from a damaged text.
    Tavo::StructuredData file;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + text.size(), file, nullptr);
    List kept;
    kept.Load(file.GetRoot());
    std::vector<std::string> ids;
    for (const typename List::Record& record : kept.Records())
        ids.push_back(record.transactionId);
    return ids;
}

// One text to load and the ids expected from it, in the order of the file. An empty list means
// that no record is accepted.
struct DamagedFile {
    const char* name;
    std::string text;
    std::vector<std::string> read;
};

// Builds one entry. The kind goes in as raw JSON, so a row can pass a quoted "3" or 3.5, while the
// other values are put in quotes without escaping and must hold no quote or backslash. Entries
// that leave out the last argument share one feature.
std::string Claim(const std::string& id, const std::string& kind, const std::string& sku = "chest-silver",
                  const std::string& feature = "last-week")
{
    return R"({"transactionId": ")" + id + R"(", "kind": )" + kind + R"(, "sku": ")" + sku +
           R"(", "featureId": ")" + feature + R"("})";
}

TEST(KeptClaimsTest, ADamagedFileGivesOnlyTheClaimsItHoldsWhole)
{
    // The kinds are taken from the constants, so that the good entries stay claims if the numbers
    // change.
    const std::string tour = std::to_string(PurchaseInfo::kTournamentClaim);
    const std::string quest = std::to_string(PurchaseInfo::kQuestClaim);
    std::string many = R"({"keptClaims": [)";
    // Three claims more than the list holds. Each has its own id and feature, so that none is
    // dropped as a duplicate and only the limit can cut the list.
    for (size_t i = 0; i < KeptClaims::kMostKept + 3; ++i)
        many += (i ? "," : "") + Claim("t" + std::to_string(i), quest, "quest.chest.1", "q," + std::to_string(i));
    many += "]}";
    std::vector<std::string> mostKept;
    // The first ones in the file are kept, and those past the limit are dropped.
    for (size_t i = 0; i < KeptClaims::kMostKept; ++i)
        mostKept.push_back("t" + std::to_string(i));
    // A bad entry is skipped alone and those after it are still read, as "d" shows after three
    // over-long ones. A text of 129 characters is refused as id, sku or feature. The kind
    // 4294967299 is 2^32 + 3 and would turn into 3, a tournament claim, if it were cut to 32 bits.
    // An entry is its kind and feature together: "a" and "b" with the same pair are one entry, and
    // the first stays. A repeated id is dropped too, even with another kind and feature.
    const std::vector<DamagedFile> files = {
        {"whole", R"({"keptClaims": [)" + Claim("a", tour) + "," + Claim("b", quest, "quest.chest.1", "q,0") + "]}",
         {"a", "b"}},
        {"cut short", R"({"keptClaims": [)" + Claim("a", tour) + R"(, {"transactionId": "b", "ki)", {"a"}},
        {"not json", "\x01\xff{{[", {}},
        {"no section", R"({"keptCurrencyPurchases": [])", {}},
        {"section not a list", R"({"keptClaims": {"transactionId": "a"}})", {}},
        {"entries not objects", R"({"keptClaims": [1, "a", null, [], )" + Claim("a", tour) + "]}", {"a"}},
        {"kind missing or not a number",
         R"({"keptClaims": [{"transactionId": "a", "sku": "s"}, )" + Claim("b", "\"3\"") + "," + Claim("c", "3.5") +
             "]}",
         {}},
        {"kind not a claim", R"({"keptClaims": [)" + Claim("a", "0") + "," + Claim("b", "-3") + "," +
                                 Claim("c", "99") + "," + Claim("d", "4294967299") + "]}",
         {}},
        {"no id or sku", R"({"keptClaims": [)" + Claim("", tour) + "," + Claim("b", tour, "") + "]}", {}},
        {"over-long text", R"({"keptClaims": [)" + Claim(std::string(129, 'x'), tour) + "," +
                               Claim("b", tour, std::string(129, 's')) + "," +
                               Claim("c", tour, "s", std::string(129, 'f')) + "," + Claim("d", tour) + "]}",
         {"d"}},
        {"one entry twice", R"({"keptClaims": [)" + Claim("a", tour) + "," + Claim("b", tour) + "]}", {"a"}},
        {"one id twice", R"({"keptClaims": [)" + Claim("a", tour) + "," + Claim("a", quest, "q", "q,1") + "]}",
         {"a"}},
        {"too many", many, mostKept},
    };
    for (const DamagedFile& file : files)
        EXPECT_EQ(IdsRead(file.text), file.read) << file.name;
}

TEST(KeptClaimsTest, WhatIsKeptSavesAndReadsBackAndIsFoundByItsEntry)
{
    KeptClaims kept;
    kept.Keep({"t1", PurchaseInfo::kTournamentClaim, "chest-silver", "last-week"});
    kept.Keep({"t2", PurchaseInfo::kQuestClaim, "quest.chest.1", "weekly-quest,0"});
    kept.Keep({"t3", PurchaseInfo::kCurrency, "g1", ""});  // a purchase, kept elsewhere
    Tavo::StructuredData file;
    // Save writes its section into an object that is already open, so the caller begins and ends
    // that object.
    file.BeginObject();
    kept.Save(file);
    file.EndObject();
    KeptClaims again;
    again.Load(file.GetRoot());
    // Two of the three records come back, because Keep takes in claims and passes over the
    // purchase.
    ASSERT_EQ(again.Records().size(), 2u);
    const KeptClaims::Record* tour = again.Find(PurchaseInfo::kTournamentClaim, "last-week");
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->transactionId, "t1");
    EXPECT_EQ(tour->sku, "chest-silver");
    // Both the kind and the feature must match: "last-week" is kept, but for a tournament and not
    // for a quest.
    EXPECT_EQ(again.Find(PurchaseInfo::kQuestClaim, "last-week"), nullptr);
    // Forget tells whether it removed something, so a second call for the same id returns false.
    EXPECT_TRUE(again.Forget("t1"));
    EXPECT_FALSE(again.Forget("t1"));
    EXPECT_EQ(again.Find(PurchaseInfo::kTournamentClaim, "last-week"), nullptr);
}

// The player's data file as this client has always written these two sections (compact JSON, in
// this order of members): what a stored file holds loads, and is written again to the byte.
TEST(KeptClaimsTest, StoredFilesLoadAndAreWrittenAgainToTheByte)
{
    // The numbers 3, 4 and 5 are the claim kinds as they stand in players' files. A changed value
    // of one of those constants would give old files another meaning, and this test would fail.
    const std::string stored =
        R"({"keptClaims":[{"transactionId":"t1","kind":3,"sku":"chest-silver","featureId":"last-week"},)"
        R"({"transactionId":"t2","kind":4,"sku":"quest.chest.1","featureId":"weekly-quest,0"},)"
        R"({"transactionId":"t3","kind":5,"sku":"treasure","featureId":""}],)"
        R"("keptCurrencyPurchases":[{"transactionId":"p1","sku":"booster.3","cartInstanceId":"cart-9",)"
        R"("featureId":"store"},{"transactionId":"p2","sku":"lives.5","cartInstanceId":"","featureId":""}]})";
    // A copy for the reader, so that the text compared at the end is not the one handed to the
    // parser.
    std::string text = stored;
    Tavo::StructuredData file;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + text.size(), file, nullptr);
    KeptClaims claims;
    // Both lists load from the same root, and each picks out its own section.
    claims.Load(file.GetRoot());
    Tavo::KeptCurrencyPurchases purchases;
    purchases.Load(file.GetRoot());
    // The last claim has an empty feature and the last purchase an empty cart and feature. These
    // members may be empty, unlike the id and sku of a claim.
    EXPECT_EQ(claims.Records(),
              (std::vector<KeptClaims::Record>{{"t1", PurchaseInfo::kTournamentClaim, "chest-silver", "last-week"},
                                               {"t2", PurchaseInfo::kQuestClaim, "quest.chest.1", "weekly-quest,0"},
                                               {"t3", PurchaseInfo::kEasterEggClaim, "treasure", ""}}));
    EXPECT_EQ(purchases.Records(), (std::vector<Tavo::KeptCurrencyPurchases::Record>{
                                       {"p1", "booster.3", "cart-9", "store"}, {"p2", "lives.5", "", ""}}));
    Tavo::StructuredData again;
    again.BeginObject();
    // The claims are saved before the purchases because the sections are written in the order of
    // these calls, and the final comparison is by bytes.
    claims.Save(again);
    purchases.Save(again);
    again.EndObject();
    std::string written;
    Tavo::JsonWriter().WriteToString(written, again.GetRoot());
    EXPECT_EQ(written, stored);
}

// The free-coins videos kept for the server, as a player's data file of any content brings them
// back: only records with an id of a sane length, each transaction once, at most the most kept;
// what was read saves and reads back the same.
TEST(KeptClaimsTest, AFileGivesOnlyTheFreeCoinReportsItHoldsWhole)
{
    using Tavo::KeptFreeCoinAdReports;
    // One character over the limit, built from the constant so that the row still tests the edge
    // if the limit moves.
    const std::string longId(KeptFreeCoinAdReports::kLongestText + 1, 'x');
    std::string many;
    // Two records more than the list holds, each with its own id, so that only the limit can drop
    // any.
    for (size_t i = 0; i < KeptFreeCoinAdReports::kMostKept + 2; ++i)
        many += (i != 0 ? "," : "") + std::string(R"({"transactionId":"f)") + std::to_string(i) + "\"}";
    std::vector<std::string> first;
    for (size_t i = 0; i < KeptFreeCoinAdReports::kMostKept; ++i)
        first.push_back("f" + std::to_string(i));
    // The number 7 is not turned into a text, and the bare "f9" is not taken for an id. The good
    // record after them is still read.
    const std::vector<DamagedFile> files = {
        {"two", R"({"keptFreeCoinAdReports":[{"transactionId":"f1"},{"transactionId":"f2"}]})", {"f1", "f2"}},
        {"one twice", R"({"keptFreeCoinAdReports":[{"transactionId":"f1"},{"transactionId":"f1"}]})", {"f1"}},
        {"no id, an empty id, a number, not an object",
         R"({"keptFreeCoinAdReports":[{},{"transactionId":""},{"transactionId":7},"f9",{"transactionId":"f3"}]})",
         {"f3"}},
        {"an id too long", R"({"keptFreeCoinAdReports":[{"transactionId":")" + longId + R"("}]})", {}},
        {"not a list", R"({"keptFreeCoinAdReports":{"transactionId":"f1"}})", {}},
        {"past the most kept", R"({"keptFreeCoinAdReports":[)" + many + "]}", first},
    };
    for (const DamagedFile& file : files) {
        EXPECT_EQ(IdsRead<KeptFreeCoinAdReports>(file.text), file.read) << file.name;
        KeptFreeCoinAdReports kept;
        // Keep has to accept each id of the row. The last row fills the list to its limit, so the
        // limit itself must still be allowed.
        for (const std::string& id : file.read)
            ASSERT_TRUE(kept.Keep({id}));
        Tavo::StructuredData saved;
        saved.BeginObject();
        kept.Save(saved);
        saved.EndObject();
        // Read back into a new list, so that nothing but the saved data can supply the records.
        // Rows that expect no id check the same for an empty list.
        KeptFreeCoinAdReports again;
        again.Load(saved.GetRoot());
        EXPECT_EQ(again.Records(), kept.Records()) << file.name;
    }
}

}  // namespace
