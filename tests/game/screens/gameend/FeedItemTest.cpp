/*
 * Reads feed items from a configuration, saves one and loads it back, checking which fields are
 * filled and which keep their old values. The configuration and the saved form name the same
 * fields differently, "id" and "mId" for instance, so each has its own reading function.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/screens/gameend/FeedItem.h"

namespace feed_item_test {

bool ParseFeed(const std::string& text, Tavo::StructuredData& tree)
{
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    Tavo::JsonReader reader;
    return reader.Parse(bytes.data(), bytes.data() + text.size(), tree, nullptr);
}

TEST(FeedItemTest, ReadFromTheConfigurationSavedAndLoadedBack)
{
    Tavo::StructuredData config;
    ASSERT_TRUE(ParseFeed(R"({"id":"7","link":"l","picture":"p","name":"n","caption":"c","description":"d",
        "actions":{"name":"an","link":"al"},"tracking":"t"})", config));
    Tavo::FeedItem item;
    // Set beforehand to tell a field that is left alone from one that is cleared.
    item.propertyText = "kept";
    Tavo::FeedItem::ReadFromConfig(item, config.GetRoot());
    EXPECT_EQ(item.id, "7");
    EXPECT_EQ(item.actionLink, "al");
    EXPECT_EQ(item.propertyText, "kept") << "no \".properties\": the field stays";
    EXPECT_EQ(item.propertyHref, "");

    Tavo::StructuredData saved;
    // Save adds only the entries, so the caller opens and closes the object around it.
    saved.BeginObject();
    Tavo::FeedItem::Save(item, saved);
    saved.EndObject();
    const Tavo::StructuredData::Node* root = saved.GetRoot();
    ASSERT_NE(root, nullptr);
    // Empty fields are saved too, propertyHref among them.
    ASSERT_EQ(root->GetChildCount(), 11u);
    EXPECT_STREQ(root->ChildrenBegin()->GetName(), "mId");
    EXPECT_STREQ(root->GetString(".mPicURL"), "p");
    Tavo::FeedItem loaded;
    Tavo::FeedItem::Load(loaded, root);
    EXPECT_EQ(loaded.trackingUrl, "t");
    EXPECT_EQ(loaded.propertyText, "kept");
    // A null node changes nothing, so the name loaded before is still there.
    Tavo::FeedItem::Load(loaded, nullptr);
    EXPECT_EQ(loaded.name, "n");
}

TEST(FeedItemTest, ValuesOfAnotherTypeLeaveTheirFields)
{
    Tavo::StructuredData config;
    // A number, a null and a text in place of an object are each passed over, and reading goes on
    // to the name behind them.
    ASSERT_TRUE(ParseFeed(R"({"id":5,"link":null,"properties":"text","name":"ok"})", config));
    Tavo::FeedItem item;
    item.id = "old";
    Tavo::FeedItem::ReadFromConfig(item, config.GetRoot());
    EXPECT_EQ(item.id, "old");
    EXPECT_EQ(item.propertyText, "");
    EXPECT_EQ(item.name, "ok");
}

} // namespace feed_item_test
