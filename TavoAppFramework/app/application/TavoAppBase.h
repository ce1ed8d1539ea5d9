#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/app/DiagDriver.h"
#include "TavoAppFramework/app/GamepadDriver.h"
#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/app/LeaderboardDrivers.h"
#include "TavoAppFramework/app/IRegistryStore.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/core/Event.h"

namespace Tavo {

class AppDriver;
class AppFileIO;
class Buffer;
class IPlatformShell;
class ResourceManager;

// A picture's slot as the image code records it.
struct ImageSlotRecord {
    const Image* image = nullptr;
    int32_t slot = -1;
};

// What the platform hands the application base at construction: the shell it
// runs on and the drivers it made. The base owns every driver; those a
// platform lacks stay null and are skipped.
struct AppPlatform {
    IPlatformShell* shell = nullptr;                       // not owned; required
    std::unique_ptr<IUserFolders> folders;                 // required for start-up
    std::unique_ptr<IFileStore> files;                     // required for start-up
    std::unique_ptr<IRegistryStore> registry;
    std::unique_ptr<IInteractiveAudioDriver> sound;
    std::unique_ptr<IHttpDriver> http;
    std::unique_ptr<IDiagDriver> diag;
};

// Frame and update timing kept on the application; the app driver writes it.
struct AppTiming {
    float updateInterval = 10.0f;      // ms per fixed update step
    double stepSeconds = 0.0;          // frame delta / steps of that frame
    bool firstStepOfFrame = false;
    bool drawing = false;
    bool loadingThreadAutoStart = true;
    bool loadingThreadStarted = false;
    bool loadingFinishHandled = false;
    bool loadingInProgress = false;
    int32_t loadingProgressTotal = 0;
    int32_t loadingProgressDone = 0;
    bool running = false;
    uint64_t lastUpdateTime = 0;
    uint64_t lastUpdateTime2 = 0;
    uint64_t lastActivityTime = 0;
    int32_t startUpClock = 0;
    bool graphicsReady = false;
    bool showFps = false;
    // The timer path's state.
    double speedFactor = 1.0;
    int32_t catchUpLimit = 10;
    int32_t updateState = 0;
    int32_t updatesInARow = 0;
    double timeBank = 0.0;
    uint64_t lastBankTime = 0;
    uint64_t freezeCountdown = 0;
    bool drawPending = true;
    uint64_t lastDrawTime = 0;
    uint64_t nextDrawTime = 0;
};

// The framework's application base: owns the platform drivers, keeps the
// application-wide settings (volumes, window preferences, registry key,
// typed properties, dialogs), runs the fixed update step the frame loop calls,
// and offers the hooks derived applications fill in. One per process.
//
// The widget tree, the dialog widgets, the resource manager, the sound
// manager and the properties parser are attached through their seams when
// they exist; every use tolerates their absence.
class TavoAppBase {
public:
    // Creates the folders through the file side first; when that fails the
    // constructor calls OnTerminate and returns with no other driver made.
    explicit TavoAppBase(AppPlatform platform);
    TavoAppBase(const TavoAppBase&) = delete;
    TavoAppBase& operator=(const TavoAppBase&) = delete;
    virtual ~TavoAppBase();

    // The process-wide application (null outside its lifetime).
    static TavoAppBase* GetInstance();

    // InitFramework, then hand control to the platform's loop.
    bool Run();
    bool IsMainThread() const { return std::this_thread::get_id() == mMainThread; }
    bool IsDevelopmentSwitchSet() const { return mDevelopmentSwitch; }
    void SoundUpdate();
    // The image code's per-image slot records: made empty on the first call,
    // the same vector afterwards, destroyed with the application.
    std::vector<ImageSlotRecord>* GetImageSlotTable();
    // The app driver's render option: the graphics driver releases the image's device data.
    void SetRenderOption(Image* image);

