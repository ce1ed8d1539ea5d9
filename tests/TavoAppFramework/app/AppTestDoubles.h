/*
 * MakeRecordingApp joins the doubles into one application: it borrows the shell and takes over the
 * folders, the file store and the registry store. What happens is recorded in objects the test
 * holds: the graphics driver writes into the shell that made it, the registry into its Shared, and
 * the application's hooks into its own lists. The shell and the Shared therefore have to outlive
 * the application.
 */
#pragma once

// Doubles for driving the application base and the app driver in tests: a
// shell with a scripted clock, a registry kept in memory, folders that
// always exist, and an application that records what happens to it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/app/IRegistryStore.h"
#include "TavoAppFramework/app/application/TavoApp.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/storage/FileStore.h"

namespace TavoTest {

class ScriptedShell : public Tavo::IPlatformShell {
public:
    // In milliseconds. It moves only when a test sets it or through SleepMilliseconds, so timing
    // tests give the same result on each run.
    uint64_t clock = 1000;
    std::vector<int32_t> sleeps;
    std::vector<std::string> arguments{"program"};
    std::vector<std::string> openedUrls;
    // The answer OpenUrl gives; the address is recorded in either case.
    bool openSucceeds = true;
    std::string carrier = "UNKNOWN";
    std::string locale = "DE";
    int makeCurrentCalls = 0;
    Tavo::IGraphicsDriver* lastGraphics = nullptr;
    int presents = 0;
    int beginFrames = 0;
    std::string osVersion = "12.4";
    std::vector<std::string> inAppUrls;
    // Filled by CountingGraphics::SetRenderOption in call order. The pointers are kept but never
    // followed, so a test may pass an address that is no image.
    std::vector<const Tavo::Image*> releasedImages;
    std::vector<std::string> optimizedPaths;
    // The message boxes shown (title, text) and the exit asked for (-1: none).
    std::vector<std::pair<std::string, std::string>> messageBoxes;
    int requestedExit = -1;

