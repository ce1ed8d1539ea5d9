#pragma once

// The context handed to every reflected read or write: a document reader
// with its cursor stack, a writer, and the direction (mReading set = from the
// reader into memory, clear = from memory to the writer).
//
// Whole run-time objects go through Tavo::RtObject::SerializeRton; its
// RtSerializeContext::mPassThrough, when set, points at the member filter
// (a const std::vector<std::string> of wildcard patterns) used for writing.

#include "TavoAppFramework/reflection/runtime/RtSerializeContext.h"

namespace Tavo {

using RtonSyncContext = RtonSerializer;

}  // namespace Tavo
