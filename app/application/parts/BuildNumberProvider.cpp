/*
 * Writes the build number into the caller's map, replacing an earlier entry, with -1 when no
 * source is set.
 */
#include "app/application/parts/BuildNumberProvider.h"

namespace Tavo {

BuildNumberProvider& BuildNumberProvider::GetInstance()
{
    static BuildNumberProvider instance;
    return instance;
}

void BuildNumberProvider::GetAdvertTargetingParams(std::map<std::string, std::string>& params)
{
    params["BuildVersion"] = std::to_string(mSource ? mSource() : -1);
}

} // namespace Tavo
