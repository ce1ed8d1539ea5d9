#include "TavoAppFramework/files/ProfileDriver.h"

#include <algorithm>
#include <cwctype>

#include "TavoAppFramework/files/DriverSavedFiles.h"
#include "TavoAppFramework/files/FileDriver.h"

namespace Tavo {

namespace {

void ProfilePut(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Little-endian reads that fail instead of running past the end.
struct ProfileReader {
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;

    bool Read(uint32_t& value, int bytes)
    {
        if (mSize - mAt < static_cast<size_t>(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint32_t{mData[mAt + i]} << (8 * i);
        mAt += static_cast<size_t>(bytes);
        return true;
    }
};

}  // namespace

bool FilesystemProfileDriver::NameLess::operator()(const std::wstring& a, const std::wstring& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<wint_t>(x)) < std::towlower(static_cast<wint_t>(y));
    });
}

std::string FilesystemProfileDriver::IndexFilePath() const { return mFiles.GetDocumentsPath() + kIndexPath; }

bool FilesystemProfileDriver::Init()
{
    if (mFactory == nullptr)
        return false;
    // An empty index is one of no profiles. A damaged one is kept aside and the list comes from
    // the index's last good copy.
    const SavedFileRead read = ReadSavedFile(
        FileDriverSavedFileAccess(mFiles, kMaxIndexBytes), IndexFilePath(),
        [this](const std::vector<uint8_t>& bytes) { return bytes.empty() || ParseIndex(bytes.data(), bytes.size()); });
    mIndexWriteBlocked = read.writeBlocked;
    if (read.outcome == SavedFileOutcome::Damaged) {
        Clear();
        return false;
    }
    return true;
}

bool FilesystemProfileDriver::ParseIndex(const uint8_t* bytes, size_t size)
{
    if (mFactory == nullptr || bytes == nullptr)
        return false;
    ProfileReader reader{bytes, size};
    uint32_t version = 0, count = 0;
    if (!reader.Read(version, 4) || static_cast<int32_t>(version) != mFactory->GetVersion() || !reader.Read(count, 2) ||
        static_cast<int16_t>(count) < 0)
        return false;
    ProfileMap profiles;
    int32_t largestId = 0, largestUse = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0, id = 0, use = 0;
        if (!reader.Read(length, 2) || (size - reader.mAt) / 4 < length)
            return false;
        std::wstring name(length, L'\0');
        for (uint32_t c = 0; c < length; ++c) {
            uint32_t unit = 0;
            reader.Read(unit, 4);
            name[c] = static_cast<wchar_t>(unit);
        }
        if (!reader.Read(id, 4) || !reader.Read(use, 4))
            return false;
        std::unique_ptr<ProfileRecord> profile = mFactory->CreateProfile();
        if (profile == nullptr)
            return false;
        profile->mName = name;
        profile->mId = static_cast<int32_t>(id);
        profile->mUseOrder = static_cast<int32_t>(use);
        largestId = i == 0 ? profile->mId : std::max(largestId, profile->mId);
        largestUse = i == 0 ? profile->mUseOrder : std::max(largestUse, profile->mUseOrder);
        profiles[name] = std::move(profile);
    }
    if (reader.mAt != size)
        return false;
    mProfiles = std::move(profiles);
    // Ids and orders beyond the largest read; a wrapped count starts again at 1.
    mNextId = count < 1 || largestId == INT32_MAX ? 1 : largestId + 1;
    mNextUseOrder = count < 1 || largestUse == INT32_MAX ? 1 : largestUse + 1;
    return true;
}

