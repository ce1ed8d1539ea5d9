#pragma once

// Moves the files of one update package from the download work folder into the
// content folder under their installed names (the last extension removed;
// ".map" and ".rton" names below "properties/"), and deletes the installed
// copies that the package marks obsolete.
//
// An install is all or nothing. Before anything moves, a journal in the content
// folder lists every destination and whether it existed; a replaced file is
// first kept aside in ".previous/" (a second name for it) and stays in place until
// the new file is renamed over it, so the content folder never lacks a file it
// had; an obsolete copy is moved aside. When a move fails the journal is rolled
// back at once, and a journal found at start-up (the process died during an
// install) is rolled back by Recover: either way the previous content stays
// usable and the package counts as not installed. The new files, the journal and the folders the
// moves changed are flushed to the device before the journal goes, so a power loss is an
// interruption like a crash. Names come from a digest
// list: one that could leave the content folder makes the whole package refused.

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "game/features/content/ContentAgent.h"

namespace Tavo::Content {

class ContentUpdateInstaller {
public:
    virtual ~ContentUpdateInstaller() = default;
    virtual void SetPackage(const UpdatePackage& package) = 0;
    virtual void Install() = 0;
    virtual const UpdatePackage& GetPackage() const = 0;
    virtual bool HasPendingFiles() const = 0;
    virtual bool IsInstallComplete() const = 0;
    virtual bool IsUIDataUpdated() const = 0;
    virtual void Notify(int value) = 0;
    virtual void Log(const std::string& text) = 0;
    virtual void GetInstalledName(const std::string& name, std::string& out) const = 0;
};

class UpdateInstallerLogic : public ContentUpdateInstaller {
public:
    static constexpr const char* kJournalName = ".install_journal";
    static constexpr const char* kPreviousFolder = ".previous/";

    // The installer of a content system; an install interrupted earlier is rolled back first.
    static std::unique_ptr<UpdateInstallerLogic> Create(std::shared_ptr<FileUtilsTavo> files);

    explicit UpdateInstallerLogic(std::shared_ptr<FileUtilsTavo> files) : mFiles(std::move(files)) {}

    void SetPackage(const UpdatePackage& package) override;
    void Install() override;
    const UpdatePackage& GetPackage() const override { return mPackage; }
    bool HasPendingFiles() const override { return !mPackage.mFiles.empty(); }
    bool IsInstallComplete() const override { return mComplete; }
    bool IsUIDataUpdated() const override { return mUIDataUpdated; }
    void Notify(int value) override { (void)value; }
    void Log(const std::string& text) override { (void)text; }
    void GetInstalledName(const std::string& name, std::string& out) const override;
    // The destination of a package file below the content folder.
    std::string GetDestination(const std::string& name) const;

    // Rolls back an install that a crash interrupted; true when there was one and it is undone.
    bool Recover();

    // The steps of an install, in their order, as the step observer hears them: the journal
    // written; an installed file kept or moved aside; a new file moved in; the moves flushed to the
    // device (the journal still there).
    static constexpr const char* kStepJournal = "journal";
    static constexpr const char* kStepAside = "aside";
    static constexpr const char* kStepMovedIn = "movedin";
    static constexpr const char* kStepSynced = "synced";
    // Told after each step is done (a test cuts the install there the way a crash would).
    void SetStepObserver(std::function<void(const std::string& step)> observer) { mStepDone = std::move(observer); }

private:
    struct Move {
        std::string source;
        std::string destination;  // below the content folder
        bool existed = false;
    };
    bool WriteJournal(const std::list<Move>& moves);
    // Flushes the folders the moves changed (their entries); false when one could not be.
    bool SyncFolders(const std::list<Move>& moves);
    // False (journal kept) when something could not be put back.
    bool RollBack(const std::list<Move>& moves);
    void FinishJournal();
    void StepDone(const char* step) const
    {
        if (mStepDone)
            mStepDone(step);
    }

    std::shared_ptr<FileUtilsTavo> mFiles;
    std::function<void(const std::string& step)> mStepDone;
    UpdatePackage mPackage;
    bool mUIDataUpdated = false;
    bool mInstalling = false;
    bool mComplete = false;
};

} // namespace Tavo::Content
