#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/Controls.h"

namespace cocos2d {
class Node;
}
namespace cocos2d::ui {
class Text;
}
namespace QZ::Messaging {
class IHandler;
}

// Small pieces the menu screens and the results screen share.
namespace MenuSupport {

// A child found anywhere below `under` by name, of the given class (null otherwise).
template <class T>
T* Child(cocos2d::Node* under, const char* name);

// A volume counts as on above 0.01, compared in double precision: a slider at 1 percent gives
// 0.01f, which lies below 0.01, so 2 percent is the smallest "on".
bool VolumeIsOn(float volume);
// The label of a volume: its base, or the base and " (off)".
std::string VolumeLabel(const std::string& base, float volume);

// A move of the music slider to `percent`. The music bus is switched at once unless the music is
// paused, when the switch waits (pending: 1 on, 2 off) and the volume stays as the slider gave
// it; switched off at once, the volume becomes 0. Applies the volume and stores "musicvolume".
struct MusicChange {
    float volume = 0.0f;
    int pendingSwitch = 0;
};
MusicChange ApplyMusicSlider(int percent);
// A move of the sound-effect slider: applied and stored as it is, nothing muted.
float ApplySfxSlider(int percent);
// Applies a pending music switch (1 on, 2 off); returns 0, the new pending value.
int ApplyPendingMusicSwitch(int pending);

// The music and sound-effect sliders with their labels, as the pause and settings screens show
// them. Each move is applied and stored (ApplyMusicSlider, ApplySfxSlider) and both labels are
// redone; a music switch held back while the music is paused waits for ApplyPendingSwitch.
class VolumeControls {
public:
    // The sliders and labels found below `under` by name; the labels' layout texts are the bases.
    void Load(cocos2d::Node* under, const char* musicSlider, const char* sfxSlider, const char* musicLabel,
              const char* sfxLabel);
    // Sets the sliders from the stored volumes, listens to them and labels them; no switch is
    // pending. `afterSfxMove` (may be empty) runs after each move of the effects slider.
    void Attach(std::function<void()> afterSfxMove = {});
    void OnMusicSliderEvent(cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type);
    void OnSfxSliderEvent(cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type);
    // Makes the held-back music switch, if any.
    void ApplyPendingSwitch() { m_pendingMusic = ApplyPendingMusicSwitch(m_pendingMusic); }
    // 0 none, 1 on, 2 off.
    int GetPendingMusicSwitch() const { return m_pendingMusic; }

private:
    void UpdateLabels();

    cocos2d::ui::Slider* m_music = nullptr;
    cocos2d::ui::Slider* m_sfx = nullptr;
    cocos2d::ui::Text* m_musicLabel = nullptr;
    cocos2d::ui::Text* m_sfxLabel = nullptr;
    std::string m_musicBase, m_sfxBase;
    std::function<void()> m_afterSfxMove;
    int m_pendingMusic = 0;
};

// A check box the player switched: its state goes to `store`, and one that `store` could not keep
// (its hook unset) is switched back, so the box never shows a setting the game does not have.
void StoreCheckBox(cocos2d::Ref* sender, const std::function<bool(bool selected)>& store);
// StoreCheckBox into the profile flag `key`.
void StoreCheckBoxFlag(cocos2d::Ref* sender, const char* key);

// A number with digit-group separators ("1,234,567").
std::string Grouped(int64_t value);

// "v3.4.1 (512)".
std::string VersionText();

// How a confirmation comes up: at once over the current screen, or queued until the screen's
// own popups are gone (a popup put up while the main menu is still opening).
enum class PopupTiming { Now, Queued };

// A two-button generic popup whose pressed button's name goes to `callback` (an empty label
// leaves that button out).
void ShowConfirmation(const std::string& title, const std::string& message, const std::string& yesLabel,
                      const std::string& yesName, const std::string& noLabel, const std::string& noName,
                      std::function<void(std::string)> callback, PopupTiming timing = PopupTiming::Now);

// The integer payloads of messages 130 and 132 travel in the pointer itself.
inline void* IntPayload(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}
inline intptr_t PayloadInt(void* payload)
{
    return reinterpret_cast<intptr_t>(payload);
}

void SendMessage(int id, void* payload = nullptr);
void PostMessage(int id);
// Subscribes when not yet subscribed (priority 0); unsubscribes when subscribed (any priority).
void SubscribeOnce(QZ::Messaging::IHandler* handler, int id);
void UnsubscribeIfAny(QZ::Messaging::IHandler* handler, int id);

} // namespace MenuSupport

#include "engine/2d/Node.h"

template <class T>
T* MenuSupport::Child(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}
