/*
 * Turns a finisher's JSON configuration into a ContentRecord. The text overload of Read parses and
 * hashes the document, then hands its root to the node overload, which fills the popup fields and
 * a map of animation entries keyed by state index. SetSelectedAnimation later sets the two fields
 * that GetSelectedEntry and GetEventName work from, so a caller selects a state before asking for
 * its entry or its event names.
 */
#include "game/features/content/ContentRecord.h"

#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/raregems/catalogue/RareGemJsonValues.h"

namespace Tavo {

namespace {

namespace json = RareGemJson;
using Node = StructuredData::Node;

// The most animation states a content document may list.
constexpr int32_t kMaxAnimationStates = 64;

std::vector<std::string> ReadNames(const Node* entry, const char* path)
{
    std::vector<std::string> names;
    const Node* list = json::ArrayAt(entry, path);
    if (list == nullptr)
        return names;
    // Each list item adds one name, even an empty one when no text could be read, so a name's
    // position stays equal to its step index.
    for (const Node* item = list->ChildrenBegin(); item != list->ChildrenEnd(); item = item->Next()) {
        std::string name;
        json::ReadText(item, name);
        names.push_back(name);
    }
    return names;
}

ContentRecordEntry ReadEntry(const Node* entry)
{
    // No read result is checked here: a state with missing keys still counts as an entry.
    ContentRecordEntry out;
    json::ReadFloat(entry, ".width", out.mWidth);
    json::ReadText(entry, ".preview", out.mPreviewName);
    json::ReadText(entry, ".startNotification", out.mStartNotificationName);
    json::ReadText(entry, ".actorGlobalIntro", out.mActorGlobalIntro);
    json::ReadText(entry, ".actorGlobalExit", out.mActorGlobalExit);
    json::ReadText(entry, ".actorActiveBoardFrame", out.mActorActiveBoardFrameAnimName);
    json::ReadText(entry, ".prop", out.mPropName);
    out.mActorIntro = ReadNames(entry, ".ActorIntro");
    out.mActorAction = ReadNames(entry, ".ActorAction");
    out.mActorExit = ReadNames(entry, ".ActorExit");
    return out;
}

}  // namespace

std::unique_ptr<ContentRecord> ContentRecord::Read(const std::string& name, std::string_view jsonText)
{
    std::string text(jsonText);
    StructuredData tree;
    JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + text.size(), tree, nullptr))
        return nullptr;
    // The tree is built and used while `text` is still alive; the record copies what it needs into
    // its own strings before both go away.
    std::unique_ptr<ContentRecord> record = Read(name, tree.GetRoot());
    // The digest covers the caller's exact bytes, so two documents that differ only in whitespace
    // get different checksums.
    if (record)
        record->mChecksum = MD5ToHexString(std::string(jsonText));
    return record;
}

std::unique_ptr<ContentRecord> ContentRecord::Read(const std::string& name, const StructuredData::Node* root)
{
    if (root == nullptr || !root->IsObject())
        return nullptr;
    auto record = std::make_unique<ContentRecord>();
    record->mName = name;
    if (const Node* popup = json::ObjectAt(root, ".popup")) {
        json::ReadInt32(popup, ".introEnd", record->mIntroEnd);
        json::ReadInt32(popup, ".idleEnd", record->mIdleEnd);
        json::ReadInt32(popup, ".timerOverlapAnimFrameTrigger", record->mTimerOverlapAnimFrameTrigger);
        json::ReadText(popup, ".bgAnim", record->mBGAnim);
        json::ReadText(popup, ".timerAnim", record->mTimerAnim);
        json::ReadText(popup, ".timerOverlapAnim", record->mTimerOverlapAnim);
        json::ReadText(popup, ".bgAwesomeGameAnim", record->mBGAwesomeGameAnim);
        if (const Node* sounds = json::ArrayAt(popup, ".sounds")) {
            for (const Node* sound = sounds->ChildrenBegin(); sound != sounds->ChildrenEnd(); sound = sound->Next()) {
                // A sound needs both its frame and a non-empty id; one that lacks either is
                // skipped and the rest of the list is still read.
                int32_t frame = -1;
                std::string id;
                if (json::ReadInt32(sound, ".atFrame", frame) && json::ReadText(sound, ".soundID", id) && !id.empty())
                    record->mPopupSounds.emplace(frame, id);  // the first sound of a frame is the one played
            }
        }
    }
    const Node* resources = json::ObjectAt(root, ".resources");
    // States must be numbered without gaps, as the first missing index ends the loop: with
    // .State0, .State1 and .State3 only entries 0 and 1 are kept.
    for (int32_t index = 0; resources != nullptr && index < kMaxAnimationStates; ++index) {
        const std::string path = ".State" + std::to_string(index);
        const Node* entry = json::ObjectAt(resources, path.c_str());
        if (entry == nullptr)
            break;
        record->mAnimations[index] = ReadEntry(entry);
    }
    if (const Node* entry = json::ObjectAt(resources, ".PrePrestige"))
        record->mAnimations[-1] = ReadEntry(entry);
    // A document with only .PrePrestige passes this check, but since the selection starts at 0,
    // GetSelectedEntry answers null until the pre-prestige act is selected.
    if (record->mAnimations.empty())
        return nullptr;
    return record;
}

void ContentRecord::SetSelectedAnimation(int32_t index, bool prePrestige)
{
    // Selecting the pre-prestige act does not check that the record has one; GetSelectedEntry
    // answers null if not. Otherwise an index out of range leaves the earlier selection in place.
    if (prePrestige)
        mSelected = -1;
    else if (index >= 0 && index < static_cast<int32_t>(mAnimations.size()))
        mSelected = index;
    mPrePrestige = prePrestige;
}

const ContentRecordEntry* ContentRecord::GetSelectedEntry() const
{
    const auto found = mAnimations.find(mSelected);
    return found == mAnimations.end() ? nullptr : &found->second;
}

std::string ContentRecord::GetEventName(const std::string& base) const
{
    // For a record named "Abc", "Play_Rozazi_enter" gives "Play_Rozazi_enter_Abc" normally and
    // "Play_Rozazi_LastHurrah_Abc" in pre-prestige mode.
    if (!mPrePrestige)
        return base + "_" + mName;
    return base == "Play_Rozazi_enter" ? "Play_Rozazi_LastHurrah_" + mName : std::string();
}

}  // namespace Tavo
