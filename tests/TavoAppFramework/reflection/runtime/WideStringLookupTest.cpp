#include "TavoAppFramework/reflection/runtime/RtStringTable.h"

#include <gtest/gtest.h>

#include <string>

using Tavo::RtStringTable;

namespace {

class WideStringLookup : public ::testing::Test {
protected:
    RtStringTable table;
};

TEST_F(WideStringLookup, NewTextsGetConsecutiveIndices)
{
    RtStringTable::Entry* first = table.FindOrAdd(L"alpha");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(first->text, L"alpha");
    EXPECT_EQ(first->referenceCount, 0);
    RtStringTable::Entry* second = table.FindOrAdd(L"beta");
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(table.GetEntryCount(), 2u);
    EXPECT_EQ(table.Intern(L"gamma"), 3);  // numbers are index + 1
    EXPECT_STREQ(table.GetString(3), L"gamma");
}

TEST_F(WideStringLookup, SameTextGivesSameEntryWithoutTouchingItsCount)
{
    const int32_t number = table.Intern(L"name");
    EXPECT_EQ(table.AddRef(number), 1);
    EXPECT_EQ(table.AddRef(number), 2);
    RtStringTable::Entry* again = table.FindOrAdd(L"name");
    EXPECT_EQ(again->index + 1, number);
    EXPECT_EQ(again->referenceCount, 2);
    EXPECT_EQ(table.Intern(std::wstring(L"name").c_str()), number);  // compared by content
    EXPECT_EQ(table.GetEntryCount(), 1u);
    // Lookups are exact: a prefix or a different case is another text.
    EXPECT_NE(table.Intern(L"nam"), number);
    EXPECT_NE(table.Intern(L"Name"), number);
}

TEST_F(WideStringLookup, EmptyTextIsNumberZero)
{
    EXPECT_EQ(table.Intern(nullptr), 0);
    EXPECT_EQ(table.Intern(L""), 0);
    EXPECT_EQ(table.GetEntryCount(), 0u);
    EXPECT_STREQ(table.GetString(0), L"");
    EXPECT_EQ(table.AddRef(0), 0);
    EXPECT_EQ(table.Release(0), 0);
}

TEST_F(WideStringLookup, ReleasedEntriesAreReusedLastReleasedFirst)
{
    const int32_t a = table.Intern(L"a");
    const int32_t b = table.Intern(L"b");
    const int32_t c = table.Intern(L"c");
    for (int32_t n : {a, b, c})
        table.AddRef(n);
    table.AddRef(b);

    EXPECT_EQ(table.Release(b), 1);  // still referenced
    EXPECT_STREQ(table.GetString(b), L"b");
    EXPECT_EQ(table.Release(b), 0);  // last reference: released
    EXPECT_STREQ(table.GetString(b), L"");
    EXPECT_EQ(table.Release(a), 0);

    // a was released last, so it is reused first; then b; then the table grows.
    EXPECT_EQ(table.Intern(L"x"), a);
    EXPECT_EQ(table.Intern(L"y"), b);
    EXPECT_EQ(table.Intern(L"z"), 4);
    EXPECT_EQ(table.GetEntryCount(), 4u);
    EXPECT_STREQ(table.GetString(a), L"x");
    EXPECT_STREQ(table.GetString(b), L"y");
    EXPECT_STREQ(table.GetString(c), L"c");
    EXPECT_EQ(table.FindOrAdd(L"x")->referenceCount, 0);  // a reused entry starts at 0

    // A released text is no longer found: interning it again makes a new entry.
    EXPECT_EQ(table.Intern(L"a"), 5);
}

TEST_F(WideStringLookup, UnknownNumbersAreHarmless)
{
    table.Intern(L"only");
    EXPECT_EQ(table.AddRef(2), 0);
    EXPECT_EQ(table.Release(-1), 0);
    EXPECT_EQ(table.Release(99), 0);
    EXPECT_STREQ(table.GetString(2), L"");
    EXPECT_STREQ(table.GetString(-3), L"");
    EXPECT_EQ(table.GetEntry(5), nullptr);
    EXPECT_EQ(table.GetEntry(0)->text, L"only");
}

TEST_F(WideStringLookup, ManyTextsStayFindable)
{
    // Keys point into the entries' own texts: they must survive table growth.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(table.Intern(std::to_wstring(i).c_str()), i + 1);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(table.Intern(std::to_wstring(i).c_str()), i + 1);
    EXPECT_STREQ(table.GetString(300), L"299");
}

TEST(WideStringLookupInstance, ProcessWideTableIsShared)
{
    RtStringTable& first = RtStringTable::GetInstance();
    EXPECT_EQ(&first, &RtStringTable::GetInstance());
    const int32_t number = first.Intern(L"shared text");
    EXPECT_EQ(RtStringTable::GetInstance().Intern(L"shared text"), number);
}

}  // namespace
