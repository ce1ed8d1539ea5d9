/*
 * Holds the helpers and the host hooks that the ads code shares: logging, task dispatch, the
 * loading indicator and the key-value store, each kept in a process-wide holder. The host installs
 * its hooks through the setters; without them logs go to stderr, tasks run at once on the caller's
 * thread and values stay in memory. The rest are functions for JSON text, UUIDs, Base64, rewards
 * and test placement names. resolvePlacement turns a requested placement into its final name
 * through the mapping and the reward configuration.
 */
#include "sdk/vokads/core/Helpers.h"

#include "sdk/vokads/core/ConfigUtil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>

namespace vokads {

namespace {

ProcessWide<std::function<void(const std::string&)>>& logSink()
{
    static ProcessWide<std::function<void(const std::string&)>> sink;
    return sink;
}

ProcessWide<AdsDispatch>& dispatchHolder()
{
    static ProcessWide<AdsDispatch> dispatch;
    return dispatch;
}

ProcessWide<std::shared_ptr<IAdsStore>>& storeHolder()
{
    static ProcessWide<std::shared_ptr<IAdsStore>> store;
    return store;
}

// Runs the task on the host's queue of that kind, or at once without one.
void dispatchTo(std::function<void(std::function<void()>)> AdsDispatch::*queue, std::function<void()> task)
{
    // Works on a copy, so the task runs outside the holder and may itself dispatch again or
    // replace the hooks.
    const AdsDispatch dispatch = dispatchHolder().get();
    if (dispatch.*queue)
        (dispatch.*queue)(std::move(task));
    else
        task();
}

struct IndicatorState {
    LoadingIndicatorHost host;
    bool shown = false;
};

ProcessWide<IndicatorState>& indicator()
{
    static ProcessWide<IndicatorState> state;
    return state;
}

// The store used when the host supplies none. Its values last as long as the object, and reads
// hand out copies, so a caller can't change a stored value without write().
class MemoryAdsStore : public IAdsStore {
public:
    std::optional<Json> read(const std::string& key) override
    {
        std::lock_guard lock(mMutex);
        auto found = mValues.find(key);
        if (found == mValues.end())
            return std::nullopt;
        return found->second;
    }
    void write(const std::string& key, const Json& value) override
    {
        std::lock_guard lock(mMutex);
        mValues[key] = value;
    }

private:
    std::mutex mMutex;
    std::map<std::string, Json> mValues;
};

std::string lower(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::int32_t amountOf(const Json& entry)
{
    std::optional<double> amount = ConfigUtil::getNumber(entry, "amount", std::nullopt);
    // The open bounds admit just the values whose truncation fits 32 bits: 2147483647.9 becomes
    // 2147483647 and 12.9 becomes 12, while 3000000000 gives 0. NaN fails both comparisons and
    // gives 0 too.
    if (!amount || !(*amount > -2147483649.0 && *amount < 2147483648.0))
        return 0;
    return static_cast<std::int32_t>(*amount);
}

} // namespace

void adsLog(bool enabled, const std::string& text)
{
    if (!enabled)
        return;
    const std::string line = "[VokAds] " + text;
    logSink().with([&line](std::function<void(const std::string&)>& sink) {
        if (sink)
            sink(line);
        else
            std::cerr << line << '\n';
    });
}

void setLogSink(std::function<void(const std::string& line)> sink)
{
    logSink().set(std::move(sink));
}

std::string newUUIDString()
{
    static std::mutex m;
    // Seeded once and then shared, so the draws below need the lock.
    static std::mt19937_64 engine{std::random_device{}()};
    std::array<unsigned char, 16> bytes{};
    {
        std::lock_guard lock(m);
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            std::uint64_t r = engine();
            for (std::size_t j = 0; j < 8; ++j)
                bytes[i + j] = static_cast<unsigned char>(r >> (8 * j));
        }
    }
    // These two lines set the version 4 and variant bits of a random UUID: 0xAB in byte 6 becomes
    // 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 dashes and the terminator make 37.
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::optional<Json> jsonFromString(const std::string& text)
{
    Json out;
    std::string error;
    if (!vokcentralservices::parseJson(text, out, error))
        return std::nullopt;
    return out;
}

std::string jsonStringFromObject(const Json& value)
{
    // Compact output on one line. Invalid UTF-8 is replaced with U+FFFD; the default handler would
    // throw on it.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string stripJson(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t segment = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < n) {
        const char c = text[i];
        // Quotes, slashes and whitespace all lie at or below '/', so anything above needs no
        // further test. The cast keeps UTF-8 bytes from 0x80 up on this path, as a signed char
        // would make them negative.
        if (static_cast<unsigned char>(c) > '/') {
            ++i;
        } else if (isSpace(c)) {
            out.append(text, segment, i - segment);
            while (i < n && isSpace(text[i]))
                ++i;
            segment = i;
        } else if (c == '"') {
            ++i;
            // A backslash takes the next character with it, so an escaped quote doesn't end the
            // string.
            while (i < n && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            // Steps over the closing quote. The clamp is needed for an unclosed string, where a
            // final backslash can carry `i` past the end.
            i = std::min(n, i + 1);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            out.append(text, segment, i - segment);
            const std::size_t end = text.find("*/", i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = end == std::string::npos ? n : end + 2;
            segment = i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            out.append(text, segment, i - segment);
            // Stops at the line break, which the whitespace branch then removes.
            while (i < n && text[i] != '\n' && text[i] != '\r')
                ++i;
            segment = i;
        } else {
            ++i;
        }
    }
    if (segment < n)
        out.append(text, segment, n - segment);
    return out;
}

double nowInSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

Json invertDictionary(const Json& map)
{
    Json out = Json::object();
    if (!map.is_object())
        return out;
    // Values that aren't strings are skipped. If two keys share a value, the one visited later
    // wins.
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.value().is_string())
            out[it.value().get<std::string>()] = it.key();
    return out;
}

VokAdsReward rewardFromConfig(const std::string& placement, const Json& entry)
{
    VokAdsReward reward;
    // A new identifier on each call, so two rewards from the same entry can still be told apart.
    reward.identifier = newUUIDString();
    reward.placement = placement;
    reward.advertisementType = AdType::kRewardedInterstitial;
    reward.item = ConfigUtil::getString(entry, "reward", std::nullopt).value_or("");
    reward.amount = amountOf(entry);
    return reward;
}

PlacementInfo resolvePlacement(const PlacementInfo& info, const Json& mapping, const Json& rewardConfig,
                               const std::string& separator, std::mutex* mappingLock)
{
    // Returns a copy and holds the lock only during the lookup. The mapping may therefore change
    // between the two lookups below, but the entries already taken stay valid.
    auto lookup = [&](const std::string& key) -> Json {
        std::unique_lock<std::mutex> lock;
        if (mappingLock)
            lock = std::unique_lock<std::mutex>(*mappingLock);
        if (!mapping.is_object() || !mapping.contains(key))
            return nullptr;
        return mapping[key];
    };
    PlacementInfo result = info;
    const Json entry = lookup(info.name);
    // A direct name-to-name mapping ends here and keeps the caller's source.
    if (entry.is_string()) {
        result.name = entry.get<std::string>();
        return result;
    }
    // An object entry replaces the reward configuration as a whole; a field it lacks is not filled
    // in from there.
    const Json& source = entry.is_object() ? entry : rewardConfig;
    std::optional<std::string> item = ConfigUtil::getString(source, "reward", std::nullopt);
    const std::int32_t amount = amountOf(source);
    std::optional<std::string> hash = ConfigUtil::getString(source, "hash", std::nullopt);
    if (entry.is_object())
        result.source = "SDK (vorlaki)";
    else
        result.source = item ? "APP" : "";
    // A hash takes precedence over the item and is used as it is. With neither, the requested name
    // stays.
    if (hash) {
        result.name = *hash;
    } else if (item) {
        // Reward "gems", amount 5 and separator "_" give "gems_5". That name is looked up once
        // more, and only a text entry replaces it.
        result.name = *item + separator + std::to_string(amount);
        const Json again = lookup(result.name);
        if (again.is_string())
            result.name = again.get<std::string>();
    }
    return result;
}

const std::vector<std::string>& testPlacementNames()
{
    static const std::vector<std::string> names = {"applovin", "facebook", "fan", "fyber", "googleadmanager", "gam",
                                                   "ironsource", "mintegral", "tapjoy", "unity", "vungle"};
    return names;
}

bool isTestPlacementName(const std::string& name)
{
    const std::vector<std::string>& names = testPlacementNames();
    return std::find(names.begin(), names.end(), lower(name)) != names.end();
}

std::string testModeNetworkName(const std::string& name)
{
    // Keep the keys in step with testPlacementNames(): a name found only there would get the
    // fallback below. "applovin" maps to an empty text, whereas an unknown name gives
    // "APPLOVIN_NETWORK".
    static const std::map<std::string, std::string> networks = {
        {"applovin", ""},
        {"facebook", "FACEBOOK_NETWORK"},
        {"fan", "FACEBOOK_NETWORK"},
        {"fyber", "FYBER_NETWORK"},
        {"googleadmanager", "GOOGLE_AD_MANAGER_NETWORK"},
        {"gam", "GOOGLE_AD_MANAGER_NETWORK"},
        {"ironsource", "IRONSOURCE_NETWORK"},
        {"mintegral", "MINTEGRAL_BIDDING"},
        {"tapjoy", "TAPJOY_NETWORK"},
        {"unity", "UNITY_NETWORK"},
        {"vungle", "VUNGLE_NETWORK"}};
    auto found = networks.find(lower(name));
    return found == networks.end() ? "APPLOVIN_NETWORK" : found->second;
}

std::string base64Encode(const std::string& bytes)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to uint8_t stop bytes from 0x80 up from being sign-extended over their
        // neighbours' bits.
        const std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One or two bytes are left, padded with zero bits and '=': "M" gives "TQ==" and "Ma" gives
    // "TWE=".
    if (i < bytes.size()) {
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void setAdsDispatch(AdsDispatch dispatch)
{
    dispatchHolder().set(std::move(dispatch));
}

void runOnMain(std::function<void()> task)
{
    dispatchTo(&AdsDispatch::main, std::move(task));
}

void runInBackground(std::function<void()> task)
{
    dispatchTo(&AdsDispatch::background, std::move(task));
}

void setLoadingIndicatorHost(LoadingIndicatorHost host)
{
    indicator().with([&host](IndicatorState& state) { state.host = std::move(host); });
}

void showLoadingIndicator(std::function<void()> onClose)
{
    // The flag is tested and set in one step, so of several concurrent calls only one gets the
    // host's callback. A call made while the indicator is shown does nothing, and its onClose is
    // dropped.
    auto show = indicator().with([](IndicatorState& state) {
        const bool wasShown = state.shown;
        state.shown = true;
        return wasShown ? nullptr : state.host.show;
    });
    if (show)
        runOnMain([show, onClose]() { show(onClose); });
}

void hideLoadingIndicator()
{
    // The host's hide is called even if nothing was shown, so it must cope with repeated calls.
    auto hide = indicator().with([](IndicatorState& state) {
        state.shown = false;
        return state.host.hide;
    });
    if (hide)
        runOnMain(hide);
}

bool isLoadingIndicatorShown()
{
    return indicator().get().shown;
}

std::shared_ptr<IAdsStore> makeMemoryAdsStore()
{
    return std::make_shared<MemoryAdsStore>();
}

void setAdsStore(std::shared_ptr<IAdsStore> store)
{
    // Null installs a new, empty memory store. Values in the previous store are not carried over,
    // so set the store before anything is loaded or saved.
    storeHolder().set(store ? std::move(store) : makeMemoryAdsStore());
}

std::shared_ptr<IAdsStore> adsStore()
{
    return storeHolder().with([](std::shared_ptr<IAdsStore>& store) {
        // Created on first use inside the holder, so that simultaneous first callers share one
        // store.
        if (!store)
            store = makeMemoryAdsStore();
        return store;
    });
}

Json loadArchivedDictionary(const std::string& key)
{
    std::optional<Json> value = adsStore()->read(key);
    // A missing key and a value of another kind both give an empty object, which lets callers look
    // up members without a null check.
    if (!value || !value->is_object())
        return Json::object();
    return *value;
}

void saveArchivedObject(const std::string& key, const Json& value)
{
    adsStore()->write(key, value);
}

} // namespace vokads
