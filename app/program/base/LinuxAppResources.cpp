#include "app/program/base/LinuxAppResources.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"
#include "TavoAppFramework/graphics/FontData.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/resources/FontAndEffectLoaders.h"
#include "TavoAppFramework/resources/ImageResourceServices.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/resources/ResourceObjects.h"
#include "TavoAppFramework/resources/streams/RSBFormat.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/resources/streams/PictureStreamsDriver.h"

namespace Tavo {

namespace {

// Manifest paths are written with either separator.
std::string LinuxResourcesPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string LinuxResourcesFolder(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// A loaded group's entries the manifest loads (a composite's: those of its subgroups that fit),
// as "R of its N entries resident": an entry whose load failed without a word holds no resource.
std::string ResidentEntries(const ResourceGroup& group)
{
    std::vector<const ResourceGroup*> parts;
    if (!group.IsComposite())
        parts.push_back(&group);
    for (const ResourceGroup* subgroup : group.IsComposite() ? group.mSubgroups : std::vector<ResourceGroup*>{})
        if (subgroup != nullptr && subgroup->Fits())
            parts.push_back(subgroup);
    size_t entries = 0, resident = 0;
    for (const ResourceGroup* part : parts)
        for (const ResourceInfo* entry : part->mEntries) {
            if (entry == nullptr || entry->mProgramMade)
                continue;
            ++entries;
            resident += PeekResourceObject(entry->mResourceId) != nullptr ? 1 : 0;
        }
    return std::to_string(resident) + " of its " + std::to_string(entries) + " entries resident";
}

// Where each image font of a loaded group got its descriptor: its cache record or a parse.
void LogImageFonts(const ResourceGroup& group)
{
    for (const ResourceInfo* entry : group.mEntries) {
        RtObject* object = entry != nullptr ? PeekResourceObject(entry->mResourceId) : nullptr;
        Font* font = object != nullptr && object->IsA(Font::StaticRtClass()) ? static_cast<Font*>(object) : nullptr;
        if (ImageFont* image = font != nullptr ? font->ToImageFont() : nullptr)
            ConnectionLog::LogInfo(__LINE__, "Resources",
                                   "font " + entry->mKey + " from " + entry->mPath + ": " +
                                       (image->WasReadFromCache() ? "its cache record" : "descriptor parsed"));
    }
}

} // namespace

// The process's pak layer with the bundle's packed files behind it: a path the registry and the
// disk do not have is looked up in the bundle (its group loaded on demand) and served from the
// group's bytes, which stay put while the group is loaded.
class BundlePakInterface final : public PakInterface {
public:
    explicit BundlePakInterface(RSBResStreamsManager& streams) : mStreams(streams) {}
    PakFileHandle* Open(const char* path, const char* mode, int lookupOrder) override
    {
        if (PakFileHandle* file = PakInterface::Open(path, mode, lookupOrder))
            return file;
        if (path == nullptr || *path == '\0' || mode == nullptr || mode[0] != 'r')
            return nullptr;
        const uint32_t group = mStreams.GetGroupForFile(path, true, true);
        return group == RSB::kNoGroup ? nullptr : mStreams.OpenMemoryFile(group, path).release();
    }

private:
    RSBResStreamsManager& mStreams;
};

LinuxAppResources::LinuxAppResources(std::string bundleFolder, IFileDriver& files)
    : mBundleFolder(LinuxResourcesFolder(std::move(bundleFolder))), mFiles(files)
{
}

LinuxAppResources::~LinuxAppResources()
{
    ReleaseAll();
    if (GetAppResourceManager() == mManager.get())
        SetAppResourceManager(nullptr);
    if (mPak && GetPakInterface() == mPak.get())
        SetPakInterface(nullptr);
    mPak.reset();
    mManager.reset();
    mStreams.reset();
}

void LinuxAppResources::Start(const std::vector<std::string>& locations, const std::string& bundle,
                              const std::string& manifest)
{
    ReleaseAll();
    mStarted = false;
    mError.clear();
    mFailedGroups.clear();
    mStreaming.clear();
    mPrefetched.clear();
    if (GetAppResourceManager() == mManager.get())
        SetAppResourceManager(nullptr);
    if (mPak && GetPakInterface() == mPak.get())
        SetPakInterface(nullptr);
    mPak.reset();
    mManager.reset();
    mStreams.reset();

    // Loaded pictures are device images: the render device gives them textures as it does any
    // memory picture, and a driver that makes native surfaces may draw them there.
    const auto makeDeviceImage = [] { return new DeviceImage(); };
    mDriver = std::make_unique<PictureStreamsDriver>(makeDeviceImage);
    RSBManagerServices streamServices;
    streamServices.mFiles = &mFiles;
    streamServices.mDriver = mDriver.get();
    streamServices.mArtResolution = [] { return 640u; };
    streamServices.mLocale = [] { return 0u; };
    mStreams = std::make_unique<RSBResStreamsManager>(streamServices);
    mImages = std::make_unique<ImageResourceServices>([makeDeviceImage]() -> Image* { return makeDeviceImage(); });

    ResourceManagerServices services;
    services.mReadDataFile = [](const std::string& path, std::vector<uint8_t>& bytes) {
        // The bundle folder may be relative; the file store without a root takes only absolute paths.
        std::error_code code;
        return DiskFileStore().ReadWholeFile(std::filesystem::absolute(LinuxResourcesPath(path), code).string(), bytes);
    };
    services.mFileExists = [](const std::string& path) {
        std::error_code code;
        return std::filesystem::is_regular_file(LinuxResourcesPath(path), code);
    };
    services.mPopup = [](const std::string& text) { ConnectionLog::LogInfo(__LINE__, "Resources", text); };
    // A font descriptor's errors go where the manager's own do.
    FontData::SetMessageHook(
        [](const std::wstring& text) { ConnectionLog::LogInfo(__LINE__, "Resources", WideToNarrowString(text)); });
    services.mStreams = mStreams.get();
    services.mImages = mImages.get();
    mManager = std::make_unique<ResourceManager>(services);
    InstallFontAndEffectLoaders(*mManager);
    PIEffect::InstallResourceLoader(*mManager);
    VexAnim::InstallResourceLoader(*mManager);
    SetAppResourceManager(mManager.get());

    // Downloaded content comes first; the application's empty location is the bundle folder.
    std::vector<std::string> prefixes;
    for (const std::string& location : locations)
        prefixes.push_back(location.empty() ? mBundleFolder : LinuxResourcesFolder(location));
    if (std::find(prefixes.begin(), prefixes.end(), mBundleFolder) == prefixes.end())
        prefixes.push_back(mBundleFolder);
    if (!mManager->Init(640, 640, prefixes, bundle, LinuxResourcesPath(manifest))) {
        mError = mManager->GetError();
        ConnectionLog::LogInfo(__LINE__, "Resources", "no resources: " + mError);
        return;
    }
    mStarted = true;
    mPak = std::make_unique<BundlePakInterface>(*mStreams);
    SetPakInterface(mPak.get());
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
    if (ReadKeptFile(mBundleFolder + "export.uidata", uiText, kMaxUIDataBytes) != KeptFileRead::Read || uiText.empty()) {
        UnloadUIData();
        ConnectionLog::LogInfo(__LINE__, "Resources", "no UI data in " + mBundleFolder);
        return false;
    }
    LoadUIDataText(uiText, designWidth, designHeight);
    const UIData* loaded = GetUIData();
    return loaded != nullptr && loaded->GetRoot() != nullptr;
}

void LinuxAppResources::LoadGroups(const std::vector<std::string>& names)
{
    if (!mStarted)
        return;
    // One group at a time: a group's load starts by clearing the manager's error, so the next
    // group would hide why the one before failed.
    for (const std::string& name : names) {
        ResourceGroup* group = mManager->FindGroup(name);
        if (group == nullptr || group->IsLoaded() ||
            std::find(mFailedGroups.begin(), mFailedGroups.end(), name) != mFailedGroups.end())
            continue;
        std::erase(mPrefetched, name);
        mManager->LoadGroups({name});
        if (mManager->HasError()) {
            ConnectionLog::LogInfo(__LINE__, "Resources", mManager->GetError());
            mManager->ClearError();
        }
        if (group->IsLoaded()) {
            ConnectionLog::LogInfo(__LINE__, "Resources", "group " + name + " loaded, " + ResidentEntries(*group));
            LogImageFonts(*group);
        } else {
            mFailedGroups.push_back(name);
            ConnectionLog::LogInfo(__LINE__, "Resources", "group " + name + " did not load; it is not tried again");
        }
    }
}

void LinuxAppResources::PrefetchGroups(const std::vector<std::string>& names)
{
    if (!mStarted || !mStreams || !mStreams->IsOpen())
        return;
    for (const std::string& name : names) {
        const uint32_t id = mStreams->GetGroupId(name);
        if (id == RSB::kNoGroup || mStreams->IsGroupLoaded(id) || IsGroupLoaded(name) ||
            std::find(mFailedGroups.begin(), mFailedGroups.end(), name) != mFailedGroups.end() ||
            std::any_of(mStreaming.begin(), mStreaming.end(), [&name](const Streaming& s) { return s.name == name; }))
            continue;
        mManager->PrefetchStreamGroups({name});
        mStreaming.push_back({name});
        mPrefetched.push_back(name);
    }
}

void LinuxAppResources::Update()
{
    if (!mStarted || !mStreams || !mStreams->IsOpen())
        return;
    // While a group streams in, each frame gives it up to kStreamMillisecondsAFrame of pumping: a pump moves one block
    // through, so one a frame took two seconds of frames for the round's groups, and a forced
    // load in the frame of a tap (a screen's own group behind them in the queue) waited for all of it.
    mStreams->Update();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStreamMillisecondsAFrame);
    while (!mStreaming.empty() && !mStreams->IsIdle() && std::chrono::steady_clock::now() < until)
        mStreams->UpdateWaiting(1);
    for (auto it = mStreaming.begin(); it != mStreaming.end();) {
        ++it->frames;
        const uint32_t id = mStreams->GetGroupId(it->name);
        if (id != RSB::kNoGroup && mStreams->GetGroupLoadedBytes(id) > 0)
            ++it->reading;
        if (id != RSB::kNoGroup && !mStreams->IsGroupLoaded(id) && it->frames < kMaxStreamingFrames) {
            ++it;
            continue;
        }
        ConnectionLog::LogInfo(__LINE__, "Resources", "group " + it->name + StreamingReport(*it, id));
        it = mStreaming.erase(it);
    }
}

std::string LinuxAppResources::StreamingReport(const Streaming& streaming, uint32_t id) const
{
    const bool resident = id != RSB::kNoGroup && mStreams->IsGroupLoaded(id);
    return (resident ? " streamed in over " : " still streaming after ") + std::to_string(streaming.frames) +
           " frames, " + std::to_string(streaming.reading) + " of them reading its data";
}

bool LinuxAppResources::StepGroupLoad(const std::string& name)
{
    if (!mStarted || !mStreams || !mStreams->IsOpen() || IsGroupLoaded(name) ||
        std::find(mFailedGroups.begin(), mFailedGroups.end(), name) != mFailedGroups.end())
        return false;
    const uint32_t id = mStreams->GetGroupId(name);
    if (id == RSB::kNoGroup)
        return false;
    if (mWaited.first != name)
        mWaited = {name, 0};
    if (!mStreams->IsGroupLoaded(id) && mWaited.second < kMaxWaitSteps) {
        PrefetchGroups({name});
        mStreams->Update();
        ++mWaited.second;
        return true;
    }
    // Resident: what the frames streamed in and what the wait added, then the entries.
    const auto streaming =
        std::find_if(mStreaming.begin(), mStreaming.end(), [&name](const Streaming& s) { return s.name == name; });
    if (streaming != mStreaming.end()) {
        ConnectionLog::LogInfo(__LINE__, "Resources",
                               "group " + name + StreamingReport(*streaming, id) + ", then " +
                                   std::to_string(mWaited.second) + " steps waited for");
        mStreaming.erase(streaming);
    }
    mWaited = {};
    LoadGroups({name});
    return true;
}

void LinuxAppResources::OnFocusChanged(bool gained)
{
    if (!mStarted || !mStreams || !mStreams->IsOpen())
        return;
    if (gained)
        mStreams->ReloadGpuResources();
    else
        mStreams->ReleaseGpuResources();
}

void LinuxAppResources::UnloadGroups(const std::vector<std::string>& names)
{
    std::erase_if(mStreaming, [&names](const Streaming& s) {
        return std::find(names.begin(), names.end(), s.name) != names.end();
    });
    if (!mStarted)
        return;
    // A group prefetched for a round that never came holds only its bundle data.
    for (const std::string& name : names)
        if (std::erase(mPrefetched, name) > 0 && !IsGroupLoaded(name) && mStreams)
            mStreams->UnloadGroup(name);
    mManager->UnloadGroups(names);
}

bool LinuxAppResources::IsGroupLoaded(const std::string& name) const
{
    ResourceGroup* group = mStarted ? mManager->FindGroup(name) : nullptr;
    return group != nullptr && group->IsLoaded();
}

bool LinuxAppResources::FindBundleFile(const std::string& path, const uint8_t*& data, uint32_t& size)
{
    if (!mStarted || !mStreams)
        return false;
    const uint32_t group = mStreams->GetGroupForFile(path, true, true);
    return group != RSB::kNoGroup && mStreams->GetFileData(group, path, data, size) && data != nullptr;
}

bool LinuxAppResources::ReadBundleFile(const std::string& path, Buffer& buffer)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!FindBundleFile(path, data, size))
        return false;
    buffer.SetDataBytes(data, size);
    return true;
}

