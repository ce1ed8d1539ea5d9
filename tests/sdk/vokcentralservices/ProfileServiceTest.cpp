/*
 * Checks how ProfileService judges a value update, reports it and remembers it. checkUpdate picks
 * the full type and the operation or gives an error; updateValue and setValue pass accepted
 * updates on to the listener. The user id comes from the platform's store and the age of records
 * from its clock, and the tests change both between calls. Results are read from listener lines,
 * log lines and the pending records.
 */
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/profile/ProfileService.h"

#include "FakePlatform.h"
#include "RecordingListener.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

namespace {

// A platform whose clock the test moves.
class ClockPlatform : public FakePlatform {
public:
    // In milliseconds. It stands still unless a test adds to it, which makes record ages exact.
    std::int64_t now = 1'000'000;
    std::int64_t getTimeMillis() const override { return now; }
};

// Members are built in the order declared, and each relies on earlier ones: the logger needs the
// platform, and the service needs both.
struct Profile {
    std::shared_ptr<ClockPlatform> platform = std::make_shared<ClockPlatform>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    // The 60 is a time to live in seconds, and x is the only field listed under a tag. The
    // recording test depends on both.
    ProfileService service{logger, platform, 4, 60, {{"tagA", {"x"}}}};
    Profile() { service.setEventSink(listener); }
};

ProfileValueUpdate update(std::string name, std::string colType, std::string mapKey, std::string valType,
                          std::string val, std::string op)
{
    ProfileValueUpdate u;
    u.assign(std::move(name), std::move(colType), std::move(mapKey), std::move(valType), std::move(val), std::move(op));
    return u;
}

} // namespace

TEST(ProfileService, RulesTable)
{
    // An empty error marks an accepted update. A refused one must return an empty type, and its op
    // is not compared. The cases fix these rules: a set needs an explicit op while a map or plain
    // value defaults to upsert, "array" is treated as "list", a map key goes with maps only, and
    // an empty value is allowed for strings but not for ints. The limit counts bytes and is
    // inclusive: "abcd" passes at 4, while four characters ending in a two-byte one measure 5.
    const struct {
        ProfileValueUpdate u;
        const char* type;
        const char* op;
        const char* error;
    } cases[] = {
        {update("m", "map", "k", "int", "3", ""), "map<string,int>", "upsert", ""},
        {update("l", "list", "", "int", "3", "insert"), "list<int>", "insert", ""},
        {update("a", "array", "", "int", "3", "insert"), "list<int>", "insert", ""},
        {update("s", "set", "", "string", "a", ""), "", "", "empty op, n=s"},
        {update("s", "set", "", "string", "a", "insert"), "set<string>", "insert", ""},
        {update("l", "list", "k", "int", "3", "insert"), "", "", "non-map with a mapKey, n=l: k"},
        {update("m", "map", "", "int", "3", ""), "", "", "map without mapKey, n=m"},
        {update("", "", "", "int", "3", ""), "", "", "empty name"},
        {update("v", "", "", "", "3", ""), "", "", "empty valType, n=v"},
        {update("v", "", "", "int", "", ""), "", "", "empty val, n=v"},
        {update("v", "", "", "string", "", ""), "string", "upsert", ""},
        {update("v", "", "", "string", "abcd", ""), "string", "upsert", ""},
        {update("v", "", "", "string", "abc\xC3\xA9", ""), "", "", "val.length(): 5, exceeded limit of: 4"},
        {update("d", "dict", "", "int", "1", ""), "", "", "unknown colType, n=d: dict"},
    };
    for (const auto& c : cases) {
        std::string op;
        std::string error;
        EXPECT_EQ(ProfileService::checkUpdate(c.u, 4, op, error), c.type) << c.u.name;
        EXPECT_EQ(error, c.error) << c.u.name;
        if (error.empty())
            EXPECT_EQ(op, c.op) << c.u.name;
    }
}

