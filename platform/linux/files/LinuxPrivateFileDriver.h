#pragma once

#include "TavoAppFramework/app/PrivateFileDriver.h"

namespace Tavo {

// The framework's private files on this platform: folders of mode 0700, files of mode 0600
// replaced atomically (see PrivateFile.h), value stores of PrivateValueStore, streams on a file
// descriptor written with write(2).
class LinuxPrivateFileDriver : public IPrivateFileDriver {
public:
    bool MakeFolder(const std::string& path) override;
    bool Read(const std::string& path, std::string& bytes) override;
    bool Save(const std::string& path, const std::string& bytes) override;
    std::unique_ptr<IRegistryStore> CreateValueStore(const std::string& folder) override;
    std::unique_ptr<IPrivateFileStream> OpenStream(const std::string& path,
                                                   const PrivateStreamOptions& options) override;
};

}  // namespace Tavo
