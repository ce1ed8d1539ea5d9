#pragma once

// The file driver's folders as the application base asks for them, so that
// the driver is the one place that decides where the app's files live.

#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/files/FileDriver.h"

namespace Tavo {

class FileDriverUserFolders : public IUserFolders {
public:
    // The driver must outlive this object.
    explicit FileDriverUserFolders(IFileDriver& driver) : mDriver(driver) {}

    bool Init() override { return mDriver.Init(); }
    std::string GetDocumentsFolder() override { return mDriver.GetDocumentsPath(); }
    std::string GetCachesFolder() override { return mDriver.GetCachesPath(); }
    std::string GetAppSupportFolder() override { return mDriver.GetApplicationSupportPath(); }

private:
    IFileDriver& mDriver;
};

}  // namespace Tavo
