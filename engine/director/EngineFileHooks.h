#pragma once

#include <functional>
#include <string>

#include "engine/base/Data.h"

namespace Tavo {

class Buffer;

// Reads a file of the framework into a buffer; false when it cannot.
using EngineFileReader = std::function<bool(const std::string& path, Buffer& buffer)>;

// The default read of the hooks: the running application's file reader (its in-memory files
// first, then the file driver); false without an application.
bool ReadEngineFileThroughApplication(const std::string& path, Buffer& buffer);

// Makes every file load of the engine layer go through the framework: names holding
// "RESFILE_" are resource ids served as they stand; a path not found on disk is tried as the
// asset resource id of the path; a resource id that names a plain-file resource is read from
// that resource's file through the application's file reader (its in-memory files first, then
// the file driver); the existence test expands the art-resolution folder first; a sprite sheet's
// texture is named after the sheet's id. Called once at start-up, after the resource manager.
// Without a reader, files are read by the running application (TavoAppBase::ReadBufferFromFile).
void InstallEngineFileHooks(EngineFileReader reader = {});

// The read the hooks install: the bytes of a resource id (or of a plain path) through the
// reader; false, with empty data, when there is nothing to read.
bool ReadEngineFileThroughFramework(const std::string& fullPath, cocos2d::Data& out, const EngineFileReader& reader);

} // namespace Tavo
