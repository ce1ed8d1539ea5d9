/*
 * Turns logged tracking events into numbered Corvane records, groups them by session and uploads
 * them as JSON. convertEvent looks the type up in a mapping table, fills the numbered slots and
 * stamps session id and step; events that arrive with no session open wait in m_pendingEvents
 * until a start event adopts them. postPendingEvents queues the current session, builds the body
 * and sends one request at a time, and onPostComplete clears or keeps the posted sessions and arms
 * the next timer. Identity notifications are passed to the tracking worker, where they update
 * state that later records and session dictionaries read.
 */
#include "sdk/torvin/tracking/TorvinTrackingCorvaneImpl.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

#include "TavoAppFramework/app/MachineDriver.h"
#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/corvane/TorvinCorvaneIdManager.h"
#include "sdk/torvin/corvane/TorvinCorvaneNetwork.h"
#include "sdk/torvin/tracking/TorvinTargetedCrossPromotion.h"
#include "sdk/torvin/tracking/TorvinTrackingCorvane.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/telemetry/TorvinOperationalTelemetryDispatch.h"

namespace QZ::Torvin {

namespace {

constexpr const char* kKey = "TORVINSTANDARD::KEY_";

// How one numbered pair takes its value.
enum class PairSource {
    Copy,          // the parameter, required (a missing one ends the row with an error line)
    IfPresent,     // the parameter, only when present
    Literal,       // a fixed text
    TextOrEmpty,   // the parameter as text, empty when missing or not a text
};

// {3, "15", Copy, "USER_LEVEL"} gives eventKeyType03 = "15" and eventValue03 = the parameter
// TORVINSTANDARD::KEY_USER_LEVEL. Rules run in listed order, which matters because a missing Copy
// parameter stops those after it.
struct PairRule {
    int slot;
    const char* code;
    PairSource source;
    const char* value;  // the parameter name after "TORVINSTANDARD::KEY_", or the literal
};

// Work a row needs beyond its pair list, done in convertEvent. SellId and Purchased fill slot 01
// themselves, Purchased adding slot 02; the identity kinds run their pairs and then replace
// m_pidMap.
enum class Special { None, SessionStart, SellId, Purchased, Custom, IdentityLogin, IdentityLogout };

struct MappingRow {
    const char* type;  // after "TORVINSTANDARD::", or the whole custom type
    // The event type sent, except for SessionStart, which picks between 10000 and 10004, and
    // Custom, whose number comes from the caller's parameters.
    int number;
    Special special;
    std::vector<PairRule> pairs;
};

const std::vector<PairRule> kPushPairs = {{1, "18", PairSource::IfPresent, "PN_MESSAGE_ID"},
                                          {2, "15", PairSource::IfPresent, "PN_MESSAGE_TYPE"},
                                          {3, "15", PairSource::IfPresent, "PN_DEVICE_ID"}};
const std::vector<PairRule> kMigrationPairs = {{1, "15", PairSource::Copy, "MIGRATION_GAME_TRIGGERED"},
                                               {2, "26", PairSource::Copy, "IDENTITY_SOURCE"},
                                               {3, "26", PairSource::Copy, "IDENTITY_TARGET"}};
// Shared by the four deferred-purchase rows. Copy is strict: without MTX_PRICE the record has
// values in slots 01 to 03, a key type with no value in slot 04 and nothing in slot 05.
const std::vector<PairRule> kDeferredPairs = {{1, "2", PairSource::Copy, "MTX_SELLID"},
                                              {2, "15", PairSource::Copy, "MTX_APPLE_TRANSACTION_ID"},
                                              {3, "15", PairSource::Copy, "MTX_QZ_TRANSACTION_ID"},
                                              {4, "15", PairSource::Copy, "MTX_PRICE"},
                                              {5, "15", PairSource::Copy, "MTX_CURRENCY"}};
const std::vector<PairRule> kGroupPairs = {{1, "15", PairSource::Copy, "GARVETH_GROUP_TYPE"},
                                           {2, "15", PairSource::Copy, "GARVETH_GROUP_ID"},
                                           {3, "15", PairSource::Copy, "GARVETH_PROGRESSION"}};
const std::vector<PairRule> kMemberPairs = {{1, "15", PairSource::Copy, "GARVETH_GROUP_ID"},
                                            {2, "15", PairSource::Copy, "GARVETH_PROGRESSION"},
                                            {3, "15", PairSource::Copy, "GARVETH_MEMBER_ID"}};
const std::vector<PairRule> kMessagePairs = {{1, "15", PairSource::Copy, "GARVETH_MESSAGE_TYPE"},
                                             {2, "15", PairSource::Copy, "GARVETH_PROGRESSION"},
                                             {3, "15", PairSource::Copy, "GARVETH_RECIPIENT_ID"},
                                             {4, "15", PairSource::Copy, "GARVETH_RECIPIENT_TYPE"}};

// Built once, on the first call, with initialisation that C++ makes thread-safe. The rows copy the
// pair lists above, so the first call must come after this file's globals are initialised. The
// lookup takes the first matching row.
const std::vector<MappingRow>& MappingTable()
{
    static const std::vector<MappingRow> table = {
        {"APPSTART_NORMAL", 10000, Special::None, {}},
        {"APPSTART_AFTERINSTALL", 10002, Special::None, {}},
        {"APPSTART_AFTERUPGRADE", 10003, Special::None, {}},
        {"APPSTART_FROMURL", 10009, Special::None, {}},
        {"APPSTART_FROMPUSH", 10001, Special::None, kPushPairs},
        {"SESSION_START", 10004, Special::SessionStart, {}},
        {"APPRESUME_FROMURL", 10010, Special::None, {}},
        {"APPRESUME_FROMKALDU", 20004, Special::None, {}},
        {"APPRESUME_FROMPUSH", 10007, Special::None, kPushPairs},
        {"APPRESUME_NORMAL", 10004, Special::None, {}},
        {"SESSION_END", 20003, Special::None, {}},
        {"SESSION_TIME", 10005, Special::None, {{1, "7", PairSource::Copy, "DURATION"}}},
        {"MTX_ITEM_BEGIN_PURCHASE", 40003, Special::SellId, {}},
        {"MTX_ITEM_PURCHASED", 40006, Special::Purchased, {}},
        {"MTX_FREEITEM_DOWNLOADED", 40005, Special::SellId, {}},
        {"USER_TRACKING_OPTOUT", 30024, Special::None, {}},
        {TorvinTrackingCorvaneImpl::kCustomEvent, 0, Special::Custom, {}},
        {"PN_DISPLAY_OPT_IN", 20008, Special::None, {}},
        {"PN_USER_OPT_IN", 20008, Special::None, {{2, "15", PairSource::Literal, "Yes"}}},
        {"PN_SHOWN_TO_USER", 20009, Special::None,
         {{1, "18", PairSource::Copy, "PN_MESSAGE_ID"}, {2, "15", PairSource::IfPresent, "PN_MESSAGE_TYPE"},
          {3, "15", PairSource::IfPresent, "PN_DEVICE_ID"}}},
        {"PN_DEVICE_REGISTERED", 20016, Special::None,
         {{1, "15", PairSource::Copy, "PN_DATE_OF_BIRTH"}, {2, "15", PairSource::Copy, "PN_DISABLED_FLAG"},
          {3, "15", PairSource::Copy, "PN_DEVICE_ID"}}},
        {"PN_USER_CLICKED_OK", 20009, Special::None,
         {{1, "18", PairSource::Copy, "PN_MESSAGE_ID"}, {2, "15", PairSource::Literal, "Ok"}}},
        {"IDENTITY_MIGRATION", 12000, Special::None, kMigrationPairs},
        {"IDENTITY_LOGIN", 12001, Special::IdentityLogin,
         {{1, "26", PairSource::Copy, "IDENTITY_PIDMAP_LOGIN"}, {2, "26", PairSource::Copy, "IDENTITY_TARGET"}}},
        {"IDENTITY_LOGOUT", 12002, Special::IdentityLogout,
         {{1, "26", PairSource::Copy, "IDENTITY_SOURCE"}, {2, "26", PairSource::Copy, "IDENTITY_PIDMAP_LOGOUT"}}},
        {"IDENTITY_MIGRATION_STARTED", 12003, Special::None, kMigrationPairs},
        {"MTX_PURCHASE_DEFERRED", 10501, Special::None, kDeferredPairs},
        {"MTX_DEF_PURCHASE_APPROVED", 10502, Special::None, kDeferredPairs},
        {"MTX_DEF_PURCHASE_EXPIRED", 10503, Special::None, kDeferredPairs},
        {"MTX_DEF_PURCHASE_DECLINED", 10504, Special::None, kDeferredPairs},
        {"MTX_RECEIPT_VALIDATION", 40038, Special::None,
         {{1, "2", PairSource::TextOrEmpty, "MTX_SELLID"}, {2, "15", PairSource::TextOrEmpty, "MTX_APPLE_TRANSACTION_ID"},
          {3, "15", PairSource::TextOrEmpty, "MTX_QZ_TRANSACTION_ID"}, {4, "15", PairSource::TextOrEmpty, "MTX_PRICE"},
          {5, "15", PairSource::TextOrEmpty, "MTX_CURRENCY"}, {6, "0", PairSource::TextOrEmpty, "MTX_STATUS"},
          {7, "15", PairSource::TextOrEmpty, "MTX_ERROR_CODE"}, {8, "0", PairSource::TextOrEmpty, "MTX_ERROR_REASON"}}},
        {"TUTORIAL_COMPLETE", 30034, Special::None, {}},
        {"LEVEL_UP", 70005, Special::None,
         {{1, "7", PairSource::Copy, "DURATION"}, {2, "7", PairSource::Copy, "GAMEPLAY_DURATION"},
          {3, "15", PairSource::Copy, "USER_LEVEL"}}},
        {"GARVETH_SOCIAL_GROUP_CREATED", 80070, Special::None, kGroupPairs},
        {"GARVETH_SOCIAL_GROUP_DELETED", 80071, Special::None, kGroupPairs},
        {"GARVETH_MEMBER_ADDED_TO_GROUP", 80072, Special::None, kMemberPairs},
        {"GARVETH_MEMBER_REMOVED_FROM_GROUP", 80073, Special::None, kMemberPairs},
        {"GARVETH_MEMBER_REQUEST_TO_GROUP", 80074, Special::None,
         {{1, "15", PairSource::Copy, "GARVETH_INVITE_TYPE"}, {2, "15", PairSource::Copy, "GARVETH_GROUP_ID"},
          {3, "15", PairSource::Copy, "GARVETH_PROGRESSION"}, {4, "15", PairSource::Copy, "GARVETH_MEMBER_ID"}}},
        {"GARVETH_MEMBER_DENIED_FROM_GROUP", 80089, Special::None, kMemberPairs},
        {"GARVETH_MESSAGE_SENT_TO_GROUP_CHAT", 80075, Special::None, kMessagePairs},
        {"GARVETH_MESSAGE_SENT_TO_WORLD_CHAT", 80077, Special::None, kMessagePairs},
        {"GARVETH_MESSAGE_SENT_TO_P2P_CHAT", 80078, Special::None, kMessagePairs},
    };
    return table;
}

std::string SlotKey(const char* prefix, int slot)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%02d", prefix, slot);
    return text;
}

const char* SellIdError(const std::string& row)
{
    if (row == "MTX_ITEM_BEGIN_PURCHASE")
        return "Attempted to log a MTX_ITEM_BEGIN_PURCHASE event without providing a sell-id. \n Please include a parameter "
               "with TORVIN_TRACKING_KEY_MTX_SELLID as the key and your sell-id as the value.";
    if (row == "MTX_ITEM_PURCHASED")
        return "Attempted to log a TORVIN_TRACKING_EVENT_MTX_ITEM_PURCHASED event without providing a sell-id. \n Must include "
               "a parameter with TORVIN_TRACKING_KEY_MTX_SELLID as the key and the item's sell-id as the value.";
    return "Attempted to log a TORVIN_TRACKING_EVENT_MTX_FREEITEM_DOWNLOADED event without providing a sell-id. \n Please "
           "include a parameter with TORVIN_TRACKING_KEY_MTX_SELLID as the key and your sell-id as the value.";
}

std::string SafeText(const std::optional<std::string>& value)
{
    return value.value_or(std::string());
}

} // namespace

