#include "TavoAppFramework/app/application/TavoAppBase.h"

#include <algorithm>
#include <ctime>
#include <numeric>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/DiagDriver.h"
#include "TavoAppFramework/app/GamepadDriver.h"
#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/app/IRegistryStore.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/storage/AppFileIO.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {
TavoAppBase* gAppBase = nullptr;
}

TavoAppBase* TavoAppBase::GetInstance() { return gAppBase; }

TavoAppBase::TavoAppBase(AppPlatform platform) : mShell(platform.shell)
{
    mMainThread = std::this_thread::get_id();
    mFolders = std::move(platform.folders);
    mFiles = std::move(platform.files);
    if (!mShell || !mFolders || !mFiles || !mFolders->Init()) {
        // Without the app's folders nothing else can start; later steps see
        // null drivers and skip them.
        OnTerminate();
        return;
    }
    mFileIO = std::make_unique<AppFileIO>(*mFiles);
    mAppDriver = std::make_unique<AppDriver>(*this, *mShell, platform.registry.get());
    mRegistryStore = std::move(platform.registry);
    mSoundDriver = std::move(platform.sound);
    mGamepadDriver = std::make_unique<NullGamepadDriver>();
    mLeaderboardDriver = CreateNullLeaderboardDriver();
    mAchievementDriver = CreateNullAchievementDriver();
    mHttpDriver = std::move(platform.http);
    mDiagDriver = std::move(platform.diag);
    gAppBase = this;
    mAppDriver->InitAppBaseDefaults();
    mTiming.stepSeconds = 0.0;
    mAppClock = static_cast<double>(std::time(nullptr));
}

TavoAppBase::~TavoAppBase()
{
    for (auto& [id, dialog] : mDialogs) {
        (void)id;
        if (dialog->HasParent())
            dialog->RemoveFromParent();
        delete dialog;
    }
    mDialogs.clear();
    mDialogList.clear();
    // Queued objects are dropped without deleting them: their owners may be
    // gone already at this point.
    mDeferredDeletes.clear();
    mImageSlotTable.reset();
    mAppDriver.reset();
    mSoundDriver.reset();
    mGamepadDriver.reset();
    mLeaderboardDriver.reset();
    mAchievementDriver.reset();
    mHttpDriver.reset();
    mDiagDriver.reset();
    mRegistryStore.reset();
    mFileIO.reset();
    if (gAppBase == this)
        gAppBase = nullptr;
}

bool TavoAppBase::Run()
{
    if (!mAppDriver)
        return false;
    mAppDriver->InitFramework();
    return mAppDriver->RunApplication();
}

void TavoAppBase::SoundUpdate()
{
    if (mSoundManager)
        mSoundManager->Update();
}

void TavoAppBase::Init()
{
    mMainThread = std::this_thread::get_id();
    if (mSoundDriver)
        mSoundDriver->Init();
    if (mAppDriver)
        mAppDriver->Init();
    if (mLeaderboardDriver)
        mLeaderboardDriver->Init();
    if (mAchievementDriver)
        mAchievementDriver->Init();
    if (mDiagDriver)
        mDiagDriver->Init();
    if (mGamepadDriver)
        mGamepadDriver->Init(reinterpret_cast<intptr_t>(this));
}

std::vector<ImageSlotRecord>* TavoAppBase::GetImageSlotTable()
{
    if (!mImageSlotTable)
        mImageSlotTable = std::make_unique<std::vector<ImageSlotRecord>>();
    return mImageSlotTable.get();
}

void TavoAppBase::SetRenderOption(Image* image)
{
    if (mAppDriver)
        mAppDriver->SetRenderOption(image);
}

bool TavoAppBase::OpenURLInApp(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton, bool flag)
{
    return mAppDriver && mAppDriver->OpenURLInApp(url, delegate, keepCloseButton, flag);
}

