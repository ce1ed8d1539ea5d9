#include "game/screens/menus/MenuSupport.h"

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace MenuSupport {

bool VolumeIsOn(float volume)
{
    return static_cast<double>(volume) > 0.01;
}

std::string VolumeLabel(const std::string& base, float volume)
{
    return VolumeIsOn(volume) ? base : base + " (off)";
}

MusicChange ApplyMusicSlider(int percent)
{
    const FeatureServices& services = GetFeatureServices();
    MusicChange change;
    change.volume = static_cast<float>(percent) / 100.0f;
    const bool on = VolumeIsOn(change.volume);
    if (services.isMusicPaused && services.isMusicPaused()) {
        change.pendingSwitch = on ? 1 : 2;
    } else {
        if (services.setMusicBus) services.setMusicBus(on);
        if (!on) change.volume = 0.0f;
    }
    if (services.setMusicVolume) services.setMusicVolume(change.volume);
    if (services.setProfileNumber) services.setProfileNumber("musicvolume", change.volume);
    return change;
}

float ApplySfxSlider(int percent)
{
    const FeatureServices& services = GetFeatureServices();
    const float volume = static_cast<float>(percent) / 100.0f;
    if (services.setSfxVolume) services.setSfxVolume(volume);
    if (services.setProfileNumber) services.setProfileNumber("sfxvolume", volume);
    return volume;
}

int ApplyPendingMusicSwitch(int pending)
{
    if (pending != 0 && GetFeatureServices().setMusicBus) GetFeatureServices().setMusicBus(pending == 1);
    return 0;
}

std::string Grouped(int64_t value)
{
    return Tavo::WideToNarrowString(Tavo::FormatGroupedInt64(value));
}

std::string VersionText()
{
    const FeatureServices& services = GetFeatureServices();
    const std::string version = services.displayVersion ? services.displayVersion() : std::string();
    const int build = services.buildNumber ? services.buildNumber() : 0;
    return "v" + version + " (" + std::to_string(build) + ")";
}

void ShowConfirmation(const std::string& title, const std::string& message, const std::string& yesLabel,
                      const std::string& yesName, const std::string& noLabel, const std::string& noName,
                      std::function<void(std::string)> callback)
{
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle(title);
    info->SetMessage(message);
    info->SetButtonInfo(CocosGenericPopUpButtonInfo::Create());
    info->buttonInfo->SetPositiveButton(yesLabel, yesName);
    info->buttonInfo->SetNegativeButton(noLabel, noName);
    info->clickCallback = std::move(callback);
    CocosSceneManager::GetInstance()->ShowPopup("GenericPopup", info);
}

void SendMessage(int id, void* payload)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(id, payload);
}

void PostMessage(int id)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Post(id);
}

void SubscribeOnce(QZ::Messaging::IHandler* handler, int id)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher && !dispatcher->IsSubscribed(handler, id)) dispatcher->Subscribe(handler, id);
}

void UnsubscribeIfAny(QZ::Messaging::IHandler* handler, int id)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher && dispatcher->IsSubscribed(handler, id))
        dispatcher->Unsubscribe(handler, id, QZ::Messaging::Dispatcher::kAnyPriority);
}

} // namespace MenuSupport
