#pragma once

#include <cstdint>

#include "TavoAppFramework/core/storage/SavedFileRecovery.h"

namespace Tavo {

class IFileDriver;

// The driver's files as the saved-file reader reaches them; a file over `maxFileSize` does not
// read. The driver must outlive the access.
SavedFileAccess FileDriverSavedFileAccess(IFileDriver& driver, uint64_t maxFileSize);

} // namespace Tavo
