#pragma once

#include <cstdint>
#include <string>

namespace Tavo {

class AppDriver;
class IDiagDriver;
class IWidgetLayer;
class IWidgetObject;
class IAppSound;
class MetricsManager;
class RSBResStreamsManager;
class UILibSceneBuilder;
class Graphics;
class IFileStore;
struct Color;

// How game code (the board, the in-game screens, the menus) reaches the
// application object. Values live in the application; the setters change
// them in memory only (callers that persist a flag write the registry value
// themselves).
class IVtrKruspApplication {
public:
    virtual ~IVtrKruspApplication() = default;
    virtual int32_t GetDesignWidth() = 0;
    virtual int32_t GetDesignHeight() = 0;
    virtual float GetUIScale() = 0;
    virtual AppDriver* GetAppDriver() = 0;
    virtual IDiagDriver* GetDiagDriver() = 0;
    // The application's metrics manager (null before start-up made it).
    virtual MetricsManager* GetMetricsManager() = 0;
    virtual UILibSceneBuilder* GetSceneBuilder() = 0;
    // The application's file side (the app folders' reads and writes).
    virtual IFileStore* GetFileDriver() = 0;
    virtual void DrawCornerMask(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void DrawScreenBorder(Graphics* g, const Color& color) = 0;
    virtual void ShowMessageCenter(int32_t source) = 0;
    virtual void DismissMessageCenter() = 0;
    virtual void EnsureGameCenter() = 0;
    // The resource-pack manager of the resources (null without one).
    virtual RSBResStreamsManager* GetResStreamsManager() = 0;
    // The frame rate the app driver last measured; what the board samples for its round report.
    virtual double GetDiagnosticValue() = 0;
    virtual void CheckIfAppUpdated() = 0;
    virtual bool IsAppUpdated() = 0;
    virtual bool IsInputBlocked() = 0;
    virtual void SetInputBlocked(bool blocked) = 0;
    virtual bool IsFrameworkUIInFront() = 0;
    virtual void SetGameState(int32_t state) = 0;
    virtual int32_t GetGameState() = 0;
    virtual IAppSound* GetSoundManager() = 0;
    virtual void ReportUIBehavior(const std::string& type, const std::string& subtype1,
                                  const std::string& subtype2) = 0;
    virtual void OnLoadingFinished() = 0;
    virtual bool IsTutorialSeen() = 0;
    virtual void SetTutorialSeen(bool seen) = 0;
    virtual bool IsRareGemOverride() = 0;
    virtual void SetRareGemOverride(bool value) = 0;
    virtual bool GetGameFlagA() = 0;
    virtual void SetGameFlagA(bool value) = 0;
    virtual bool HasFocus() = 0;
    virtual void SetInGamePopupOpen(bool open) = 0;
    virtual void StopSoundEffects() = 0;
    virtual void PauseVoice() = 0;
    virtual void ResumeVoice() = 0;
    virtual bool IsTutorialPending() = 0;
    virtual void StopFlameLoop() = 0;
    virtual bool IsInGamePopupOpen() = 0;
    virtual bool IsDetonatorTipSeen() = 0;
    virtual bool IsScrambleTipSeen() = 0;
    virtual void SetDetonatorTipSeen(bool seen) = 0;
    virtual void SetScrambleTipSeen(bool seen) = 0;
    virtual bool RegistryWriteBool(const std::string& key, bool value) = 0;
    virtual bool IsResourceGroupLoaded(const std::string& name) = 0;
    // Loads a resource group when it is not loaded yet (the screens outside rounds need the
    // texts' fonts and pictures of groups the round loads).
    virtual void LoadResourceGroup(const std::string& name) = 0;
    virtual void SetFlameLoopIntensity(float intensity) = 0;
    virtual bool IsCapableRenderer() = 0;
    virtual IWidgetLayer* GetWidgetManager() = 0;
    virtual void SafeDeleteWidget(IWidgetObject* object) = 0;
    virtual int32_t GetUpdateCount() = 0;
    virtual void StopLoopingSounds() = 0;
    virtual void ResumeLoopingSounds() = 0;
    virtual void ResumeInGameMusic() = 0;
    virtual std::string GetGameText() = 0;
    virtual void SetGameText(const std::string& text) = 0;
    virtual bool RegistryWriteInt(const std::string& key, int32_t value) = 0;
    virtual bool RegistryWriteInt64(const std::string& key, int64_t value) = 0;
    virtual void IncrementZirorOvorTipCount() = 0;
    virtual int32_t GetZirorOvorTipCount() = 0;
    virtual int32_t GetOpenDialogCount() = 0;
    virtual void ProceedToPreGame(int32_t mode) = 0;
    virtual void ShowBoostLoadout(const std::string& boostName) = 0;
    virtual bool GetForegroundFlag() = 0;
    virtual void SetForegroundFlag(bool value) = 0;
};

} // namespace Tavo
