/*
 * Shared helpers for the menu screens: volume sliders and their labels, check boxes stored in the
 * profile, number and version text, confirmation popups and message calls. A slider move goes from
 * VolumeControls to an Apply function, which sets the live volume and writes the profile; the
 * labels are then rebuilt from the profile. A music on/off change made while the music is paused
 * is only remembered, for the owner to hand to ApplyPendingMusicSwitch later. The message helpers
 * do nothing while there is no dispatcher.
 */
#include "game/screens/menus/MenuSupport.h"

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "engine/ui/Text.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace MenuSupport {

bool VolumeIsOn(float volume)
{
    // One percent counts as off: 1 / 100 as a float is slightly below 0.01 as a double, and the
    // test is strict. Two percent is the first slider step that is on.
    return static_cast<double>(volume) > 0.01;
}

std::string VolumeLabel(const std::string& base, float volume)
{
    return VolumeIsOn(volume) ? base : base + " (off)";
}

// The volume is stored in both cases, but the bus is switched only while the music is not paused.
// At 1 percent, unpaused, the bus goes off and 0 is stored; paused, 0.01 is stored and
// pendingSwitch is 2. At 40 percent, paused, 0.4 is stored and pendingSwitch is 1.
MusicChange ApplyMusicSlider(int percent)
{
    const FeatureServices& services = GetFeatureServices();
    MusicChange change;
    change.volume = static_cast<float>(percent) / 100.0f;
    const bool on = VolumeIsOn(change.volume);
    if (services.isMusicPaused()) {
        change.pendingSwitch = on ? 1 : 2;
    } else {
        services.setMusicBus(on);
        if (!on) change.volume = 0.0f;
    }
    services.setMusicVolume(change.volume);
    services.setProfileNumber("musicvolume", change.volume);
    return change;
}

// Unlike music there is no bus to switch and no snapping to 0: 1 percent is stored as 0.01, though
// its label reads as off.
float ApplySfxSlider(int percent)
{
    const FeatureServices& services = GetFeatureServices();
    const float volume = static_cast<float>(percent) / 100.0f;
    services.setSfxVolume(volume);
    services.setProfileNumber("sfxvolume", volume);
    return volume;
}

// 1 switches the bus on, any other nonzero value off, and 0 leaves it alone. The result is 0 each
// time, so a caller can assign it back to its pending value and not apply the switch twice.
int ApplyPendingMusicSwitch(int pending)
{
    if (pending != 0) GetFeatureServices().setMusicBus(pending == 1);
    return 0;
}

void StoreCheckBox(cocos2d::Ref* sender, const std::function<bool(bool selected)>& store)
{
    auto* box = dynamic_cast<cocos2d::ui::CheckBox*>(sender);
    // When store reports failure the box is flipped back, so it shows the value that is still
    // kept. A sender that is no check box stores nothing.
    if (box && !store(box->isSelected())) box->setSelected(!box->isSelected());
}

void StoreCheckBoxFlag(cocos2d::Ref* sender, const char* key)
{
    StoreCheckBox(sender, [key](bool selected) { return GetFeatureServices().setProfileFlag(key, selected); });
}

void VolumeControls::Load(cocos2d::Node* under, const char* musicSlider, const char* sfxSlider,
                          const char* musicLabel, const char* sfxLabel)
{
    m_music = Child<cocos2d::ui::Slider>(under, musicSlider);
    m_sfx = Child<cocos2d::ui::Slider>(under, sfxSlider);
    m_musicLabel = Child<cocos2d::ui::Text>(under, musicLabel);
    m_sfxLabel = Child<cocos2d::ui::Text>(under, sfxLabel);
    // A drag on a slider moves its thumb, not the page or the list the slider lies on.
    for (cocos2d::ui::Slider* slider : {m_music, m_sfx})
        if (slider) slider->setPropagateTouchEvents(false);
    // The layout's own text becomes the base, so it must be read before UpdateLabels has added "
    // (off)"; otherwise the suffix would become part of the name.
    m_musicBase = m_musicLabel ? m_musicLabel->getString() : std::string();
    m_sfxBase = m_sfxLabel ? m_sfxLabel->getString() : std::string();
}

