#pragma once

// Local player profiles: named profiles with a numeric id and a last-used
// order, kept in one index file, "userdata/users.dat" under the Documents
// folder. The profile objects come from the application's profile factory,
// which also fixes the index file's format version; the driver keeps the
// index, picks profiles by index or name (ignoring case), creates, deletes,
// renames and evicts them. At most 200 profiles are kept.
//
// users.dat, little-endian: version (int32), count N (int16), then N records
// of name length L (uint16), L 32-bit code units, id (int32), use order (int32).
// A file that does not hold exactly that is refused as a whole.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class IFileDriver;

// A profile as the driver sees it; the factory's subclass adds its data.
class ProfileRecord {
public:
    virtual ~ProfileRecord() = default;
    virtual void LoadData() {}
    virtual void DeleteData() {}

    int32_t mId = 0;
    int32_t mUseOrder = 0;
    std::wstring mName;
};

class ProfileFactory {
public:
    virtual ~ProfileFactory() = default;
    virtual std::unique_ptr<ProfileRecord> CreateProfile() = 0;
    // The index file's format version.
    virtual int32_t GetVersion() const = 0;
};

class IProfileDriver {
public:
    virtual ~IProfileDriver() = default;
    virtual bool Init() = 0;
    virtual void Update() {}
    virtual int32_t GetProfileCount() const = 0;
    virtual ProfileRecord* GetProfileByIndex(int32_t index) = 0;
    virtual ProfileRecord* GetProfile(const std::wstring& name) = 0;
    virtual ProfileRecord* GetFirstProfile() = 0;
    virtual ProfileRecord* CreateProfile(const std::wstring& name) = 0;
    virtual bool DeleteProfile(const std::wstring& name) = 0;
    virtual bool RenameProfile(const std::wstring& oldName, const std::wstring& newName) = 0;
    virtual void Clear() = 0;
};

class FilesystemProfileDriver : public IProfileDriver {
public:
    static constexpr size_t kMaxProfiles = 200;
    static constexpr const char* kIndexPath = "userdata/users.dat";
    static constexpr uint64_t kMaxIndexBytes = 16u << 20;

    // Without a factory, Init answers false and nothing else is to be called.
    FilesystemProfileDriver(IFileDriver& files, ProfileFactory* factory) : mFiles(files), mFactory(factory) {}

    // Loads the index. A damaged index (or one of another version) is kept aside and the
    // index's last good copy is read instead. False without a factory, and when the index
    // was damaged with no good copy (the list is then empty).
    bool Init() override;
    int32_t GetProfileCount() const override { return static_cast<int32_t>(mProfiles.size()); }
    ProfileRecord* GetProfileByIndex(int32_t index) override;
    ProfileRecord* GetProfile(const std::wstring& name) override;
    ProfileRecord* GetFirstProfile() override;
    ProfileRecord* CreateProfile(const std::wstring& name) override;
    bool DeleteProfile(const std::wstring& name) override;
    bool RenameProfile(const std::wstring& oldName, const std::wstring& newName) override;
    void Clear() override;

    // The index file's bytes for the current list.
    std::vector<uint8_t> BuildIndex() const;
    // Replaces the list by the index file's content; false (list unchanged)
    // when the bytes are not a complete index of the factory's version.
    bool ParseIndex(const uint8_t* bytes, size_t size);
    // Whether the last save reached the disk.
    bool LastSaveSucceeded() const { return mLastSaveSucceeded; }
    int32_t GetNextId() const { return mNextId; }
    int32_t GetNextUseOrder() const { return mNextUseOrder; }

private:
    struct NameLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };
    using ProfileMap = std::map<std::wstring, std::unique_ptr<ProfileRecord>, NameLess>;

    ProfileRecord* Touch(ProfileRecord* profile);
    void Save();
    void EvictOne();
    std::string IndexFilePath() const;

    IFileDriver& mFiles;
    ProfileFactory* mFactory;
    ProfileMap mProfiles;
    int32_t mNextId = 1;
    int32_t mNextUseOrder = 1;
    bool mLastSaveSucceeded = true;
    bool mIndexWriteBlocked = false;
};

}  // namespace Tavo
