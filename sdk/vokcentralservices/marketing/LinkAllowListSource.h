#pragma once
// Where the marketing actions' link allow-list comes from: the central-services configuration
// ("csdk.vokCentralServices.actions.allowedLinks", which the configuration tag from the server
// may update) as {"schemes": [...], "hosts": [...]}. The configuration is outside input, so every
// entry is checked: a scheme must be a plain scheme name and never one that runs script or reads
// local data ("javascript", "data", "file", ...); a host must be a host name, or "*." and a name
// of at least two labels. A refused entry is left out with a note of why; the rest stands.
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/marketing/ActionLinks.h"

#include <string>
#include <vector>

namespace vokcentralservices {


// Normalised (lower case) scheme, or empty when the entry is refused (with the reason).
std::string checkAllowedScheme(const std::string& entry, std::string* reason);
// Normalised (lower case) host pattern, or empty when the entry is refused (with the reason).
std::string checkAllowedHost(const std::string& entry, std::string* reason);

// Reads the allow-list object; `problems` (may be null) gets one line per refused part. A value
// that is not an object gives the empty list, which opens nothing.
LinkAllowList readLinkAllowList(const Json& value, std::vector<std::string>* problems);
// The list at "csdk.vokCentralServices.actions.allowedLinks" of a whole configuration (missing: the empty list).
LinkAllowList readConfiguredLinkAllowList(const Json& config, std::vector<std::string>* problems);

} // namespace vokcentralservices
