/*
 * Puts a package's files into the content folder in steps that can be undone. Install checks the
 * whole package, syncs the new files, writes a journal of the planned moves, sets old files aside
 * and renames the new ones in, then syncs the folders and drops the journal. A failure after the
 * journal is written leads to RollBack, which works from the same list of moves. Create runs
 * Recover first, which rebuilds that list from a journal left behind and rolls it back, so an
 * interrupted install is dealt with before a new one can start.
 */
#include "game/features/content/UpdateInstaller.h"

#include <set>

#include "game/features/content/download/ContentFileUtils.h"

namespace Tavo::Content {

namespace {

std::string ExtensionOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The installer's own bookkeeping names can never be a package's destination.
bool IsReservedDestination(const std::string& destination)
{
    const std::string previous = UpdateInstallerLogic::kPreviousFolder;
    // The last character of the folder name is left out of the comparison, so the bare name
    // without it is refused too, as is any longer name that begins with it.
    return destination == UpdateInstallerLogic::kJournalName ||
           destination.compare(0, previous.size() - 1, previous, 0, previous.size() - 1) == 0;
}

} // namespace

std::unique_ptr<UpdateInstallerLogic> UpdateInstallerLogic::Create(std::shared_ptr<FileUtilsTavo> files)
{
    auto installer = std::make_unique<UpdateInstallerLogic>(std::move(files));
    installer->Recover();
    return installer;
}

void UpdateInstallerLogic::SetPackage(const UpdatePackage& package)
{
    // Install empties the package's file list at its end, so a package accepted while it runs
    // would lose its files.
    if (mInstalling)
        return;
    mPackage = package;
}

void UpdateInstallerLogic::GetInstalledName(const std::string& name, std::string& out) const
{
    out = Content::GetInstalledName(name);
}

std::string UpdateInstallerLogic::GetDestination(const std::string& name) const
{
    const std::string installed = Content::GetInstalledName(name);
    // The installed name decides, not the name in the package: a "map" or "rton" file goes to the
    // properties folder, others go directly below the content folder.
    const std::string extension = ExtensionOf(installed);
    if (extension == "map" || extension == "rton")
        return std::string(FileUtilsTavo::GetPropertiesFolder()) + installed;
    return installed;
}

void UpdateInstallerLogic::Install()
{
    mUIDataUpdated = false;
    mInstalling = true;
    mComplete = false;
    const std::string content = mFiles->GetContentFolder();

    std::list<Move> moves;
    std::set<std::string> destinations;
    bool usable = !content.empty();
    for (const std::string& name : mPackage.mFiles) {
        const std::string destination = GetDestination(name);
        // One unusable file refuses the whole package before anything has moved. Two files that
        // would land on the same destination count as unusable, since the second would replace the
        // first.
        if (!IsSafeContentName(name) || !IsSafeContentName(destination) || IsReservedDestination(destination) ||
            !destinations.insert(destination).second || !mFiles->Exists(mPackage.mFolder + name)) {
            usable = false;
            break;
        }
        // Whether the destination existed is noted now, before any change; the undo relies on it
        // to choose between deleting and putting back.
        moves.push_back(Move{mPackage.mFolder + name, destination, mFiles->Exists(content + destination)});
    }
    if (usable) {
        for (const std::string& name : mPackage.mObsoleteFiles) {
            const std::string destination = Content::GetInstalledName(name);
            // An obsolete file that is missing or badly named is skipped without failing the
            // install. One that the package also delivers is already in the set, so the new file
            // is not removed.
            if (!IsSafeContentName(destination) || IsReservedDestination(destination) ||
                !destinations.insert(destination).second || !mFiles->Exists(content + destination))
                continue;
            moves.push_back(Move{std::string(), destination, true});
        }
    }

    // The new files' contents reach the device before the journal names them: a power loss after
    // the renames must not leave an installed name over an empty file.
    for (const Move& move : moves)
        usable = usable && (move.source.empty() || mFiles->SyncFile(move.source));
    // If the journal cannot be written, no file has been touched yet and there is nothing to roll
    // back.
    bool done = usable && WriteJournal(moves);
    if (done) {
        StepDone(kStepJournal);
        const std::string previous = content + kPreviousFolder;
        for (const Move& move : moves) {
            if (move.existed) {
                // A replaced file stays in its place until the new one is renamed over it, so that
                // a reader of the content folder finds the old file or the new one, never none.
                const bool aside = move.source.empty()
                                       ? mFiles->MoveFile(content + move.destination, previous + move.destination)
                                       : mFiles->KeepCopy(content + move.destination, previous + move.destination);
                if (!aside) {
                    done = false;
                    break;
                }
                StepDone(kStepAside);
            }
            // For an obsolete file the move aside was the whole step, as it has no source.
            if (!move.source.empty()) {
                Log(move.source);
                if (!mFiles->MoveFile(move.source, content + move.destination)) {
                    done = false;
                    break;
                }
                StepDone(kStepMovedIn);
                if (move.destination.find(FileUtilsTavo::GetUIDataFileName()) != std::string::npos)
                    mUIDataUpdated = true;
            }
        }
        if (done)
            done = SyncFolders(moves);
        if (done)
            StepDone(kStepSynced);
        if (done)
            FinishJournal();
        else
            RollBack(moves);
    }
    mPackage.mFiles.clear();
    if (done) {
        mPackage.mObsoleteFiles.clear();
        mComplete = true;
    } else {
        mUIDataUpdated = false;
    }
    mInstalling = false;
}

bool UpdateInstallerLogic::WriteJournal(const std::list<Move>& moves)
{
    std::list<std::string> lines;
    // A replaced or removed file gives "1", a tab and its destination, a new file "0", a tab and
    // its destination. The source is left out because undoing does not need it.
    for (const Move& move : moves)
        lines.push_back(std::string(move.existed ? "1" : "0") + "\t" + move.destination);
    return mFiles->WriteLines(lines, mFiles->GetContentFolder() + kJournalName);
}

// A rename changes the entries of the folder it leaves and of the one it enters, so both sides are
// synced, along with the folders of the files set aside.
bool UpdateInstallerLogic::SyncFolders(const std::list<Move>& moves)
{
    const std::string content = mFiles->GetContentFolder();
    std::set<std::string> folders = {content, content + kPreviousFolder};
    for (const Move& move : moves) {
        const std::size_t slash = move.destination.rfind('/');
        if (slash != std::string::npos) {
            // A destination "a/b.rton" adds "a/" below the content folder and "a/" below the
            // previous folder.
            folders.insert(content + move.destination.substr(0, slash + 1));
            folders.insert(content + kPreviousFolder + move.destination.substr(0, slash + 1));
        }
        if (!move.source.empty())
            folders.insert(move.source.substr(0, move.source.rfind('/') + 1));
    }
    bool synced = true;
    // The sync stands before "synced" in the expression, so one failure does not stop the
    // remaining folders from being tried. A folder that does not exist counts as done.
    for (const std::string& folder : folders)
        synced = (!mFiles->Exists(folder) || mFiles->SyncFolder(folder)) && synced;
    return synced;
}

void UpdateInstallerLogic::FinishJournal()
{
    // Only once the moves are on the device may the journal that undoes them go.
    const std::string content = mFiles->GetContentFolder();
    mFiles->DeleteFolder(content + kPreviousFolder);
    mFiles->DeleteFile(content + kJournalName);
    mFiles->SyncFolder(content);
}

// Takes the list whether or not all its moves were carried out. A new file is deleted, and a
// replaced one is renamed back from the previous folder; with no copy there, the destination is
// left alone. A second run finds the copies already put back and passes over them, so it can be
// repeated after a partial failure.
bool UpdateInstallerLogic::RollBack(const std::list<Move>& moves)
{
    const std::string content = mFiles->GetContentFolder();
    const std::string previous = content + kPreviousFolder;
    bool restored = true;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        const std::string destination = content + it->destination;
        if (!it->existed) {
            mFiles->DeleteFile(destination);
            // The file's absence is what counts, so a new file that had not been moved in yet is
            // no failure.
            restored = restored && !mFiles->Exists(destination);
        } else if (mFiles->Exists(previous + it->destination)) {
            // Renamed over whatever stands there; the same file under both names stays as it is.
            restored = mFiles->MoveFile(previous + it->destination, destination) && restored;
        }
    }
    // What could not be put back now is put back at the next start, from the journal.
    restored = restored && SyncFolders(moves);
    if (restored)
        FinishJournal();
    return restored;
}

bool UpdateInstallerLogic::Recover()
{
    const std::string journal = mFiles->GetContentFolder() + kJournalName;
    // False also means there was nothing to recover, not only that the undo failed.
    if (mFiles->GetContentFolder().empty() || !mFiles->Exists(journal))
        return false;
    std::list<Move> moves;
    for (const std::string& line : mFiles->ReadLines(journal)) {
        // Our own file, but a damaged one must not steer a delete out of the folder either.
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != '\t')
            continue;
        const std::string destination = line.substr(2);
        if (IsSafeContentName(destination) && !IsReservedDestination(destination))
            moves.push_back(Move{std::string(), destination, line[0] == '1'});
    }
    return RollBack(moves);
}

} // namespace Tavo::Content
