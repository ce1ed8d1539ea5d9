#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// What one state of a finisher's character plays: its width, the names of its global and
// board-frame animations, the animation of each frame of its action, intro and exit, and the
// animations of its popup.
struct FinisherActorState {
    float mWidth = -1.0f;
    std::string mPreviewName;
    std::string mStartNotificationName;
    std::string mActorGlobalIntro;
    std::string mActorGlobalExit;
    std::string mActiveBoardFrameAnimName;
    std::string mPropName;
    std::map<int32_t, std::string> mActionFrames;
    std::map<int32_t, std::string> mIntroFrames;
    std::map<int32_t, std::string> mExitFrames;
    std::string mPopupBGAnim;
    std::string mPopupTimerAnim;
    std::string mPopupTimerOverlapAnim;
    std::string mPopupBGAwesomeGameAnim;
};

// The parsed configuration document of one end-of-round finisher's character: the popup's
// frame markers and frame-triggered sounds, and one state record per character state, of which
// the finisher logic selects one. It also forms the sound event names the character's widgets
// post.
//
// The document is downloadable content: Parse never fails, a missing or mistyped value keeps its
// default, and every count read from the document is bounded by the document itself.
class FinisherActorConfig {
public:
    // The key of the state played before the prestige ending ("PrePrestige" in the document).
    static constexpr int32_t kPrePrestigeStateKey = -1;

    FinisherActorConfig() = default;
    FinisherActorConfig(const FinisherActorConfig&) = delete;
    FinisherActorConfig& operator=(const FinisherActorConfig&) = delete;

    // The plain-file resource id of a finisher's configuration: "RESFILE_CONFIGS_<NAME>_CONFIG".
    static std::string ResourceIdOf(const std::string& finisherName);

    // Fills the configuration from a parsed document. The application's screen-size class
    // (1, 2 or 3) picks the ".1x", ".2x" or ".3x" member of "$.resources".
    void Parse(const StructuredData& document, const std::string& finisherName, int32_t screenSizeClass);

    const std::string& GetName() const { return mName; }
    std::string GetDigest() const { return mDigest; }
    int32_t GetIntroEndFrame() const { return mIntroEndFrame; }
    int32_t GetIdleEndFrame() const { return mIdleEndFrame; }
    int32_t GetTimerOverlapTriggerFrame() const { return mTimerOverlapTriggerFrame; }
    const std::map<int32_t, std::string>& GetPopupSounds() const { return mPopupSounds; }
    size_t GetStateCount() const { return mStates.size(); }

    // Selects the state the character plays. With pre-prestige set, or a key below the number
    // of states, the key (or the pre-prestige key) becomes current; the mode always follows the flag.
    void SetState(int32_t stateKey, bool prePrestige);
    int32_t GetCurrentStateKey() const { return mCurrentStateKey; }
    bool IsPrePrestige() const { return mPrePrestige; }
    // The current state, or null when there are no states or the current key names none.
    const FinisherActorState* GetCurrentState() const;
    bool HasState(int32_t stateKey) const { return mStates.count(stateKey) != 0; }
    bool HasPrePrestigeState() const { return !mStates.empty() && mStates.begin()->first < 0; }

    // "<base>_<name>"; in pre-prestige mode "Play_Rozazi_enter" becomes "Play_Rozazi_LastHurrah"
    // and every other base name is silenced (empty).
    std::string GetSoundEventName(const std::string& baseEventName) const;
    // The same for a configuration of that name in that mode (for a holder that keeps a copy of
    // one state rather than the configuration).
    static std::string SoundEventName(const std::string& baseEventName, const std::string& name, bool prePrestige);
    static std::string GetPopupSoundEventName(const std::string& soundId);

private:
    void ParsePopup(const StructuredData::Node& popup);
    void ParseStates(const StructuredData::Node& resolution);
    std::unique_ptr<FinisherActorState> ParseState(const StructuredData::Node& state) const;

    std::string mName;
    std::string mDigest;
    int32_t mIntroEndFrame = -1;
    int32_t mIdleEndFrame = -1;
    int32_t mTimerOverlapTriggerFrame = -1;
    std::map<int32_t, std::string> mPopupSounds;
    std::map<int32_t, std::unique_ptr<FinisherActorState>> mStates;
    int32_t mCurrentStateKey = 0;
    bool mPrePrestige = false;
};

} // namespace Tavo
