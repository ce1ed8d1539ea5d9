/*
 * Reads a finisher's configuration document into popup settings and a map of states, then answers
 * which state is current and what its sound events are called. Parse comes first: it stores the
 * digest and name, reads the popup block, and reads the states of one screen size. SetState checks
 * its key against the states Parse loaded, and GetCurrentState looks the chosen key up. The
 * readers at the top accept numbers written as numbers or as text and fall back when a value is
 * missing, so an incomplete document still loads.
 */
#include "TavoAppFramework/resources/FinisherActorConfig.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/json/StructuredDataDigest.h"

namespace Tavo {

namespace {

using Node = StructuredData::Node;

int32_t ActorConfigClampToInt(double value, int32_t fallback)
{
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(value))
        return fallback;
    // Casting a double outside the int32_t range is undefined, so both ends are cut off first: 3e9
    // gives 2147483647, and infinities end at the limits too. Inside the range, -2.7 gives -2.
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(value);  // truncates toward zero
}

int32_t ActorConfigClampToInt(int64_t value)
{
    if (value < INT32_MIN)
        return INT32_MIN;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// A frame number written as a number or as text read as a decimal number, truncated.
int32_t ActorConfigFrame(const Node* node, int32_t fallback)
{
    if (!node)
        return fallback;
    // The fallback is not used for unreadable text: atof returns 0 for "abc", so the frame becomes
    // 0. "12.9" gives 12.
    if (node->IsString())
        return ActorConfigClampToInt(std::atof(node->GetStringValue()), fallback);
    if (node->IsInt64())
        return ActorConfigClampToInt(node->GetInt64Value());
    if (node->IsDouble())
        return ActorConfigClampToInt(node->GetDoubleValue(), fallback);
    return fallback;
}

// A whole number written as a number or as decimal text; a real number only where allowed.
int32_t ActorConfigWholeNumber(const Node* node, bool allowReal, int32_t fallback)
{
    if (!node)
        return fallback;
    // Reading stops at the first character that is not part of a whole number, so "12.9" gives 12
    // and "abc" gives 0, not the fallback.
    if (node->IsString())
        return ActorConfigClampToInt(static_cast<int64_t>(std::strtoll(node->GetStringValue(), nullptr, 10)));
    if (node->IsInt64())
        return ActorConfigClampToInt(node->GetInt64Value());
    // Where reals are not allowed, even 3.0 counts as missing and yields the fallback.
    if (node->IsDouble() && allowReal)
        return ActorConfigClampToInt(node->GetDoubleValue(), fallback);
    return fallback;
}

// A name written as text, or as an integer kept as its decimal text.
std::string ActorConfigText(const Node* node)
{
    if (!node)
        return {};
    if (node->IsString())
        return node->GetStringValue();
    if (node->IsInt64())
        return std::to_string(node->GetInt64Value());
    // Real numbers, objects and other kinds count as no text, the same as a missing member.
    return {};
}

std::string ActorConfigMemberText(const Node& object, const char* name)
{
    return ActorConfigText(object.FindMember(name));
}

// The index a member name stands for when it is written exactly as a decimal index would be
// ("0", "17"; not "07" or "+1"), or -1.
int64_t ActorConfigIndexOfName(const char* name)
{
    if (!name || !*name)
        return -1;
    if (name[0] == '0')
        return name[1] == '\0' ? 0 : -1;
    int64_t value = 0;
    for (const char* c = name; *c; ++c) {
        // Checking the value before it grows keeps the arithmetic far inside int64_t however many
        // digits follow. The last digit can still carry it past INT32_MAX, hence the second check
        // at the return.
        if (*c < '0' || *c > '9' || value > INT32_MAX)
            return -1;
        value = value * 10 + (*c - '0');
    }
    return value <= INT32_MAX ? value : -1;
}

// The frames "0" to ".lastState" of an action, intro or exit block. Members are walked once
// rather than asking for each index, so a huge ".lastState" costs nothing; the first member of
// an index decides, as a lookup by name would, and an empty name adds nothing.
void ActorConfigReadFrames(const Node& block, bool allowRealLast, std::map<int32_t, std::string>& frames)
{
    // The last index is inclusive: 4 admits frames 0 to 4. Without a usable "lastState" the result
    // is -1 and the block yields no frames.
    const int32_t last = ActorConfigWholeNumber(block.FindMember("lastState"), allowRealLast, -1);
    if (last < 0)
        return;
    std::set<int64_t> seen;
    for (const Node* member = block.ChildrenBegin(); member != block.ChildrenEnd(); member = member->Next()) {
        const int64_t index = ActorConfigIndexOfName(member->GetName());
        // The index is recorded only once it is known to be in range, and before its text is
        // looked at. If the first "3" is empty and a second "3" has a name, frame 3 stays absent,
        // which the frames map alone could not ensure. "lastState" itself is no index and drops
        // out here.
        if (index < 0 || index > last || !seen.insert(index).second)
            continue;
        std::string value = ActorConfigText(member);
        if (!value.empty())
            frames.emplace(static_cast<int32_t>(index), std::move(value));
    }
}

} // namespace

std::string FinisherActorConfig::ResourceIdOf(const std::string& finisherName)
{
    return UppercaseString("RESFILE_CONFIGS_" + finisherName + "_CONFIG");
}

void FinisherActorConfig::Parse(const StructuredData& document, const std::string& finisherName,
                                int32_t screenSizeClass)
{
    mDigest = GetStructuredDataMD5(document);
    mName = finisherName;
    if (const Node* popup = document.GetObject("$.popup"))
        ParsePopup(*popup);
    if (const Node* resources = document.GetObject("$.resources")) {
        // Size class 2 reads the member "2x". No other resolution is tried when it is missing, so
        // no states are added then.
        const std::string member = std::to_string(screenSizeClass) + "x";
        const Node* resolution = resources->GetMemberObject(member.c_str());
        if (resolution)
            ParseStates(*resolution);
    }
}

void FinisherActorConfig::ParsePopup(const Node& popup)
{
    // Each current value is passed as its own fallback, so a member missing from the document
    // leaves the setting as it was.
    mIntroEndFrame = ActorConfigFrame(popup.FindMember("introEnd"), mIntroEndFrame);
    mIdleEndFrame = ActorConfigFrame(popup.FindMember("idleEnd"), mIdleEndFrame);
    mTimerOverlapTriggerFrame = ActorConfigFrame(popup.FindMember("timerOverlapAnimFrameTrigger"),
                                                 mTimerOverlapTriggerFrame);
    const Node* sounds = popup.GetMemberArray("sounds");
    if (!sounds)
        return;
    for (const Node* element = sounds->ChildrenBegin(); element != sounds->ChildrenEnd(); element = element->Next()) {
        if (!element->IsObject())
            continue;
        // A sound whose frame is missing or written as a real number is filed under -1, where
        // again only the first one is kept.
        const int32_t frame = ActorConfigWholeNumber(element->FindMember("atFrame"), false, -1);
        mPopupSounds.emplace(frame, ActorConfigMemberText(*element, "soundID"));  // the first for a frame wins
    }
}

void FinisherActorConfig::ParseStates(const Node& resolution)
{
    // States "State1", "State2", ... until one is missing, then "PrePrestige". A resolution
    // block without "State1" is itself the first state.
    int32_t n = 1;
    const Node* state = resolution.GetMemberObject("State1");
    // The loop still goes on to look for "State2" and "PrePrestige" inside this same block.
    if (!state)
        state = &resolution;
    bool prePrestige = false;
    while (state) {
        // Keys count from zero while names count from one: "State1" is 0 and "State3" is 2.
        // PrePrestige has its own fixed key, independent of how many numbered states came before
        // it.
        const int32_t key = prePrestige ? kPrePrestigeStateKey : n - 1;
        mStates.emplace(key, ParseState(*state));  // a key already present keeps its first record
        // PrePrestige ends the walk, and the limit on n keeps the increment below from
        // overflowing.
        if (prePrestige || n == INT32_MAX)
            break;
        ++n;
        const std::string next = "State" + std::to_string(n);
        state = resolution.GetMemberObject(next.c_str());
        // The first gap ends the numbering: with "State1", "State2" and "State4", keys 0 and 1 are
        // filled and "State4" is not read. If "PrePrestige" is missing too, state is null and the
        // loop ends.
        if (!state) {
            state = resolution.GetMemberObject("PrePrestige");
            prePrestige = true;
        }
    }
}

std::unique_ptr<FinisherActorState> FinisherActorConfig::ParseState(const Node& object) const
{
    auto state = std::make_unique<FinisherActorState>();
    if (const Node* rest = object.GetMemberObject("Rest")) {
        // Width may be text, an integer or a real number; any other kind, or no member, leaves the
        // initial value of a new state.
        if (const Node* width = rest->FindMember("mWidth")) {
            if (width->IsString())
                state->mWidth = static_cast<float>(std::atof(width->GetStringValue()));
            else if (width->IsInt64())
                state->mWidth = static_cast<float>(width->GetInt64Value());
            else if (width->IsDouble())
                state->mWidth = static_cast<float>(width->GetDoubleValue());
        }
        state->mActorGlobalIntro = ActorConfigMemberText(*rest, "mActorGlobalIntro");
        state->mActorGlobalExit = ActorConfigMemberText(*rest, "mActorGlobalExit");
        state->mStartNotificationName = ActorConfigMemberText(*rest, "mStartNotificationName");
        state->mActiveBoardFrameAnimName = ActorConfigMemberText(*rest, "mActorActiveBoardFrameAnimName");
        state->mPreviewName = ActorConfigMemberText(*rest, "mPreviewName");
        state->mPropName = ActorConfigMemberText(*rest, "mPropName");
    }
    if (const Node* action = object.GetMemberObject("ActorAction"))
        ActorConfigReadFrames(*action, false, state->mActionFrames);
    // Only the intro accepts a real "lastState": 3.0 gives frames 0 to 3 here, but no frames in
    // the action and exit blocks.
    if (const Node* intro = object.GetMemberObject("ActorIntro"))
        ActorConfigReadFrames(*intro, true, state->mIntroFrames);
    if (const Node* exit = object.GetMemberObject("ActorExit"))
        ActorConfigReadFrames(*exit, false, state->mExitFrames);
    if (const Node* popup = object.GetMemberObject("PopUp")) {
        state->mPopupBGAnim = ActorConfigMemberText(*popup, "mBGAnim");
        state->mPopupTimerAnim = ActorConfigMemberText(*popup, "mTimerAnim");
        state->mPopupTimerOverlapAnim = ActorConfigMemberText(*popup, "mTimerOverlapAnim");
        state->mPopupBGAwesomeGameAnim = ActorConfigMemberText(*popup, "mBGAwesomeGameAnim");
    }
    return state;
}

void FinisherActorConfig::SetState(int32_t stateKey, bool prePrestige)
{
    // A numbered key at or above the count of loaded states is ignored and the current key stays,
    // although the pre-prestige flag below is still updated. The pre-prestige key is set without
    // checking that such a state was loaded.
    if (prePrestige || stateKey < static_cast<int64_t>(mStates.size()))
        mCurrentStateKey = prePrestige ? kPrePrestigeStateKey : stateKey;
    mPrePrestige = prePrestige;
}

const FinisherActorState* FinisherActorConfig::GetCurrentState() const
{
    // The state remains owned by the map, so callers must not delete it. Null means that no state
    // has the current key, as before any were parsed.
    const auto found = mStates.find(mCurrentStateKey);
    return found == mStates.end() ? nullptr : found->second.get();
}

std::string FinisherActorConfig::GetSoundEventName(const std::string& baseEventName) const
{
    return SoundEventName(baseEventName, mName, mPrePrestige);
}

std::string FinisherActorConfig::SoundEventName(const std::string& baseEventName, const std::string& configName,
                                                bool prePrestige)
{
    std::string name = baseEventName;
    // In pre-prestige only the enter event has a replacement: with configuration name "Foo" it
    // becomes "Play_Rozazi_LastHurrah_Foo". Other events turn into an empty name.
    if (prePrestige)
        name = baseEventName == "Play_Rozazi_enter" ? "Play_Rozazi_LastHurrah" : "";
    // Returned before the suffix is added, so an absent event stays empty and does not become
    // "_Foo".
    if (name.empty())
        return name;
    return name + "_" + configName;
}

std::string FinisherActorConfig::GetPopupSoundEventName(const std::string& soundId)
{
    // Popup sounds do not depend on the configuration name or the pre-prestige flag: the id "5"
    // gives "Play_Rozazi_Popup_Sound_5".
    return "Play_Rozazi_Popup_Sound_" + soundId;
}

} // namespace Tavo