std::vector<uint8_t> FilesystemProfileDriver::BuildIndex() const
{
    std::vector<uint8_t> out;
    ProfilePut(out, static_cast<uint32_t>(mFactory != nullptr ? mFactory->GetVersion() : 0), 4);
    ProfilePut(out, static_cast<uint32_t>(mProfiles.size()), 2);
    for (const auto& [key, profile] : mProfiles) {
        const std::wstring& name = profile->mName.size() <= 0xFFFF ? profile->mName : key;
        ProfilePut(out, static_cast<uint32_t>(std::min<size_t>(name.size(), 0xFFFF)), 2);
        for (size_t c = 0; c < name.size() && c < 0xFFFF; ++c)
            ProfilePut(out, static_cast<uint32_t>(name[c]), 4);
        ProfilePut(out, static_cast<uint32_t>(profile->mId), 4);
        ProfilePut(out, static_cast<uint32_t>(profile->mUseOrder), 4);
    }
    return out;
}

void FilesystemProfileDriver::Save()
{
    if (mIndexWriteBlocked) {
        // A damaged index that could not be moved aside is never written over.
        mLastSaveSucceeded = false;
        return;
    }
    const std::vector<uint8_t> bytes = BuildIndex();
    mFiles.MakeDir(mFiles.GetDocumentsPath() + "userdata");
    // The file driver writes a temporary file and renames it into place, so
    // an interrupted save leaves the previous index whole.
    mLastSaveSucceeded = mFiles.WriteFile(IndexFilePath(), bytes.data(), bytes.size());
}

ProfileRecord* FilesystemProfileDriver::Touch(ProfileRecord* profile)
{
    if (profile != nullptr) {
        profile->LoadData();
        profile->mUseOrder = mNextUseOrder++;
    }
    return profile;
}

ProfileRecord* FilesystemProfileDriver::GetProfileByIndex(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mProfiles.size())
        return nullptr;
    return Touch(std::next(mProfiles.begin(), index)->second.get());
}

ProfileRecord* FilesystemProfileDriver::GetProfile(const std::wstring& name)
{
    auto found = mProfiles.find(name);
    return found != mProfiles.end() ? Touch(found->second.get()) : nullptr;
}

ProfileRecord* FilesystemProfileDriver::GetFirstProfile()
{
    return mProfiles.empty() ? nullptr : Touch(mProfiles.begin()->second.get());
}

ProfileRecord* FilesystemProfileDriver::CreateProfile(const std::wstring& name)
{
    if (mFactory == nullptr || mProfiles.count(name) != 0)
        return nullptr;
    std::unique_ptr<ProfileRecord> made = mFactory->CreateProfile();
    if (made == nullptr)
        return nullptr;
    ProfileRecord* profile = made.get();
    mProfiles[name] = std::move(made);
    profile->mName = name;
    profile->mId = mNextId++;
    profile->mUseOrder = mNextUseOrder++;
    while (mProfiles.size() > kMaxProfiles)
        EvictOne();
    Save();
    return mProfiles.count(name) != 0 ? profile : nullptr;
}

void FilesystemProfileDriver::EvictOne()
{
    if (mProfiles.empty())
        return;
    auto oldest = mProfiles.begin();
    for (auto it = mProfiles.begin(); it != mProfiles.end(); ++it)
        if (it->second->mUseOrder < oldest->second->mUseOrder)
            oldest = it;
    oldest->second->DeleteData();
    mProfiles.erase(oldest);
}

bool FilesystemProfileDriver::DeleteProfile(const std::wstring& name)
{
    auto found = mProfiles.find(name);
    if (found == mProfiles.end())
        return false;
    found->second->DeleteData();
    mProfiles.erase(found);
    Save();
    return true;
}

bool FilesystemProfileDriver::RenameProfile(const std::wstring& oldName, const std::wstring& newName)
{
    auto found = mProfiles.find(oldName);
    if (found == mProfiles.end())
        return false;
    if (!NameLess()(oldName, newName) && !NameLess()(newName, oldName)) {
        found->second->mName = newName;
        return true;
    }
    if (mProfiles.count(newName) != 0)
        return false;
    std::unique_ptr<ProfileRecord> profile = std::move(found->second);
    mProfiles.erase(found);
    profile->mName = newName;
    mProfiles[newName] = std::move(profile);
    Save();
    return true;
}

void FilesystemProfileDriver::Clear()
{
    mProfiles.clear();
    mNextId = 1;
    mNextUseOrder = 1;
}

}  // namespace Tavo