TorvinTrackingCorvaneImpl::TorvinTrackingCorvaneImpl() : TorvinTrackingImplBase("CorvaneImpl") {}

bool TorvinTrackingCorvaneImpl::isCorvaneEvent(const std::string& type)
{
    return type.rfind("CORVANETRACKING::", 0) == 0;
}

// The UTC date text without its underscores, then random digits up to 24 characters: if 14
// characters remain, 10 digits follow. Ids made from the same date text differ only by that tail;
// a longer date text is not cut.
std::string TorvinTrackingCorvaneImpl::makeSessionId(std::chrono::system_clock::time_point now)
{
    std::string id;
    for (char c : TorvinUtility::getUTCDateStringFormat(now))
        if (c != '_')
            id += c;
    static thread_local std::mt19937 random{std::random_device{}()};
    while (id.size() < 24)
        id += static_cast<char>('0' + random() % 10);
    return id;
}

// nullopt and an empty text both read back as "" from getSessionId, which convertEvent takes as no
// session open. The mutex covers the id alone, not m_eventNumber or the other session state.
void TorvinTrackingCorvaneImpl::setSessionId(std::optional<std::string> id)
{
    std::lock_guard<std::mutex> lock(m_sessionIdMutex);
    m_sessionId = std::move(id);
}

