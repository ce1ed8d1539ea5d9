#pragma once
// The ad suppression rules: keep interstitials away from new players, from recent payers, from
// the first minute of a launch and from the minutes after the previous ad, and banners from the
// first month and from spenders. The rule values come from the remote configuration, the logic
// is fixed here. The functions take and give what the rules script of the other platforms does:
// the ad type, the rules and the state object as JSON texts, the debug switch; they answer
// whether the ad may load (show), or raise an exception text as the script would.
#include <string>

namespace vokads {

struct SuppressionAnswer {
    bool raised = false;    // the rules raised: `exception` holds the message
    std::string exception;
    bool allowed = false;   // the rules' answer when they did not raise
};

SuppressionAnswer canLoadAd(const std::string& adType, const std::string& rulesJson, const std::string& paramsJson,
                            bool debug);
SuppressionAnswer canShowAd(const std::string& adType, const std::string& rulesJson, const std::string& paramsJson,
                            bool debug);

// "Invalid type of parameter is passed.": the state members have the wrong kind.
inline constexpr const char* kInvalidParameterType = "Invalid type of parameter is passed.";

} // namespace vokads
