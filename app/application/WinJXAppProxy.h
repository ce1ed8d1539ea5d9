/*
 * Declares the adapter that gives game code the application's functions through an interface, so
 * that such code need not know the application class. Its overrides keep no results of their own
 * and work on the one application object given at construction. The connected-data pointer is the
 * exception: it is stored in the proxy itself and reached through two accessors that are not part
 * of the overridden set.
 */
#pragma once

#include "app/application/parts/IVtrKruspApplication.h"

namespace Tavo {

// A forward declaration is enough because this header only keeps a reference; code that uses the
// application's members needs the full definition, as the source file includes it.
class WinJXApp;
class IConnectedData;

// The only implementation of the game-facing interface: forwards to the
// application object it lives in, or reads and writes one of its fields.
class WinJXAppProxy : public IVtrKruspApplication {
public:
    // Keeps a reference and no copy, so the application has to outlive the proxy.
    explicit WinJXAppProxy(WinJXApp& app) : mApp(app) {}

    // The connected-data manager game code uses (null before start-up sets it).
    IConnectedData* GetConnectedData() const { return mData; }
    // Stores the pointer without taking ownership. Passing null clears it, and a later call simply
    // replaces the earlier pointer.
    void SetConnectedData(IConnectedData* data) { mData = data; }

    int32_t GetDesignWidth() override;
    int32_t GetDesignHeight() override;
    float GetUIScale() override;
    AppDriver* GetAppDriver() override;
    IDiagDriver* GetDiagDriver() override;
    MetricsManager* GetMetricsManager() override;
    UILibSceneBuilder* GetSceneBuilder() override;
    IFileStore* GetFileDriver() override;
    // The rectangle is the part left open, in design units: the application fills what lies around
    // it and draws the corner pictures inside its corners. A null g is ignored.
    void DrawCornerMask(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void DrawScreenBorder(Graphics* g, const Color& color) override;
    // The source value reaches the message center service unchanged; without that service the call
    // does nothing.
    void ShowMessageCenter(int32_t source) override;
    void DismissMessageCenter() override;
    void EnsureGameCenter() override;
    RSBResStreamsManager* GetResStreamsManager() override;
    double GetDiagnosticValue() override;
    void CheckIfAppUpdated() override;
    bool IsAppUpdated() override;
    bool IsInputBlocked() override;
    void SetInputBlocked(bool blocked) override;
    bool IsFrameworkUIInFront() override;
    void SetGameState(int32_t state) override;
    int32_t GetGameState() override;
    IAppSound* GetSoundManager() override;
    void ReportUIBehavior(const std::string& type, const std::string& subtype1, const std::string& subtype2) override;
    void OnLoadingFinished() override;
    bool IsTutorialSeen() override;
    void SetTutorialSeen(bool seen) override;
    bool IsRareGemOverride() override;
    void SetRareGemOverride(bool value) override;
    bool GetGameFlagA() override;
    void SetGameFlagA(bool value) override;
    bool HasFocus() override;
    void SetInGamePopupOpen(bool open) override;
    void StopSoundEffects() override;
    void PauseVoice() override;
    void ResumeVoice() override;
    bool IsTutorialPending() override;
    void StopFlameLoop() override;
    bool IsInGamePopupOpen() override;
    bool IsDetonatorTipSeen() override;
    bool IsScrambleTipSeen() override;
    void SetDetonatorTipSeen(bool seen) override;
    void SetScrambleTipSeen(bool seen) override;
    bool RegistryWriteBool(const std::string& key, bool value) override;
    bool IsResourceGroupLoaded(const std::string& name) override;
    void LoadResourceGroup(const std::string& name) override;
    void SetFlameLoopIntensity(float intensity) override;
    bool IsCapableRenderer() override;
    IWidgetLayer* GetWidgetManager() override;
    void SafeDeleteWidget(IWidgetObject* object) override;
    int32_t GetUpdateCount() override;
    void StopLoopingSounds() override;
    void ResumeLoopingSounds() override;
    void ResumeInGameMusic() override;
    // Returns a copy, so a caller's string does not follow later SetGameText calls.
    std::string GetGameText() override;
    void SetGameText(const std::string& text) override;
    bool RegistryWriteInt(const std::string& key, int32_t value) override;
    bool RegistryWriteInt64(const std::string& key, int64_t value) override;
    // The count goes up by one per call, and this class offers no way to lower or reset it.
    void IncrementZirorOvorTipCount() override;
    int32_t GetZirorOvorTipCount() override;
    int32_t GetOpenDialogCount() override;
    void ProceedToPreGame(int32_t mode) override;
    void ShowBoostLoadout(const std::string& boostName) override;
    bool GetForegroundFlag() override;
    void SetForegroundFlag(bool value) override;

private:
    // Being a reference, it can never be null or be pointed at another application, and it makes
    // the proxy non-assignable.
    WinJXApp& mApp;
    // Starts as null and is not deleted here, so its owner must clear or replace it before the
    // object goes away.
    IConnectedData* mData = nullptr;
};

} // namespace Tavo
