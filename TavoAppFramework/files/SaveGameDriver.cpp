#include "TavoAppFramework/files/SaveGameDriver.h"

#include "TavoAppFramework/files/DriverSavedFiles.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/files/ProfileDriver.h"

namespace Tavo {

namespace {

// Whether a name holds a ".." part (between separators of either kind), or a NUL byte, where the
// file system would end the name and reach another file than it names.
bool SaveNameClimbs(const std::string& name)
{
    if (name.find('\0') != std::string::npos)
        return true;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::unique_ptr<ISaveGameContext> FilesystemSaveGameDriver::CreateContext(ProfileRecord* user,
                                                                          const std::string& container)
{
    return std::make_unique<FilesystemSaveGameContext>(user, container);
}

std::string FilesystemSaveGameDriver::FolderOf(const ISaveGameContext& context) const
{
    const ProfileRecord* user = context.GetUser();
    const std::string container = context.GetContainerName();
    if (user == nullptr || SaveNameClimbs(container))
        return {};
    return mFiles.GetDocumentsPath() + "userdata/user" + std::to_string(user->mId) + "/" + container;
}

std::string FilesystemSaveGameDriver::PathOf(const ISaveGameContext& context, const std::string& saveName) const
{
    const std::string folder = FolderOf(context);
    if (folder.empty() || saveName.empty() || saveName[0] == '/' || SaveNameClimbs(saveName))
        return {};
    return folder + "/" + saveName;
}

bool FilesystemSaveGameDriver::LoadGame(ISaveGameContext& context, const std::string& saveName)
{
    auto& fs = static_cast<FilesystemSaveGameContext&>(context);
    fs.SetSaveName(saveName);
    const std::string path = PathOf(context, saveName);
    // An empty or unreadable save is kept aside and its last good copy read instead.
    SavedFileRead read;
    if (!path.empty())
        read = ReadSavedFile(FileDriverSavedFileAccess(mFiles, kMaxSaveBytes), path,
                             [](const std::vector<uint8_t>& bytes) { return !bytes.empty(); });
    const bool ok = read.outcome == SavedFileOutcome::Loaded || read.outcome == SavedFileOutcome::Recovered;
    if (read.writeBlocked)
        mWriteBlocked.insert(path);
    else if (read.outcome == SavedFileOutcome::Loaded)
        mWriteBlocked.erase(path);
    if (ok)
        fs.GetData() = std::move(read.bytes);
    fs.SetOutcome(ok);
    return ok;
}

bool FilesystemSaveGameDriver::SaveGame(ISaveGameContext& context, const std::string& saveName,
                                        const std::vector<uint8_t>& data)
{
    auto& fs = static_cast<FilesystemSaveGameContext&>(context);
    fs.SetSaveName(saveName);
    const std::string path = PathOf(context, saveName);
    bool ok = false;
    // A damaged save that could not be moved aside is never written over: the player may still
    // get it back, and a write would cost it for good.
    if (!path.empty() && !IsWriteBlocked(path)) {
        mFiles.MakeDir(FolderOf(context));
        ok = mFiles.WriteFile(path, data.data(), data.size());
    }
    fs.SetOutcome(ok);
    return ok;
}

bool FilesystemSaveGameDriver::DeleteGame(ISaveGameContext& context, const std::string& saveName)
{
    const std::string path = PathOf(context, saveName);
    const bool deleted = !path.empty() && mFiles.DeleteFile(path);
    // The save's good copy goes with it: a save deleted on purpose is never read back from it.
    if (!path.empty())
        mFiles.DeleteFile(path + kGoodCopySuffix);
    if (deleted)
        mWriteBlocked.erase(path);
    return deleted;
}

bool FilesystemSaveGameDriver::DeleteContainer(ISaveGameContext& context)
{
    const std::string folder = FolderOf(context);
    const bool deleted = !folder.empty() && mFiles.DeleteTree(folder);
    if (deleted)
        std::erase_if(mWriteBlocked, [&folder](const std::string& path) { return path.rfind(folder + "/", 0) == 0; });
    return deleted;
}

}  // namespace Tavo
