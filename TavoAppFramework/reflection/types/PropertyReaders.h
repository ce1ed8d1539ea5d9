#pragma once

// Readers of rectangle and colour records from structured data, for the UI
// elements' ".BOUNDS" and ".TINT" style members.

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/types/FrameworkTypes.h"

namespace Tavo {

// `out` starts as the default; when the node at `path` (relative to `node`)
// exists, each of ".x", ".y", ".w", ".h" that holds an integer replaces its
// component (truncated to 32 bits). Anything else keeps the default.
void ReadRectProperty(const StructuredData::Node* node, Reflection::RectRecord& out, const char* path,
                      const Reflection::RectRecord& defaultValue);
// The same with ".r", ".g", ".b" and ".a".
void ReadColorProperty(const StructuredData::Node* node, Reflection::ColorRecord& out, const char* path,
                       const Reflection::ColorRecord& defaultValue);

}  // namespace Tavo
