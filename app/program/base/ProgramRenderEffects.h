#pragma once

#include <string>

namespace Tavo {

class LinuxAppResources;

// Asks the render device for the effect of the loaded render-effect definition with manifest id
// `id` (the device makes it on the first request and keeps it until its effects are rebuilt or
// the definition is unloaded) and writes to `file` what it compiled: the definition's size and
// type, then one line a technique in file order, "technique <name> built|failed", and one a pass
// of a built technique, "pass <n> vertex yes|no pixel yes|no programs <float> <fixed>", then the
// build's messages. False with a message when no such definition is loaded, its techniques
// cannot be read from it, or the file cannot be written.
bool WriteRenderEffect(LinuxAppResources& resources, const std::string& id, const std::string& file,
                       std::string& error);

}  // namespace Tavo