std::string TorvinTrackingCorvaneImpl::getSessionId()
{
    std::lock_guard<std::mutex> lock(m_sessionIdMutex);
    return m_sessionId.value_or(std::string());
}

// Sets the counter to 1, the step of the first record in the new session. A SESSION_START event
// then maps to 10004 instead of 10000, since the counter is no longer below 1.
void TorvinTrackingCorvaneImpl::resetSession()
{
    setSessionId(makeSessionId(std::chrono::system_clock::now()));
    m_eventNumber = 1;
}

void TorvinTrackingCorvaneImpl::restore()
{
    TorvinTrackingImplBase::restore();
    // Weak, so the registrations do not keep this object alive; a notification that arrives after
    // it is gone is dropped at the lock().
    std::weak_ptr<TorvinTrackingImplBase> weak = weak_from_this();
    TorvinNotificationCenter::defaultCenter().addObserver(
        this, TorvinCorvaneIdManagerImpl::kCorvaneIdChangedNotification, nullptr, [weak](const TorvinNotification& n) {
            std::shared_ptr<TorvinTrackingImplBase> self = weak.lock();
            if (!self)
                return;
            auto read = [&n](const char* key) {
                auto it = n.userInfo.find(key);
                return it == n.userInfo.end() ? std::string() : it->second;
            };
            // Copied to strings before the hand-over, because n is only a reference to the
            // poster's notification and the worker may run later. A missing key reads as empty
            // text.
            const std::string previous = read("previousCorvaneId");
            const std::string current = read("currentCorvaneId");
            self->onWorker([previous, current](TorvinTrackingImplBase& impl) {
                static_cast<TorvinTrackingCorvaneImpl&>(impl).onCorvaneIdChanged(previous, current);
            });
        });
    // The identity notifications arrive on the poster's thread and are handled on the tracking worker.
    const auto observeIdentity = [this, weak](const char* name, const char* key,
                                              void (TorvinTrackingCorvaneImpl::*handler)(const std::optional<Json::Value>&)) {
        // key is captured as a bare pointer, so it must point to text that lives as long as the
        // registration; the calls below pass string literals.
        TorvinNotificationCenter::defaultCenter().addObserver(
            this, name, nullptr, [weak, key, handler](const TorvinNotification& n) {
                std::shared_ptr<TorvinTrackingImplBase> self = weak.lock();
                if (!self)
                    return;
                // A missing key reaches the handler as nullopt and a JSON object reaches it
                // parsed; other text is logged and dropped here, so the handlers need not test for
                // non-object values.
                std::optional<Json::Value> value;
                const auto it = n.userInfo.find(key);
                if (it != n.userInfo.end()) {
                    value = TorvinUtility::convertJSONStringToObject(it->second);
                    if (!value || !value->isObject()) {
                        TorvinWrite(kTorvinLogWarn, self.get(), std::string("Ignored an identity notification whose ") +
                                                                    key + " is not a dictionary.");
                        return;
                    }
                }
                self->onWorker([value, handler](TorvinTrackingImplBase& impl) {
                    (static_cast<TorvinTrackingCorvaneImpl&>(impl).*handler)(value);
                });
            });
    };
    observeIdentity(kPidInfoUpdateNotification, "pidMapId", &TorvinTrackingCorvaneImpl::onPidInfoUpdateImpl);
    observeIdentity(kMainAuthenticatorChangeNotification, "TORVINSTANDARD::KEY_IDENTITY_SOURCE",
                    &TorvinTrackingCorvaneImpl::onMainAuthenticatorUpdateImpl);
}

