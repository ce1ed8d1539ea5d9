#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TavoAppFramework/app/IAppDriver.h"
#include "TavoAppFramework/app/TouchRecord.h"

namespace Tavo {

class IGraphicsDriver;
class IPlatformShell;
class IRegistryStore;
class TavoAppBase;

// The framework's application driver: start-up, the frame loop (draw once,
// then up to ten fixed update steps, the unspent milliseconds carried to the
// next frame), the timer-driven fallback, the life-cycle entry points the
// shell calls, touches, the registry and the platform services.
//
// It takes the part the platform's own application driver plays on a phone;
// everything platform-specific goes through the shell interface, so the
// same driver runs under the Linux shell and under scripted tests.
// A new random (version 4) UUID as 36-character lower-case text with dashes.
std::string NewRandomUuid();

class AppDriver : public IAppDriver {
public:
    AppDriver(TavoAppBase& app, IPlatformShell& shell, IRegistryStore* registry);
    ~AppDriver() override;

    // ---- start-up -----------------------------------------------------------
    bool InitAppBaseDefaults() override;
    void InitFramework() override;
    void ViewReady() override;
    void InitGraphics() override;
    bool RunApplication() override;
    void Init() override;
    void Start() override;

    // ---- frame loop ------------------------------------------------------------
    // One frame of the display clock, with its time stamp in seconds.
    void DisplayLinkFrame(double timestamp);
    void ResetFrameTiming() override;
    double GetMeasuredFPS() const { return mMeasuredFps; }
    int32_t GetFrameInterval() const { return mDisplayLinkInterval; }
    int32_t GetCarriedRemainder() const { return mCarriedRemainder; }
    bool IsSuspended() const { return mSuspended; }

    // ---- timer path ----------------------------------------------------------
    bool StepFromTimer(bool* updated) override;
    bool UpdateAppStep(bool allowSleep);
    bool DrawFrame();
    void ResetUpdateTiming(bool freeze) override;

    // ---- life cycle (called by the shell) -----------------------------------
    void OnDidBecomeActive();
    void OnWillResignActive();
    void OnForeground();
    void OnDidEnterBackground();
    void NotifySoundOfLayout();
    void SetOrientation(int32_t orientation, float seconds);

    // ---- input (called by the shell) -----------------------------------------
    void TouchBegan(const TouchRecord& touch);
    void TouchMoved(const TouchRecord& touch);
    void TouchEnded(const TouchRecord& touch);
    void TouchesCancelled();
    void Swipe(int32_t direction, int32_t x, int32_t y);
    void Pinch(int32_t x, int32_t y, int32_t squaredDistance, float scaleChange);
    const std::vector<TouchRecord>& GetTouches() const { return mTouches; }
    bool IsTracking() const { return mTracking; }

    // ---- services ---------------------------------------------------------------
    void Popup(const std::string& text) override;
    int MsgBox(const std::string& text, const std::string& title, int flags) override;
    void RequestExit(int code) override;
    bool CanOpenURL(const std::wstring& url) override;
    bool OpenURL(const std::string& url, bool quitAfter) override;
    void ReadCommandLine() override;
    void ParseCommandLine(const std::string& text) override;
    void StartLoadingThread() override;
    // Waits for the loading thread to end. The thread runs the application's LoadingThreadProc, so
    // an owner that may destroy the application while loading runs calls this first: the driver's
    // own destructor comes only after the application's derived parts are gone.
    void FinishLoadingThread();
    double GetLoadingThreadProgress() override;
    void ShowLoadingScreen(const std::string& iconName) override;
    void HideLoadingScreen() override;
    void CopyToClipboard(const std::string& text) override;
    int TypeCharacter(int32_t character) override;
    bool IsOrientationSupported(int32_t orientation) override;
    int32_t GetOrientation() override { return mOrientation; }
    void ShowKeyboard() override;
    void HideKeyboard() override;
    bool IsKeyboardShown() override;
    bool OpenURLInApp(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton, bool flag) override;
    void SetRenderOption(Image* image) override;
    Image* GetOptimizedImage(const std::string& path) override;
    bool ConvertImage(Image* image, int32_t format, int32_t flags, int32_t quality) override;
    // True unless the system's version is lower (numeric comparison of the dotted parts).
    bool IsSystemVersionAtLeast(const std::string& version) override;
    // -1, 0 or 1 as `a` is lower than, equal to or above `b`.
    static int CompareVersionTexts(const std::string& a, const std::string& b);