    // ---- hooks and operations derived classes replace ------------------------
    virtual void OnLoadingThreadFinished() {}
    // One fixed update step.
    virtual void Update();
    virtual void OnAppWillResignFocusHook() {}
    virtual void OnGraphicsReady() {}
    virtual void LoadingThreadProc() {}
    virtual void WriteRegistrySettings();
    virtual void ReadRegistrySettings();
    virtual IDialog* NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int32_t buttonMode);
    virtual void OnSettingsLoaded() {}
    virtual bool IsOrientationAllowed(int32_t orientation);
    virtual void OnOrientationChanged(int32_t orientation) { (void)orientation; }
    virtual int32_t GetOrientation();
    virtual void OnLowMemory() {}
    virtual void OnForeground() {}
    virtual void OnBackground() {}
    virtual void OnWillEnterForeground() {}
    virtual void Popup(const std::string& text);
    // The platform's message box with `title`; returns once it is closed (0 without a driver).
    virtual int MsgBox(const std::string& text, const std::string& title, int flags);
    virtual void PopupWide(const std::wstring& text);
    virtual void SafeDeleteWidget(IWidgetObject* object);
    virtual void OnURLOpenFailed(const std::string& url);
    virtual void OnURLOpened(const std::string& url);
    virtual bool CanOpenURL(const std::wstring& url);
    virtual bool OpenURL(const std::string& url, bool quitAfter);
    virtual bool OpenURLInApp(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton, bool flag);
    virtual std::string GetInfoText() { return std::string(); }
    virtual void OnTerminate() {}
    virtual void ReadCommandLine();
    virtual void ParseCommandLine(const std::string& text);
    virtual void HandleCommandLineParam(const std::string& name, const std::string& value);
    virtual bool GetGameParam(std::size_t index, std::string& name, std::string& value) const;
    virtual void OnLaunchFinished();
    virtual void Init();
    virtual void OnBeforeGraphics() {}
    virtual void OnAfterGraphics() {}
    virtual float GetMasterVolume() const { return static_cast<float>(mMasterVolume); }
    virtual double GetMusicVolume() const { return mMusicVolume; }
    virtual double GetSfxVolume() const { return mSfxVolume; }
    virtual bool IsMuted() const { return mMuteCount > 0; }
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(float volume);
    virtual void SetSfxVolume(float volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual double GetLoadingThreadProgress();
    // Makes a dialog of the id (NewDialog) in place of the one that had it and adds it; null,
    // with the old one gone all the same, when no dialog can be made.
    virtual IDialog* DoDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int32_t buttonMode);
    virtual IDialog* GetDialog(int32_t id) const;
    virtual void AddDialog(int32_t id, IDialog* dialog, int32_t modalFlags);
    virtual void AddDialog(int32_t id, IDialog* dialog);
    virtual void AddDialog(IDialog* dialog);
    virtual bool KillDialog(int32_t id, bool removeWidget, bool deleteDialog);
    virtual bool KillDialog(int32_t id);
    virtual bool KillDialog(IDialog* dialog);
    virtual int32_t GetDialogCount() const { return static_cast<int32_t>(mDialogs.size()); }
    virtual void OnDialogOpened(bool first, bool second) { (void)first; (void)second; }
    virtual void OnDialogClosed() {}
    virtual void DialogButtonPress(int32_t dialogId, int32_t buttonId);
    virtual void DialogButtonDepress(int32_t dialogId, int32_t buttonId);
    virtual void ButtonPress(int32_t buttonId) { (void)buttonId; }
    virtual void ButtonDepress(int32_t buttonId) { (void)buttonId; }
    virtual void OnGotFocus();
    virtual void OnLostFocus();
    virtual void OnKeyChar(int32_t character);
    // A character typed on the keyboard (8 backspace, 13 return), offered to the application's
    // own text fields before the widget layer; true when one took it.
    virtual bool TakeTypedCharacter(int32_t character)
    {
        (void)character;
        return false;
    }
    virtual void ShowKeyboard();
    virtual void HideKeyboard();
    virtual bool IsKeyboardShown();
    virtual bool VerifyDataFileSignature(Buffer& buffer, const std::string& path);
    virtual void ReadPartnerProperties() {}
    virtual bool StepFromTimer(bool* updated);
    virtual bool StepUntilUpdated();
    virtual void DrawEngineFrame() {}
    virtual void OnTouchBegan(const TouchRecord& touch);
    virtual void OnTouchEnded(const TouchRecord& touch);
    virtual void OnTouchMoved(const TouchRecord& touch);
    virtual void OnTouchesCancelled();
    virtual void OnSwipe(int32_t direction, int32_t x, int32_t y);
    virtual void OnPinch(int32_t x, int32_t y, int32_t squaredDistance, float scaleChange);

