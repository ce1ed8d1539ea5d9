#include "TavoAppFramework/reflection/json/StructuredDataDigest.h"

#include <gtest/gtest.h>

#include "JsonTestSupport.h"

namespace {

using Tavo::GetStructuredDataMD5;
using Tavo::StructuredData;

TEST(StructuredDataDigestTest, HashesTheCompactJsonText) {
    StructuredData data;
    data.BeginObject();
    data.AddInt64("a", 1);
    data.AddString("b", "x");
    data.EndObject();
    // MD5 of the 15 bytes {"a":1,"b":"x"}
    EXPECT_EQ(GetStructuredDataMD5(data), "75a6ce4be04f5075316047b75a98d8eb");

    // MD5 of {"id":"p1","n":[1,2.5,true,null],"s":"\u00e9"}: escapes and
    // number formats are part of the hashed text.
    StructuredData request;
    ASSERT_TRUE(JsonTest::ParseText("{ \"id\" : \"p1\", \"n\" : [1, 2.50, true, null], \"s\" : \"\xC3\xA9\" }", request));
    EXPECT_EQ(GetStructuredDataMD5(request), "736f17139d147d6e4cc3e2c41e46f7b2");
}

TEST(StructuredDataDigestTest, EqualTreesHashAlikeAndAnyChangeShows) {
    StructuredData a(StructuredData::kEmptyObject);
    StructuredData b(StructuredData::kEmptyObject);
    EXPECT_EQ(GetStructuredDataMD5(a), GetStructuredDataMD5(b));
    EXPECT_EQ(GetStructuredDataMD5(a), "99914b932bd37a50b983c5e7c90ae93b");  // MD5 of {}

    StructuredData c;
    c.BeginObject();
    c.AddInt64("a", 2);
    c.EndObject();
    StructuredData d;
    d.BeginObject();
    d.AddDouble("a", 2.0);  // written as 2 as well: the same text, the same digest
    d.EndObject();
    EXPECT_EQ(GetStructuredDataMD5(c), GetStructuredDataMD5(d));
    EXPECT_NE(GetStructuredDataMD5(a), GetStructuredDataMD5(c));
}

TEST(StructuredDataDigestTest, EmptyTreeHashesTheEmptyText) {
    EXPECT_EQ(GetStructuredDataMD5(StructuredData()), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
