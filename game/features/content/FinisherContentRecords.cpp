#include "game/features/content/FinisherContentRecords.h"

#include <utility>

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
    for (const Node* item = list->ChildrenBegin(); item != list->ChildrenEnd(); item = item->Next()) {
        std::string name;
        json::ReadText(item, name);
        names.push_back(name);
    }
    return names;
}

ContentRecordEntry ReadEntry(const Node* entry)
{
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
    const Node* root = tree.GetRoot();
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
                int32_t frame = -1;
                std::string id;
                if (json::ReadInt32(sound, ".atFrame", frame) && json::ReadText(sound, ".soundID", id) && !id.empty())
                    record->mPopupSounds[frame] = id;
            }
        }
    }
    const Node* resources = json::ObjectAt(root, ".resources");
    for (int32_t index = 0; resources != nullptr && index < kMaxAnimationStates; ++index) {
        const std::string path = ".State" + std::to_string(index);
        const Node* entry = json::ObjectAt(resources, path.c_str());
        if (entry == nullptr)
            break;
        record->mAnimations[index] = ReadEntry(entry);
    }
    if (const Node* entry = json::ObjectAt(resources, ".PrePrestige"))
        record->mAnimations[-1] = ReadEntry(entry);
    if (record->mAnimations.empty())
        return nullptr;
    return record;
}

void ContentRecord::SetSelectedAnimation(int32_t index, bool prePrestige)
{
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
    if (!mPrePrestige)
        return base + "_" + mName;
    return base == "Play_Rozazi_enter" ? "Play_Rozazi_LastHurrah_" + mName : std::string();
}

FinisherContentRecords::FinisherContentRecords(ContentGroupServices services)
    : mGroups(WithCatalogue(std::move(services), mCatalogue))
{
}

size_t FinisherContentRecords::Refresh(const std::vector<std::string>& assetIds)
{
    mCatalogue.clear();
    for (const std::string& id : assetIds) {
        if (!id.empty())
            mCatalogue.push_back({id, true, false, 0});
    }
    mGroups.DeletePendingGroups(true, false);
    std::map<std::string, std::string> texts;
    for (const ContentItemDescriptor& item : mCatalogue) {
        const std::string* text = mGroups.FindConfig(item.mName);
        if (text == nullptr || texts.count(item.mName) > 0)
            continue;
        const auto kept = mTexts.find(item.mName);
        if (kept != mTexts.end() && kept->second == *text && mRecords.count(item.mName) > 0) {
            texts[item.mName] = *text;
            continue;
        }
        std::unique_ptr<ContentRecord> record = ContentRecord::Read(item.mName, *text);
        if (record == nullptr) {
            mRecords.erase(item.mName);
            continue;
        }
        mRecords[item.mName] = std::move(record);
        texts[item.mName] = *text;
    }
    for (auto it = mRecords.begin(); it != mRecords.end();) {
        if (texts.count(it->first) == 0)
            it = mRecords.erase(it);
        else
            ++it;
    }
    mTexts = std::move(texts);
    return mRecords.size();
}

const ContentRecord* FinisherContentRecords::Find(const std::string& assetId) const
{
    const auto found = mRecords.find(assetId);
    return found == mRecords.end() ? nullptr : found->second.get();
}

ContentRecord* FinisherContentRecords::Find(const std::string& assetId)
{
    return const_cast<ContentRecord*>(std::as_const(*this).Find(assetId));
}

}  // namespace Tavo