    uint64_t GetMillisecondClock() override { return clock; }
    // Returns at once and moves the clock instead: a sleep of 20 at 1000 leaves it at 1020. Code
    // that waits for a time to come thus makes progress without real waiting.
    void SleepMilliseconds(int32_t ms) override
    {
        sleeps.push_back(ms);
        clock += static_cast<uint64_t>(ms);
    }
    int GetProcessArgumentCount() override { return static_cast<int>(arguments.size()); }
    // An index outside the list throws, a negative one too, since the cast makes it huge. Index 0
    // is the program's name.
    std::string GetProcessArgument(int i) override { return arguments.at(static_cast<std::size_t>(i)); }
    std::string GetBundleVersion() override { return "1234"; }
    int32_t GetBundleVersionNumber() override { return 1234; }
    std::string GetDisplayVersion() override { return "5.2.1"; }
    std::string GetCarrierCountryCode() override { return carrier; }
    std::string GetLocaleCountryCode() override { return locale; }
    int32_t GetInitialInterfaceOrientation() override { return 1; }
    bool IsOrientationSupported(int32_t o) override { return o == 1 || o == 2; }
    // Screen, view and the graphics driver's render size are all 320 by 480, so no scaling enters
    // the tests.
    void GetScreenPixelSize(int32_t& w, int32_t& h) override { w = 320; h = 480; }
    void GetViewPixelSize(int32_t& w, int32_t& h) override { w = 320; h = 480; }
    void MakeGLContextCurrent() override { ++makeCurrentCalls; }
    std::unique_ptr<Tavo::IGraphicsDriver> CreateGraphicsDriver(Tavo::AppDriver&, Tavo::TavoAppBase&) override;
    bool CanOpenUrl(const std::string&) override { return true; }
    bool OpenUrl(const std::string& url) override
    {
        openedUrls.push_back(url);
        return openSucceeds;
    }
    bool OpenUrlInApp(const std::string& url, Tavo::IBrowserDelegate*, bool, bool) override
    {
        inAppUrls.push_back(url);
        return true;
    }
    std::string GetOSVersionString() override { return osVersion; }
    void CopyToClipboard(const std::string&) override {}
    void ActivateTextField() override {}
    void DeactivateTextField() override {}
    bool IsTextFieldActive() override { return false; }
    void ShowLoadingScreen(const std::string&) override {}
    void HideLoadingScreen() override {}
    void SendCrashReportLog(const std::string&) override {}
    void ShowMessageBox(const std::string& title, const std::string& text) override
    {
        messageBoxes.emplace_back(title, text);
    }
    // Only noted: the process goes on, and the test reads the code afterwards.
    void RequestExit(int code) override { requestedExit = code; }
    // Returns without running a loop; tests step the driver themselves.
    bool RunApplication(Tavo::AppDriver&) override { return true; }
};

// Keeps no records of its own but writes them to the shell, where a test can read them without
// access to the driver.
class CountingGraphics : public Tavo::IGraphicsDriver {
public:
    explicit CountingGraphics(ScriptedShell& shell) : mShell(shell) {}
    void BeginFrame() override { ++mShell.beginFrames; }
    void Present() override { ++mShell.presents; }
    void GetRenderSize(int32_t& w, int32_t& h) const override { w = 320; h = 480; }
    void SetRenderOption(Tavo::Image* image) override { mShell.releasedImages.push_back(image); }
    Tavo::Image* GetOptimizedImage(const std::string& path) override
    {
        mShell.optimizedPaths.push_back(path);
        return nullptr;
    }

private:
    ScriptedShell& mShell;
};

// Defined outside the class because it needs CountingGraphics complete, which in turn uses the
// members of ScriptedShell. It is inline so that several test files can include this header.
inline std::unique_ptr<Tavo::IGraphicsDriver> ScriptedShell::CreateGraphicsDriver(Tavo::AppDriver&, Tavo::TavoAppBase&)
{
    return std::make_unique<CountingGraphics>(*this);
}

// A registry in memory; `shared` outlives restarts of the application.
class MemoryRegistry : public Tavo::IRegistryStore {
public:
    // Values by store id and then by name, next to the ids opened, in order and with repeats.
    // Handing the same object to a second application imitates a restart.
    struct Shared {
        std::map<std::string, std::map<std::string, Tavo::RegistryValue>> stores;
        std::vector<std::string> opened;
    };
    explicit MemoryRegistry(Shared& shared) : mShared(shared) {}
    // Selects the store that the following calls work on; a store not seen before needs no
    // preparation, since access creates it empty.
    bool Open(const std::string& id) override
    {
        mId = id;
        mShared.opened.push_back(id);
        return true;
    }
    // A missing name answers false and leaves `value` as it was.
    bool Get(const std::string& name, Tavo::RegistryValue& value) override
    {
        auto& store = mShared.stores[mId];
        auto it = store.find(name);
        if (it == store.end())
            return false;
        value = it->second;
        return true;
    }
    // A null value removes the entry; removing a name that is not there succeeds as well.
    bool Set(const std::string& name, const Tavo::RegistryValue* value) override
    {
        if (value)
            mShared.stores[mId][name] = *value;
        else
            mShared.stores[mId].erase(name);
        return true;
    }
    // The names come sorted, as the map keeps them, not in the order they were set.
    std::vector<std::string> GetNames() override
    {
        std::vector<std::string> names;
        for (auto& entry : mShared.stores[mId])
            names.push_back(entry.first);
        return names;
    }

private:
    Shared& mShared;
    std::string mId;
};

// The three folders are one and the same, so equal file names from different folders meet in one
// file. The returned paths end in a slash, ready for a name to be appended. Passing false for `ok`
// makes Init fail, for tests of a start without folders.
class FixedFolders : public Tavo::IUserFolders {
public:
    explicit FixedFolders(std::string root, bool ok = true) : mRoot(std::move(root)), mOk(ok) {}
    bool Init() override { return mOk; }
    std::string GetDocumentsFolder() override { return mRoot + "/"; }
    std::string GetCachesFolder() override { return mRoot + "/"; }
    std::string GetAppSupportFolder() override { return mRoot + "/"; }

private:
    std::string mRoot;
    bool mOk;
};

// Records the application's hooks in order.
class RecordingApp : public Tavo::TavoApp {
public:
    explicit RecordingApp(Tavo::AppPlatform platform) : Tavo::TavoApp(std::move(platform)) {}
    // The loading thread calls this application's hooks: it ends before this part of the
    // application goes, as every derived application's destructor does.
    ~RecordingApp() override
    {
        // There may be no driver, and then there is no loading thread to end either.
        if (Tavo::AppDriver* driver = GetAppDriver())
            driver->FinishLoadingThread();
    }

