/*
 * Turns a birth month and the current time into an under-age flag, a teen flag and an age in
 * years. selectAge runs computeAgeFromBirthMonth on the month as written and, when the new reading
 * is enabled, again one month later, then weighs the two against the groups the server last
 * reported. Nothing is kept between calls, but the results depend on the local time zone.
 */
#include "sdk/vokcentralservices/consent/AgeGroups.h"

#include <cctype>

namespace vokcentralservices {

namespace {

bool allDigits(const std::string& text)
{
    // Refusing an empty text makes "2010-" fail here instead of reaching std::stoi, which would
    // throw.
    if (text.empty())
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Local midnight of day 1 of the month, daylight saving not applied.
std::time_t monthStart(int year, int month)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = 1;
    date.tm_isdst = 0;
    return std::mktime(&date);
}

std::string flag(bool value) { return value ? "1" : "0"; }

} // namespace

bool parseBirthMonth(const std::string& text, int* year, int* month)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos || text.find('-', dash + 1) != std::string::npos)
        return false;
    const std::string yearText = text.substr(0, dash);
    const std::string monthText = text.substr(dash + 1);
    // The length limits also keep std::stoi within range: "2010-5" and "2010-05" pass, "10-05"
    // does not.
    if (yearText.size() != 4 || !allDigits(yearText) || monthText.size() > 2 || !allDigits(monthText))
        return false;
    const int y = std::stoi(yearText);
    const int m = std::stoi(monthText);
    if (y < 1900 || m < 1 || m > 12)
        return false;
    *year = y;
    *month = m;
    return true;
}

AgeResult computeAgeFromBirthMonth(const std::string& text, int monthOffset, const AgeThresholds& thresholds,
                                   std::time_t now)
{
    AgeResult result;
    int year = 0;
    int month = 0;
    if (!parseBirthMonth(text, &year, &month)) {
        result.underAge = true;
        return result;
    }
    result.monthOfBirth = text.substr(text.find('-') + 1);
    int m = month + monthOffset;
    // December read one month later is 13: the year grows by 12 / 12 = 1 and m becomes 12 % 12 + 1
    // = 1, January of the next year.
    if (m >= 13) {
        year += (m - 1) / 12;
        m = (m - 1) % 12 + 1;
    }
    // The day of birth is unknown, so the first of the month stands for it: with a gate of 13,
    // June 2010 stops being under age when June 2023 begins.
    result.underAge = now < monthStart(year + thresholds.ageGateAge, m);
    result.teen = !result.underAge && now < monthStart(year + thresholds.teenAge, m);
    std::tm local{};
    localtime_r(&now, &local);
    // A year is taken off until the birth month comes round: for June 2010, May 2023 gives 13 - 1
    // = 12 and June 2023 gives 13.
    result.ageOfUser = (local.tm_year + 1900) - year - ((local.tm_mon + 1) < m ? 1 : 0);
    return result;
}

AgeResult selectAge(const std::string& text, const AgeSelection& selection, const AgeThresholds& thresholds,
                    std::time_t now, const Logger& logger)
{
    if (selection.forceAgeOut) {
        AgeResult forced = computeAgeFromBirthMonth(text, selection.enableNewAge ? 1 : 0, thresholds, now);
        forced.underAge = forced.ageOfUser < thresholds.ageGateAge;
        forced.teen = !forced.underAge && forced.ageOfUser < thresholds.teenAge;
        // Must follow the two group tests above, which need the computed age; the forced value
        // changes only the reported number.
        forced.ageOfUser = selection.forceAgeValue;
        logger.info("Forcing user age to: " + std::to_string(selection.forceAgeValue));
        return forced;
    }
    const AgeResult old = computeAgeFromBirthMonth(text, 0, thresholds, now);
    if (!selection.enableNewAge) {
        logger.info("Set age using the old algorithm: underAge:" + flag(old.underAge) + ", teen:" + flag(old.teen));
        return old;
    }
    logger.info("Compute age using the old algorithm: oldUnderAge:" + flag(old.underAge) + ", oldTeen: " +
                flag(old.teen));
    const AgeResult fresh = computeAgeFromBirthMonth(text, 1, thresholds, now);
    logger.info("Compute age using the new algorithm: newUnderAge:" + flag(fresh.underAge) + ", newTeen: " +
                flag(fresh.teen));
    AgeResult chosen = fresh;
    if (fresh.underAge && !selection.prevServerUnderAge) {
        chosen.underAge = old.underAge;
        chosen.ageOfUser = old.ageOfUser;
    }
    if (chosen.underAge) {
        chosen.teen = false;
    } else if (fresh.teen && !selection.prevServerTeen) {
        // With "2005-05" in May 2023, the old reading gives 18 and the new one 17. Unless the
        // server already had the player as a teen, the old group and age stand.
        chosen.teen = old.teen;
        chosen.ageOfUser = old.ageOfUser;
    } else {
        chosen.teen = fresh.teen;
        chosen.ageOfUser = fresh.ageOfUser;
    }
    logger.info("Set age using the new algorithm: underAge:" + flag(chosen.underAge) + ", teen:" + flag(chosen.teen));
    return chosen;
}

} // namespace vokcentralservices
