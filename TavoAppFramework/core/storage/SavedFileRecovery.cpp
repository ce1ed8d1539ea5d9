#include "TavoAppFramework/core/storage/SavedFileRecovery.h"

#include <algorithm>
#include <mutex>

#include "TavoAppFramework/core/storage/FileSync.h"

namespace Tavo {

namespace {

std::mutex gNotedMutex;
std::vector<std::string> gUnrecovered;
std::vector<std::string> gUnsavable;

void Note(std::vector<std::string>& list, const std::string& path)
{
    const std::lock_guard<std::mutex> lock(gNotedMutex);
    if (std::find(list.begin(), list.end(), path) == list.end())
        list.push_back(path);
}

std::vector<std::string> Take(std::vector<std::string>& list)
{
    const std::lock_guard<std::mutex> lock(gNotedMutex);
    std::vector<std::string> taken;
    taken.swap(list);
    return taken;
}

void Tell(const SavedFileReport& report, const std::string& text, bool isError)
{
    if (report)
        report(text, isError);
}

bool ReadFileOnly(const SavedFileAccess& access, const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    bool isFolder = false;
    if (!access.exists(path, isFolder) || isFolder || !access.read(path, bytes)) {
        bytes.clear();
        return false;
    }
    return true;
}

void KeepGoodCopy(const SavedFileAccess& access, const std::string& path, const std::vector<uint8_t>& bytes,
                  const SavedFileReport& report)
{
    // A copy with the same bytes is already a good one: compared, never decoded again.
    const std::string copy = path + kGoodCopySuffix;
    std::vector<uint8_t> kept;
    if (ReadFileOnly(access, copy, kept) && kept == bytes)
        return;
    // A copy that cannot be written only costs the recovery, never the file itself.
    if (!access.save(copy, bytes.data(), bytes.size()))
        Tell(report, "Last good copy not written: " + copy, true);
}

} // namespace

SavedFileRead ReadSavedFile(const SavedFileAccess& access, const std::string& path,
                            const std::function<bool(const std::vector<uint8_t>&)>& isGood,
                            const SavedFileReport& report)
{
    SavedFileRead result;
    bool isFolder = false;
    if (path.empty())
        return result;
    const std::string copy = path + kGoodCopySuffix;
    if (!access.exists(path, isFolder)) {
        // A file gone while its good copy is still there was lost, never left unsaved: the copy
        // holds the player's records, which defaults written over it would cost for good. (Whatever
        // removes a file on purpose removes its good copy with it.)
        if (ReadFileOnly(access, copy, result.bytes) && isGood(result.bytes)) {
            result.outcome = SavedFileOutcome::Recovered;
            Tell(report, "Missing data file recovered from its last good copy " + copy, true);
        } else {
            result.bytes.clear();
        }
        return result;
    }
    if (ReadFileOnly(access, path, result.bytes) && isGood(result.bytes)) {
        if (!access.isOnDevice || access.isOnDevice(path))
            KeepGoodCopy(access, path, result.bytes, report);
        result.outcome = SavedFileOutcome::Loaded;
        return result;
    }
    result.bytes.clear();
    const std::string aside = FreeDamagedAsidePath(path, [&access](const std::string& name) {
        bool folder = false;
        return access.exists(name, folder);
    });
    if (!aside.empty() && access.move(path, aside)) {
        result.asidePath = aside;
        Tell(report, "Damaged data file kept as " + aside, true);
    } else {
        // The damaged file stays where it is: never write defaults over it.
        result.writeBlocked = true;
        Tell(report, "Damaged data file could not be moved; saving to it is disabled", true);
        Note(gUnsavable, path);
    }
    // The copy left by the last good read holds all but what changed since; the file itself is
    // written again at the next save.
    if (ReadFileOnly(access, copy, result.bytes) && isGood(result.bytes)) {
        result.outcome = SavedFileOutcome::Recovered;
        Tell(report, "Data file recovered from its last good copy " + copy, true);
        return result;
    }
    result.bytes.clear();
    result.outcome = SavedFileOutcome::Damaged;
    // A file still in place is told as one that cannot be saved, never as one kept aside.
    if (!result.writeBlocked)
        Note(gUnrecovered, path);
    return result;
}

std::vector<std::string> TakeUnrecoveredDamagedFiles()
{
    return Take(gUnrecovered);
}

std::vector<std::string> TakeUnsavableDamagedFiles()
{
    return Take(gUnsavable);
}

void ForgetUnrecoveredDamagedFile(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(gNotedMutex);
    gUnrecovered.erase(std::remove(gUnrecovered.begin(), gUnrecovered.end(), path), gUnrecovered.end());
}

} // namespace Tavo
