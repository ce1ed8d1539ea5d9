/*
 * Builds the short texts that screens show for times, amounts, ordinals and ids, and answers a few
 * key and character tests. The only state is two hooks, a clock and an id generator, which Now and
 * GetIdWithoutDashes read afresh on each call, so a newly installed hook counts from the next call
 * on. Time texts run from FormatTimeRemaining, which forms a clamped difference in seconds, to
 * FormatDuration, which chooses the units. Soft prices pass through FormatCompactNumber.
 */
#include "game/screens/common/UIFormat.h"

#include <array>
#include <cctype>
#include <cmath>
#include <ctime>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {
namespace UIFormat {

namespace {

// The static inside the function is built on first use, so the hook exists even when SetClock runs
// during another file's static initialisation.
std::function<double()>& ClockHook()
{
    static std::function<double()> clock;
    return clock;
}

std::function<std::string()>& UuidHook()
{
    static std::function<std::string()> generator;
    return generator;
}

} // namespace

void SetClock(std::function<double()> clock)
{
    ClockHook() = std::move(clock);
}

void SetUuidGenerator(std::function<std::string()> generator)
{
    UuidHook() = std::move(generator);
}

double Now()
{
    return ClockHook() ? ClockHook()() : 0.0;
}

std::string FormatTimeRemaining(int64_t endTime, int mode)
{
    // The clock's fraction goes first, so the count steps on whole seconds: at 100.9 an end of 160
    // leaves 60 and shows "1m", where 59.1 would be cut to 59.
    const double clock = std::trunc(Now());
    const double difference = std::difftime(static_cast<time_t>(endTime), static_cast<time_t>(clock));
    // Outside the range of an int64 the text would be meaningless; clamp rather than overflow.
    const double clamped = std::fmax(-9.0e15, std::fmin(9.0e15, difference));
    int64_t total = static_cast<int64_t>(clamped);
    // The clamp above also keeps this negation from overflowing. With an end 90 seconds ago, mode
    // 1 gives 90 and "1m 30s"; other modes give 0, which becomes an empty text.
    if (total < 0) total = mode == 1 ? -total : 0;
    return FormatDuration(total);
}

std::string FormatDuration(int64_t total)
{
    if (total <= 0)
        return std::string();
    const int64_t days = total / 86400;
    int64_t rest = total % 86400;
    const int64_t hours = rest / 3600;
    rest %= 3600;
    const int64_t minutes = rest / 60;
    const int64_t seconds = rest % 60;
    // The format takes an int, and a large int64 span can hold more days than that, so the count
    // is capped.
    const int d = static_cast<int>(std::min<int64_t>(days, 2147483647));
    const int h = static_cast<int>(hours), m = static_cast<int>(minutes), s = static_cast<int>(seconds);
    // A zero second unit is left out even if smaller units remain: 100000 seconds are "1d 3h", but
    // 88200 (one day and 30 minutes) are just "1d". Under an hour the minutes stay even at zero,
    // as in "0m 45s".
    if (days >= 1) return hours >= 1 ? FormatString("%dd %dh", d, h) : FormatString("%dd", d);
    if (hours >= 1) return minutes >= 1 ? FormatString("%dh %dm", h, m) : FormatString("%dh", h);
    return seconds >= 1 ? FormatString("%dm %ds", m, s) : FormatString("%dm", m);
}

std::string FormatTimeRemainingEx(bool& stillRunning, int64_t endTime, int mode)
{
    std::string text = FormatTimeRemaining(endTime, mode);
    // In mode 1 the text is filled after the end too, so only this flag tells a countdown from
    // elapsed time.
    stillRunning = Now() < static_cast<double>(endTime);
    return text;
}

std::string FormatCompactNumber(uint64_t amount, bool lowThreshold)
{
    const uint64_t threshold = lowThreshold ? 1000 : 100000;
    if (amount < threshold) return WideToNarrowString(FormatGroupedUInt64(amount));
    const char* unit = "B";
    uint64_t divisor = 1000000000ull;
    if (amount < 1000000ull) {
        unit = "K";
        divisor = 1000;
    } else if (amount < 1000000000ull) {
        unit = "M";
        divisor = 1000000ull;
    }
    // Whole part and remainder are divided apart, so fraction is zero exactly when the amount is a
    // multiple of the divisor: 2000 gives "2K", while 1500 gives 0.5 + 1.
    const float fraction = static_cast<float>(amount % divisor) / static_cast<float>(divisor);
    const float value = fraction + static_cast<float>(amount / divisor);
    if (fraction > 0.0f) {
        std::string text = FormatString("%.2f%s", static_cast<double>(value), unit);
        // Each unit is one character, so the last decimal sits second from the end: "1.50K"
        // becomes "1.5K". One zero at most is removed, so 1001 reads "1.0K".
        if (text.size() >= 2 && text[text.size() - 2] == '0') text.erase(text.size() - 2, 1);
        return text;
    }
    return FormatString("%.0f%s", static_cast<double>(value), unit);
}

std::string FormatSoftPrice(int64_t price)
{
    // A negative price must become 0 before the cast, or it would wrap to a huge unsigned amount.
    return FormatCompactNumber(price > 0 ? static_cast<uint64_t>(price) : 0, false);
}

std::string FormatAmountWithUnit(int64_t amount, const std::string& unit)
{
    std::string text = WideToNarrowString(FormatGroupedInt64(amount));
    // A unit that is a word or a symbol of letters is set off by a space; a sign sits on the number.
    if (!unit.empty() && std::isalpha(static_cast<unsigned char>(unit.front()))) text += ' ';
    return text + unit;
}

std::string FormatOrdinal(int32_t number)
{
    const char* suffix = "th";
    // The teens are the exception to the last-digit rule: 111 leaves 11 and stays "111th", while
    // 121 leaves 21 and becomes "121st".
    const int32_t hundreds = number % 100;
    if (hundreds != 11 && hundreds != 12 && hundreds != 13) {
        switch (number % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return FormatString("%d%s", number, suffix);
}

std::string& Pluralize(std::string& word)
{
    if (word.empty()) return word;
    // Changes the caller's string. A word with a single final s counts as plural already, so a
    // second call adds nothing: "boss" becomes "bosses" and stays so.
    if (word.back() != 's') word += "s";
    else if (word.size() >= 3 && word[word.size() - 2] == 's') word += "es";
    return word;
}

std::string FindCurrencySymbol(const std::string& price)
{
    static const std::array<std::string, 4> symbols = {"$", "\xC2\xA3", "\xE2\x82\xAC", "\xE2\x82\xB9"};
    // Table order decides, not the position in the price; "US$ 4.99" gives "$".
    for (const std::string& symbol : symbols)
        if (price.find(symbol) != std::string::npos) return symbol;
    return std::string();
}

std::string GetLastPathComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A path without a slash gives an empty string, not the path itself, and so does one that ends
    // in a slash.
    if (slash == std::string::npos) return std::string();
    return path.substr(slash + 1);
}

bool IsCurrencyKey(const std::string& key)
{
    return key == "coins" || key == "currency1" || key == "currency2" || key == "currency3";
}

bool IsGemKey(const std::string& key)
{
    return key == "gem";
}

bool IsSpinsKey(const std::string& key)
{
    return key == "spins";
}

std::string GetIdWithoutDashes()
{
    if (!UuidHook()) return std::string();
    std::string id = UuidHook()();
    std::string out;
    for (char c : id)
        if (c != '-') out += c;
    return UppercaseString(out);
}

bool IsAlphaNumeric(int character)
{
    // Plain range tests accept any int and ignore the locale; std::isalnum is undefined for most
    // negative values.
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
           (character >= 'A' && character <= 'Z');
}

bool IsBitSet(uint32_t value, uint32_t bit)
{
    // The remainder keeps the shift below the 32-bit width, beyond which it is undefined; bit 33
    // therefore tests bit 1.
    return ((value >> (bit % 32u)) & 1u) != 0;
}

} // namespace UIFormat

void UppercaseStringInPlace(std::string& text)
{
    text = UppercaseString(text);
}

} // namespace Tavo
