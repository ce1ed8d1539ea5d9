/*
 * Decides which downloadable items can be used and keeps a parsed record of their configurations.
 * A refresh first deletes the group file named by a leftover marker, then goes through the
 * catalogue: it reads an item's configuration text between setting and clearing the marker, looks
 * for the art groups, and parses the text when it differs from the text kept. Lookups answer a
 * record only while its item is in the ready set, and art loading depends on such a lookup.
 * Replaced records move to a retired list, because outside code may still hold pointers to them.
 */
#include "game/features/content/ResourceGroupTrackers.h"

#include <algorithm>
#include <utility>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/resources/FinisherActorConfig.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/features/content/digests/HashListing.h"

namespace Tavo {

namespace {

// An empty function counts as "no", so a missing service makes a group look absent instead of
// throwing.
bool TrackerCall(const std::function<bool(const std::string&)>& f, const std::string& group)
{
    return f && f(group);
}

void TrackerDo(const std::function<void(const std::string&)>& f, const std::string& group)
{
    if (f)
        f(group);
}

// The marker names a group file to delete: only a plain group name is taken.
bool IsPlainGroupName(const std::string& name)
{
    return Content::IsSafeContentName(name) && name.find('/') == std::string::npos;
}

int32_t TrackerScale(const ContentGroupServices& services) { return services.screenSizeClass.CallOr(2); }

// A character configuration read from its document's text for the screen-size class; null when the
// text is no JSON object or the document gives that class no state.
std::unique_ptr<FinisherActorConfig> ReadActorConfig(const std::string& name, const std::string& text,
                                                     int32_t screenSizeClass)
{
    // The parser is given a copy, so the caller's text, later kept for comparison and for the
    // checksum, stays exactly as it was read.
    std::string parsed(text);
    StructuredData document;
    if (!JsonReader().Parse(parsed.data(), parsed.data() + parsed.size(), document, nullptr) ||
        document.GetRoot() == nullptr || !document.GetRoot()->IsObject())
        return nullptr;
    auto config = std::make_unique<FinisherActorConfig>();
    config->Parse(document, name, screenSizeClass);
    // Parse gives no result to test here, so the state count is what tells a usable configuration
    // from an empty one.
    if (config->GetStateCount() == 0)
        return nullptr;
    return config;
}

void DeletePendingGroup(const ContentGroupServices& services, bool report)
{
    // A marker that is still set means the last read of that group did not come back.
    const std::string marker = services.readMarker.CallOr(std::string());
    if (marker.empty() || !IsPlainGroupName(marker))
        return;
    if (report)
        services.crashValue("DeletingRSG", marker);
    TrackerDo(services.deleteGroupFile, marker);
}

// Reads an item's configuration with the pending marker set around the read; "" when none.
std::string ReadMarkedConfiguration(const ContentGroupServices& services, const ContentItemGroups& groups,
                                    bool reportLoading)
{
    // The marker has to be stored before the read starts: if the read brings the process down, the
    // line that clears it is not reached and the next refresh finds the group's name.
    services.writeMarker(groups.global);
    if (reportLoading)
        services.crashValue("LoadingRSG", groups.global);
    const std::string text = services.readConfiguration.CallOr("", groups.configuration);
    services.writeMarker(std::string());
    if (reportLoading)
        services.crashValue("LoadingRSG", std::string());
    return text;
}

bool GroupInPlace(const ContentGroupServices& services, const std::string& group)
{
    return TrackerCall(services.isGroupKnown, group) && TrackerCall(services.groupFileExists, group);
}

} // namespace

ContentGroupServices WithCatalogue(ContentGroupServices services, const std::vector<ContentItemDescriptor>& catalogue)
{
    // The list is captured by reference and copied at each call, so changes made to it later are
    // seen by the next refresh or lookup.
    services.catalogue = [&catalogue] { return catalogue; };
    return services;
}

// For the name "Foo" at scale 2 the groups are FOO_GLOBAL, RESFILE_CONFIGS_FOO_CONFIG, FOO_2X,
// FOO_COMMON_ART and FOO_HARVEST_2X. Only the art and harvest names depend on the scale.
ContentItemGroups MakeContentItemGroups(const std::string& name, int32_t scale)
{
    const std::string x = std::to_string(scale) + "X";
    return {UppercaseString(name + "_GLOBAL"), UppercaseString("RESFILE_CONFIGS_" + name + "_CONFIG"),
            UppercaseString(name + "_" + x), UppercaseString(name + "_COMMON_ART"),
            UppercaseString(name + "_HARVEST_" + x)};
}

const ContentItemDescriptor* RareGemResourceGroups::FindDescriptor(const std::string& name) const
{
    // The answer points into this member copy, so it holds only until the next lookup replaces the
    // copy. With duplicate names the first entry wins.
    mCatalogue = mServices.catalogue.CallOr(std::vector<ContentItemDescriptor>());
    for (const ContentItemDescriptor& descriptor : mCatalogue) {
        if (descriptor.mName == name)
            return &descriptor;
    }
    return nullptr;
}

bool RareGemResourceGroups::DeletePendingGroups(bool clear, bool publish)
{
    if (clear)
        Clear();
    // This has to come before the loop, which would otherwise read the suspect group again and
    // overwrite the marker that names it.
    DeletePendingGroup(mServices, true);
    Content::PrioritizedGroupList groups;
    const std::vector<ContentItemDescriptor> catalogue =
        mServices.catalogue.CallOr(std::vector<ContentItemDescriptor>());
    for (const ContentItemDescriptor& descriptor : catalogue) {
        // A gem skipped here keeps whatever ready state it had, unless `clear` emptied the set
        // first.
        if (!descriptor.mDownloadable || descriptor.mHidden)
            continue;
        LoadConfigGroup(descriptor.mName);
        if (publish)
            Content::AddPrioritizedGroup(groups, descriptor.mName, descriptor.mPriority);
    }
    if (publish)
        mServices.publish(0, Content::GetGroupsByPriority(groups));
    return !mReady.empty();
}

// A gem is ready when its text can be read, its art, common art and harvest groups are in place,
// and the text gives a record. When a check fails only the ready mark goes: the record and its
// text stay, so if the same text is found later the gem gets back the same record, at the same
// address.
bool RareGemResourceGroups::LoadConfigGroup(const std::string& name)
{
    const int32_t scale = TrackerScale(mServices);
    const ContentItemGroups groups = MakeContentItemGroups(name, scale);
    bool ready = false;
    if (TrackerCall(mServices.groupFileExists, groups.global)) {
        // The gem whose art is held still needs its global group, so the read must not end by
        // unloading it.
        const bool keepGlobal = name == mArtGem;
        const std::string text = ReadMarkedConfiguration(mServices, groups, false);
        if (!text.empty() && GroupInPlace(mServices, groups.art) && GroupInPlace(mServices, groups.commonArt) &&
            GroupInPlace(mServices, groups.harvest)) {
            const auto kept = mConfigurations.find(name);
            const auto keptText = mTexts.find(name);
            // Equal text means the record already matches. Parsing it again would put a new object
            // beside the one that boards hold.
            if (kept != mConfigurations.end() && keptText != mTexts.end() && keptText->second == text) {
                ready = true;
            } else if (std::unique_ptr<RareGemConfig> record = ReadRareGemConfig(name, text, scale)) {
                // A configuration that does not read as an object gives no record: not ready.
                if (kept != mConfigurations.end())
                    mRetired.push_back(std::move(kept->second));
                // Record and text are stored together, since the comparison above takes the text
                // as proof of what the record holds.
                mConfigurations[name] = std::move(record);
                mTexts[name] = text;
                ready = true;
            }
        }
        if (!text.empty() && !keepGlobal && TrackerCall(mServices.isGroupKnown, groups.global))
            TrackerDo(mServices.unloadGroup, groups.global);
    }
    if (ready)
        mReady.insert(name);
    else
        mReady.erase(name);
    return ready;
}

const RareGemConfig* RareGemResourceGroups::GetGemGroupState(const std::string& name) const
{
    const ContentItemDescriptor* descriptor = FindDescriptor(name);
    if (!descriptor || !descriptor->mDownloadable)
        return nullptr;
    // Finding a record is not enough: records outlive a lost ready mark, so both are checked.
    const auto found = mConfigurations.find(name);
    return found == mConfigurations.end() || mReady.count(name) == 0 ? nullptr : found->second.get();
}

void RareGemResourceGroups::RegisterRareGemLogics(KruspCore::RareDuduLogic& logics) const
{
    for (const auto& entry : mConfigurations) {
        // A gem that already has its rules object is passed over, so a repeated call adds nothing
        // for it.
        if (mReady.count(entry.first) > 0 && !logics.FindRareGem(entry.first))
            logics.GetOrCreateDynamic(entry.first);
    }
}

bool RareGemResourceGroups::LoadArt(const std::string& name, int32_t mode)
{
    // One gem's art is held at a time. The other gem's groups go before this gem is checked, so
    // they are gone even when the answer is false.
    if (!mArtGem.empty() && mArtGem != name)
        UnloadArt(false);
    // The two halves may come in separate calls: mode 0 sets the first flag, mode 1 the second,
    // and a further call for the same gem ends here.
    if (name == mArtGem && mHarvestLoaded && mArtLoaded)
        return true;
    if (!GetGemGroupState(name))
        return false;
    const ContentItemGroups groups = MakeContentItemGroups(name, TrackerScale(mServices));
    if (mode == 0 || mode == 2) {
        for (const std::string& group : {groups.global, groups.harvest}) {
            if (TrackerCall(mServices.isGroupKnown, group))
                TrackerDo(mServices.loadGroup, group);
        }
        mHarvestLoaded = true;
    }
    if (mode == 1 || mode == 2) {
        for (const std::string& group : {groups.art, groups.commonArt}) {
            if (TrackerCall(mServices.isGroupKnown, group))
                TrackerDo(mServices.loadGroupData, group);
        }
        mArtLoaded = true;
    }
    mArtGem = name;
    return true;
}

void RareGemResourceGroups::UnloadArt(bool keepName)
{
    if (mArtGem.empty())
        return;
    // The names are built again from the current scale, so the scale must be the one the art was
    // loaded at, or other groups would be unloaded.
    const ContentItemGroups groups = MakeContentItemGroups(mArtGem, TrackerScale(mServices));
    const auto unload = [this](const std::string& group) {
        if (TrackerCall(mServices.isGroupKnown, group))
            TrackerDo(mServices.unloadGroup, group);
    };
    if (mHarvestLoaded) {
        unload(groups.global);
        unload(groups.harvest);
        mHarvestLoaded = false;
    }
    if (mArtLoaded) {
        unload(groups.art);
        unload(groups.commonArt);
        mArtLoaded = false;
    }
    // A kept name still counts as the art gem, so a later configuration read leaves its global
    // group loaded.
    if (!keepName)
        mArtGem.clear();
}

ContentResourceGroups::ContentResourceGroups(ContentGroupServices services) : mServices(std::move(services)) {}

// Defined here because the header only declares FinisherActorConfig, and destroying the owned
// records needs the complete type.
ContentResourceGroups::~ContentResourceGroups() = default;

bool ContentResourceGroups::DeletePendingGroups(bool clear, bool publish)
{
    if (clear)
        Clear();
    DeletePendingGroup(mServices, false);
    Content::PrioritizedGroupList groups;
    const std::vector<ContentItemDescriptor> catalogue =
        mServices.catalogue.CallOr(std::vector<ContentItemDescriptor>());
    // Unlike the rare gems, hidden and not downloadable entries are taken too.
    for (const ContentItemDescriptor& descriptor : catalogue)
        Content::AddPrioritizedGroup(groups, descriptor.mName, descriptor.mPriority);
    // Items are read in the same priority order in which their names are published, and an item
    // that turns out not ready is still published.
    const std::vector<std::string> names = Content::GetGroupsByPriority(groups);
    for (const std::string& name : names)
        LoadConfigGroup(name);
    if (publish)
        mServices.publish(1, names);
    return !mReady.empty();
}

// Only the main art group has to be in place, not the common art. Unlike a rare gem, an item that
// fails a check has its record retired at once, so when its content returns it gets a new record
// even for the same text.
bool ContentResourceGroups::LoadConfigGroup(const std::string& name)
{
    const ContentItemGroups groups = MakeContentItemGroups(name, TrackerScale(mServices));
    bool ready = false;
    std::string text;
    if (TrackerCall(mServices.groupFileExists, groups.global)) {
        // Items whose art was loaded keep their global group until UnloadAllArt empties the list.
        const bool keepGlobal = std::find(mKept.begin(), mKept.end(), name) != mKept.end();
        text = ReadMarkedConfiguration(mServices, groups, true);
        if (!text.empty()) {
            ready = GroupInPlace(mServices, groups.art);
            if (!keepGlobal && TrackerCall(mServices.isGroupKnown, groups.global))
                TrackerDo(mServices.unloadGroup, groups.global);
        }
    }
    if (ready) {
        const auto keptText = mTexts.find(name);
        if (mRecords.count(name) == 0 || keptText == mTexts.end() || keptText->second != text) {
            // A configuration that is no JSON object or holds no state for this screen: not ready.
            std::unique_ptr<FinisherActorConfig> record = ReadActorConfig(name, text, TrackerScale(mServices));
            // The old record goes even when the new text gives none. Its text goes with it, so the
            // next refresh parses again instead of taking the item as unchanged.
            Retire(name);
            if (record) {
                mRecords[name] = std::move(record);
                mTexts[name] = text;
            } else {
                ready = false;
            }
        }
    } else {
        Retire(name);
    }
    if (ready)
        mReady.insert(name);
    else
        mReady.erase(name);
    return ready;
}

void ContentResourceGroups::Retire(const std::string& name)
{
    const auto found = mRecords.find(name);
    if (found != mRecords.end()) {
        // Ownership moves but the object stays at its address, so pointers handed out earlier
        // remain usable. Nothing here empties the retired list, which grows with each replaced
        // record.
        mRetired.push_back(std::move(found->second));
        mRecords.erase(found);
    }
    mTexts.erase(name);
}

std::string ContentResourceGroups::GetRecordChecksum(const std::string& name) const
{
    const auto text = mTexts.find(name);
    // The digest covers the raw text, so a change of spacing alone gives another checksum.
    return FindRecord(name) != nullptr && text != mTexts.end() ? MD5ToHexString(text->second) : std::string();
}

FinisherActorConfig* ContentResourceGroups::FindRecord(const std::string& name) const
{
    // After Clear the records are still there but not answered until a refresh marks them ready
    // again.
    if (mReady.count(name) == 0)
        return nullptr;
    const auto found = mRecords.find(name);
    return found == mRecords.end() ? nullptr : found->second.get();
}

bool ContentResourceGroups::LoadArt(const std::string& name, int32_t mode)
{
    if (!FindRecord(name))
        return false;
    const ContentItemGroups groups = MakeContentItemGroups(name, TrackerScale(mServices));
    // Several items can hold art at once, and a group that is already loaded is not asked for
    // again.
    const auto loadIfNeeded = [this](const std::string& group, bool data) {
        if (TrackerCall(mServices.isGroupKnown, group) && !TrackerCall(mServices.isGroupLoaded, group))
            TrackerDo(data ? mServices.loadGroupData : mServices.loadGroup, group);
    };
    if (mode == 0 || mode == 2)
        loadIfNeeded(groups.global, false);
    if (mode == 1 || mode == 2) {
        loadIfNeeded(groups.art, true);
        loadIfNeeded(groups.commonArt, true);
    }
    if (std::find(mKept.begin(), mKept.end(), name) == mKept.end())
        mKept.push_back(name);
    return true;
}

std::string ContentResourceGroups::GetArtGroup(const std::string& name) const
{
    return MakeContentItemGroups(name, TrackerScale(mServices)).art;
}

size_t ContentResourceGroups::UnloadAllArt()
{
    const int32_t scale = TrackerScale(mServices);
    size_t unloaded = 0;
    const auto unloadIfLoaded = [this, &unloaded](const std::string& group) {
        if (TrackerCall(mServices.isGroupKnown, group) && TrackerCall(mServices.isGroupLoaded, group)) {
            TrackerDo(mServices.unloadGroup, group);
            ++unloaded;
        }
    };
    // All global groups go before any art group. Two items with three loaded groups each give 6; a
    // group that is not loaded is neither unloaded nor counted.
    for (const std::string& name : mKept)
        unloadIfLoaded(MakeContentItemGroups(name, scale).global);
    for (const std::string& name : mKept) {
        const ContentItemGroups groups = MakeContentItemGroups(name, scale);
        unloadIfLoaded(groups.art);
        unloadIfLoaded(groups.commonArt);
    }
    mKept.clear();
    return unloaded;
}

} // namespace Tavo