    bool RegistryGetValueNames(const std::string& key, std::vector<std::string>& names) override;
    bool RegistryReadString(const std::string& name, std::string& value) override;
    bool RegistryReadWideString(const std::string& name, std::wstring& value) override;
    bool RegistryReadInt(const std::string& name, int32_t& value) override;
    bool RegistryReadInt64(const std::string& name, int64_t& value) override;
    bool RegistryReadBool(const std::string& name, bool& value) override;
    bool RegistryReadData(const std::string& name, std::vector<uint8_t>& value) override;
    bool RegistryWriteString(const std::string& name, const std::string& value) override;
    bool RegistryWriteWideString(const std::string& name, const std::wstring& value) override;
    bool RegistryWriteInt(const std::string& name, int32_t value) override;
    bool RegistryWriteInt64(const std::string& name, int64_t value) override;
    bool RegistryWriteBool(const std::string& name, bool value) override;
    bool RegistryWriteData(const std::string& name, const void* bytes, std::size_t length) override;
    bool RegistryEraseValue(const std::wstring& name) override;
    bool RegistryEraseKey(const std::wstring& name) override;
    bool RegistryEraseAll() override;
    // "Maker\Game" becomes "com.maker.game".
    static std::string RegistryIdentifierFromKey(const std::string& key);

    bool WriteBufferToFile(const std::string& path, const Buffer& buffer) override;
    bool ReadBufferFromFile(const std::string& path, Buffer& buffer) override;
    bool WriteFile(const std::string& path, const void* bytes, std::size_t length) override;
    bool WriteBytesAt(const std::string& path, const void* bytes, std::size_t length, uint64_t offset) override;
    bool CreateFileOfSize(const std::string& path, uint64_t size) override;
    bool RenameFile(const std::string& from, const std::string& to) override;

    bool IsRotating() override { return mRotating; }
    int32_t GetBuildNumber() override;
    std::string GetVersionString() override;
    std::string CreateUUID() override;
    std::string GetCountryCode() override;
    void ForwardSoundPause() override;
    void ForwardSoundResume() override;

    IGraphicsDriver* GetGraphicsDriver() const { return mGraphicsDriver.get(); }
    void UpdateScreenTransform();
    const float* GetScreenTransform() const { return mScreenTransform; }
    void GetViewPixelSize(int32_t& width, int32_t& height) const { width = mViewWidth; height = mViewHeight; }

private:
    bool UpdateStep(bool first);
    void EndFrame();
    void BankRefresh();
    bool EnsureRegistryRoot();
    bool WriteRegistryValue(const std::string& name, const struct RegistryValue& value);
    void LoadingThreadProc();

    TavoAppBase& mApp;
    IPlatformShell& mShell;
    IRegistryStore* mRegistry;
    std::unique_ptr<IGraphicsDriver> mGraphicsDriver;

    int32_t mViewWidth = 0, mViewHeight = 0;
    bool mRotating = false;
    uint64_t mRotationStart = 0;
    uint64_t mRotationDuration = 0;
    bool mPassedHalfWay = false;
    int32_t mPendingOrientation = kOrientationPortrait;
    int32_t mOrientation = kOrientationPortrait;

    double mPreviousTimestamp = 0.0;
    double mFrameDelta = 0.0;
    bool mHasPreviousTimestamp = false;
    int32_t mCarriedRemainder = 0;
    float mScreenTransform[16] = {};
    bool mSuspended = false;

    bool mFpsWindowOpen = false;
    uint64_t mFpsWindowStart = 0;
    int32_t mFpsCount = 0;
    double mMeasuredFps = 0.0;

    std::vector<TouchRecord> mTouches;
    TouchRecord mTrackedTouch;
    bool mTracking = false;
    bool mUseMultitouch = true;
    int32_t mDebugKeyboardTouchCount = 2;
    int32_t mDisplayLinkInterval = 1;
    bool mLoadingScreenShown = false;

    bool mRegistryRootReady = false;
    std::string mRegistryIdentifier;

    std::thread mLoadingThread;
    std::atomic<bool> mLoadingFinished{false};
};

} // namespace Tavo
