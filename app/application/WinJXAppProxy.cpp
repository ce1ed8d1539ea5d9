/*
 * Passes calls from game code on to the application object held in mApp. Most go to an application
 * method; the rest read or write an application field, or hand out a pointer from its services.
 * Nothing is cached here, so a getter answers with the application's state at the moment of the
 * call. The two calls that go through an optional helper object, the resources service and the
 * rare gem offers, test it first: without it one returns null and the other does nothing.
 */
#include "app/application/WinJXAppProxy.h"

#include "app/application/WinJXApp.h"

namespace Tavo {

int32_t WinJXAppProxy::GetDesignWidth() { return mApp.GetDesignWidth(); }
int32_t WinJXAppProxy::GetDesignHeight() { return mApp.GetDesignHeight(); }
float WinJXAppProxy::GetUIScale() { return mApp.GetUIScale(); }
AppDriver* WinJXAppProxy::GetAppDriver() { return mApp.GetAppDriver(); }
IDiagDriver* WinJXAppProxy::GetDiagDriver() { return mApp.GetDiagDriver(); }
MetricsManager* WinJXAppProxy::GetMetricsManager() { return mApp.GetMetricsManager(); }
UILibSceneBuilder* WinJXAppProxy::GetSceneBuilder() { return mApp.GetSceneBuilder(); }
IFileStore* WinJXAppProxy::GetFileDriver() { return mApp.GetFileStore(); }
void WinJXAppProxy::DrawCornerMask(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height)
{
    mApp.DrawCornerMask(g, x, y, width, height);
}
void WinJXAppProxy::DrawScreenBorder(Graphics* g, const Color& color) { mApp.DrawScreenBorder(g, color); }
void WinJXAppProxy::ShowMessageCenter(int32_t source) { mApp.ShowMessageCenter(source); }
void WinJXAppProxy::DismissMessageCenter() { mApp.DismissMessageCenter(); }
// May be called repeatedly: the application creates the object and starts its login only while it
// holds none.
void WinJXAppProxy::EnsureGameCenter() { mApp.EnsureGameCenter(); }
RSBResStreamsManager* WinJXAppProxy::GetResStreamsManager()
{
    // Null comes back without a resources service, and the service's own answer may be null too,
    // which is why IsGroupFileOnDisk tests it before use.
    IAppResources* resources = mApp.GetServices().resources;
    return resources ? resources->GetResStreamsManager() : nullptr;
}
double WinJXAppProxy::GetDiagnosticValue() { return mApp.GetDiagnosticValue(); }
void WinJXAppProxy::CheckIfAppUpdated() { mApp.CheckIfAppUpdated(); }
bool WinJXAppProxy::IsAppUpdated() { return mApp.IsAppUpdated(); }
bool WinJXAppProxy::IsInputBlocked() { return mApp.IsInputBlocked(); }
void WinJXAppProxy::SetInputBlocked(bool blocked) { mApp.SetInputBlocked(blocked); }
bool WinJXAppProxy::IsFrameworkUIInFront() { return mApp.IsFrameworkUIInFront(); }
void WinJXAppProxy::SetGameState(int32_t state) { mApp.SetGameState(state); }
int32_t WinJXAppProxy::GetGameState() { return mApp.GetGameState(); }
// Hands out the raw service pointer, which may be null: the application tests it before its own
// sound calls, and callers have to do the same.
IAppSound* WinJXAppProxy::GetSoundManager() { return mApp.GetServices().sound; }
void WinJXAppProxy::ReportUIBehavior(const std::string& type, const std::string& subtype1, const std::string& subtype2)
{
    // The application adds the current user id and marks the type "FacebookLoginSuccess" apart
    // from the others; without a metrics service the report is dropped.
    mApp.ReportUIBehavior(type, subtype1, subtype2);
}
void WinJXAppProxy::OnLoadingFinished() { mApp.OnLoadingFinished(); }
bool WinJXAppProxy::IsTutorialSeen() { return mApp.IsTutorialSeen(); }
void WinJXAppProxy::SetTutorialSeen(bool seen) { mApp.SetTutorialSeen(seen); }
// Reads the field directly, and the setter below only assigns it: no registry write or other step
// follows.
bool WinJXAppProxy::IsRareGemOverride() { return mApp.mRareGemOverride; }
void WinJXAppProxy::SetRareGemOverride(bool value) { mApp.mRareGemOverride = value; }
bool WinJXAppProxy::GetGameFlagA() { return mApp.mGameFlagA; }
void WinJXAppProxy::SetGameFlagA(bool value) { mApp.mGameFlagA = value; }
bool WinJXAppProxy::HasFocus() { return mApp.HasFocus(); }
void WinJXAppProxy::SetInGamePopupOpen(bool open) { mApp.mInGamePopupOpen = open; }
void WinJXAppProxy::StopSoundEffects() { mApp.StopSoundEffects(); }
// Pauses nest. After two PauseVoice calls the count is 2, so the first ResumeVoice only lowers it
// to 1 and the second posts the resume event. A resume with nothing paused is ignored.
void WinJXAppProxy::PauseVoice() { mApp.PauseVoice(); }
void WinJXAppProxy::ResumeVoice() { mApp.ResumeVoice(); }
bool WinJXAppProxy::IsTutorialPending() { return mApp.IsTutorialPending(); }
void WinJXAppProxy::StopFlameLoop() { mApp.StopFlameLoop(); }
bool WinJXAppProxy::IsInGamePopupOpen() { return mApp.mInGamePopupOpen; }
bool WinJXAppProxy::IsDetonatorTipSeen() { return mApp.mSeenDetonator; }
bool WinJXAppProxy::IsScrambleTipSeen() { return mApp.mSeenScramble; }
void WinJXAppProxy::SetDetonatorTipSeen(bool seen) { mApp.mSeenDetonator = seen; }
void WinJXAppProxy::SetScrambleTipSeen(bool seen) { mApp.mSeenScramble = seen; }
bool WinJXAppProxy::RegistryWriteBool(const std::string& key, bool value) { return mApp.RegistryWriteBool(key, value); }
// The application asks for the resolution's group name: with a screen width above 1500,
// "EXP_COMMON" is looked up as "EXP_COMMON_3X".
bool WinJXAppProxy::IsResourceGroupLoaded(const std::string& name) { return mApp.IsResourceGroupLoaded(name); }
// The name is used exactly as given, with no resolution suffix added, and a group already loaded
// is not loaded again.
void WinJXAppProxy::LoadResourceGroup(const std::string& name) { mApp.LoadResourceGroup(name); }
// Also starts and stops the loop: a value above 0.00001 starts it if it is not playing, and a
// value at or below that stops it.
void WinJXAppProxy::SetFlameLoopIntensity(float intensity) { mApp.SetFlameLoopIntensity(intensity); }
bool WinJXAppProxy::IsCapableRenderer() { return mApp.mFullEffects; }
IWidgetLayer* WinJXAppProxy::GetWidgetManager() { return mApp.GetWidgetManager(); }
void WinJXAppProxy::SafeDeleteWidget(IWidgetObject* object) { mApp.SafeDeleteWidget(object); }
int32_t WinJXAppProxy::GetUpdateCount() { return mApp.GetUpdateCount(); }
void WinJXAppProxy::StopLoopingSounds() { mApp.StopLoopingSounds(); }
void WinJXAppProxy::ResumeLoopingSounds() { mApp.ResumeLoopingSounds(); }
void WinJXAppProxy::ResumeInGameMusic() { mApp.ResumeInGameMusic(); }
std::string WinJXAppProxy::GetGameText() { return mApp.mGameText; }
void WinJXAppProxy::SetGameText(const std::string& text) { mApp.mGameText = text; }
bool WinJXAppProxy::RegistryWriteInt(const std::string& key, int32_t value) { return mApp.RegistryWriteInt(key, value); }
bool WinJXAppProxy::RegistryWriteInt64(const std::string& key, int64_t value)
{
    return mApp.RegistryWriteInt64(key, value);
}
void WinJXAppProxy::IncrementZirorOvorTipCount() { ++mApp.mZirorOvorTipCount; }
int32_t WinJXAppProxy::GetZirorOvorTipCount() { return mApp.mZirorOvorTipCount; }
int32_t WinJXAppProxy::GetOpenDialogCount() { return mApp.GetOpenDialogCount(); }
void WinJXAppProxy::ProceedToPreGame(int32_t mode)
{
    if (IRareGemOffers* offers = mApp.GetRareGemOffers())
        offers->ProceedToPreGame(mode);
}
// The name is stored before the loadout step runs. While a user report is pending, the change to
// the boost state may wait for the loader to end, so it need not have happened on return.
void WinJXAppProxy::ShowBoostLoadout(const std::string& boostName) { mApp.ShowBoostLoadout(boostName); }
bool WinJXAppProxy::GetForegroundFlag() { return mApp.GetSceneState().foreground; }
void WinJXAppProxy::SetForegroundFlag(bool value) { mApp.SetForegroundFlag(value); }

} // namespace Tavo
