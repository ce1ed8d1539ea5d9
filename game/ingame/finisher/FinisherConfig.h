#pragma once

// The server-sent description of the end-of-round finishers (channel 0, the "finishers" document)
// and of the gem characters (channel 1, the "gemCharacters" document): which finishers exist, what
// they cost, when they trigger, which animation sets they play and what their steps do to the
// board. Everything is read leniently: a missing key or a value of the wrong kind leaves the field
// at its default, never an error.
//
// Descriptors are shared: a run, its interface or an offer popup that holds one keeps it, with its
// states and frames, after a later Parse has replaced the configuration's own list (the client
// configuration may arrive again while an offer is up). Raw pointers handed out (FindDescriptor,
// states, frames) stay valid as long as someone holds their descriptor.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/finisher/GemData.h"
#include "game/core/finisher/IFinisherConfig.h"
#include "game/core/finisher/IFinisherConfigState.h"
#include "game/core/finisher/IFinisherFrame.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

struct FinisherPlacement {
    int32_t relativeTo = 0;  // 1 the game board, 0 the game screen
    float xOffset = 0.0f;
    float yOffset = 0.0f;
};

// A frame range "start-end" of the actor animation.
class FinisherFrame : public KruspCore::IFinisherFrame {
public:
    FinisherFrame() = default;
    explicit FinisherFrame(std::string text) : mText(std::move(text)) {}
    // The leading number of the text before the first "-" (the whole text without one).
    int GetStartFrame() const override;
    // The leading number of the text after the first "-"; without a "-" the range is one frame
    // long, so the end is the start.
    int GetEndFrame() const override;
    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};

// What a finisher costs: a wallet currency amount or a store product's sku.
class FinisherCost {
public:
    std::string type;
    int32_t value = 0;
    // Whether the type is one of the wallet keys "coins", "currency1", "currency2", "currency3".
    bool IsCurrency() const;
    // "Free" for a zero currency cost, the amount for other currency costs, and for a product its
    // US-dollar price ("$%.2f", at least 0; the price source gives below 0 for an unknown product).
    std::string GetDisplayText(const std::function<double(int32_t)>& productPrice) const;
    std::string GetValueText() const { return std::to_string(value); }
};

// One step of a finisher's act.
class FinisherStateInfo : public KruspCore::IFinisherConfigState {
public:
    int GetGemPickerType() const override;
    int GetCustomPickerDirection() const override;
    std::vector<std::vector<std::string>> GetPatternRows() const override { return pattern; }
    int GetGemModifierKind() const override;
    std::vector<KruspCore::GemData*> GetGemModifierList() const override;
    const KruspCore::IFinisherFrame* GetIntroAnimation() const override { return &introFrame; }
    const KruspCore::IFinisherFrame* GetActionAnimation() const override { return &actionFrame; }
    const KruspCore::IFinisherFrame* GetExitAnimation() const override { return &exitFrame; }
    int GetIteration() const override { return iteration; }
    int GetNumProps() const override { return numProps; }
    int GetPropCreationRate() const override { return propCreationRate; }
    int GetPropSpeed() const override { return propSpeed; }

    FinisherFrame introFrame, actionFrame, exitFrame;
    int32_t iteration = 0, numProps = 0, propCreationRate = 0, propSpeed = 0;
    FinisherPlacement propPlacement;
    std::string gemPickerType;
    std::vector<std::vector<std::string>> pattern;
    std::string customDirection;
    std::string gemModifierType;
    std::vector<std::unique_ptr<KruspCore::GemData>> gemModifiers;
};

// One animation set of an actor: its opening and closing frames and its steps.
struct AnimStateinfo {
    FinisherFrame introFrame, exitFrame;
    bool propVisibility = true;
    std::vector<std::unique_ptr<FinisherStateInfo>> states;
    FinisherStateInfo* GetState(int index) const;
};

class FinisherDescriptor : public KruspCore::IFinisherConfig {
public:
    // The frames, steps and prop visibility of the selected animation set. With no set in use (a
    // descriptor without an actor) there is no frame, no step, and props are shown.
    const KruspCore::IFinisherFrame* GetIntroFrame() const override;
    const KruspCore::IFinisherFrame* GetExitFrame() const override;
    int GetLoopState() const override { return loopState; }
    int GetStateCount() const override;
    KruspCore::IFinisherConfigState* GetState(int index) const override;
    bool GetPropVisibility() const override;

    // Chooses the next animation set: from the ".sequence" digits in turn, or with one draw of the
    // engine's random stream 3 when there is no sequence (null engine: set 0). The index always
    // lies inside the list in use; a character that is not a digit selects set 0.
    void SelectNextAnimation(KruspCore::KruspLogic* engine);
    const std::vector<std::unique_ptr<AnimStateinfo>>& GetActiveAnimStates() const {
        return prePrestige ? prePrestigeAnimStates : animStates;
    }
    std::string GetPopupText(const std::string& fieldId) const;
    const AnimStateinfo* GetSelectedSet() const;
    // The name its art is kept under: its asset id, else its own id.
    const std::string& ArtAsset() const { return assetId.empty() ? id : assetId; }