void TavoAppBase::Update()
{
    ++mUpdateCount;
    if (mGamepadDriver)
        mGamepadDriver->Update();
    if (mWidgets)
        mWidgets->UpdateFrame();
    if (mHttpDriver)
        mHttpDriver->Update();
    if (mDiagDriver)
        mDiagDriver->Update();
    if (mLeaderboardDriver)
        mLeaderboardDriver->Update();
    if (mAchievementDriver)
        mAchievementDriver->Update();
    mAppClock += mTiming.stepSeconds;
}

void TavoAppBase::OnLaunchFinished()
{
    if (mAppDriver)
        mAppDriver->Start();
}

// ---- forwarders -----------------------------------------------------------------

bool TavoAppBase::IsOrientationAllowed(int32_t orientation)
{
    return mAppDriver && mAppDriver->IsOrientationSupported(orientation);
}

int32_t TavoAppBase::GetOrientation() { return mAppDriver ? mAppDriver->GetOrientation() : kOrientationPortrait; }

void TavoAppBase::Popup(const std::string& text)
{
    if (mAppDriver)
        mAppDriver->Popup(text);
}

int TavoAppBase::MsgBox(const std::string& text, const std::string& title, int flags)
{
    return mAppDriver ? mAppDriver->MsgBox(text, title, flags) : 0;
}

void TavoAppBase::PopupWide(const std::wstring& text)
{
    (void)text;  // no dialog on this platform; the text is built for others
}

void TavoAppBase::OnURLOpenFailed(const std::string& url)
{
    (void)url;
    mUrlOpening = false;
}

void TavoAppBase::OnURLOpened(const std::string& url)
{
    (void)url;
    mUrlOpening = false;
    if (mQuitAfterUrl)
        OnTerminate();
}

bool TavoAppBase::CanOpenURL(const std::wstring& url) { return mAppDriver && mAppDriver->CanOpenURL(url); }
bool TavoAppBase::OpenURL(const std::string& url, bool quitAfter) { return mAppDriver && mAppDriver->OpenURL(url, quitAfter); }

void TavoAppBase::SetUrlOpening(bool opening, const std::string& url, bool quitAfter)
{
    mUrlOpening = opening;
    mUrlBeingOpened = url;
    mQuitAfterUrl = quitAfter;
}

void TavoAppBase::ReadCommandLine()
{
    if (mAppDriver)
        mAppDriver->ReadCommandLine();
}

void TavoAppBase::ParseCommandLine(const std::string& text)
{
    if (mAppDriver)
        mAppDriver->ParseCommandLine(text);
}

void TavoAppBase::HandleCommandLineParam(const std::string& name, const std::string& value)
{
    (void)name;
    (void)value;
}

bool TavoAppBase::GetGameParam(std::size_t index, std::string& name, std::string& value) const
{
    if (index >= mGameParams.size())
        return false;
    name = mGameParams[index].first;
    value = mGameParams[index].second;
    return true;
}

double TavoAppBase::GetLoadingThreadProgress() { return mAppDriver ? mAppDriver->GetLoadingThreadProgress() : 0.0; }

void TavoAppBase::OnKeyChar(int32_t character)
{
    if (mAppDriver)
        mAppDriver->TypeCharacter(character);
}

void TavoAppBase::ShowKeyboard()
{
    if (mAppDriver)
        mAppDriver->ShowKeyboard();
}

void TavoAppBase::HideKeyboard()
{
    if (mAppDriver)
        mAppDriver->HideKeyboard();
}

bool TavoAppBase::IsKeyboardShown() { return mAppDriver && mAppDriver->IsKeyboardShown(); }

bool TavoAppBase::VerifyDataFileSignature(Buffer& buffer, const std::string& path)
{
    (void)buffer;
    (void)path;
    return true;
}

bool TavoAppBase::StepFromTimer(bool* updated) { return mAppDriver && mAppDriver->StepFromTimer(updated); }

