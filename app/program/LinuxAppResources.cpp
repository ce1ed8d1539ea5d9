/*
 * Opens the program's resource bundle and answers for the files, groups and UI data in it. Start
 * builds a chain in which each part holds raw pointers to earlier ones: file driver and picture
 * driver, then the streams manager, then the resource manager, which is also published as the
 * application's own. Success sets mStarted, and the group and bundle calls do nothing or return
 * false until then. LoadUIData and the loose-file half of FileExists need just the bundle folder
 * and work without Start.
 */
#include "app/program/LinuxAppResources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/FileStore.h"
#include "TavoAppFramework/effects/AnimPlayer.h"
#include "TavoAppFramework/effects/PIEffect.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"
#include "TavoAppFramework/resources/FontAndEffectLoaders.h"
#include "TavoAppFramework/resources/ImageResourceServices.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/resources/streams/RSBFormat.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "tools/assets/PictureStreamsDriver.h"

namespace Tavo {

namespace {

// Manifest paths are written with either separator.
std::string LinuxResourcesPath(std::string path)
{
    // On Linux a backslash is an ordinary character in a file name, so "ui\main.txt" would not be
    // found until it becomes "ui/main.txt".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string LinuxResourcesFolder(std::string folder)
{
    // File names are appended directly to the folder, so "res" becomes "res/". An empty folder
    // stays empty, because a lone slash would mean the file system root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

LinuxAppResources::LinuxAppResources(std::string bundleFolder, std::string userFolder)
    : mBundleFolder(LinuxResourcesFolder(std::move(bundleFolder))), mUserFolder(std::move(userFolder))
{
}

LinuxAppResources::~LinuxAppResources()
{
    // Resources are released while the manager still exists, and the global pointer is cleared
    // only if it is this object's manager. The manager goes before the streams it points to.
    ReleaseAll();
    if (GetAppResourceManager() == mManager.get())
        SetAppResourceManager(nullptr);
    mManager.reset();
    mStreams.reset();
}

void LinuxAppResources::Start(const std::vector<std::string>& locations, const std::string& bundle,
                              const std::string& manifest)
{
    // Start may be called again, so the former manager and streams are taken down first, in the
    // destructor's order. The file driver, picture driver and image services are replaced further
    // down, when nothing that pointed to them is left.
    ReleaseAll();
    mStarted = false;
    mError.clear();
    if (GetAppResourceManager() == mManager.get())
        SetAppResourceManager(nullptr);
    mManager.reset();
    mStreams.reset();

    AppFolderLayout layout = AppFolderLayout::UnderRoot(mUserFolder);
    layout.mBundlePath = mBundleFolder;
    mFiles = std::make_unique<DiskFileDriver>(layout);
    // On this failure mManager and mStreams stay null and mStarted stays false, which is why the
    // methods below test them before use.
    if (!mFiles->Init()) {
        mError = "the resource folders could not be made under " + mUserFolder;
        ConnectionLog::LogInfo(__LINE__, "Resources", mError);
        return;
    }
    mDriver = std::make_unique<PictureStreamsDriver>();
    RSBManagerServices streamServices;
    streamServices.mFiles = mFiles.get();
    streamServices.mDriver = mDriver.get();
    streamServices.mArtResolution = [] { return 640u; };
    streamServices.mLocale = [] { return 0u; };
    mStreams = std::make_unique<RSBResStreamsManager>(streamServices);
    mImages = std::make_unique<ImageResourceServices>();

    ResourceManagerServices services;
    services.mReadDataFile = [](const std::string& path, std::vector<uint8_t>& bytes) {
        // The bundle folder may be relative; the file store without a root takes only absolute paths.
        std::error_code code;
        // With an error code, a failing absolute() gives an empty path instead of throwing.
        return DiskFileStore().ReadWholeFile(std::filesystem::absolute(LinuxResourcesPath(path), code).string(), bytes);
    };
    services.mFileExists = [](const std::string& path) {
        std::error_code code;
        // A folder or a failed lookup counts as not existing.
        return std::filesystem::is_regular_file(LinuxResourcesPath(path), code);
    };
    services.mPopup = [](const std::string& text) { ConnectionLog::LogInfo(__LINE__, "Resources", text); };
    services.mStreams = mStreams.get();
    services.mImages = mImages.get();
    mManager = std::make_unique<ResourceManager>(services);
    // The loaders are installed before Init is called, so it already has them when it opens the
    // bundle.
    InstallFontAndEffectLoaders(*mManager);
    PIEffect::InstallResourceLoader(*mManager);
    VexAnim::InstallResourceLoader(*mManager);
    // The manager is published before Init and stays published if Init fails. Whether resources
    // are open is told by mStarted, not by the global pointer.
    SetAppResourceManager(mManager.get());

    // Downloaded content comes first; the application's empty location is the bundle folder.
    std::vector<std::string> prefixes;
    for (const std::string& location : locations)
        prefixes.push_back(location.empty() ? mBundleFolder : LinuxResourcesFolder(location));
    // The bundle folder is the last resort unless the caller placed it. With bundle "res/", the
    // location "dlc" gives "dlc/", "res/", while an empty location followed by "dlc" gives "res/",
    // "dlc/". The comparison is by text, so "./res/" would count as another folder.
    if (std::find(prefixes.begin(), prefixes.end(), mBundleFolder) == prefixes.end())
        prefixes.push_back(mBundleFolder);
    if (!mManager->Init(640, 640, prefixes, bundle, LinuxResourcesPath(manifest))) {
        mError = mManager->GetError();
        ConnectionLog::LogInfo(__LINE__, "Resources", "no resources: " + mError);
        return;
    }
    mStarted = true;
    // The bundle found first on the search path: installed content's own main bundle wins.
    ConnectionLog::LogInfo(__LINE__, "Resources", "opened " + mStreams->GetRsbPath());
}

bool LinuxAppResources::LoadUIData(int designWidth, int designHeight)
{
    // Read from the bundle folder: the framework's JSON file reader goes through the file source
    // of the application, which does not exist this early in the start-up.
    // A folder or an unreadable file in its place is a bundle without UI data.
    constexpr std::size_t kMaxUIDataBytes = 64u << 20;
    std::string uiText;
    // The limit is 67108864 bytes. On failure the UI data of an earlier load is dropped too, so
    // callers do not go on with a stale layout.
    if (ReadKeptFile(mBundleFolder + "export.uidata", uiText, kMaxUIDataBytes) != KeptFileRead::Read || uiText.empty()) {
        UnloadUIData();
        ConnectionLog::LogInfo(__LINE__, "Resources", "no UI data in " + mBundleFolder);
        return false;
    }
    LoadUIDataText(uiText, designWidth, designHeight);
    // LoadUIDataText's outcome is judged by what is installed afterwards: there must be UI data
    // and it must have a root.
    const UIData* loaded = GetUIData();
    return loaded != nullptr && loaded->GetRoot() != nullptr;
}

void LinuxAppResources::LoadGroups(const std::vector<std::string>& names)
{
    if (!mStarted)
        return;
    mManager->LoadGroups(names);
    // The error is logged and cleared so that the next LoadGroups does not report it again. The
    // caller learns of a failure through IsGroupLoaded.
    if (mManager->HasError()) {
        ConnectionLog::LogInfo(__LINE__, "Resources", mManager->GetError());
        mManager->ClearError();
    }
}

void LinuxAppResources::UnloadGroups(const std::vector<std::string>& names)
{
    if (mStarted)
        mManager->UnloadGroups(names);
}

bool LinuxAppResources::IsGroupLoaded(const std::string& name) const
{
    ResourceGroup* group = mStarted ? mManager->FindGroup(name) : nullptr;
    return group != nullptr && group->IsLoaded();
}

bool LinuxAppResources::ReadBundleFile(const std::string& path, Buffer& buffer)
{
    if (!mStarted || !mStreams)
        return false;
    const uint32_t group = mStreams->GetGroupForFile(path, true, true);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // The group is checked before it is used to fetch the data. The caller's buffer is written
    // only on success.
    if (group == RSB::kNoGroup || !mStreams->GetFileData(group, path, data, size) || data == nullptr)
        return false;
    buffer.SetDataBytes(data, size);
    return true;
}

bool LinuxAppResources::FileExists(const std::string& path) const
{
    // Files packed in the bundle are looked up first and need a started bundle; loose files on
    // disk are the second choice.
    if (mStarted && mStreams && mStreams->GetGroupForFile(path, false, false) != RSB::kNoGroup)
        return true;
    // A loose file must stay inside the bundle folder.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos)
        return false;
    std::error_code error;
    // Joining with an absolute path would discard the bundle folder, hence the test for a leading
    // slash above. The test for two dots is textual, so a name such as "a..b.txt" is refused as
    // well.
    return std::filesystem::is_regular_file(std::filesystem::path(mBundleFolder) / path, error);
}

bool LinuxAppResources::IsGroupKnown(const std::string& name) const
{
    return mStarted && mStreams && mStreams->GetGroupId(name) != RSB::kNoGroup;
}

bool LinuxAppResources::ReadConfigurationFile(const std::string& resourceId, std::string& text)
{
    if (!mStarted || !mManager)
        return false;
    // The id is resolved in steps: the "File" resource type, the entry with that id, the entry's
    // path, and then the bytes from the bundle. A miss at any step leaves text unchanged.
    ResourceInfoClass* type = mManager->FindResourceType("File");
    ResourceInfo* info = type ? mManager->FindResourceInfo(type, resourceId, false) : nullptr;
    Buffer buffer;
    if (!info || !ReadBundleFile(info->mPath, buffer))
        return false;
    // The length is passed explicitly, so the data needs no terminator and zero bytes are kept.
    text.assign(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
    return true;
}

void LinuxAppResources::ReleaseAll()
{
    // There is no manager before the first Start. Reset keeps the manager object itself, and
    // mStarted is not changed here.
    if (mManager)
        mManager->Reset();
}

} // namespace Tavo
