#pragma once

// The character configuration record (our `ContentRecord`; the content trackers call it the
// character configuration record, the finishers the content record): a finisher's or gem
// character's downloaded animation content, read by its reader from the content's configuration
// resource and the finisher's name.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// The animation names of one animation state of a finisher's content.
struct ContentRecordEntry {
    float mWidth = 0.0f;  // the design width the animations were made for
    std::string mPreviewName;
    std::string mStartNotificationName;
    std::string mActorGlobalIntro;
    std::string mActorGlobalExit;
    std::string mActorActiveBoardFrameAnimName;
    std::string mPropName;
    // Per step of the act, by step index.
    std::vector<std::string> mActorIntro;
    std::vector<std::string> mActorAction;
    std::vector<std::string> mActorExit;
};

// One finisher's content, read from its "$.popup" and "$.resources" document: the popup's frames
// and sounds and one entry per animation state (".State0", ".State1", ... by index, ".PrePrestige"
// at index -1).
class ContentRecord {
public:
    // The reader. Null when the text is not a JSON object or holds no animation state.
    static std::unique_ptr<ContentRecord> Read(const std::string& name, std::string_view jsonText);
    // The same from a parsed document's root (null when it is not an object).
    static std::unique_ptr<ContentRecord> Read(const std::string& name, const StructuredData::Node* root);

    const std::string& GetName() const { return mName; }
    // The MD5 of the configuration text the record was read from (32 lowercase hex digits; empty
    // for a record read from a parsed document): what a replay names the content by.
    const std::string& GetChecksum() const { return mChecksum; }
    bool HasAnimation(int32_t index) const { return mAnimations.count(index) > 0; }
    // The lowest animation index listed is negative: the content has a pre-prestige act.
    bool HasPreprestigeAnimation() const { return !mAnimations.empty() && mAnimations.begin()->first < 0; }
    size_t GetAnimationCount() const { return mAnimations.size(); }
    // With the pre-prestige flag the pre-prestige entry is selected; otherwise the index when it
    // is below the animation count.
    void SetSelectedAnimation(int32_t index, bool prePrestige);
    int32_t GetSelectedAnimation() const { return mSelected; }
    // The selected state's entry, or null when the content has none for it.
    const ContentRecordEntry* GetSelectedEntry() const;
    // base + "_" + the record's name; in pre-prestige mode "Play_Rozazi_enter" becomes
    // "Play_Rozazi_LastHurrah" and every other event is silent ("").
    std::string GetEventName(const std::string& base) const;
    std::string GetPopupSoundName(const std::string& soundId) const { return "Play_Rozazi_Popup_Sound_" + soundId; }

    int32_t mIntroEnd = -1;
    int32_t mIdleEnd = -1;
    int32_t mTimerOverlapAnimFrameTrigger = -1;
    // The popup's sounds by the frame they play at.
    std::map<int32_t, std::string> mPopupSounds;
    std::string mBGAnim;
    std::string mTimerAnim;
    std::string mTimerOverlapAnim;
    std::string mBGAwesomeGameAnim;

private:
    std::string mName;
    std::string mChecksum;
    std::map<int32_t, ContentRecordEntry> mAnimations;
    int32_t mSelected = 0;
    bool mPrePrestige = false;
};

}  // namespace Tavo
