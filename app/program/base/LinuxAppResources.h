#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

class Buffer;
class BundlePakInterface;
class IFileDriver;
class ImageResourceServices;
class PictureStreamsDriver;
class RSBResStreamsManager;
class ResourceManager;

// The application's resource groups on Linux: the resource manager over the
// packed bundle of the build's default resources (or a bundle folder given on
// the command line), with the UI data beside it. Textures are decoded into
// device images.
class LinuxAppResources : public IAppResources {
public:
    // `bundleFolder` holds the bundle, its manifest and the UI data; `files` is the process's file
    // driver (its resource folder the bundle folder), which outlives the resources. Once started,
    // the files packed in the bundle are also served to the process's pak readers (particle
    // effects, animations, fonts), as if they lay in the bundle folder.
    LinuxAppResources(std::string bundleFolder, IFileDriver& files);
    ~LinuxAppResources() override;

    // Opens the bundle and reads the manifest. The locations the application
    // names (downloaded content first) are searched before the bundle folder;
    // a missing bundle is reported and leaves every group unloadable, never a crash.
    void Start(const std::vector<std::string>& locations, const std::string& bundle,
               const std::string& manifest) override;
    // The UI data beside the bundle; it needs no started resources.
    bool LoadUIData(int designWidth, int designHeight) override;
    void LoadGroups(const std::vector<std::string>& names) override;
    void UnloadGroups(const std::vector<std::string>& names) override;
    bool IsGroupLoaded(const std::string& name) const override;
    void PrefetchGroups(const std::vector<std::string>& names) override;
    void Update() override;
    bool StepGroupLoad(const std::string& name) override;
    void OnFocusChanged(bool gained) override;
    void ReleaseAll() override;
    // A file packed in the bundle, or loose in the bundle folder.
    bool FileExists(const std::string& path) const override;
    bool IsGroupKnown(const std::string& name) const override;
    // The file of a "File" entry, read from the bundle (its group loaded on demand).
    bool ReadConfigurationFile(const std::string& resourceId, std::string& text) override;

    // The bytes of a plain file packed in the bundle (`path` as the manifest names it), its group
    // loaded on demand; false when the bundle holds no such file. The engine's file loads (sprite
    // sheets, layouts' data) find what the application's disk reader cannot.
    bool ReadBundleFile(const std::string& path, Buffer& buffer);
    // The same into `bytes`; false (and `bytes` untouched) also for a file larger than maxBytes.
    bool ReadBundleFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes);
    // A plain file lying beside the bundle (a name inside the bundle folder), read whole before
    // the bundle is open; false when it is absent, not a plain file or larger than `maxBytes`.
    bool ReadBesideBundle(const std::string& name, std::string& text, std::size_t maxBytes) const;
    // A sound bank's (or streamed sound's) bytes: packed in the bundle first; when the bundle lacks
    // it or holds it empty, the loose file: a ".bnk" from the caches folder, anything else from the
    // bundle folder. Names are relative to those folders; false when nothing non-empty is found.
    bool ReadSoundFile(const std::string& name, std::vector<std::uint8_t>& bytes);

    bool IsStarted() const { return mStarted; }
    const std::string& GetError() const { return mError; }
    ResourceManager* GetManager() const { return mManager.get(); }
    RSBResStreamsManager* GetResStreamsManager() const override { return mStreams.get(); }
    std::string GetBundleFolder() const override { return mBundleFolder; }

private:
    // A file of the bundle's memory (loaded on demand).
    bool FindBundleFile(const std::string& path, const uint8_t*& data, uint32_t& size);
    // A prefetched group not resident after this many frames is reported and no longer watched
    // (its data still arrives; a LoadGroups waits for it).
    static constexpr int kMaxStreamingFrames = 600;
    // What a frame gives at most to the groups streaming in (a 60 Hz frame lasts 16.7).
    static constexpr int kStreamMillisecondsAFrame = 1;
    // A group waited for (StepGroupLoad) whose bundle data is not resident after this many steps
    // is loaded by the resource manager itself, which reads what is missing at once.
    static constexpr int kMaxWaitSteps = 100000;

    std::string mBundleFolder;
    IFileDriver& mFiles;
    std::unique_ptr<BundlePakInterface> mPak;
    // Groups whose load failed: a failed load is reported once, not re-run on every request (a new
    // Start, as after a content download, tries them again).
    std::vector<std::string> mFailedGroups;
    // A prefetched bundle group still streaming in: the frames it has taken so far, and how many
    // of them read its data (the others it waited in the queue behind other groups).
    struct Streaming {
        std::string name;
        int frames = 0;
        int reading = 0;
    };
    std::vector<Streaming> mStreaming;
    std::string StreamingReport(const Streaming& streaming, uint32_t id) const;
    // The steps taken so far by the group being waited for.
    std::pair<std::string, int> mWaited;
    // Groups prefetched and not loaded since: an unload drops their resident bundle data too.
    std::vector<std::string> mPrefetched;
    std::unique_ptr<PictureStreamsDriver> mDriver;
    std::unique_ptr<RSBResStreamsManager> mStreams;
    std::unique_ptr<ImageResourceServices> mImages;
    std::unique_ptr<ResourceManager> mManager;
    bool mStarted = false;
    std::string mError;
};

} // namespace Tavo