// A notification without a map resets the cache to null, and the next session dictionary then has
// no pidMap. No lock is taken: the notification handlers run on the tracking worker, and other
// access to this state has to stay there too.
void TorvinTrackingCorvaneImpl::onPidInfoUpdateImpl(const std::optional<Json::Value>& pidMap)
{
    TorvinWrite(kTorvinLogDebug, this, "Pid info updated. Update the cache.");
    m_pidMap = pidMap.value_or(Json::Value());
}

// Unlike the pid map, a missing identity keeps the last known one. Purchased events send it in
// slot 02.
void TorvinTrackingCorvaneImpl::onMainAuthenticatorUpdateImpl(const std::optional<Json::Value>& identity)
{
    if (identity)
        m_mainAuthenticator = *identity;
}

void TorvinTrackingCorvaneImpl::cleanup()
{
    // Every registration of this back end: the Corvane id and the two identity notifications.
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
    TorvinTrackingImplBase::cleanup();
}

// Dropping the id closes the session, so events converted afterwards are held as pending until a
// start event opens a new one.
void TorvinTrackingCorvaneImpl::setEnable(bool flag)
{
    TorvinTrackingImplBase::setEnable(flag);
    if (!flag)
        setSessionId(std::nullopt);
}

// The services are looked up afresh and may be missing, in which case their texts are left empty
// or their keys out. A given corvaneId wins over the manager's, which lets onCorvaneIdChanged
// label old events with the old id; an empty one counts as none.
Json::Value TorvinTrackingCorvaneImpl::generateSessionInfoDictionary(const std::optional<std::string>& corvaneId)
{
    Json::Value info(Json::objectValue);
    TorvinBaseCore* core = TorvinBase::getInstance();
    TorvinApplicationEnvironment* application = core ? core->applicationEnvironment() : nullptr;
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> corvane = TorvinCorvaneEnvironmentImpl::getComponent();
    info["carrier"] = application ? SafeText(application->getCarrierName()) : std::string();
    char zone[16] = {0};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(zone, sizeof zone, "%Z", &local);
    info["timezone"] = zone;
    Tavo::MachineNames system;
    info["firmwareVer"] = Tavo::GetMachineNames(system) ? system.release : std::string();
    info["sellId"] = corvane ? SafeText(corvane->getSellId()) : std::string();
    info["buildId"] = application ? application->getApplicationVersion() : std::string();
    info["sdkVer"] = TorvinBase::kVersion;
    info["deviceId"] = corvane ? SafeText(corvane->getQZDeviceId()) : std::string();
    info["hwId"] = corvane ? SafeText(corvane->getQZHardwareId()) : std::string();
    info["schemaVer"] = "2";
    info["platform"] = "ios";
    info["iadAttribution"] = application && application->getIadAttribution() ? "true" : "false";
    // No advertising identifier is read on this platform, so ad tracking counts as limited.
    info["limitAdTracking"] = "true";
    // A missing core or network counts as unknown and gives "N". With a working network, Wi-Fi
    // gives "W" and other access "G".
    const int status = core && core->network() ? core->network()->getNetworkStatus() : kTorvinNetworkUnknown;
    info["networkAccess"] = status == kTorvinNetworkOk ? (core->network()->isNetworkWifi() ? "W" : "G") : "N";
    std::shared_ptr<TorvinTargetedCrossPromotionImpl> promotion = TorvinTargetedCrossPromotionImpl::getComponent();
    info["ostrelUser"] = promotion && promotion->getTagValue(3).value_or("") == "Y" ? "Y" : "N";
    std::optional<std::string> uid = corvaneId && !corvaneId->empty() ? corvaneId : std::nullopt;
    if (!uid)
        if (std::shared_ptr<TorvinCorvaneIdManagerImpl> ids = TorvinCorvaneIdManagerImpl::getComponent())
            uid = ids->getCorvaneId();
    // With no id yet the key stays out, which createPostBody tests with isMember to insert the id
    // at sending time.
    if (uid)
        info["uid"] = *uid;
    if (application) {
        if (std::optional<std::string> advertiser = application->getIdentifierForAdvertiser())
            info["advertiserID"] = *advertiser;
        const std::string vendor = application->getIdentifierForVendor();
        if (!vendor.empty())
            info["vendorId"] = vendor;
    }
    info["aut"] = corvane ? corvane->getAnonymousUserToken() : std::string();
    if (m_pidMap.isObject() && !m_pidMap.empty())
        info["pidMap"] = m_pidMap;
    if (application) {
        const std::string player = application->getGameSpecifiedPlayerId();
        if (!player.empty())
            info["gamePlayerId"] = player;
    }
    // Copied last, so a custom value with the same key, for example "platform", replaces the one
    // set above.
    for (const std::string& key : m_customSessionData.getMemberNames())
        info[key] = m_customSessionData[key];
    return info;
}

