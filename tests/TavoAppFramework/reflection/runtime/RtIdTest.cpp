#include "TavoAppFramework/reflection/runtime/RtId.h"

#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtPooledString.h"
#include "TavoAppFramework/reflection/runtime/RtStringTable.h"
#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rt_id_test {

using namespace Tavo;

int32_t CountOf(uint32_t index)
{
    return RtStringTable::GetInstance().GetRefCount(static_cast<int32_t>(index));
}

class Counted : public RtObject {
public:
    explicit Counted(int* destroyed) : mDestroyed(destroyed) {}
    ~Counted() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

// ---- layout ----

TEST(RtIdLayout, SlotsBelow65536UseTheShortFormAndLargerOnesTheLongForm)
{
    const struct {
        uint32_t slot, generation, table;
        uint64_t value;
        bool longForm;
    } cases[] = {
        {0, 1, 0, 0x0000000000010000ull, false},
        {65535, 1, 0x2002, (0x2002ull << 49) | (1ull << 16) | 65535, false},
        {65536, 1, 0x2002, (0x2002ull << 49) | (1ull << 48) | (1ull << 24) | 65536, true},
        {3, 0xFFFFFFFD, 7, (7ull << 49) | (0xFFFFFFFDull << 16) | 3, false},
        {0xFFFFFF, 0xFFFFFE, 0x3FFF, (0x3FFFull << 49) | (1ull << 48) | (0xFFFFFEull << 24) | 0xFFFFFF, true},
    };
    for (const auto& c : cases) {
        const RtId id = RtId::FromSlot(c.slot, c.generation, c.table);
        EXPECT_EQ(id.GetValue(), c.value) << c.slot;
        EXPECT_EQ(id.IsLongForm(), c.longForm) << c.slot;
        EXPECT_TRUE(id.IsNumeric());
        EXPECT_FALSE(id.IsNamed());
        EXPECT_EQ(id.GetSlotIndex(), c.slot);
        EXPECT_EQ(id.GetGeneration(), c.generation);
        EXPECT_EQ(id.GetTableIndex(), c.table);
        EXPECT_EQ(id.IsSystemTable(), (c.table & 0x2000) != 0);
    }
}

TEST(RtIdLayout, NullIdIsFalseAndNamedIdsSetBit63Only)
{
    const RtId null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(static_cast<bool>(null));
    EXPECT_FALSE(null.IsNumeric());

    const RtId named = RtId::FromNames(L"layout object", L"layout table");
    ASSERT_TRUE(named.IsNamed());
    EXPECT_TRUE(static_cast<bool>(named));
    EXPECT_EQ(named.GetValue() & (1ull << 62), 0u);
    RtStringTable& strings = RtStringTable::GetInstance();
    EXPECT_STREQ(strings.GetString(static_cast<int32_t>(named.GetObjectNameIndex())), L"layout object");
    EXPECT_STREQ(strings.GetString(static_cast<int32_t>(named.GetTableNameIndex())), L"layout table");
    EXPECT_EQ(named.GetValue(), RtId::kNamedBit | (uint64_t{named.GetTableNameIndex()} << 31) |
                                    named.GetObjectNameIndex());
}

// ---- value semantics ----

TEST(RtIdValues, CopiesOfNamedIdsHoldTheirStringsAndGiveThemBack)
{
    RtId original = RtId::FromNames(L"copy object", L"copy table");
    const uint32_t objectIndex = original.GetObjectNameIndex();
    const uint32_t tableIndex = original.GetTableNameIndex();
    EXPECT_EQ(CountOf(objectIndex), 1);
    EXPECT_EQ(CountOf(tableIndex), 1);
    {
        const RtId copy(original);
        EXPECT_EQ(CountOf(objectIndex), 2);
        EXPECT_EQ(CountOf(tableIndex), 2);
        RtId assigned;
        assigned = copy;
        EXPECT_EQ(CountOf(objectIndex), 3);
        assigned = assigned;  // self-assignment keeps the count
        EXPECT_EQ(CountOf(objectIndex), 3);
        RtId moved(std::move(assigned));
        EXPECT_EQ(CountOf(objectIndex), 3);
        EXPECT_TRUE(assigned.IsNull());  // NOLINT: checking the moved-from state
    }
    EXPECT_EQ(CountOf(objectIndex), 1);
    EXPECT_EQ(CountOf(tableIndex), 1);

    // Overwriting with a numeric id releases the strings; the last release frees them.
    original = RtId::FromSlot(1, 1, 1);
    EXPECT_EQ(CountOf(objectIndex), 0);
    EXPECT_EQ(RtStringTable::GetInstance().Find(L"copy object"), 0);
}

TEST(RtIdValues, ClearReleasesAndNumericIdsNeverTouchTheStringTable)
{
    RtId named = RtId::FromNames(L"clear object", L"clear table");
    const uint32_t objectIndex = named.GetObjectNameIndex();
    named.Clear();
    EXPECT_TRUE(named.IsNull());
    EXPECT_EQ(CountOf(objectIndex), 0);
    named.Clear();  // a second clear has nothing to release
    EXPECT_TRUE(named.IsNull());

    const size_t entries = RtStringTable::GetInstance().GetEntryCount();
    RtId numeric = RtId::FromSlot(5, 6, 7);
    RtId copy = numeric;
    copy.Assign(numeric);
    EXPECT_EQ(copy, numeric);
    EXPECT_EQ(RtStringTable::GetInstance().GetEntryCount(), entries);
}

TEST(RtIdValues, RawNamedValuesAreHeldOnlyWhenBothNamesExist)
{
    const RtPooledString object(L"raw object");
    const RtPooledString table(L"raw table");
    const uint64_t good = RtId::kNamedBit | (uint64_t{table.GetIndex()} << 31) | object.GetIndex();
    {
        const RtId id(good);
        EXPECT_EQ(id.GetValue(), good);
        EXPECT_EQ(CountOf(object.GetIndex()), 2);
    }
    EXPECT_EQ(CountOf(object.GetIndex()), 1);

    // An index the table never issued (as a damaged file could carry) must
    // not leave a reference to be released later from someone else's count.
    const uint64_t unknown = RtId::kNamedBit | (uint64_t{0x7FFFFFF0} << 31) | object.GetIndex();
    const RtId refused(unknown);
    EXPECT_TRUE(refused.IsNull());
    EXPECT_EQ(CountOf(object.GetIndex()), 1);
}

// ---- string table ----

TEST(RtStringTableCounts, InterningTwiceGivesOneIndexWithoutReferences)
{
    RtStringTable table;
    const int32_t first = table.Intern(L"twice");
    EXPECT_EQ(table.Intern(L"twice"), first);
    EXPECT_EQ(table.GetRefCount(first), 0);
    EXPECT_EQ(table.Find(L"twice"), first);
    EXPECT_EQ(table.Find(L"never interned"), 0);
    EXPECT_EQ(table.GetEntryCount(), 1u);  // Find adds nothing
}

TEST(RtStringTableCounts, FreedIndexGoesToTheNextNewString)
{
    RtStringTable table;
    const int32_t kept = table.Intern(L"kept");
    const int32_t freed = table.Intern(L"freed");
    table.AddRef(kept);
    table.AddRef(freed);
    EXPECT_EQ(table.Release(freed), 0);
    EXPECT_EQ(table.Intern(L"newcomer"), freed);
    EXPECT_STREQ(table.GetString(kept), L"kept");
}

TEST(RtStringTableCounts, ReleasingAZeroCountIsRefused)
{
    RtStringTable table;
    const int32_t index = table.Intern(L"unreferenced");
    EXPECT_EQ(table.Release(index), 0);
    EXPECT_EQ(table.GetRefCount(index), 0);
    // The text was not freed by the refused release.
    EXPECT_EQ(table.Find(L"unreferenced"), index);
    EXPECT_STREQ(table.GetString(index), L"unreferenced");

    EXPECT_EQ(table.AddRef(index), 1);
    EXPECT_EQ(table.Release(index), 0);  // the real last release frees it
    EXPECT_EQ(table.Release(index), 0);  // and a further one changes nothing
    EXPECT_EQ(table.GetRefCount(index), 0);
    EXPECT_EQ(table.AddRef(index), 0);   // a freed entry cannot be pinned
    const int32_t reused = table.Intern(L"next");
    EXPECT_EQ(reused, index);
    EXPECT_EQ(table.GetRefCount(reused), 0);
}

TEST(RtPooledStrings, HoldOneReferenceEachAndCompareByIndex)
{
    RtPooledString a(L"pooled text");
    const uint32_t index = a.GetIndex();
    EXPECT_EQ(CountOf(index), 1);
    {
        RtPooledString b = a;
        RtPooledString c(std::wstring(L"pooled text"));
        EXPECT_EQ(b, a);
        EXPECT_EQ(c, a);
        EXPECT_EQ(CountOf(index), 3);
        c = RtPooledString();
        EXPECT_EQ(CountOf(index), 2);
        b = b;
        EXPECT_EQ(CountOf(index), 2);
    }
    EXPECT_EQ(CountOf(index), 1);
    EXPECT_STREQ(a.GetText(), L"pooled text");
    EXPECT_TRUE(RtPooledString(L"").IsEmpty());
    EXPECT_TRUE(RtPooledString::FromIndex(0x7FFFFFF0).IsEmpty());  // never issued
    a.Reset();
    EXPECT_STREQ(a.GetText(), L"");
    EXPECT_EQ(CountOf(index), 0);
}

// ---- text forms ----

// A user table of the process-wide database, emptied after each test.
class RtIdTextTest : public ::testing::Test {
protected:
    static constexpr uint32_t kTableIndex = 0x123;
    RtDb& db = RtDb::GetInstance();
    RtDbTable* table = nullptr;
    int destroyed = 0;

