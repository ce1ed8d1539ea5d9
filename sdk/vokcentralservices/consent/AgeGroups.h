#pragma once
// The player's age group from a birth month ("YYYY-MM", as the consent page answers it).
#include "sdk/vokcentralservices/core/Logger.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace vokcentralservices {

struct AgeThresholds {
    std::int32_t ageGateAge = 13;
    std::int32_t teenAge = 18;
};

struct AgeResult {
    bool underAge = false;
    bool teen = false;
    std::int32_t ageOfUser = -1; // -1: the birth month could not be read
    std::string monthOfBirth;
    bool known() const { return ageOfUser != -1; }
};

// Splits and checks a birth month: four-digit year, a hyphen, month 1 to 12 (one or two digits).
bool parseBirthMonth(const std::string& text, int* year, int* month);

// The age group on the local calendar at `now`; monthOffset 1 reads the month one later (the
// page's months count from 0). A birth month that does not read gives the unknown age, which
// counts as under age: a player whose age is not known is never taken for an adult.
AgeResult computeAgeFromBirthMonth(const std::string& text, int monthOffset, const AgeThresholds& thresholds,
                                   std::time_t now);

struct AgeSelection {
    bool forceAgeOut = false;
    std::int32_t forceAgeValue = 30;
    bool prevServerUnderAge = false;
    bool prevServerTeen = false;
    bool enableNewAge = false;
};

// Chooses between the old and the corrected month reading so that the corrected one never moves
// a player into a younger group than the server last reported; logs the groups it chose at info
// level, never the age or the birth month (personal values).
AgeResult selectAge(const std::string& text, const AgeSelection& selection, const AgeThresholds& thresholds,
                    std::time_t now, const Logger& logger);

} // namespace vokcentralservices