    // ---- registry -------------------------------------------------------------
    virtual bool RegistryReadString(const std::string& name, std::string& value);
    virtual bool RegistryReadWideString(const std::string& name, std::wstring& value);
    virtual bool RegistryReadInt(const std::string& name, int32_t& value);
    virtual bool RegistryReadBool(const std::string& name, bool& value);
    virtual bool RegistryReadData(const std::string& name, std::vector<uint8_t>& value);
    virtual bool RegistryWriteString(const std::string& name, const std::string& value);
    virtual bool RegistryWriteWideString(const std::string& name, const std::wstring& value);
    virtual bool RegistryWriteInt(const std::string& name, int32_t value);
    virtual bool RegistryWriteInt64(const std::string& name, int64_t value);
    virtual bool RegistryWriteBool(const std::string& name, bool value);
    virtual bool RegistryWriteData(const std::string& name, const void* bytes, std::size_t length);
    virtual bool RegistryEraseValue(const std::string& name);
    virtual bool RegistryEraseKey(const std::string& name);
    bool RegistryReadInt64(const std::string& name, int64_t& value);
    bool RegistryEraseAll();

    // ---- properties -----------------------------------------------------------
    std::wstring GetStringProperty(const std::string& name, const std::wstring& defaultValue) const;
    bool GetBoolProperty(const std::string& name, bool defaultValue) const;
    int32_t GetIntProperty(const std::string& name, int32_t defaultValue) const;
    void SetStringProperty(const std::string& name, const std::wstring& value);
    void SetBoolProperty(const std::string& name, bool value);
    void SetIntProperty(const std::string& name, int32_t value);
    void SetDoubleProperty(const std::string& name, double value);
    void AddStringListProperty(const std::string& name, std::vector<std::string> values);
    const std::map<int32_t, std::wstring>& GetNumberedStrings() const { return mNumberedStrings; }
    bool LoadPropertiesFile(const std::string& path, bool required, bool checkSignature, bool tryLocalisedFolder);

    // ---- files ------------------------------------------------------------------
    bool ReadBufferFromFile(const std::string& path, Buffer& buffer);
    // See AppFileIO::ReadFileUpTo.
    bool ReadFileUpTo(const std::string& path, std::vector<uint8_t>& bytes, std::size_t maxBytes);
    bool FileExists(const std::string& path);

    // ---- deferred deletion --------------------------------------------------
    void ProcessDeferredDeletes();
    std::size_t GetDeferredDeleteCount() const { return mDeferredDeletes.size(); }

    // ---- image colour operations --------------------------------------------
    // Multiplies every channel by the colour component (red, green, blue, alpha). They touch
    // only the image, so code that holds no application (an animation's mod file) uses them too.
    static void TintImage(IPixelImage* image, const int32_t colour[4]);
    static void MirrorImage(IPixelImage* image);
    static void RotateImageHue(IPixelImage* image, int32_t amount);
    static uint32_t HSLToRGB(int32_t hue, int32_t saturation, int32_t lightness);

