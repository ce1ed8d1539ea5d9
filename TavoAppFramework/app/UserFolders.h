#pragma once

#include <string>

namespace Tavo {

// The application's own folders on the device. The file driver proper lives
// with the resource code; the application base only needs the folders made
// at start-up and their paths (each ends in '/').
class IUserFolders {
public:
    virtual ~IUserFolders() = default;
    // Creates the Documents, Caches and Application Support folders; false
    // when one can't be made.
    virtual bool Init() = 0;
    virtual std::string GetDocumentsFolder() = 0;
    virtual std::string GetCachesFolder() = 0;
    virtual std::string GetAppSupportFolder() = 0;
};

} // namespace Tavo
