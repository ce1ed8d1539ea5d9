#pragma once

#include <string>
#include <vector>

namespace QZ::Torvin {

// Where the Corvane director is. The director URLs are build settings (secure web URLs) or, for
// a program run against the local game server, that server's loopback address.
struct TorvinCorvaneSettings {
    std::string intDirectorUrl;
    std::string stageDirectorUrl;
    std::string liveDirectorUrl;
    // The "custom" configuration's director and environment name. Honoured only in builds with
    // the debug tools: a player build never takes the director from a setting.
    std::string customDirectorUrl;
    std::string customEnvironmentName;
    // The "manual" configuration: the director reply read from this file, no request sent.
    std::string localDirectionFile;
    // Hosts (lower case) the director may name for its services besides its own host and the
    // build setting's list.
    std::vector<std::string> serviceHosts;
};

} // namespace QZ::Torvin