    std::string checksum;
    std::string id, assetId, label, description;
    int32_t loopState = 0;
    int32_t extraTime = 0;
    FinisherCost cost;
    int32_t selectedAnimation = 0;
    int32_t sequencePosition = 0;
    bool shouldShowFinisher = true;
    bool hasDecision = false;
    std::string decisionJson;  // the ".decision" object as compact JSON
    std::string sequence;
    int32_t weight = 0;
    int32_t previewShowAtTime = 0;
    FinisherPlacement previewPlacement;
    int32_t popupLifetime = 0;
    std::map<std::string, std::string> popupTexts;
    FinisherPlacement actorPlacement;
    bool prePrestige = false;
    std::vector<std::unique_ptr<AnimStateinfo>> animStates;
    std::vector<std::unique_ptr<AnimStateinfo>> prePrestigeAnimStates;
};

struct FinisherInventoryItem {
    std::string finisherName;
    int32_t quantity = 0;
};

struct FinisherInventory {
    std::string id;
    int32_t endTime = 0;  // Unix seconds
    std::vector<FinisherInventoryItem> items;
};

class FinisherConfig {
public:
    static constexpr int32_t kFinisherChannel = 0;
    static constexpr int32_t kCharacterChannel = 1;
    // Most descriptors, grants, items, sets and steps one document may bring; the rest is ignored.
    static constexpr size_t kMaxEntries = 256;

    // Reads a document (JSON text). Returns false only when the text is not JSON, leaving the
    // configuration untouched; a document without the channel's section empties the descriptors.
    bool ParseText(std::string_view json, int32_t channel);
    void Parse(const StructuredData& document, int32_t channel);

    const std::vector<std::shared_ptr<FinisherDescriptor>>& GetDescriptors() const { return mDescriptors; }
    FinisherDescriptor* FindDescriptor(const std::string& id) const;
    // The first descriptor of that id, shared with whoever keeps it past the next Parse; null when
    // there is none.
    std::shared_ptr<FinisherDescriptor> ShareDescriptor(const std::string& id) const;
    // The descriptor's ".shouldShowFinisher"; false when there is no such descriptor.
    bool ShouldShowFinisher(const std::string& id) const;
    // The descriptor has at least one pre-prestige animation set; false when there is none.
    bool HasPreprestigeAnimStates(const std::string& id) const;
    int32_t GetTriggerTime() const { return mTriggerTime; }
    int32_t GetChannel() const { return mChannel; }
    const std::vector<FinisherInventory>& GetInventory() const { return mInventory; }

    // The finisher of the last grant, or empty (expired, no uses left, daily-challenge round).
    std::string GetInventoryFinisher(int64_t nowSeconds, bool dailyChallenge) const;
    // One use of the named item of the last grant; an item without uses is left alone.
    void ConsumeInventoryFinisher(const std::string& name);

    // Ids of the descriptors whose art is present, in configuration order; a descriptor without
    // its art is traced ("assets are not downloaded") and left out.
    std::vector<std::string> GetDownloadedFinisherIds(const std::function<bool(const std::string&)>& downloaded) const;
    // Whether the first descriptor of that id has its art (traced as above when it has not).
    bool IsFinisherDownloaded(const std::string& id, const std::function<bool(const std::string&)>& downloaded) const;

    // What the configuration keeps of itself between runs: an array "finishers" with one empty
    // object per descriptor (written only when there is one). The content itself travels only
    // through Parse, so reading it back gives as many default descriptors.
    void Serialize(StructuredData& out) const;
    // Null: nothing. Otherwise the descriptors are dropped and one default descriptor is made per
    // element of the node's array "finishers", up to kMaxEntries.
    void Deserialize(const StructuredData::Node* node);

    // Finisher ids that may be offered now, the inventory finisher first (channel 0 only).
    // `downloaded` says whether a finisher's art is present, `decide` evaluates a ".decision".
    std::vector<std::string> GetAvailableFinisherIds(int64_t nowSeconds, bool dailyChallenge,
                                                     const std::function<bool(const std::string&)>& downloaded,
                                                     const std::function<bool(const std::string&)>& decide) const;
    static bool IsAvailable(const FinisherDescriptor& descriptor, bool skipDecision,
                            const std::function<bool(const std::string&)>& downloaded,
                            const std::function<bool(const std::string&)>& decide);

private:
    std::vector<std::shared_ptr<FinisherDescriptor>> mDescriptors;
    int32_t mTriggerTime = 0;
    std::vector<FinisherInventory> mInventory;
    int32_t mChannel = 0;
};

}  // namespace Tavo
