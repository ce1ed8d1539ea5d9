#pragma once

#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// MD5 (32 lower-case hex digits) of the tree's root written as compact JSON.
// Request checksums are built from it, so the text must be byte-for-byte the
// compact writer's output. An empty tree hashes the empty text.
std::string GetStructuredDataMD5(const StructuredData& data);

}  // namespace Tavo