// Moves keyTypeN and keyValueN parameters into numbered slots. Numbers are parsed with atoi, so
// "keyType03" and "keyType3" both mean slot 3, and a suffix without a leading number reads as 0
// and is rejected. Other names, "eventType" among them, are skipped.
void TorvinTrackingCorvaneImpl::parseCustomParameters(const Json::Value& parameters, Json::Value& record)
{
    constexpr int kSlots = 20;
    std::vector<std::optional<Json::Value>> types;
    std::vector<std::optional<Json::Value>> values;
    for (const std::string& key : parameters.getMemberNames()) {
        std::vector<std::optional<Json::Value>>* list = nullptr;
        std::string rest;
        if (key.rfind("keyType", 0) == 0) {
            list = &types;
            rest = key.substr(7);
        } else if (key.rfind("keyValue", 0) == 0) {
            list = &values;
            rest = key.substr(8);
        } else {
            continue;
        }
        const int number = std::atoi(rest.c_str());
        if (number < 1 || number > kSlots) {
            TorvinWrite(kTorvinLogError, this,
                        "Error: Custom parameter number " + std::to_string(number) + " is out of range of 1-" + std::to_string(kSlots));
            continue;
        }
        if (list->size() < static_cast<std::size_t>(number))
            list->resize(number);
        (*list)[number - 1] = parameters[key];
    }
    // Slots are written without gaps up to the highest one used. With keyType01, keyValue01 and
    // keyValue03 the count is 3: slot 02 gets type "0" and an empty value, slot 03 type "0" and
    // its value, and each missing half is logged.
    const std::size_t count = std::max(types.size(), values.size());
    for (std::size_t n = 1; n <= count; ++n) {
        Json::Value type = "0";
        if (n <= types.size() && types[n - 1])
            type = *types[n - 1];
        else
            TorvinWrite(kTorvinLogError, this, "Error: No corresponding keyType entry for parameter number " + std::to_string(n));
        Json::Value value = "";
        if (n <= values.size() && values[n - 1])
            value = *values[n - 1];
        else
            TorvinWrite(kTorvinLogError, this, "Error: No corresponding keyValue entry for parameter number " + std::to_string(n));
        record[SlotKey("eventKeyType", static_cast<int>(n))] = type.isString() ? type : Json::Value(type.toStyledString());
        // Texts and objects pass unchanged; numbers, booleans, arrays and null become empty text,
        // so callers have to send numbers as text.
        record[SlotKey("eventValue", static_cast<int>(n))] = value.isString() || value.isObject() ? value : Json::Value("");
    }
}

