#pragma once

// When the SDK was built ("Mmm dd yyyy" and "hh:mm:ss", UTC), written when the build tree is
// configured.
namespace TavoBuild {
extern const char kTorvinBuildDate[];
extern const char kTorvinBuildTime[];
}  // namespace TavoBuild