    // ---- seams attached by the subsystems above -----------------------------
    void SetWidgetLayer(IWidgetLayer* widgets) { mWidgets = widgets; }
    IWidgetLayer* GetWidgetLayer() const { return mWidgets; }
    void SetDialogHost(IDialogHost* host) { mDialogHost = host; }
    void SetPropertiesParser(IPropertiesParser* parser) { mPropertiesParser = parser; }
    void SetResourceManager(ResourceManager* manager) { mResourceManager = manager; }
    ResourceManager* GetResourceManager() const { return mResourceManager; }
    // The folder localised property files are looked up in ("locales/xx").
    void SetLocaleFolder(const std::string& folder) { mLocaleFolder = folder; }

    // ---- accessors ---------------------------------------------------------
    AppDriver* GetAppDriver() const { return mAppDriver.get(); }
    IPlatformShell* GetShell() const { return mShell; }
    IGraphicsDriver* GetGraphicsDriver() const { return mGraphicsDriver; }
    IHttpDriver* GetHttpDriver() const { return mHttpDriver.get(); }
    IDiagDriver* GetDiagDriver() const { return mDiagDriver.get(); }
    IGamepadDriver* GetGamepadDriver() const { return mGamepadDriver.get(); }
    ILeaderboardDriver* GetLeaderboardDriver() const { return mLeaderboardDriver.get(); }
    IAchievementDriver* GetAchievementDriver() const { return mAchievementDriver.get(); }
    IUserFolders* GetUserFolders() const { return mFolders.get(); }
    IFileStore* GetFileStore() const { return mFiles.get(); }
    ISoundManager* GetSoundManager() const { return mSoundManager; }
    AppTiming& Timing() { return mTiming; }
    const AppTiming& Timing() const { return mTiming; }
    int32_t GetUpdateCount() const { return mUpdateCount; }
    int32_t GetProcessingDepth() const { return mProcessingDepth; }
    double GetAppClock() const { return mAppClock; }
    void SetAppClock(double seconds) { mAppClock = seconds; }
    int32_t GetScreenWidth() const { return mScreenWidth; }
    int32_t GetScreenHeight() const { return mScreenHeight; }
    void SetScreenSize(int32_t width, int32_t height) { mScreenWidth = width; mScreenHeight = height; }
    const std::string& GetRegistryKey() const { return mRegistryKey; }
    void SetRegistryKey(const std::string& key) { mRegistryKey = key; }
    const std::string& GetProductName() const { return mProductName; }
    const std::wstring& GetTitle() const { return mTitle; }
    const std::string& GetVersion() const { return mVersion; }
    bool PreviousRunEndedCleanly() const { return mPreviousRunEndedCleanly; }
    bool IsWindowed() const { return mWindowed; }
    bool HasCommandLine() const { return mHasCommandLine; }
    int32_t GetMuteCount() const { return mMuteCount; }
    int32_t GetAutoMuteCount() const { return mAutoMuteCount; }
    bool IsOpeningUrl() const { return mUrlOpening; }

    Event2<const char*, const char*> mStringEvent;

protected:
    friend class AppDriver;

    IPlatformShell* mShell = nullptr;
    std::unique_ptr<IUserFolders> mFolders;
    std::unique_ptr<IFileStore> mFiles;
    std::unique_ptr<AppFileIO> mFileIO;
    std::unique_ptr<IRegistryStore> mRegistryStore;
    std::unique_ptr<AppDriver> mAppDriver;
    std::unique_ptr<IInteractiveAudioDriver> mSoundDriver;
    IGraphicsDriver* mGraphicsDriver = nullptr;  // owned by the app driver
    std::unique_ptr<IGamepadDriver> mGamepadDriver;
    std::unique_ptr<ILeaderboardDriver> mLeaderboardDriver;
    std::unique_ptr<IAchievementDriver> mAchievementDriver;
    std::unique_ptr<IHttpDriver> mHttpDriver;
    std::unique_ptr<IDiagDriver> mDiagDriver;
    IWidgetLayer* mWidgets = nullptr;
    IDialogHost* mDialogHost = nullptr;
    IPropertiesParser* mPropertiesParser = nullptr;
    ResourceManager* mResourceManager = nullptr;
    ISoundManager* mSoundManager = nullptr;
    std::string mLocaleFolder;

