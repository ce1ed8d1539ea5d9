/*
 * Turns configuration text into a LinkAllowList and checks what is kept, what is refused and what
 * the list then allows. Single entries go straight to checkAllowedScheme and checkAllowedHost.
 * Whole configurations go through readText, which collects one problem text for each refused
 * entry.
 */
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/marketing/LinkAllowListSource.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

namespace {

LinkAllowList readText(const std::string& text, std::vector<std::string>* problems)
{
    Json config;
    std::string error;
    // ASSERT_TRUE cannot be used here, because it returns without a value and this helper returns
    // a list.
    EXPECT_TRUE(parseJson(text, config, error)) << error;
    return readConfiguredLinkAllowList(config, problems);
}

} // namespace

TEST(LinkAllowListSource, EntriesAreCheckedOneByOne)
{
    struct Case {
        std::string entry;
        bool scheme; // a scheme entry, else a host entry
        std::string kept; // empty: refused
    };
    // Accepted entries come back in lower case. A bare name such as localhost is a valid host, but
    // a wildcard needs two labels after it, so *.example.com is kept and *.com is not. The 64
    // letters are one more than a DNS label may have.
    const Case cases[] = {
        {"https", true, "https"},
        {"OtherGame", true, "othergame"},
        {"my+app.v2", true, "my+app.v2"},
        {"javascript", true, ""},
        {"JavaScript", true, ""},
        {"data", true, ""},
        {"file", true, ""},
        {"1app", true, ""},
        {"a b", true, ""},
        {"", true, ""},
        {"store.example.com", false, "store.example.com"},
        {"Store.Example.COM", false, "store.example.com"},
        {"*.example.com", false, "*.example.com"},
        {"localhost", false, "localhost"},
        {"*", false, ""},
        {"*.com", false, ""},
        {"**.example.com", false, ""},
        {"a..example.com", false, ""},
        {"-a.example.com", false, ""},
        {"example.com.", false, ""},
        {"example.com/path", false, ""},
        {"user@example.com", false, ""},
        {std::string(64, 'a') + ".com", false, ""},
    };
    for (const Case& c : cases) {
        std::string reason;
        const std::string kept = c.scheme ? checkAllowedScheme(c.entry, &reason) : checkAllowedHost(c.entry, &reason);
        EXPECT_EQ(kept, c.kept) << c.entry;
        // Exactly one of kept and reason is filled: https gives no reason, while *.com gives a
        // reason and an empty result.
        EXPECT_EQ(reason.empty(), !c.kept.empty()) << c.entry;
    }
}

TEST(LinkAllowListSource, TheConfigurationKeepsItsGoodEntriesAndNamesTheRefusedOnes)
{
    std::vector<std::string> problems;
    const LinkAllowList list = readText(
        R"({"csdk":{"vokCentralServices":{"actions":{"allowedLinks":{
            "schemes":["https","javascript",7,"https"],"hosts":["*.example.com","*"]}}}}})",
        &problems);
    EXPECT_EQ(list.schemes, std::vector<std::string>{"https"});
    EXPECT_EQ(list.hosts, std::vector<std::string>{"*.example.com"});
    // The index is the position in the configured array, not in the kept list, so the number 7 is
    // schemes[2]. The second https, at index 3, is dropped as a duplicate without a problem text.
    EXPECT_EQ(problems, (std::vector<std::string>{"schemes[1]: scheme \"javascript\" is never opened",
                                                  "schemes[2]: not a text", "hosts[1]: not a host name"}));
    EXPECT_TRUE(list.allows("https://shop.example.com/offer"));
    EXPECT_FALSE(list.allows("https://example.org/"));
    EXPECT_FALSE(list.allows("javascript:alert(1)"));
}

TEST(LinkAllowListSource, MissingOrMistypedListsOpenNothing)
{
    const std::string texts[] = {
        R"({})",
        R"({"csdk":{"vokCentralServices":{"actions":{"allowedLinks":["https"]}}}})",
        R"({"csdk":{"vokCentralServices":{"actions":{"allowedLinks":{"schemes":"https","hosts":{}}}}}})",
        R"({"csdk":{"vokCentralServices":{"actions":7}}})",
    };
    for (const std::string& text : texts) {
        std::vector<std::string> problems;
        const LinkAllowList list = readText(text, &problems);
        EXPECT_TRUE(list.schemes.empty() && list.hosts.empty()) << text;
        // An absent list is normal and stays silent; a value of the wrong type is reported.
        EXPECT_EQ(problems.empty(), text == "{}") << text;
        EXPECT_FALSE(list.allows("https://example.com/"));
    }
}

} // namespace vokcentralservices::test