// Maps one event to the records its session should take: none when the type is unknown or the
// event is held back, one normally, and more when a start event brings pending ones along. It also
// opens and closes sessions, so the order of the steps below matters.
std::vector<Json::Value> TorvinTrackingCorvaneImpl::convertEvent(const TorvinTrackingEventBase& event)
{
    const bool standard = TorvinTracking::isTorvinStandardEvent(event.type);
    if (!standard && !isCorvaneEvent(event.type))
        return {};
    const std::string rowName = standard ? event.type.substr(std::string(TorvinTracking::kStandardPrefix).size()) : event.type;
    const MappingRow* row = nullptr;
    // The custom row compares the whole type; the other rows are tried only for a standard type,
    // with its prefix stripped. A CORVANETRACKING type that is not kCustomEvent therefore finds no
    // row and yields nothing.
    for (const MappingRow& candidate : MappingTable())
        if (candidate.special == Special::Custom ? event.type == candidate.type : standard && rowName == candidate.type) {
            row = &candidate;
            break;
        }
    if (!row)
        return {};

    const Json::Value& parameters = event.parameters;
    Json::Value record(Json::objectValue);
    int number = row->number;
    if (row->special == Special::SessionStart)
        number = m_eventNumber < 1 ? 10000 : 10004;
    if (row->special == Special::Custom) {
        const Json::Value& type = parameters["eventType"];
        // Accepts 20007 as well as "20007"; a missing or otherwise typed value gives event number
        // 0.
        number = type.isInt() ? type.asInt() : type.isString() ? std::atoi(type.asCString()) : 0;
        parseCustomParameters(parameters, record);
    }
    auto parameter = [&parameters](const char* name) -> const Json::Value& { return parameters[std::string(kKey) + name]; };
    // The id counts only as text. With configuration 3 a missing one passes without a log line,
    // and the event goes on with neither slot filled.
    if (row->special == Special::SellId || row->special == Special::Purchased) {
        const Json::Value& sellId = parameter("MTX_SELLID");
        if (sellId.isString()) {
            record["eventKeyType01"] = "2";
            record["eventValue01"] = sellId;
            if (row->special == Special::Purchased && m_mainAuthenticator.isObject()) {
                record["eventKeyType02"] = "26";
                record["eventValue02"] = m_mainAuthenticator;
            }
        } else if (TorvinBase::getConfiguration() != 3) {
            TorvinWrite(kTorvinLogFatal, this, SellIdError(rowName));
        }
    }
    for (const PairRule& pair : row->pairs) {
        const Json::Value& value = parameter(pair.value);
        const bool present = parameters.isMember(std::string(kKey) + pair.value);
        if (pair.source == PairSource::IfPresent && !present)
            continue;
        record[SlotKey("eventKeyType", pair.slot)] = pair.code;
        if (pair.source == PairSource::Literal) {
            record[SlotKey("eventValue", pair.slot)] = pair.value;
        } else if (pair.source == PairSource::TextOrEmpty) {
            record[SlotKey("eventValue", pair.slot)] = value.isString() ? value.asString() : std::string();
        } else if (!present) {
            TorvinWrite(kTorvinLogError, this, "Error: event: " + std::to_string(number));
            TorvinWrite(kTorvinLogError, this, std::string("Missing event parameter: ") + kKey + pair.value);
            // Ends only the pair loop: the record is still stamped and returned with the slots
            // filled so far.
            break;
        } else {
            record[SlotKey("eventValue", pair.slot)] = value;
        }
    }
    if (row->special == Special::IdentityLogin) {
        // The cached map becomes the target identity overlaid with the login map, so on a shared
        // key the login value wins: {a:1, b:2} with {b:3} gives {a:1, b:3}. Without a target
        // object it starts empty.
        Json::Value map = parameter("IDENTITY_TARGET").isObject() ? parameter("IDENTITY_TARGET") : Json::Value(Json::objectValue);
        const Json::Value& login = parameter("IDENTITY_PIDMAP_LOGIN");
        if (login.isObject())
            for (const std::string& key : login.getMemberNames())
                map[key] = login[key];
        m_pidMap = map;
    } else if (row->special == Special::IdentityLogout) {
        m_pidMap = parameter("IDENTITY_PIDMAP_LOGOUT");
    }

    // "${name}" values stand for tracking attributes.
    for (const std::string& key : record.getMemberNames()) {
        const Json::Value& value = record[key];
        if (!value.isString())
            continue;
        const std::string text = value.asString();
        // For "${level}" the length is 8 and substr(2, 5) gives "level". An unknown or non-text
        // attribute becomes empty text. Running before eventType, timestamp, session and step are
        // added keeps those four out of the substitution.
        if (text.size() >= 3 && text.rfind("${", 0) == 0 && text.back() == '}') {
            const Json::Value& attribute = m_trackingAttributes[text.substr(2, text.size() - 3)];
            record[key] = attribute.isString() ? attribute.asString() : std::string();
        }
    }
    record["eventType"] = std::to_string(number);
    record["timestamp"] = event.timestamp ? TorvinUtility::getUTCDateStringFormat(*event.timestamp) : std::string();

    std::vector<Json::Value> result;
    const bool start = TorvinTrackingCorvane::isSessionStartEventType(number);
    if (start) {
        // The old session is queued before resetSession, so its events stay apart from those of
        // the new one and go out with their own session data.
        if (m_currentSessionObject->countOfEvents() > 0) {
            if (m_currentSessionObject->m_sessionData->empty())
                *m_currentSessionObject->m_sessionData = generateSessionInfoDictionary(std::nullopt);
            queueCurrentEventsForPost();
        }
        resetSession();
        const std::string id = getSessionId();
        // Events logged while no session was open are adopted in arrival order, ahead of the start
        // event: two pending ones take steps 1 and 2, the start event step 3.
        for (Json::Value& pending : m_pendingEvents) {
            pending["session"] = id;
            pending["step"] = std::to_string(m_eventNumber++);
            result.push_back(std::move(pending));
        }
        m_pendingEvents.clear();
    } else if (getSessionId().empty()) {
        // Held without session and step, which are filled in at adoption. The mapped number and
        // the timestamp are already fixed, so the event keeps its original time.
        m_pendingEvents.push_back(record);
        return {};
    }
    record["session"] = getSessionId();
    record["step"] = std::to_string(m_eventNumber++);
    if (start) {
        TorvinWrite(kTorvinLogDebug, this,
                    "Logging session start event, " + TorvinTrackingCorvane::getStringNameForCorvaneTrackingEventType(number) +
                        ". Posting event queue now.");
        // A timer and not a direct post: this record reaches the caller only on return, so a post
        // made here could not include it.
        resetPostTimer(0.1);
    }
    // Cleared after the stamping above, so the end event still belongs to the session it closes
    // and later events wait for the next start.
    if (TorvinTrackingCorvane::isSessionEndEventType(number))
        setSessionId(std::nullopt);
    result.push_back(record);
    return result;
}

// Moves the current session into the post queue with a freshly built dictionary, so identity
// changes made during the session show up in it. A session without events is left where it is.
void TorvinTrackingCorvaneImpl::prepareForPost()
{
    if (m_currentSessionObject->countOfEvents() == 0)
        return;
    *m_currentSessionObject->m_sessionData = generateSessionInfoDictionary(std::nullopt);
    queueCurrentEventsForPost();
}