bool LinuxAppResources::ReadBundleFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!FindBundleFile(path, data, size) || size > maxBytes)
        return false;
    bytes.assign(data, data + size);
    return true;
}

bool LinuxAppResources::ReadBesideBundle(const std::string& name, std::string& text, std::size_t maxBytes) const
{
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        return false;
    std::string bytes;
    if (ReadKeptFile(mBundleFolder + name, bytes, maxBytes) != KeptFileRead::Read)
        return false;
    text = std::move(bytes);
    return true;
}

bool LinuxAppResources::ReadSoundFile(const std::string& name, std::vector<std::uint8_t>& bytes)
{
    // Banks of a designer's tool stay well below this; a larger file is not one.
    constexpr std::size_t kMaxSoundFileBytes = 256u << 20;
    // A bank the bundle holds empty is read from outside it, as one it lacks.
    if (ReadBundleFile(name, bytes, kMaxSoundFileBytes) && !bytes.empty())
        return true;
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        return false;
    const bool bank = name.find(".bnk", 1) != std::string::npos || name.find(".BNK", 1) != std::string::npos;
    const std::string folder = bank ? LinuxResourcesFolder(mFiles.GetCachesPath()) : mBundleFolder;
    if (folder.empty())
        return false;
    std::vector<std::uint8_t> read;
    if (ReadKeptFile(folder + name, read, kMaxSoundFileBytes) != KeptFileRead::Read || read.empty())
        return false;
    bytes = std::move(read);
    return true;
}

bool LinuxAppResources::FileExists(const std::string& path) const
{
    if (mStarted && mStreams && mStreams->GetGroupForFile(path, false, false) != RSB::kNoGroup)
        return true;
    // A loose file must stay inside the bundle folder.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos)
        return false;
    std::error_code error;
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
    ResourceInfoClass* type = mManager->FindResourceType("File");
    ResourceInfo* info = type ? mManager->FindResourceInfo(type, resourceId, false) : nullptr;
    Buffer buffer;
    if (!info || !ReadBundleFile(info->mPath, buffer))
        return false;
    text.assign(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
    return true;
}

void LinuxAppResources::ReleaseAll()
{
    if (mManager)
        mManager->Reset();
}

} // namespace Tavo