    // Hooks that carry a number add it to their name, for example "TouchBegan 5" for the touch
    // with id 5.
    std::vector<std::string> calls;
    std::vector<bool> firstFlags;
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<int32_t> buttons;

    // The flag is read after the base class has updated. One entry is added for each update, so
    // the list's length also counts them.
    void Update() override
    {
        Tavo::TavoApp::Update();
        firstFlags.push_back(Timing().firstStepOfFrame);
    }
    // This and the hooks below record without calling the base class, so its own reaction does not
    // run. Update and HandleCommandLineParam do pass the call on.
    void DrawEngineFrame() override { calls.push_back("Draw"); }
    void OnGotFocus() override { calls.push_back("OnGotFocus"); }
    void OnLostFocus() override { calls.push_back("OnLostFocus"); }
    void OnForeground() override { calls.push_back("OnForeground"); }
    void OnBackground() override { calls.push_back("OnBackground"); }
    void OnWillEnterForeground() override { calls.push_back("OnWillEnterForeground"); }
    void OnTerminate() override { calls.push_back("OnTerminate"); }
    void OnLowMemory() override { calls.push_back("OnLowMemory"); }
    void OnOrientationChanged(int32_t o) override { calls.push_back("OnOrientationChanged " + std::to_string(o)); }
    void OnLoadingThreadFinished() override { calls.push_back("OnLoadingThreadFinished"); }
    void OnTouchBegan(const Tavo::TouchRecord& t) override { calls.push_back("TouchBegan " + std::to_string(t.id)); }
    void OnTouchMoved(const Tavo::TouchRecord& t) override { calls.push_back("TouchMoved " + std::to_string(t.id)); }
    // The release is recorded before the callback runs, so whatever the callback sets off appears
    // after it in `calls`. The check is needed because calling an empty function throws.
    void OnTouchEnded(const Tavo::TouchRecord& t) override
    {
        calls.push_back("TouchEnded " + std::to_string(t.id));
        if (touchEnded)
            touchEnded(t);
    }
    // What a release sets off, after it is recorded (none: nothing).
    std::function<void(const Tavo::TouchRecord&)> touchEnded;
    // Recorded first and then handled as usual, so parameters known to the base class still take
    // effect.
    void HandleCommandLineParam(const std::string& name, const std::string& value) override
    {
        params.emplace_back(name, value);
        Tavo::TavoApp::HandleCommandLineParam(name, value);
    }
    void ButtonPress(int32_t id) override { buttons.push_back(id); }
};

// An application over the scripted shell, an in-memory registry and files
// under `root`.
inline std::unique_ptr<RecordingApp> MakeRecordingApp(ScriptedShell& shell, MemoryRegistry::Shared& registry,
                                                      const std::string& root, const std::string& key = "Maker\\Game")
{
    // The shell is passed as a plain pointer and stays the caller's; the other parts are handed
    // over. Folders and file store share `root`, so a path relative to the store and one built
    // from a folder name the same file.
    Tavo::AppPlatform platform;
    platform.shell = &shell;
    platform.folders = std::make_unique<FixedFolders>(root);
    platform.files = std::make_unique<Tavo::DiskFileStore>(root);
    platform.registry = std::make_unique<MemoryRegistry>(registry);
    auto app = std::make_unique<RecordingApp>(std::move(platform));
    // Set before the application is returned, so a test that starts it finds the key in place. The
    // default holds a single backslash between its two parts.
    app->SetRegistryKey(key);
    return app;
}

} // namespace TavoTest