// Builds an array with one object per session: the session dictionary plus now_timestamp, events
// and, if known, uid. Returns nullopt while no server URL is available; the queue is untouched,
// and the observer waits for the environment update.
std::optional<Json::Value> TorvinTrackingCorvaneImpl::createPostBody(const std::vector<TorvinTrackingSessionPtr>& sessions,
                                                                     std::string& baseUrl)
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    baseUrl = environment ? environment->getServerUrlWithKey(kTrackingServerKey).value_or(std::string()) : std::string();
    if (baseUrl.empty()) {
        TorvinWrite(kTorvinLogInfo, this, "Tracking server URL from TorvinEnvironment is nil. Adding observer for environment update finish.");
        addObserverForCorvaneEnvironmentUpdateFinished();
        return std::nullopt;
    }
    Json::Value body(Json::arrayValue);
    const std::string now = TorvinUtility::getUTCDateStringFormat(std::chrono::system_clock::now());
    for (const TorvinTrackingSessionPtr& session : sessions) {
        Json::Value element = session->m_sessionData->isObject() ? *session->m_sessionData : Json::Value(Json::objectValue);
        element["now_timestamp"] = now;
        Json::Value events(Json::arrayValue);
        // Copied by value, so repostCount lands in the outgoing record and the stored event stays
        // as logged. The count is the one before this attempt: a session at 0 sends "0", its retry
        // "1".
        for (Json::Value record : session->m_events) {
            record["repostCount"] = std::to_string(session->m_repostCount);
            events.append(record);
        }
        element["events"] = events;
        if (!element.isMember("uid")) {
            std::shared_ptr<TorvinCorvaneIdManagerImpl> ids = TorvinCorvaneIdManagerImpl::getComponent();
            std::optional<std::string> uid = ids ? ids->getCorvaneId() : std::nullopt;
            if (uid && !uid->empty()) {
                // The id itself is never written to the log.
                TorvinWrite(kTorvinLogVerbose, this, "Creating post request. No uid in session info dictionary, inserting uid value now.");
                element["uid"] = *uid;
            } else {
                TorvinWrite(kTorvinLogVerbose, this, "Creating post request. No uid in session info dictionary, still no uid available now.");
            }
        }
        body.append(element);
    }
    return body;
}

// Sends the whole queue as one request. An early return gives up this attempt without removing
// sessions, so a later call can try again.
void TorvinTrackingCorvaneImpl::postPendingEvents(bool inBackground)
{
    if (m_isRequestInProgress) {
        TorvinWrite(kTorvinLogDebug, this, "Previous telemetry post request in-progress.  Waiting to send next post.");
        return;
    }
    if (!isAbleToPostEvent())
        return;
    prepareForPost();
    if (m_sessionsToPost.empty())
        return;
    std::string baseUrl;
    std::optional<Json::Value> body = createPostBody(m_sessionsToPost, baseUrl);
    if (!body)
        return;
    auto network = std::dynamic_pointer_cast<TorvinCorvaneNetworkImpl>(TorvinBase::getComponent(TorvinCorvaneGateway::kComponentId));
    if (!network)
        return;
    std::shared_ptr<TorvinCorvaneRequest> request = network->makeRequest(kLogEventApi, 2);
    request->baseUrl = baseUrl;
    request->jsonData = *body;
    // Each upload's payload joins the operational telemetry's queue (memory only, bounded) for
    // a consumer of the SDK's own traffic.
    if (std::shared_ptr<TorvinOperationalTelemetryDispatchImpl> telemetry =
            TorvinOperationalTelemetryDispatchImpl::getComponent()) {
        telemetry->logEvent(TorvinOperationalTelemetryDispatchImpl::kPayloadType,
                            {{"BASEURL", baseUrl},
                             {"API", kLogEventApi},
                             {"POSTDATA", TorvinUtility::convertObjectToJSONString(*body).value_or(std::string())}});
    }
    // The post at a session end must outlive the application's suspension.
    request->httpRequest().setRunInBackground(inBackground);
    // A snapshot of the pointers: sessions queued while the request is running must not be cleared
    // by its answer. The counts rise after the body was built, so they show from the next attempt
    // on.
    const std::vector<TorvinTrackingSessionPtr> posted = m_sessionsToPost;
    for (const TorvinTrackingSessionPtr& session : posted)
        ++session->m_repostCount;
    // The repost counts changed: kept at once, so a restart never sends a session as new.
    saveToPersistence();
    TorvinNotificationCenter::defaultCenter().post(kPostingNotification, this);
    m_isRequestInProgress = true;
    // This reference pairs with the releaseInstance in the task below and keeps the manager
    // acquired while the request is running. The tracker itself is held weakly and may be gone by
    // then.
    std::shared_ptr<TorvinTrackingThreadManager> manager = TorvinTrackingThreadManager::acquireInstance();
    std::weak_ptr<TorvinTrackingImplBase> weak = weak_from_this();
    network->sendRequest(request, [manager, weak, posted](const std::shared_ptr<TorvinCorvaneNetworkConnection>& connection) {
        // The outcome is reduced to plain values here, so the worker task does not touch the
        // connection. A null connection ends up as no response, no error and status 0.
        const bool hasResponse = connection && connection->response().httpResponse.has_value();
        const std::optional<TorvinError> error = connection ? connection->response().error() : std::nullopt;
        const long status = hasResponse ? connection->response().httpResponse->statusCode : 0;
        // Only the manager's identity goes with the task: the task waits in that manager's own loop.
        manager->runInWorkerThread([user = manager.get(), weak, posted, hasResponse, error, status] {
            if (std::shared_ptr<TorvinTrackingImplBase> self = weak.lock())
                static_cast<TorvinTrackingCorvaneImpl&>(*self).onPostComplete(posted, hasResponse, error, status);
            // Outside the if, so the acquired instance is given back even when the tracker no
            // longer exists.
            TorvinTrackingThreadManager::releaseInstance(user);
        });
    });
}