    std::string mCompanyShortName;
    std::string mCompanyFullName;
    std::string mProductName;
    std::wstring mTitle;
    std::string mRegistryKey;
    int32_t mPreferredX = 0, mPreferredY = 0, mPreferredWidth = 0, mPreferredHeight = 0;
    int32_t mScreenWidth = 640, mScreenHeight = 480;
    // The master volume has no default of its own elsewhere; full volume.
    double mMasterVolume = 1.0, mMusicVolume = 0.85, mSfxVolume = 0.85;
    bool mHasCommandLine = false;
    bool mSkipDataFileSignatures = false;
    bool mWindowed = true;
    bool mForceFullScreen = false;
    bool mDevelopmentSwitch = false;
    bool mRegistrySettingsRead = false;
    std::string mStatsPageUrl;
    std::string mVersion;
    bool mUrlOpening = false;
    bool mQuitAfterUrl = false;
    std::string mUrlBeingOpened;
    int32_t mMuteCount = 0, mAutoMuteCount = 0;
    AppTiming mTiming;
    double mAppClock = 0.0;
    std::vector<std::pair<std::string, std::string>> mGameParams;
    int32_t mUpdateCount = 0;
    int32_t mProcessingDepth = 0;
    int32_t mActiveGamepad = -1;
    bool mCustomCursors = false;
    bool mPreviousRunEndedCleanly = true;
    bool mWaitForVSync = false;
    std::pair<int32_t, int32_t> mRatios[3] = {{1, 1}, {1, 1}, {1, 1}};
    int32_t mNativeScreenWidth = 0, mNativeScreenHeight = 0;
    uint8_t mIdentityTable[256] = {};
    uint8_t mOpaqueTable[256] = {};

    std::map<std::string, std::wstring> mStringProperties;
    std::map<std::string, bool> mBoolProperties;
    std::map<std::string, int32_t> mIntProperties;
    std::map<std::string, double> mDoubleProperties;
    std::map<std::string, std::vector<std::string>> mStringListProperties;
    std::map<int32_t, std::wstring> mNumberedStrings;
    std::map<std::string, std::wstring> mStringTable;  // default texts of framework dialogs

    std::map<int32_t, IDialog*> mDialogs;
    std::list<IDialog*> mDialogList;
    std::list<std::pair<int32_t, IWidgetObject*>> mDeferredDeletes;
    std::unique_ptr<std::vector<ImageSlotRecord>> mImageSlotTable;
    std::thread::id mMainThread;

public:
    // Stores a ratio reduced by the greatest common divisor of its terms.
    void SetRatio(int index, int32_t a, int32_t b);
    std::pair<int32_t, int32_t> GetRatio(int index) const { return mRatios[index]; }
    void SetNativeScreenSize(int32_t width, int32_t height) { mNativeScreenWidth = width; mNativeScreenHeight = height; }
    void ResetIdentityTables();
    void SetStringTableEntry(const std::string& key, const std::wstring& text) { mStringTable[key] = text; }
    void SetVersion(const std::string& version) { mVersion = version; }
    void SetProductName(const std::string& name) { mProductName = name; }
    void SetTitle(const std::wstring& title) { mTitle = title; }
    void SetHasCommandLine(bool value) { mHasCommandLine = value; }
    void SetDevelopmentSwitch(bool value) { mDevelopmentSwitch = value; }
    void SetSkipDataFileSignatures(bool value) { mSkipDataFileSignatures = value; }
    void SetForceFullScreen(bool value) { mForceFullScreen = value; }
    void SetUrlOpening(bool opening, const std::string& url, bool quitAfter);
    void SetSoundManager(ISoundManager* manager) { mSoundManager = manager; }
};

} // namespace Tavo
