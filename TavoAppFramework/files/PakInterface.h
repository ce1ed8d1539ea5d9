#pragma once

// The read-only virtual file layer. Every reader of resource files opens its
// files here and reads them through the PakFile* record operations, which
// work the same for three kinds of open file:
//  - registry files: members of an archive held in memory, found by their
//    normalised name;
//  - disk files: read whole through the file driver, then served from memory;
//  - bundle files: members of a loaded resource bundle group, whose records
//    the bundle manager makes in the same form.
//
// The registry starts empty; archives are mounted from memory with
// MountArchive. Lookups that consult only the registry then fail and the
// others fall through to the disk. Not thread-safe: one thread at a time.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/files/FileDriver.h"

namespace Tavo {

// Where Open and GetFileTime look.
enum PakLookupOrder : int32_t {
    kPakLookupDefault = -1,       // the interface's own order
    kPakLookupRegistryFirst = 0,  // registry, then disk
    kPakLookupDiskFirst = 1,      // disk, then registry
    kPakLookupRegistryOnly = 2,
    kPakLookupDiskOnly = 3,       // (and any other value)
};

// One mounted archive: its bytes, owned here.
struct PakCollection {
    std::vector<uint8_t> mBytes;
    const uint8_t* Data() const { return mBytes.data(); }
};

struct PakRegistryEntry {
    PakCollection* mCollection = nullptr;
    std::string mFileName;  // the member's name as stored in the archive
    int64_t mFileTime = 0;
    int32_t mStartOffset = 0;
    uint64_t mSize = 0;
};

// An open file record.
struct PakFileHandle {
    PakRegistryEntry* mEntry = nullptr;    // registry files only
    uint64_t mPosition = 0;                // registry files
    std::unique_ptr<IFile> mDiskFile;      // disk files, which own it
    const uint8_t* mData = nullptr;        // first byte of the content
    uint64_t mSize = 0;                    // disk and bundle files
    uint64_t mDiskPosition = 0;            // read position of disk and bundle files
    bool mOwnsData = false;                // a descrambled copy
};

// A registry search.
class PFindData : public IFileSearch {
public:
    PFindData() : IFileSearch(1) {}
    std::string mLastKey;
    std::string mPattern;
};

// One member of an archive being mounted.
struct PakMember {
    std::string mName;
    uint64_t mOffset = 0;
    uint64_t mSize = 0;
    int64_t mFileTime = 0;
};

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;

    virtual void Clear() = 0;
    virtual PakFileHandle* Open(const char* path, const char* mode, int lookupOrder) = 0;
    virtual PakFileHandle* OpenWide(const wchar_t*, const wchar_t*, int) { return nullptr; }
    virtual int Close(PakFileHandle* file) = 0;
    virtual int Seek(PakFileHandle* file, int32_t offset, int origin) = 0;
    virtual uint64_t Tell(PakFileHandle* file) = 0;
    virtual uint64_t Read(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file) = 0;
    virtual uint64_t ReadScrambled(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file) = 0;
    virtual int GetChar(PakFileHandle* file) = 0;
    virtual int UngetChar(int character, PakFileHandle* file) = 0;
    virtual char* GetLine(char* buffer, int length, PakFileHandle* file) = 0;
    virtual wchar_t* GetLineWide(wchar_t* buffer, int, PakFileHandle*) { return buffer; }
    virtual bool AtEnd(PakFileHandle* file) = 0;
    virtual PFindData* FindFirst(const char* pattern, FileInfo& info) = 0;
    virtual bool FindNext(PFindData* search, FileInfo& info) = 0;
    virtual bool FindClose(PFindData* search) = 0;
    virtual int GetLookupOrder() const = 0;
    virtual bool GetFileTime(int64_t& time, const char* path, int lookupOrder) = 0;
    virtual void SetScrambleValue(uint8_t value) = 0;
};

