/*
 * Works out three folder paths once in the constructor, without touching the disk, and makes the
 * folders in Init. Each stored path ends in a slash, on which the names joined to it and the
 * trimming in Init rely.
 */
#include "platform/linux/files/LinuxUserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "platform/linux/files/PrivateFile.h"

namespace Tavo {

namespace {

// HOME when set and not empty, then the password entry of the real user id, then /tmp.
std::string LinuxHomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

// An absolute XDG variable, else the fallback under the home folder.
std::string XdgFolder(const char* variable, const char* fallback)
{
    // A relative value is ignored, as the XDG rules ask: XDG_DATA_HOME=data still gives
    // .local/share under the home folder.
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return LinuxHomeFolder() + "/" + fallback;
}

} // namespace

LinuxUserFolders::LinuxUserFolders(const std::string& appName, const std::string& rootFolder)
{
    if (!rootFolder.empty()) {
        mDocuments = rootFolder + "/Documents/";
        mCaches = rootFolder + "/Caches/";
        mAppSupport = rootFolder + "/Application Support/";
    } else {
        const std::string data = XdgFolder("XDG_DATA_HOME", ".local/share") + "/" + appName + "/";
        mDocuments = data + "Documents/";
        mAppSupport = data + "Application Support/";
        mCaches = XdgFolder("XDG_CACHE_HOME", ".cache") + "/" + appName + "/";
    }
}

bool LinuxUserFolders::Init()
{
    // The closing slash is cut off, and && stops at the first folder that can't be made.
    return MakePrivateFolder(mDocuments.substr(0, mDocuments.size() - 1)) &&
           MakePrivateFolder(mCaches.substr(0, mCaches.size() - 1)) &&
           MakePrivateFolder(mAppSupport.substr(0, mAppSupport.size() - 1));
}

} // namespace Tavo
