#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Tavo {

// Short texts the screens show: time left (1d 4h), compact amounts (1.5K), ordinals (22nd),
// plurals, currency symbols inside store prices, and a few key tests of reward records.
namespace UIFormat {

// The application clock (seconds since 1970, server-synchronised) and the driver's UUID
// generator; the application object installs both. Without a clock the time functions count
// from 0; without a generator GetIdWithoutDashes answers "".
void SetClock(std::function<double()> clock);
void SetUuidGenerator(std::function<std::string()> generator);
double Now();

// Time from the clock to endTime; mode 1 shows time since an end in the past, every other mode
// shows nothing for it. At most two units, smaller ones dropped without rounding; "" for 0.
std::string FormatTimeRemaining(int64_t endTime, int mode);
// A span of seconds as those texts show it; "" for 0 or less.
std::string FormatDuration(int64_t seconds);
// The same; stillRunning tells whether the clock is strictly before endTime.
std::string FormatTimeRemainingEx(bool& stillRunning, int64_t endTime, int mode);
// Below 1000 (lowThreshold) or 100000 the grouped full number; else K, M or B with two
// decimals, one trailing zero dropped.
std::string FormatCompactNumber(uint64_t amount, bool lowThreshold);
// A price in coins, gold bars or another soft currency, as every screen shows it: a whole number,
// grouped below 100,000 (500, 25,000), short above (123.46K, 1.5M); nothing below 0.
std::string FormatSoftPrice(int64_t price);
// An amount and its unit, as the cards show a boost's figure: the grouped value, a space, then a
// unit of letters ("3 uses", "1,500 ms"); a sign such as "%" follows it close ("50%").
std::string FormatAmountWithUnit(int64_t amount, const std::string& unit);
std::string FormatOrdinal(int32_t number);
std::string& Pluralize(std::string& word);
std::string FindCurrencySymbol(const std::string& price);
std::string GetLastPathComponent(const std::string& path);
bool IsCurrencyKey(const std::string& key);
bool IsGemKey(const std::string& key);
bool IsSpinsKey(const std::string& key);
std::string GetIdWithoutDashes();
bool IsAlphaNumeric(int character);
bool IsBitSet(uint32_t value, uint32_t bit);

} // namespace UIFormat

void UppercaseStringInPlace(std::string& text);

} // namespace Tavo
