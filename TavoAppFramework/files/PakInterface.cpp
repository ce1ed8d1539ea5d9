/*
 * Serves files by name from archives mounted in memory and from loose files read through the file
 * driver, in a configurable lookup order. Mounting fills a registry whose keys are normalized
 * paths, and opening, searching, file times and whole-file loads all look names up there. An open
 * handle with mEntry set is a registry file and is read through the installed interface; one
 * without it is read from its own buffer by the PakFile functions at the end. Registry handles
 * borrow their entry and bytes, so they must not be used after Clear.
 */
#include "TavoAppFramework/files/PakInterface.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace Tavo {

namespace {

PakInterface& BuiltInPak()
{
    static PakInterface pak;
    return pak;
}

// Null means that the built-in interface is in use.
PakInterfaceBase* gInstalledPak = nullptr;

bool PakIsSeparator(char c) { return c == '/' || c == '\\'; }

char PakFoldForPrefix(char c)
{
    // Treats both slashes as one and ignores case. The cast matters because tolower is undefined
    // for negative char values.
    return c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Registry lookups only serve plain reading modes.
bool IsReadMode(const char* mode)
{
    if (mode == nullptr)
        return false;
    std::string lowered(mode);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "RB" passes because the mode was lowered first; "r+" and "w" do not, so they can't reach
    // registry files.
    return lowered == "r" || lowered == "rb" || lowered == "rt";
}

std::string ResourceFolder()
{
    IFileDriver* driver = GetFileDriver();
    // Without a driver the folder is empty, and NormalizePath then strips no prefix.
    return driver != nullptr ? driver->GetResourceFolder() : std::string();
}

// Disk and bundle files are served from their bytes.
uint64_t PakCopyFromMemory(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file)
{
    if (elementSize == 0 || destination == nullptr)
        return 0;
    // The comparison comes before the subtraction so that a position past the end gives 0 instead
    // of wrapping.
    const uint64_t left = file->mDiskPosition < file->mSize ? file->mSize - file->mDiskPosition : 0;
    // Dividing first detects a product that would overflow; such a request is cut to what is left.
    const uint64_t wanted = count > std::numeric_limits<uint64_t>::max() / elementSize ? left : elementSize * count;
    const uint64_t n = std::min(wanted, left);
    if (n > 0)
        std::memcpy(destination, file->mData + file->mDiskPosition, static_cast<size_t>(n));
    file->mDiskPosition += n;
    // Counts whole elements only, although the position moves by every byte copied: 3 elements of
    // 4 bytes with 10 bytes left copy 10 and return 2.
    return n / elementSize;
}

} // namespace

PakInterfaceBase* GetPakInterface()
{
    // The choice is made anew on each call, so a registry handle goes to whichever interface is
    // installed at that moment, not to the one that opened it.
    return gInstalledPak != nullptr ? gInstalledPak : &BuiltInPak();
}

// Passing null brings the built-in interface back. The pointer is not owned here, so the object
// must live as long as it is installed.
void SetPakInterface(PakInterfaceBase* pak) { gInstalledPak = pak; }

// ---- names ----

bool PakInterface::NormalizePath(const char* path, std::string& key)
{
    // Builds the registry key: resource folder removed, upper case, single backslashes, parent
    // steps resolved. "data//a.txt" becomes "DATA\A.TXT". Mounting and lookup must both use this
    // function, or their keys would not meet. A null path gives an empty key and still succeeds.
    key.clear();
    if (path == nullptr)
        return true;
    const std::string folder = ResourceFolder();
    const char* p = path;
    if (!folder.empty()) {
        size_t i = 0;
        while (i < folder.size() && p[i] != '\0' && PakFoldForPrefix(p[i]) == PakFoldForPrefix(folder[i]))
            ++i;
        // The prefix is dropped only if the whole folder matched; a partial match leaves the path
        // as it was.
        if (i == folder.size())
            p += i;
    }
    bool afterSeparator = false;
    while (*p != '\0') {
        const char c = *p;
        if (PakIsSeparator(c)) {
            if (!afterSeparator) {
                key.push_back('\\');
                afterSeparator = true;
            }
            ++p;
            continue;
        }
        if (c == '.' && p[1] == '.') {
            if (afterSeparator || PakIsSeparator(p[2])) {
                // A parent step: drop the last character written, then back
                // to just after the previous separator.
                if (!key.empty())
                    key.pop_back();
                // For "a/b/../c" the key is "A\B\" on reaching the dots. Dropping the last
                // separator and cutting after the one before it leaves "A\". The flag
                // afterSeparator stays true, so the slash after the dots adds nothing and the
                // result is "A\C".
                const size_t cut = key.find_last_of('\\');
                key.erase(cut == std::string::npos ? 0 : cut + 1);
                p += 2;
            } else {
                ++p;  // the second dot is copied like any other character
            }
            continue;
        }
        key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        afterSeparator = false;
        ++p;
        // Stops as soon as the key is too long, even if a later parent step would have shortened
        // it.
        if (key.size() > kMaxKeyLength)
            return false;
    }
    // Checked again because a separator is added without the test in the loop, so a trailing one
    // can push the key over the limit.
    return key.size() <= kMaxKeyLength;
}

// ---- archives ----

void PakInterface::Clear()
{
    // Entries point into the collections, so both are emptied together.
    mRegistry.clear();
    mCollections.clear();
}

bool PakInterface::MountArchive(std::vector<uint8_t> bytes, const std::vector<PakMember>& members)
{
    // Every member is checked before the registry is touched, so one bad member rejects the
    // archive and leaves earlier mounts unchanged.
    std::vector<std::pair<std::string, PakMember>> keyed;
    for (const PakMember& member : members) {
        std::string key;
        if (member.mName.empty() || !NormalizePath(member.mName.c_str(), key) || key.empty())
            return false;
        // Comparing the size with what remains after the offset avoids an overflowing sum: in a
        // 100-byte archive, offset 90 allows size 10 but not 11. The int32 limit is there because
        // the entry stores its start offset in that type.
        if (member.mOffset > bytes.size() || member.mSize > bytes.size() - member.mOffset ||
            member.mOffset > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return false;
        keyed.emplace_back(std::move(key), member);
    }
    auto collection = std::make_unique<PakCollection>();
    collection->mBytes = std::move(bytes);
    for (auto& [key, member] : keyed) {
        PakRegistryEntry entry;
        // A plain pointer is enough: the collection lives on the heap and keeps its address when
        // mCollections grows.
        entry.mCollection = collection.get();
        entry.mFileName = member.mName;
        entry.mFileTime = member.mFileTime;
        entry.mStartOffset = static_cast<int32_t>(member.mOffset);
        entry.mSize = member.mSize;
        // A key that is already present is replaced, so the archive mounted last wins, as does the
        // later of two equal names within one archive. The older collection stays in memory until
        // Clear.
        mRegistry[key] = entry;
    }
    mCollections.push_back(std::move(collection));
    return true;
}

// ---- opening ----

PakFileHandle* PakInterface::OpenRegistry(const char* path, const char* mode)
{
    if (!IsReadMode(mode))
        return nullptr;
    std::string key;
    if (!NormalizePath(path, key))
        return nullptr;
    auto found = mRegistry.find(key);
    if (found == mRegistry.end())
        return nullptr;
    auto* file = new PakFileHandle();
    // The handle points at the registry's own entry and the archive's own bytes; nothing is
    // copied.
    file->mEntry = &found->second;
    file->mData = found->second.mCollection->Data() + found->second.mStartOffset;
    return file;
}

PakFileHandle* PakInterface::OpenDiskFile(const char* path)
{
    IFileDriver* driver = GetFileDriver();
    if (driver == nullptr || path == nullptr || *path == '\0')
        return nullptr;
    // The path is tried as given first, then appended to the resource folder.
    std::unique_ptr<IFile> disk = driver->ReadFileAsync(path);
    if (disk == nullptr)
        disk = driver->ReadFileAsync(driver->GetResourceFolder() + path);
    if (disk == nullptr)
        return nullptr;
    // Waiting makes this open synchronous: the read has finished before the buffer and size are
    // taken.
    const bool ok = disk->Wait();
    disk->Close();
    if (!ok)
        return nullptr;
    auto* file = new PakFileHandle();
    file->mData = disk->GetBuffer();
    file->mSize = disk->GetSize();
    // The handle keeps the file object because mData points to the buffer obtained from it. The
    // move has to come last, since disk is null afterwards.
    file->mDiskFile = std::move(disk);
    return file;
}

PakFileHandle* PakInterface::Open(const char* path, const char* mode, int lookupOrder)
{
    // Callers without a preference get the interface's own order.
    if (lookupOrder == kPakLookupDefault)
        lookupOrder = mLookupOrder;
    switch (lookupOrder) {
    case kPakLookupRegistryFirst:
        if (PakFileHandle* file = OpenRegistry(path, mode))
            return file;
        return OpenDiskFile(path);
    case kPakLookupDiskFirst:
        if (PakFileHandle* file = OpenDiskFile(path))
            return file;
        return OpenRegistry(path, mode);
    case kPakLookupRegistryOnly:
        return OpenRegistry(path, mode);
    // Disk only, which also covers any value not listed above.
    default:
        return OpenDiskFile(path);
    }
}

int PakInterface::Close(PakFileHandle* file)
{
    if (file != nullptr) {
        // Only a handle that owns its bytes frees them; otherwise they belong to a mounted archive
        // or to the handle's disk file object.
        if (file->mOwnsData)
            delete[] file->mData;
        delete file;
    }
    return 0;
}

// ---- reading registry files ----

int PakInterface::Seek(PakFileHandle* file, int32_t offset, int origin)
{
    if (file == nullptr || file->mEntry == nullptr)
        return -1;
    const uint64_t size = file->mEntry->mSize;
    // Negative offsets work through unsigned wraparound: from position 10, a step of -4 adds up to
    // 6.
    const auto step = static_cast<uint64_t>(static_cast<int64_t>(offset));  // sign-extended
    switch (origin) {
    case 0:
        file->mPosition = std::min(step, size);
        break;
    case 1:
        file->mPosition = std::min(file->mPosition + step, size);
        break;
    case 2:
        // The offset counts back from the end: with size 100, an offset of 10 gives position 90.
        file->mPosition = std::min(size - step, size);
        break;
    default:
        file->mPosition = std::min(file->mPosition, size);
        break;
    }
    return 0;
}

uint64_t PakInterface::Tell(PakFileHandle* file)
{
    return file != nullptr && file->mEntry != nullptr ? file->mPosition : 0;
}

uint64_t PakInterface::CopyOut(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file,
                               bool descramble)
{
    if (file == nullptr || file->mEntry == nullptr || elementSize == 0 || destination == nullptr)
        return 0;
    const uint64_t size = file->mEntry->mSize;
    const uint64_t left = file->mPosition < size ? size - file->mPosition : 0;
    const uint64_t wanted = count > std::numeric_limits<uint64_t>::max() / elementSize ? left : elementSize * count;
    const uint64_t n = std::min(wanted, left);
    auto* out = static_cast<uint8_t*>(destination);
    if (n > 0)
        std::memcpy(out, file->mData + file->mPosition, static_cast<size_t>(n));
    // The XOR runs on the caller's copy, so the mounted bytes stay as they are and can be read
    // again.
    if (descramble) {
        for (uint64_t i = 0; i < n; ++i)
            out[i] ^= mScrambleValue;
    }
    file->mPosition += n;
    // A trailing partial element is copied and passed over but not counted.
    return n / elementSize;
}

uint64_t PakInterface::Read(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file)
{
    // Whether the bytes are descrambled depends on the interface's current setting; ReadScrambled
    // does it regardless.
    return CopyOut(destination, elementSize, count, file, Descrambles());
}

uint64_t PakInterface::ReadScrambled(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file)
{
    return CopyOut(destination, elementSize, count, file, true);
}

int PakInterface::GetChar(PakFileHandle* file)
{
    if (file == nullptr || file->mEntry == nullptr)
        return 0;
    for (;;) {
        // The end gives -1, which no byte value can equal, while an unusable handle gives 0.
        if (file->mPosition >= file->mEntry->mSize)
            return -1;
        uint8_t byte = file->mData[file->mPosition++];
        if (Descrambles())
            byte ^= mScrambleValue;
        // Carriage returns are skipped, so text with CR LF line ends reads as if it had LF alone.
        // The test must follow the XOR, because the stored byte may be scrambled.
        if (byte != 13)
            return byte;
    }
}

int PakInterface::UngetChar(int character, PakFileHandle* file)
{
    if (file == nullptr || file->mEntry == nullptr)
        return 0;
    // Only the position moves back; the character is not stored, and the next read fetches the
    // archive's byte again.
    if (file->mPosition > 0)
        --file->mPosition;
    return character;
}

char* PakInterface::GetLine(char* buffer, int length, PakFileHandle* file)
{
    if (buffer == nullptr || length <= 0 || file == nullptr || file->mEntry == nullptr)
        return nullptr;
    int stored = 0;
    bool sawAny = false;
    // One place is kept for the terminator. Carriage returns take no room in the buffer.
    while (stored < length - 1 && file->mPosition < file->mEntry->mSize) {
        uint8_t byte = file->mData[file->mPosition++];
        if (Descrambles())
            byte ^= mScrambleValue;
        sawAny = true;
        if (byte == 13)
            continue;
        // The line feed is kept: "ab\r\ncd" yields "ab\n" and then "cd".
        buffer[stored++] = static_cast<char>(byte);
        if (byte == 10)
            break;
    }
    buffer[stored] = '\0';
    // Null means that no byte was consumed. A rest made up only of carriage returns still gives an
    // empty string.
    return sawAny ? buffer : nullptr;
}

bool PakInterface::AtEnd(PakFileHandle* file)
{
    // True as soon as the last byte has been consumed, without a failed read first.
    return file != nullptr && file->mEntry != nullptr && file->mPosition >= file->mEntry->mSize;
}

// ---- searching ----

bool PakInterface::SearchStep(PFindData& search, FileInfo& info)
{
    auto it = mRegistry.begin();
    // The search remembers a key rather than an iterator, so it can resume after the registry has
    // changed. If that key is gone, the search ends.
    if (!search.mLastKey.empty()) {
        it = mRegistry.find(search.mLastKey);
        if (it == mRegistry.end())
            return false;
        ++it;
    }
    const std::string& pattern = search.mPattern;
    const size_t star = pattern.find('*');
    for (; it != mRegistry.end(); ++it) {
        const std::string& key = it->first;
        if (star == std::string::npos) {
            // Without a star the pattern is a plain prefix, and the full key is reported as the
            // name. An empty pattern therefore matches every key.
            if (key.compare(0, pattern.size(), pattern) != 0)
                continue;
            info.mName = key;
            info.mIsDirectory = false;
        } else {
            // With a star, the text before it must begin the key and the text after it must end
            // the key. "DATA\*.TXT" finds "DATA\A.TXT". Nothing or ".*" after the star accepts any
            // ending, including names without a dot.
            if (key.compare(0, star, pattern, 0, star) != 0)
                continue;
            const std::string rest = pattern.substr(star + 1);
            if (!rest.empty() && rest != ".*" &&
                (key.size() < rest.size() || key.compare(key.size() - rest.size(), rest.size(), rest) != 0))
                continue;
            const std::string& stored = it->second.mFileName;
            const size_t lastSeparator = stored.find_last_of('\\');
            // Reports the last part of the name as it was mounted, keeping its case, not the
            // upper-case key.
            info.mName = lastSeparator == std::string::npos ? stored : stored.substr(lastSeparator + 1);
            const size_t tail = std::min(key.size(), pattern.size() - star - 1);
            info.mIsDirectory = key.find('\\', key.size() - tail) != std::string::npos;
        }
        info.mChangeTime = info.mModificationTime = info.mAccessTime = it->second.mFileTime;
        info.mSize = it->second.mSize;
        // Recorded only on a match, so the next step starts just behind this entry.
        search.mLastKey = key;
        return true;
    }
    return false;
}

PFindData* PakInterface::FindFirst(const char* pattern, FileInfo& info)
{
    auto search = std::make_unique<PFindData>();
    // If nothing matches, the search state is freed here and there is nothing to close.
    if (!NormalizePath(pattern, search->mPattern) || !SearchStep(*search, info))
        return nullptr;
    // Ownership passes to the caller, who gives it back through FindClose.
    return search.release();
}

bool PakInterface::FindNext(PFindData* search, FileInfo& info)
{
    return search != nullptr && SearchStep(*search, info);
}

bool PakInterface::FindClose(PFindData* search)
{
    delete search;
    return true;
}

// ---- file times and whole files ----

bool PakInterface::RegistryFileTime(int64_t& time, const char* path)
{
    std::string key;
    // A miss leaves time unchanged; GetFileTime has set it to 0 beforehand.
    if (!NormalizePath(path, key))
        return false;
    auto found = mRegistry.find(key);
    if (found == mRegistry.end())
        return false;
    time = found->second.mFileTime;
    return true;
}

bool PakInterface::GetFileTime(int64_t& time, const char* path, int lookupOrder)
{
    time = 0;
    auto disk = [&]() {
        IFileDriver* driver = GetFileDriver();
        if (driver == nullptr || path == nullptr)
            return false;
        // A time of 0 counts as not found and leads to the second try inside the resource folder.
        time = driver->GetFileModificationTime(path);
        if (time == 0)
            time = driver->GetFileModificationTime(driver->GetResourceFolder() + path);
        return time != 0;
    };
    if (lookupOrder == kPakLookupDefault)
        lookupOrder = mLookupOrder;
    switch (lookupOrder) {
    case kPakLookupRegistryFirst:
        // The second source is asked only when the first one fails.
        return RegistryFileTime(time, path) || disk();
    case kPakLookupDiskFirst:
        return disk() || RegistryFileTime(time, path);
    case kPakLookupRegistryOnly:
        return RegistryFileTime(time, path);
    default:
        return disk();
    }
}

bool PakInterface::LoadRegistryFile(const char* path, const uint8_t*& data, uint64_t& size, PakFileHandle*& copy)
{
    // The outputs are cleared first, so a failed lookup leaves no stale pointers behind.
    data = nullptr;
    size = 0;
    copy = nullptr;
    std::string key;
    if (!NormalizePath(path, key))
        return false;
    auto found = mRegistry.find(key);
    if (found == mRegistry.end())
        return false;
    const PakRegistryEntry& entry = found->second;
    const uint8_t* member = entry.mCollection->Data() + entry.mStartOffset;
    size = entry.mSize;
    if (Descrambles()) {
        // Scrambled members need a private copy, since the archive's bytes must not change. At
        // least one byte is allocated, so an empty member also gets a real buffer.
        auto* bytes = new uint8_t[size > 0 ? size : 1];
        for (uint64_t i = 0; i < size; ++i)
            bytes[i] = member[i] ^ mScrambleValue;
        copy = new PakFileHandle();
        copy->mData = bytes;
        copy->mSize = size;
        // The handle owns the copy, so data stays valid only until the caller closes it. It has no
        // mEntry, so PakFileClose frees it directly.
        copy->mOwnsData = true;
        data = bytes;
    } else {
        // Unscrambled data points straight into the archive, with no handle to close, and is valid
        // only while the archive stays mounted.
        data = member;
    }
    return true;
}

bool PakInterface::LoadDiskFile(const char* path, const uint8_t*& data, uint64_t& size, PakFileHandle*& file)
{
    // Opens through the installed interface, which may be a different object from this one.
    PakFileHandle* opened = GetPakInterface()->Open(path, "rb", kPakLookupDiskOnly);
    file = opened;
    if (opened == nullptr)
        return false;
    // The bytes belong to the opened handle, so the caller must keep it open while using them.
    data = opened->mData;
    size = opened->mSize;
    return true;
}

bool PakInterface::LoadFile(const char* path, const uint8_t*& data, uint64_t& size, PakFileHandle*& file,
                            int lookupOrder)
{
    if (lookupOrder == kPakLookupDefault)
        lookupOrder = mLookupOrder;
    switch (lookupOrder) {
    case kPakLookupRegistryOnly:
        return LoadRegistryFile(path, data, size, file);
    case kPakLookupDiskFirst:
        // A failed disk attempt leaves the handle null, and the registry attempt resets all three
        // outputs before it looks.
        return LoadDiskFile(path, data, size, file) || LoadRegistryFile(path, data, size, file);
    case kPakLookupRegistryFirst:
        return LoadRegistryFile(path, data, size, file) || LoadDiskFile(path, data, size, file);
    default:
        return LoadDiskFile(path, data, size, file);
    }
}

// ---- file records ----

PakFileHandle* PakFileOpen(const char* path, const char* mode)
{
    return GetPakInterface()->Open(path, mode, kPakLookupDefault);
}

int PakFileClose(PakFileHandle* file)
{
    if (file == nullptr)
        return 0;
    // Only registry handles go back to the interface; the others are released here by the same
    // ownership rule.
    if (file->mEntry != nullptr)
        return GetPakInterface()->Close(file);
    if (file->mOwnsData)
        delete[] file->mData;
    delete file;
    return 0;
}

int PakFileSeek(PakFileHandle* file, int64_t offset, int origin)
{
    if (file == nullptr)
        return -1;
    if (file->mEntry != nullptr) {
        // The interface takes 32-bit offsets. Limiting the value, instead of merely casting it,
        // keeps its sign and direction: 5000000000 becomes 2147483647.
        const int64_t clamped = std::clamp<int64_t>(offset, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max());
        return GetPakInterface()->Seek(file, static_cast<int32_t>(clamped), origin);
    }
    // Positions stay within the file, so a later read never starts past its end.
    int64_t base = 0;
    if (origin == 1)
        base = static_cast<int64_t>(file->mDiskPosition);
    else if (origin == 2)
        base = static_cast<int64_t>(file->mSize);
    const int64_t wanted = origin == 2 ? base : base + offset;
    // In a 50-byte file at position 10, a step of -20 ends at 0 and a step of 100 ends at 50.
    file->mDiskPosition = static_cast<uint64_t>(std::clamp<int64_t>(wanted, 0, static_cast<int64_t>(file->mSize)));
    return 0;
}

uint64_t PakFileTell(PakFileHandle* file)
{
    if (file == nullptr)
        return 0;
    return file->mEntry != nullptr ? GetPakInterface()->Tell(file) : file->mDiskPosition;
}

uint64_t PakFileRead(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file)
{
    if (file == nullptr)
        return 0;
    if (file->mEntry != nullptr)
        return GetPakInterface()->Read(destination, elementSize, count, file);
    return PakCopyFromMemory(destination, elementSize, count, file);
}

int PakFileGetChar(PakFileHandle* file)
{
    if (file == nullptr)
        return -1;
    if (file->mEntry != nullptr)
        return GetPakInterface()->GetChar(file);
    if (file->mDiskPosition >= file->mSize)
        return -1;
    // Disk bytes are returned unchanged, carriage returns included, unlike those of registry
    // files.
    return file->mData[file->mDiskPosition++];
}

int PakFileUngetChar(int character, PakFileHandle* file)
{
    if (file == nullptr)
        return 0;
    if (file->mEntry != nullptr)
        return GetPakInterface()->UngetChar(character, file);
    if (file->mDiskPosition > 0)
        --file->mDiskPosition;
    return character;
}

bool PakFileAtEnd(PakFileHandle* file)
{
    // A null handle counts as ended, so a loop that reads until the end stops at once.
    if (file == nullptr)
        return true;
    if (file->mEntry != nullptr)
        return GetPakInterface()->AtEnd(file);
    return file->mDiskPosition >= file->mSize;
}

}  // namespace Tavo