class PakInterface : public PakInterfaceBase {
public:
    // Registry keys longer than this are refused.
    static constexpr size_t kMaxKeyLength = 255;
    static constexpr uint8_t kDefaultScrambleValue = 0xF7;

    PakInterface() = default;
    ~PakInterface() override { Clear(); }

    void Clear() override;
    PakFileHandle* Open(const char* path, const char* mode, int lookupOrder) override;
    int Close(PakFileHandle* file) override;
    int Seek(PakFileHandle* file, int32_t offset, int origin) override;
    uint64_t Tell(PakFileHandle* file) override;
    uint64_t Read(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file) override;
    uint64_t ReadScrambled(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file) override;
    int GetChar(PakFileHandle* file) override;
    int UngetChar(int character, PakFileHandle* file) override;
    char* GetLine(char* buffer, int length, PakFileHandle* file) override;
    bool AtEnd(PakFileHandle* file) override;
    PFindData* FindFirst(const char* pattern, FileInfo& info) override;
    bool FindNext(PFindData* search, FileInfo& info) override;
    bool FindClose(PFindData* search) override;
    int GetLookupOrder() const override { return mLookupOrder; }
    bool GetFileTime(int64_t& time, const char* path, int lookupOrder) override;
    void SetScrambleValue(uint8_t value) override { mScrambleValue = value; }

    void SetLookupOrder(int order) { mLookupOrder = order; }
    void SetScrambleEnabled(bool enabled) { mScrambleEnabled = enabled; }

    // Mounts an archive held in memory: each member names a byte range of it.
    // Refused whole (false, nothing mounted) when a range lies outside the
    // bytes, an offset does not fit 31 bits or a name has no valid key.
    bool MountArchive(std::vector<uint8_t> bytes, const std::vector<PakMember>& members);

    // The registry key of a path: the resource folder dropped from its front,
    // separators collapsed to one '\', ".." steps applied, letters upper-cased.
    // False when the key would be longer than kMaxKeyLength.
    static bool NormalizePath(const char* path, std::string& key);
    // A disk file read whole; null when missing (a relative path is also
    // tried under the resource folder).
    static PakFileHandle* OpenDiskFile(const char* path);
    bool LoadRegistryFile(const char* path, const uint8_t*& data, uint64_t& size, PakFileHandle*& copy);
    static bool LoadDiskFile(const char* path, const uint8_t*& data, uint64_t& size, PakFileHandle*& file);
    bool LoadFile(const char* path, const uint8_t*& data, uint64_t& size, PakFileHandle*& file, int lookupOrder);

private:
    PakFileHandle* OpenRegistry(const char* path, const char* mode);
    bool RegistryFileTime(int64_t& time, const char* path);
    uint64_t CopyOut(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file, bool descramble);
    bool Descrambles() const { return mScrambleEnabled && mScrambleValue != 0; }
    bool SearchStep(PFindData& search, FileInfo& info);

    std::vector<std::unique_ptr<PakCollection>> mCollections;
    std::map<std::string, PakRegistryEntry> mRegistry;
    int mLookupOrder = kPakLookupRegistryFirst;
    uint8_t mScrambleValue = kDefaultScrambleValue;
    bool mScrambleEnabled = false;
};

// The process's pak interface: the built-in one unless another is installed.
PakInterfaceBase* GetPakInterface();
// Installs another interface (not owned); null goes back to the built-in one.
void SetPakInterface(PakInterfaceBase* pak);

// File-record operations used by every reader.
PakFileHandle* PakFileOpen(const char* path, const char* mode);
int PakFileClose(PakFileHandle* file);
int PakFileSeek(PakFileHandle* file, int64_t offset, int origin);
uint64_t PakFileTell(PakFileHandle* file);
uint64_t PakFileRead(void* destination, uint64_t elementSize, uint64_t count, PakFileHandle* file);
int PakFileGetChar(PakFileHandle* file);
int PakFileUngetChar(int character, PakFileHandle* file);
bool PakFileAtEnd(PakFileHandle* file);

}  // namespace Tavo