// Without a user, a pps value takes the separate no-user report, whereas a dps value uses the
// normal one with an empty id. The refused set update produces no report, only a warning.
TEST(ProfileService, AnnouncementsDependOnTheUserAndTheProfile)
{
    Profile p;
    p.service.updateValue(update("v", "", "", "int", "1", ""), false);
    p.service.updateValue(update("w", "", "", "int", "2", ""), true);
    p.service.updateValue(update("s", "set", "", "string", "a", ""), false); // refused
    // The id is stored after the service was built, and the next update already carries it, so it
    // is looked up late.
    p.platform->setStoreValue(static_cast<int>(StringStoreKey::UserID), "u1");
    // setValue takes the value before the type, unlike the update helper above.
    p.service.setValue("v", "3", "int", "increment");
    EXPECT_EQ(p.listener->lines(), (std::vector<std::string>{"ppsNoUser v  int 1 upsert", "dps u= w  int 2 upsert",
                                                             "pps u=u1 v  int 3 increment"}));
    // Pending writes are keyed by field name, and the later 3 has taken the place of the earlier
    // 1.
    EXPECT_EQ(p.service.pendingWrites().at("v").val, "3");
    bool warned = false;
    for (const std::string& line : p.platform->logLines())
        warned = warned || line == "[40 ProfileService] empty op, n=s";
    EXPECT_TRUE(warned);
}

TEST(ProfileService, TheDebugLineKeepsThePlayersIdAndTheValueOut)
{
    Profile p;
    // Without debug output the searches below would find nothing to object to and prove little.
    ASSERT_TRUE(p.logger.isDebugEnabled());
    p.platform->setStoreValue(static_cast<int>(StringStoreKey::UserID), "player-7731");
    p.service.updateValue(update("nick", "", "", "string", "Jo", ""), false);
    p.service.updateValue(update("mail", "", "", "string", "", ""), true);
    std::vector<std::string> debugLines;
    for (const std::string& line : p.platform->logLines()) {
        EXPECT_EQ(line.find("player-7731"), std::string::npos) << line;
        // The comma is part of the search because fields in the debug line end with one.
        EXPECT_EQ(line.find("Jo,"), std::string::npos) << line;
        // rfind with position 0 tests for a prefix without scanning the rest of the line.
        if (line.rfind("[0 ProfileService] updateValue: ", 0) == 0)
            debugLines.push_back(line.substr(line.find("updateValue: ")));
    }
    EXPECT_EQ(debugLines,
              (std::vector<std::string>{"updateValue: PPS, u=set, n=nick, mKey=, t=string, v=2 bytes, op=upsert",
                                        "updateValue: DPS, u=set, n=mail, mKey=, t=string, v=0 bytes, op=upsert"}));
    // The listener still receives the full id and value; only the log is reduced to "set" and a
    // byte count.
    EXPECT_EQ(p.listener->lines().front(), "pps u=player-7731 nick  string Jo upsert");
}

TEST(ProfileService, RecordsRealtimeFieldsForTheirTimeToLive)
{
    Profile p;
    p.service.updateValue(update("x", "", "", "int", "1", ""), false);
    EXPECT_EQ(p.service.countPendingAttributeUpdates(), 0); // recording is off
    // Recording starts with this call, so the update made before it is not counted later.
    p.service.setTagsGeneration(1);
    p.service.updateValue(update("x", "", "", "int", "1", ""), false);
    p.service.updateValue(update("y", "", "", "int", "1", ""), false);
    p.service.recordAnalyticsRequest({{"association", "user"}, {"fieldName", "x"}, {"fieldValue", "7"}});
    // Two records, both for x: one from updateValue and one from the analytics request. The update
    // to y is not recorded because no tag lists that field.
    EXPECT_EQ(p.service.countPendingAttributeUpdates(), 2);
    EXPECT_TRUE(p.service.hasPendingAttributeUpdateFor("x"));
    EXPECT_FALSE(p.service.hasPendingAttributeUpdateFor("y"));
    p.platform->now += 100;
    const auto pending = p.service.pendingAttributeUpdates();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].association, "PPS");
    EXPECT_EQ(pending[0].fieldType, "int");
    // The clock moved 100 ms since the record was made, so this value is an age and not a point in
    // time.
    EXPECT_EQ(pending[0].timestamp, 100);
    EXPECT_EQ(pending[1].association, "user");
    EXPECT_EQ(pending[1].fieldValue, "7");
    // 100 + 59,900 = 60,000 ms, which equals the 60 seconds. One millisecond more drops both
    // records, as they were made at the same clock reading.
    p.platform->now += 59'900; // exactly the time to live: kept
    EXPECT_EQ(p.service.countPendingAttributeUpdates(), 2);
    p.platform->now += 1;
    EXPECT_EQ(p.service.countPendingAttributeUpdates(), 0);
}

} // namespace vokcentralservices::test