void VolumeControls::Attach(std::function<void()> afterSfxMove)
{
    // A switch left over from an earlier showing is dropped.
    m_pendingMusic = 0;
    m_afterSfxMove = std::move(afterSfxMove);
    const float music = static_cast<float>(FeatureCalls::ProfileNumber("musicvolume", 0.75));
    const float sfx = static_cast<float>(FeatureCalls::ProfileNumber("sfxvolume", 0.75));
    if (m_music) {
        m_music->setPercent(static_cast<int>(music * 100.0f));
        // The listeners capture this, so the VolumeControls object has to live as long as the
        // sliders can send events.
        m_music->addEventListener([this](cocos2d::Ref* s, cocos2d::ui::Slider::EventType t) { OnMusicSliderEvent(s, t); });
    }
    if (m_sfx) {
        m_sfx->setPercent(static_cast<int>(sfx * 100.0f));
        m_sfx->addEventListener([this](cocos2d::Ref* s, cocos2d::ui::Slider::EventType t) { OnSfxSliderEvent(s, t); });
    }
    UpdateLabels();
}

void VolumeControls::OnMusicSliderEvent(cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type)
{
    auto* slider = dynamic_cast<cocos2d::ui::Slider*>(sender);
    if (type != cocos2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED || !slider) return;
    const MusicChange change = ApplyMusicSlider(slider->getPercent());
    // Each move during a pause replaces the last one: dragging to 0 and then to 50 leaves 1, so
    // the music comes on. A 0 means the bus was already set and is not recorded.
    if (change.pendingSwitch != 0) m_pendingMusic = change.pendingSwitch;
    UpdateLabels();
}

void VolumeControls::OnSfxSliderEvent(cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type)
{
    auto* slider = dynamic_cast<cocos2d::ui::Slider*>(sender);
    if (type != cocos2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED || !slider) return;
    ApplySfxSlider(slider->getPercent());
    UpdateLabels();
    // Runs after the new volume is set and stored, so the callback already works with it.
    if (m_afterSfxMove) m_afterSfxMove();
}

void VolumeControls::UpdateLabels()
{
    // Read from the profile and not from the slider, so a music volume snapped to 0 shows as off.
    // The default matches the one in Attach; a profile without a value then agrees with the
    // slider's 75.
    if (m_musicLabel)
        m_musicLabel->setString(VolumeLabel(m_musicBase, static_cast<float>(FeatureCalls::ProfileNumber("musicvolume", 0.75))));
    if (m_sfxLabel)
        m_sfxLabel->setString(VolumeLabel(m_sfxBase, static_cast<float>(FeatureCalls::ProfileNumber("sfxvolume", 0.75))));
}

std::string Grouped(int64_t value)
{
    return Tavo::WideToNarrowString(Tavo::FormatGroupedInt64(value));
}

std::string VersionText()
{
    const FeatureServices& services = GetFeatureServices();
    const std::string version = services.displayVersion();
    const int build = services.buildNumber();
    // Version "1.2.3" with build 45 gives "v1.2.3 (45)".
    return "v" + version + " (" + std::to_string(build) + ")";
}

void ShowConfirmation(const std::string& title, const std::string& message, const std::string& yesLabel,
                      const std::string& yesName, const std::string& noLabel, const std::string& noName,
                      std::function<void(std::string)> callback, PopupTiming timing)
{
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle(title);
    info->SetMessage(message);
    // The button info has to be in place first, since the next two calls go through
    // info->buttonInfo.
    info->SetButtonInfo(CocosGenericPopUpButtonInfo::Create());
    info->buttonInfo->SetPositiveButton(yesLabel, yesName);
    info->buttonInfo->SetNegativeButton(noLabel, noName);
    info->clickCallback = std::move(callback);
    CocosSceneManager* screens = CocosSceneManager::GetInstance();
    // Queued timing adds the popup to the pending ones; any other timing shows it directly.
    if (timing == PopupTiming::Queued)
        screens->AddPendingPopup("GenericPopup", info);
    else
        screens->ShowPopup("GenericPopup", info);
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
    // The check makes repeated calls harmless: a handler already subscribed to this message is not
    // added again.
    if (dispatcher && !dispatcher->IsSubscribed(handler, id)) dispatcher->Subscribe(handler, id);
}

void UnsubscribeIfAny(QZ::Messaging::IHandler* handler, int id)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    // kAnyPriority removes the subscription without the caller knowing the priority it was made
    // with.
    if (dispatcher && dispatcher->IsSubscribed(handler, id))
        dispatcher->Unsubscribe(handler, id, QZ::Messaging::Dispatcher::kAnyPriority);
}

} // namespace MenuSupport