    void SetUp() override
    {
        RtDbTableDesc desc;
        desc.mName = RtPooledString(L"IdText");
        table = db.GetOrCreateTable(kTableIndex, &desc);
    }
    void TearDown() override { db.DestroyTable(kTableIndex); }
};

TEST_F(RtIdTextTest, PrintsEveryForm)
{
    EXPECT_EQ(RtId().ToString(), "RTID(0)");
    EXPECT_EQ(RtId().ToString(true), "RTID(0)");
    EXPECT_EQ(RtId::FromNames(L"hero", L"$Units").ToString(), "RTID(hero@$Units)");
    EXPECT_EQ(RtId::FromNames(L"hero", nullptr).ToString(), "RTID(hero@)");
    EXPECT_EQ(RtId::FromSlot(3, 2, 0x2002).ToString(true), "RTID(:3.2@8194)");

    const RtObjectKey key{0x11, 0x22, 0xABC};
    const RtId id = table->AddObject(nullptr, RtOwnership::External, false, &key);
    EXPECT_EQ(id.ToString(), "RTID(34.17.00000abc@$IdText)");  // k2, k1, k3
    EXPECT_EQ(id.ToWString(), L"RTID(34.17.00000abc@$IdText)");

    // An id that no longer resolves prints an empty key; one of a missing table no table name.
    ASSERT_TRUE(table->ReleaseObject(id));
    EXPECT_EQ(id.ToString(), "RTID(0.0.00000000@$IdText)");
    EXPECT_EQ(RtId::FromSlot(0, 1, 0x124).ToString(), "RTID(0.0.00000000@)");
}

TEST_F(RtIdTextTest, KeyFormReadsBackToTheLiveObjectOnly)
{
    const RtId id = table->AddObject(new Counted(&destroyed), RtOwnership::Owned, false);
    const std::string text = id.ToString();
    EXPECT_EQ(RtId::Parse(text), id);
    EXPECT_EQ(RtId::Parse(id.ToWString()), id);
    ASSERT_TRUE(table->ReleaseObject(id));
    EXPECT_TRUE(RtId::Parse(text).IsNull());
}

TEST_F(RtIdTextTest, KeyFormIsReadAsDecimalDecimalHex)
{
    // Third part not hexadecimal: k3 = 0.
    RtDbTable* classes = db.GetTable(RtDb::kClassTableIndex);
    ASSERT_NE(classes, nullptr);
    const RtObjectKey key{2, 1, 0};
    const RtId id = classes->AddObject(nullptr, RtOwnership::External, false, &key);
    EXPECT_EQ(RtId::Parse(std::string("RTID(1.2.zz@$System.RtClasses)")), id);
    EXPECT_EQ(RtId::Parse(std::string("RTID(1xyz.2.0@$System.RtClasses)")), id);
    EXPECT_TRUE(RtId::Parse(std::string("RTID( 1.2.0@$System.RtClasses)")).IsNamed());  // not a digit first
    classes->ReleaseObject(id);

    const RtObjectKey big{0xFFFFFFFF, 0x80000000, 0xDEADBEEF};
    const RtId bigId = table->AddObject(nullptr, RtOwnership::External, false, &big);
    EXPECT_EQ(bigId.ToString(), "RTID(2147483648.4294967295.deadbeef@$IdText)");
    EXPECT_EQ(RtId::Parse(bigId.ToString()), bigId);
    // Texts in the signed form still read their numbers modulo 2^32 when they
    // start with a digit; a leading sign makes them names, as before.
    EXPECT_EQ(RtId::Parse(std::string("RTID(2147483648.-1.deadbeef@$IdText)")), bigId);
    EXPECT_TRUE(RtId::Parse(std::string("RTID(-2147483648.-1.deadbeef@$IdText)")).IsNamed());
}

TEST_F(RtIdTextTest, NamedFormsParseWhetherOrNotTheTableExists)
{
    const RtId named = RtId::Parse(std::string("RTID(hero@$Nowhere)"));
    ASSERT_TRUE(named.IsNamed());
    RtStringTable& strings = RtStringTable::GetInstance();
    EXPECT_STREQ(strings.GetString(static_cast<int32_t>(named.GetObjectNameIndex())), L"hero");
    EXPECT_STREQ(strings.GetString(static_cast<int32_t>(named.GetTableNameIndex())), L"$Nowhere");
    EXPECT_EQ(named.ToString(), "RTID(hero@$Nowhere)");
    EXPECT_EQ(RtId::Parse(std::wstring(L"RTID(hero@$Nowhere)")), named);

    // "." stays the table name of a named id.
    EXPECT_EQ(RtId::Parse(std::string("RTID(hero@.)")).ToString(), "RTID(hero@.)");

    // A named id of a bound object resolves through the database.
    const RtId id = table->AddObject(nullptr, RtOwnership::External, false);
    ASSERT_TRUE(table->SetObjectName(RtPooledString(L"hero"), id));
    EXPECT_EQ(db.ResolveNamedId(RtId::Parse(std::string("RTID(hero@$IdText)"))), id);

    // Slot forms do not come back as numeric ids.
    const RtId slotForm = RtId::Parse(std::string("RTID(:3.2@8194)"));
    ASSERT_TRUE(slotForm.IsNamed());
    EXPECT_STREQ(strings.GetString(static_cast<int32_t>(slotForm.GetObjectNameIndex())), L":3.2");
    EXPECT_STREQ(strings.GetString(static_cast<int32_t>(slotForm.GetTableNameIndex())), L"8194");
}

TEST_F(RtIdTextTest, WideFormKeepsNamesTheNarrowFormCannotHold)
{
    const RtId id = RtId::FromNames(L"\u00e9t\u00e9", L"$\u4e16\u754c");
    EXPECT_EQ(id.ToWString(), L"RTID(\u00e9t\u00e9@$\u4e16\u754c)");
    EXPECT_EQ(RtId::Parse(id.ToWString()), id);
    // Latin-1 names survive the narrow round trip byte for byte.
    const RtId latin = RtId::FromNames(L"\u00e9t\u00e9", L"$caf\u00e9");
    EXPECT_EQ(latin.ToString(), "RTID(\xe9t\xe9@$caf\xe9)");
    EXPECT_EQ(RtId::Parse(latin.ToString()), latin);
}

TEST_F(RtIdTextTest, MalformedTextsGiveTheNullId)
{
    table->AddObject(nullptr, RtOwnership::External, false);  // something a bad key could hit
    const char* const bad[] = {
        "",
        "RTID(",
        "RTID()",
        "RTID(0)",
        "RTID(0",
        "rtid(hero@$IdText)",
        "XRTID(hero@$IdText)",
        "RTID(hero@$IdText",
        "RTID(hero$IdText)",
        "RTID(@$IdText)",
        "RTID(hero@)",
        "RTID(:3.2)",
        "RTID(1.2@$IdText)",
        "RTID(12@$IdText)",
        "RTID(0.0.00000000@$IdText)",
        "RTID(1.0.00000001@.)",
        "RTID(1.0.00000001@$NoSuchTable)",
        "RTID(1.0.00000001@IdText)",
        "RTID(99.99.00000001@$IdText)",
    };
    for (const char* text : bad) {
        EXPECT_TRUE(RtId::Parse(std::string(text)).IsNull()) << text;
        EXPECT_TRUE(RtId::Parse(std::wstring(text, text + std::char_traits<char>::length(text))).IsNull()) << text;
    }
}

TEST_F(RtIdTextTest, LookingUpATableByTextDoesNotGrowTheStringTable)
{
    RtStringTable& strings = RtStringTable::GetInstance();
    const size_t before = strings.GetEntryCount();
    for (int i = 0; i < 50; ++i)
        RtId::Parse("RTID(1.2.3@$Missing" + std::to_string(i) + ")");
    EXPECT_EQ(strings.GetEntryCount(), before);
    EXPECT_EQ(strings.Find(L"$Missing7"), 0);
}

// ---- strong pointers ----

TEST_F(RtIdTextTest, StrongPointersKeepTheirObjectAlive)
{
    const RtId id = table->AddObject(new Counted(&destroyed), RtOwnership::Owned, false);
    {
        RtStrongPtr strong(id, true);
        EXPECT_TRUE(strong.HoldsReference());
        EXPECT_EQ(table->GetRefCount(id), 2u);
        ASSERT_TRUE(table->ReleaseObject(id));  // the creator lets go
        EXPECT_EQ(destroyed, 0);

        RtStrongPtr copy(strong);
        EXPECT_EQ(table->GetRefCount(id), 2u);
        copy = copy;
        EXPECT_EQ(table->GetRefCount(id), 2u);
        RtStrongPtr weak(id, false);
        copy = weak;  // drops copy's reference
        EXPECT_FALSE(copy.HoldsReference());
        EXPECT_EQ(table->GetRefCount(id), 1u);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(table->IsValid(id));

    // A pointer to an object that is gone holds nothing and releases nothing.
    RtStrongPtr late(id, true);
    EXPECT_FALSE(late.HoldsReference());
}

TEST_F(RtIdTextTest, StrongPointerAsksForAnUnloadedObjectBeforeLettingGo)
{
    const RtId id = table->AddObject(nullptr, RtOwnership::Owned, false);
    ASSERT_TRUE(table->SetLoadOnDemand(id, true));
    struct Loader {
        RtDbTable* table;
        int* destroyed;
        int requests = 0;
        void OnRequested(const RtId& requested)
        {
            ++requests;
            table->SetObject(requested, new Counted(destroyed));
        }
    } loader{table, &destroyed};
    table->mObjectRequestedEvent.Add(Delegate1<const RtId&>(&loader, &Loader::OnRequested));
    {
        RtStrongPtr strong(id, true);
        ASSERT_TRUE(table->ReleaseObject(id));
    }
    EXPECT_EQ(loader.requests, 1);
    EXPECT_EQ(destroyed, 1);  // the loaded object went with the last reference
}

}  // namespace rt_id_test