bool TavoAppBase::StepUntilUpdated()
{
    bool result = false;
    bool updated = false;
    do {
        updated = false;
        result = StepFromTimer(&updated);
    } while (result && !updated);
    return result;
}

void TavoAppBase::OnTouchBegan(const TouchRecord& touch)
{
    if (mWidgets)
        mWidgets->TouchBegan(touch);
}

void TavoAppBase::OnTouchEnded(const TouchRecord& touch)
{
    if (mWidgets)
        mWidgets->TouchEnded(touch);
}

void TavoAppBase::OnTouchMoved(const TouchRecord& touch)
{
    if (mWidgets)
        mWidgets->TouchMoved(touch);
}

void TavoAppBase::OnTouchesCancelled()
{
    if (mWidgets)
        mWidgets->CancelTouchCapture();
}

void TavoAppBase::OnSwipe(int32_t direction, int32_t x, int32_t y)
{
    if (mWidgets)
        mWidgets->Swipe(direction, x, y);
}

void TavoAppBase::OnPinch(int32_t x, int32_t y, int32_t squaredDistance, float scaleChange)
{
    if (mWidgets)
        mWidgets->Pinch(x, y, squaredDistance, scaleChange);
}

void TavoAppBase::OnGotFocus()
{
    if (mGraphicsDriver)
        mGraphicsDriver->OnFocusGained();
}

void TavoAppBase::OnLostFocus()
{
    if (mGraphicsDriver)
        mGraphicsDriver->OnFocusLost();
}

// ---- volumes ----------------------------------------------------------------------

void TavoAppBase::SetMasterVolume(double volume)
{
    mMasterVolume = volume;
    if (mSoundManager)
        mSoundManager->SetMasterVolume(static_cast<float>(volume));
}

void TavoAppBase::SetMusicVolume(float volume)
{
    mMusicVolume = volume;
    if (mSoundManager)
        mSoundManager->SetMusicVolume(static_cast<float>(mMasterVolume * volume));
}

void TavoAppBase::SetSfxVolume(float volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetSfxVolume(static_cast<float>(mMasterVolume * volume));
}

void TavoAppBase::Mute(bool automatic)
{
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    SetMusicVolume(static_cast<float>(mMusicVolume));
    SetSfxVolume(static_cast<float>(mSfxVolume));
}

void TavoAppBase::Unmute(bool automatic)
{
    if (mMuteCount - 1 >= 0) {
        --mMuteCount;
        if (automatic)
            --mAutoMuteCount;
    }
    SetMusicVolume(static_cast<float>(mMusicVolume));
    SetSfxVolume(static_cast<float>(mSfxVolume));
}

// ---- small helpers -----------------------------------------------------------------

void TavoAppBase::SetRatio(int index, int32_t a, int32_t b)
{
    if (index < 0 || index > 2)
        return;
    const int32_t divisor = std::gcd(a, b);
    mRatios[index] = divisor != 0 ? std::make_pair(a / divisor, b / divisor) : std::make_pair(a, b);
}

void TavoAppBase::ResetIdentityTables()
{
    for (int i = 0; i < 256; ++i) {
        mIdentityTable[i] = static_cast<uint8_t>(i);
        mOpaqueTable[i] = 255;
    }
}

bool TavoAppBase::ReadBufferFromFile(const std::string& path, Buffer& buffer)
{
    return mAppDriver && mAppDriver->ReadBufferFromFile(path, buffer);
}

bool TavoAppBase::ReadFileUpTo(const std::string& path, std::vector<uint8_t>& bytes, std::size_t maxBytes)
{
    return mFileIO && mFileIO->ReadFileUpTo(path, bytes, maxBytes);
}

bool TavoAppBase::FileExists(const std::string& path)
{
    if (!mFiles)
        return false;
    std::vector<uint8_t> bytes;
    return mFiles->ReadWholeFile(path, bytes);
}

} // namespace Tavo
