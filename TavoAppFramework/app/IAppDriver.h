#pragma once

// The platform application driver as the framework sees it: start-up, the
// frame loop and the timer path, the registry, whole-file operations, the
// command line, URLs, keyboard, touches and version queries. Operations that
// other platforms reserve and that do nothing here are left out.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/core/Event.h"

class TavoURL;

namespace Tavo {

class Buffer;
class IBrowserDelegate;
class Image;

class IAppDriver {
public:
    virtual ~IAppDriver() = default;

    // Listener lists other objects subscribe to; the shell fires them.
    Event1wRet<8, bool, const TavoURL&> mOpenUrlListeners;
    Event0 mResignActiveListeners;
    Event0 mBecomeActiveListeners;
    Event0 mBackgroundListeners;
    Event0 mForegroundListeners;
    // The system warned that memory runs low.
    Event0 mMemoryWarningListeners;
    Event2<int, float> mOrientationListeners;

    virtual bool InitAppBaseDefaults() = 0;
    virtual void Start() = 0;
    virtual void Init() = 0;
    virtual bool StepFromTimer(bool* updated) = 0;
    virtual void ResetUpdateTiming(bool freeze) = 0;
    virtual void Popup(const std::string& text) = 0;
    // The platform's message box (one button, so no answer to tell): 0 once it is closed.
    virtual int MsgBox(const std::string& text, const std::string& title, int flags) = 0;
    // The process ends with `code` once the platform's loop has ended.
    virtual void RequestExit(int code) = 0;
    virtual bool CanOpenURL(const std::wstring& url) = 0;
    virtual bool OpenURL(const std::string& url, bool quitAfter) = 0;
    virtual void ReadCommandLine() = 0;
    virtual void ParseCommandLine(const std::string& text) = 0;
    virtual void StartLoadingThread() = 0;
    virtual double GetLoadingThreadProgress() = 0;
    virtual void ShowLoadingScreen(const std::string& iconName) = 0;
    virtual void HideLoadingScreen() = 0;
    virtual void CopyToClipboard(const std::string& text) = 0;
    virtual int TypeCharacter(int32_t character) = 0;
    virtual bool IsOrientationSupported(int32_t orientation) = 0;
    virtual int32_t GetOrientation() = 0;
    virtual void ShowKeyboard() = 0;
    virtual void HideKeyboard() = 0;
    virtual bool IsKeyboardShown() = 0;
    virtual bool OpenURLInApp(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton, bool flag) = 0;
    // Hands the graphics driver the image whose device data goes.
    virtual void SetRenderOption(Image* image) = 0;
    virtual Image* GetOptimizedImage(const std::string& path) = 0;
    virtual bool ConvertImage(Image* image, int32_t format, int32_t flags, int32_t quality) = 0;
    virtual bool IsSystemVersionAtLeast(const std::string& version) = 0;

    virtual bool RegistryGetValueNames(const std::string& key, std::vector<std::string>& names) = 0;
    virtual bool RegistryReadString(const std::string& name, std::string& value) = 0;
    virtual bool RegistryReadWideString(const std::string& name, std::wstring& value) = 0;
    virtual bool RegistryReadInt(const std::string& name, int32_t& value) = 0;
    virtual bool RegistryReadInt64(const std::string& name, int64_t& value) = 0;
    virtual bool RegistryReadBool(const std::string& name, bool& value) = 0;
    virtual bool RegistryReadData(const std::string& name, std::vector<uint8_t>& value) = 0;
    virtual bool RegistryWriteString(const std::string& name, const std::string& value) = 0;
    virtual bool RegistryWriteWideString(const std::string& name, const std::wstring& value) = 0;
    virtual bool RegistryWriteInt(const std::string& name, int32_t value) = 0;
    virtual bool RegistryWriteInt64(const std::string& name, int64_t value) = 0;
    virtual bool RegistryWriteBool(const std::string& name, bool value) = 0;
    virtual bool RegistryWriteData(const std::string& name, const void* bytes, std::size_t length) = 0;
    virtual bool RegistryEraseValue(const std::wstring& name) = 0;
    virtual bool RegistryEraseKey(const std::wstring& name) = 0;
    virtual bool RegistryEraseAll() = 0;

    virtual bool WriteBufferToFile(const std::string& path, const Buffer& buffer) = 0;
    virtual bool ReadBufferFromFile(const std::string& path, Buffer& buffer) = 0;
    virtual bool WriteFile(const std::string& path, const void* bytes, std::size_t length) = 0;
    virtual bool WriteBytesAt(const std::string& path, const void* bytes, std::size_t length, uint64_t offset) = 0;
    virtual bool CreateFileOfSize(const std::string& path, uint64_t size) = 0;
    virtual bool RenameFile(const std::string& from, const std::string& to) = 0;

    virtual bool IsRotating() = 0;
    virtual int32_t GetBuildNumber() = 0;
    virtual std::string GetVersionString() = 0;
    virtual std::string CreateUUID() = 0;
    virtual std::string GetCountryCode() = 0;
    virtual void ForwardSoundPause() = 0;
    virtual void ForwardSoundResume() = 0;

    virtual void InitFramework() = 0;
    virtual void ViewReady() = 0;
    virtual bool RunApplication() = 0;
    virtual void InitGraphics() = 0;
    virtual void ResetFrameTiming() = 0;
};

} // namespace Tavo