// Settles one request: decides whether its sessions go or stay, clears the running flag, then
// picks the next step, an immediate post while quitting or a timer.
void TorvinTrackingCorvaneImpl::onPostComplete(const std::vector<TorvinTrackingSessionPtr>& posted, bool hasResponse,
                                               const std::optional<TorvinError>& error, long status)
{
    if (!hasResponse && !error) {
        // Nothing came back at all: the sessions stay queued and the next post may go.
        TorvinWrite(kTorvinLogError, this, "No response exists in this post!");
    } else if (error || status < 200 || status >= 300) {
        if (status == 400 || status == 415) {
            TorvinWrite(kTorvinLogError, this, "Received HTTP status " + std::to_string(status) + ". Discarding post.");
            clearPostedSessions(posted);
            saveToPersistence();
            m_postRetryDelay = 1.0;
        } else {
            TorvinWrite(kTorvinLogDebug, this, "Failed to send tracking events");
            // Doubles with each failure up to kMaxRetryDelay: from the 1.0 set by a success, three
            // failures give 2, 4 and 8 if the cap allows. The no-response case above leaves the
            // delay as it was.
            m_postRetryDelay = std::min(m_postRetryDelay * 2.0, kMaxRetryDelay);
        }
    } else {
        clearPostedSessions(posted);
        saveToPersistence();
        m_postRetryDelay = 1.0;
    }
    TorvinWrite(kTorvinLogDebug, this, "Telemetry request finished, setting 'requestInProgress' flag to false");
    // Must precede the quit branch, where postPendingEvents would otherwise return at once on this
    // flag.
    m_isRequestInProgress = false;
    const bool delivered = hasResponse && !error && status >= 200 && status < 300;
    if (m_quitPosting) {
        // Quitting: what was logged while this post was on its way goes at once; after a failure
        // nothing more is tried, and the sessions wait for the next launch.
        if (!delivered)
            m_quitPostFailed = true;
        else if (hasDataToPost()) {
            killPostTimer();
            postPendingEvents(false);
            return;
        }
    }
    // Events logged while the post was on its way set no timer of their own, and sessions a failed
    // post left queued have none either: without one they would wait for the next event, which
    // may never come before the session ends. A failed post waits out its retry delay first.
    if (hasDataToPost() && !m_postTimer && isPostingSwitchedOn()) {
        // Posts refused with 400 or 415 were discarded, so there is no retry to delay. With an
        // interval of 10 and a delay of 32, a kept post waits 32 and the other cases 10.
        const bool kept = !delivered && status != 400 && status != 415;
        resetPostTimer(kept ? std::max(m_postInterval, m_postRetryDelay) : m_postInterval);
    }
}

// Splits the stream at an id change. Event 20007, naming both ids, is logged before the split,
// then the collected events are queued under the previous id, and only then does resetSession make
// a new session id and 10012 get logged.
void TorvinTrackingCorvaneImpl::onCorvaneIdChanged(const std::string& previous, const std::string& current)
{
    Json::Value parameters(Json::objectValue);
    parameters["eventType"] = 20007;
    parameters["keyType01"] = "25";
    parameters["keyValue01"] = previous;
    parameters["keyType02"] = "25";
    parameters["keyValue02"] = current;
    logEvent(kCustomEvent, parameters);
    if (m_currentSessionObject->countOfEvents() > 0) {
        *m_currentSessionObject->m_sessionData = generateSessionInfoDictionary(previous);
        queueCurrentEventsForPost();
    }
    resetSession();
    parameters["eventType"] = 10012;
    logEvent(kCustomEvent, parameters);
}

// Compares by the first event alone, which suffices as long as a session object holds events of
// one session id. Missing events or ids count as the same session; ids that are not text count as
// different.
bool TorvinTrackingCorvaneImpl::isSameSession(const TorvinTrackingBaseSessionObject& a, const TorvinTrackingBaseSessionObject& b)
{
    if (a.m_events.empty() || b.m_events.empty()) {
        TorvinWrite(kTorvinLogError, this, "Trying to compare session with no events");
        return true;
    }
    const Json::Value& first = a.m_events.front()["session"];
    const Json::Value& second = b.m_events.front()["session"];
    if (first.isNull() || second.isNull()) {
        TorvinWrite(kTorvinLogError, this, "Trying to compare event with no session");
        return true;
    }
    return first.isString() && second.isString() && first.asString() == second.asString();
}

// Only the first session of the run is examined. An event 10002, the number mapped to
// APPSTART_AFTERINSTALL, protects the run from being dropped; a run without events may go.
bool TorvinTrackingCorvaneImpl::canDropSession(const std::vector<TorvinTrackingSessionPtr>& run)
{
    if (run.empty() || run.front()->m_events.empty()) {
        TorvinWrite(kTorvinLogError, this, "Trying to drop session with no events");
        return true;
    }
    for (const Json::Value& record : run.front()->m_events)
        if (record["eventType"].isString() && record["eventType"].asString() == "10002")
            return false;
    return true;
}

} // namespace QZ::Torvin
