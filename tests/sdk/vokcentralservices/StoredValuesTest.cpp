/*
 * Checks how consent decisions and the identity PIN pass between a platform's settings and the
 * callers. Each consent row fills a new FakePlatform and reads one kind back. The PIN test is a
 * single sequence on one platform, so its steps depend on what the earlier ones stored.
 */
#include "sdk/vokcentralservices/core/SecretBox.h"
#include "sdk/vokcentralservices/api/StoredValues.h"

#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

TEST(StoredConsentDecisions, ReadByKind)
{
    struct Case {
        std::map<std::string, std::string> stored; // namespace + "_" + key
        std::int32_t kind;
        StoredConsentDecision expected;
    };
    // The first expected field repeats the kind, and the unknown kinds 0 and 4 give a default
    // record. "trueish" is read like "true", with 2 in the second field. When gdpr_apply is
    // "false", the stored consent has no effect: the remaining fields stay 0.
    const Case cases[] = {
        {{}, 1, {1, 1, 0, 1, 0}},
        {{{"ccpa_apply", "true"}}, 1, {1, 2, 1, 2, 0}},
        {{{"ccpa_apply", "trueish"}, {"ccpa_opt", "true"}}, 1, {1, 2, 1, 3, 0}},
        {{{"gdpr_apply", "true"}}, 2, {2, 2, 2, 0, 0}},
        {{{"gdpr_apply", "true"}, {"gdpr_consent", "false"}}, 2, {2, 2, 2, 2, 0}},
        {{{"gdpr_apply", "true"}, {"gdpr_consent", "true"}}, 2, {2, 2, 2, 3, 0}},
        {{{"gdpr_apply", "false"}, {"gdpr_consent", "true"}}, 2, {2, 1, 0, 0, 0}},
        {{{"agegate_apply", "true"}, {"agegate_underage", "true"}}, 3, {3, 2, 3, 0, 1}},
        {{{"agegate_apply", "true"}, {"agegate_underage", "no"}}, 3, {3, 2, 3, 0, 0}},
        {{{"gdpr_apply", "true"}}, 0, {}},
        {{{"gdpr_apply", "true"}}, 4, {}},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        for (const auto& [name, value] : c.stored) {
            // Cuts at the first underscore: "ccpa_apply" becomes key "apply" in namespace "ccpa".
            const auto cut = name.find('_');
            platform.writeSettings(name.substr(0, cut), {{name.substr(cut + 1), value}});
        }
        EXPECT_EQ(readStoredConsentDecision(platform, c.kind), c.expected) << c.kind << " " << c.stored.size();
    }
}

TEST(IdentityPin, StoredSealedAndSharedInMemory)
{
    FakePlatform platform;
    const std::vector<std::uint8_t> key(32, 9);
    EXPECT_TRUE(storeIdentityPin(platform, key, R"({"identityPin": "4711"})"));
    EXPECT_EQ(readIdentityPin(platform, key), "4711");
    EXPECT_EQ(platform.storeValue("IdentityPin"), "4711");
    // The setting holds the sealed form, so the PIN must not be findable in it as plain text.
    EXPECT_EQ(platform.settings()["pincode_identityPin"].find("4711"), std::string::npos);
    // A different key of the same length gives an empty text rather than an error or garbage.
    EXPECT_EQ(readIdentityPin(platform, std::vector<std::uint8_t>(32, 8)), "");

    // The default and unreadable texts change nothing; an object without a text PIN empties it.
    for (const char* unchanged : {"{}", "[]", "not json", ""})
        EXPECT_FALSE(storeIdentityPin(platform, key, unchanged)) << unchanged;
    EXPECT_EQ(readIdentityPin(platform, key), "4711");
    // The number 4711 is not a text PIN. The call still reports true because it changed the stored
    // value, which is now empty in the settings and in memory.
    EXPECT_TRUE(storeIdentityPin(platform, key, R"({"identityPin": 4711})"));
    EXPECT_EQ(readIdentityPin(platform, key), "");
    EXPECT_EQ(platform.storeValue("IdentityPin"), "");

    // Without a device key nothing is kept.
    FakePlatform keyless;
    EXPECT_FALSE(storeIdentityPin(keyless, {}, R"({"identityPin": "1"})"));
    EXPECT_TRUE(keyless.settings().empty());
}

} // namespace vokcentralservices::test
