#pragma once

// Named save blobs per player profile and container, in plain files under
// the Documents folder: "userdata/user<id>/<container>/<save>". The file
// holds the caller's bytes unchanged. A context carries one profile and
// container, the data of the last load and the outcome of the last
// operation (each operation sets the outcome afresh).

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tavo {

class IFileDriver;
class ProfileRecord;

class ISaveGameContext {
public:
    virtual ~ISaveGameContext() = default;
    virtual ProfileRecord* GetUser() const = 0;
    virtual std::string GetContainerName() const = 0;
    virtual std::string GetSaveName() const = 0;
    virtual bool HasFailed() const = 0;
    virtual bool Succeeded() const = 0;
    virtual std::vector<uint8_t>& GetData() = 0;
};

class ISaveGameDriver {
public:
    virtual ~ISaveGameDriver() = default;
    virtual bool Init() { return true; }
    virtual void Update() {}
    virtual std::unique_ptr<ISaveGameContext> CreateContext(ProfileRecord* user, const std::string& container) = 0;
    virtual bool LoadGame(ISaveGameContext& context, const std::string& saveName) = 0;
    virtual bool SaveGame(ISaveGameContext& context, const std::string& saveName, const std::vector<uint8_t>& data) = 0;
    virtual bool DeleteGame(ISaveGameContext& context, const std::string& saveName) = 0;
    virtual bool DeleteContainer(ISaveGameContext& context) = 0;
};

class FilesystemSaveGameContext : public ISaveGameContext {
public:
    FilesystemSaveGameContext(ProfileRecord* user, std::string container) : mUser(user), mContainer(std::move(container)) {}
    ProfileRecord* GetUser() const override { return mUser; }
    std::string GetContainerName() const override { return mContainer; }
    std::string GetSaveName() const override { return mSaveName; }
    bool HasFailed() const override { return mFailed; }
    bool Succeeded() const override { return !mFailed && mSucceeded; }
    std::vector<uint8_t>& GetData() override { return mData; }

    // The outcome of one operation.
    void SetOutcome(bool succeeded)
    {
        mSucceeded = succeeded;
        mFailed = !succeeded;
    }
    void SetSaveName(const std::string& name) { mSaveName = name; }

private:
    bool mSucceeded = false;
    bool mFailed = false;
    ProfileRecord* mUser;
    std::string mContainer;
    std::string mSaveName;
    std::vector<uint8_t> mData;
};

class FilesystemSaveGameDriver : public ISaveGameDriver {
public:
    static constexpr uint64_t kMaxSaveBytes = 64u << 20;
    explicit FilesystemSaveGameDriver(IFileDriver& files) : mFiles(files) {}

    std::unique_ptr<ISaveGameContext> CreateContext(ProfileRecord* user, const std::string& container) override;
    // Reads the save into the context's data; a missing file fails. An empty or unreadable one is
    // kept aside and its last good copy ("<save>.lastgood") read instead; without one it fails.
    // A damaged save that cannot be moved aside blocks writes to it: it is never written over.
    bool LoadGame(ISaveGameContext& context, const std::string& saveName) override;
    // Writes through a temporary file renamed into place; fails without writing while a damaged
    // save left in place blocks the path (until it is deleted or read good again).
    bool SaveGame(ISaveGameContext& context, const std::string& saveName, const std::vector<uint8_t>& data) override;
    bool DeleteGame(ISaveGameContext& context, const std::string& saveName) override;
    bool DeleteContainer(ISaveGameContext& context) override;

    // The context's folder (ending without a separator) and a save's path;
    // empty when a name would leave the profile's folder (a ".." part, or an
    // absolute save name).
    std::string FolderOf(const ISaveGameContext& context) const;
    std::string PathOf(const ISaveGameContext& context, const std::string& saveName) const;

    // Whether a damaged save left in place blocks writes to the path.
    bool IsWriteBlocked(const std::string& path) const { return mWriteBlocked.count(path) != 0; }

private:
    IFileDriver& mFiles;
    std::set<std::string> mWriteBlocked;
};

}  // namespace Tavo
