#pragma once

// One persisted document of the player's data: read, kept aside when damaged,
// and written atomically. A player's data must never be lost: a file that
// exists but cannot be read is renamed out of the way (and reported) before
// anything else may be written under its name; if it cannot be moved, writes
// to that name are refused for the rest of the run. Each good read leaves a copy
// beside the file ("<file>.lastgood"), from which a damaged file is recovered:
// the player loses at most what changed since the last start.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/SavedFileRecovery.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class IFileDriver;

enum class DataFileLoad {
    Missing,  // no file and no good copy: the caller keeps its defaults, nothing is reported
    Loaded,   // the document was read and has a root
    Damaged,  // the file exists but could not be used; it was kept aside
              // and no good copy of it could be read either
};

// How the document is stored: the framework's binary form, or compact JSON text
// for files whose format other programs read (a damaged text file is kept aside
// the same way).
enum class DataFileFormat { Binary, CompactJson };

// Receives the support-log lines of the data files: category, text, error or info.
using DataFileReport = std::function<void(const char* category, const std::string& text, bool isError)>;

class DataFileStore {
public:
    DataFileStore(IFileDriver* driver, std::string path, DataFileReport report = {});

    const std::string& GetPath() const { return mPath; }
    void SetPath(std::string path);
    void SetFormat(DataFileFormat format) { mFormat = format; }

    // Reads and decodes the file into `document` (left empty unless Loaded).
    // `damagedLine` is the error line reported for a damaged file. A damaged or missing
    // file whose last good copy reads is Loaded from that copy (WasRecovered tells),
    // and the copy is saved under the file's name at once.
    DataFileLoad Read(StructuredData& document, const char* category, const char* damagedLine);
    // The last Read found the file damaged and loaded its last good copy instead.
    bool WasRecovered() const { return mRecovered; }
    // Where the last good copy is kept: the file's path with ".lastgood" after it.
    std::string GetGoodCopyPath() const { return mPath.empty() ? std::string() : mPath + kGoodCopySuffix; }
    static constexpr const char* kGoodCopySuffix = ::Tavo::kGoodCopySuffix;

    // Encodes the document and saves it through the driver (temporary file and
    // rename, which the driver may finish on a background writer); a document
    // that encodes as the file was last read or saved writes nothing. False when
    // the write failed or writes to this name are blocked. `onDevice` writes it
    // before the call returns, unchanged or not: for a document that must survive a
    // crash that comes right after, such as a transaction about to be sent.
    bool Write(StructuredData& document, const char* category, bool onDevice = false);

    // The file was deleted or changed behind the store: the next Write writes.
    void ForgetSavedBytes() { mSavedBytes.reset(); }

    // Where the last damaged file was moved; empty when none was.
    const std::string& GetAsidePath() const { return mAsidePath; }
    bool IsWriteBlocked() const { return mWriteBlocked; }

    // Largest file accepted; larger ones count as damaged.
    static constexpr uint64_t kMaxFileSize = 16u << 20;

private:
    void Report(const char* category, const std::string& text, bool isError) const;

    IFileDriver* mDriver;
    std::string mPath;
    DataFileReport mReport;
    DataFileFormat mFormat = DataFileFormat::Binary;
    std::string mAsidePath;
    bool mWriteBlocked = false;
    bool mRecovered = false;
    // The file's bytes as last read or saved through this store (none: unknown).
    std::optional<std::vector<uint8_t>> mSavedBytes;
};

// Decodes a whole binary document; true when it decoded and its root is an object.
bool DecodeDataDocument(const uint8_t* bytes, size_t length, StructuredData& document);

// Parses a whole JSON text; true when it parsed and its root is an object.
bool DecodeJsonDocument(const uint8_t* bytes, size_t length, StructuredData& document);

// Member readers of the data files: a member of another type counts as missing.
// 32-bit members are stored as 64-bit integers and truncated on reading.
int32_t ReadInt32Member(const StructuredData::Node& object, const char* name, int32_t fallback);
void ReadStringMember(const StructuredData::Node& object, const char* name, std::string& value);

// The file-name part made from a user id. Ids made only of letters, digits,
// '_', '-' and '.' (and not starting with '.') keep their own text so existing
// files stay found; any other id (or an over-long one) becomes "h" plus the hex
// SHA-256 of its bytes, which can never leave the folder.
std::string UserIdFileToken(const std::string& userId);

}  // namespace Tavo
