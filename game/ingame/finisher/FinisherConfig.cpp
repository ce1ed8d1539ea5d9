/*
 * Turns a parsed JSON document into finisher descriptors, inventory grants and a trigger time,
 * then answers questions about them: which finisher may be offered, which animation set plays
 * next, which frames and steps that set holds. Parse walks the tree through small readers that
 * accept a null parent, so a missing object needs no check of its own and its fields keep their
 * defaults. The descriptor getters go through GetSelectedSet, whose answer depends on the selected
 * index and on the pre-prestige flag, so SelectNextAnimation has to run before them to move on
 * from the first set. Whether art is present and whether a decision holds are asked of callbacks,
 * and an empty callback counts as no.
 */
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/screens/common/UIFormat.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "TavoAppFramework/reflection/types/LeadingNumber.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/random/KruspRandom.h"

namespace Tavo {

namespace {

using FinisherNode = StructuredData::Node;

// ---- The four lenient value rules ----------------------------------------------------------------

void ReadText(const FinisherNode* parent, const char* key, std::string& out) {
    const FinisherNode* n = parent != nullptr ? parent->FindMember(key) : nullptr;
    if (n == nullptr) return;
    if (n->IsString()) {
        out = n->GetStringValue();
    } else if (n->IsInt64()) {
        // An id or label written as a bare number still becomes text: 42 is read as "42". Doubles,
        // booleans and null leave the field alone.
        char text[32];
        std::snprintf(text, sizeof text, "%" PRId64, n->GetInt64Value());
        out = text;
    }
}

void ReadInteger(const FinisherNode* parent, const char* key, int32_t& out) {
    const FinisherNode* n = parent != nullptr ? parent->FindMember(key) : nullptr;
    if (n == nullptr) return;
    if (n->IsString()) {
        out = Reflection::LeadingDecimal(n->GetStringValue());
    } else if (n->IsInt64()) {
        // Keeps the low 32 bits, so a value beyond the range wraps instead of being clamped:
        // 4294967297 becomes 1.
        out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n->GetInt64Value())));
    }
}

void ReadFloat(const FinisherNode* parent, const char* key, float& out) {
    const FinisherNode* n = parent != nullptr ? parent->FindMember(key) : nullptr;
    if (n == nullptr) return;
    if (n->IsString()) {
        const double v = std::strtod(n->GetStringValue(), nullptr);
        // Text such as "inf" or "nan" parses to a non-finite value and is dropped, so it can't
        // spread through position arithmetic. Text with no number in it parses to 0, and that 0
        // does replace the default.
        if (std::isfinite(v)) out = static_cast<float>(v);
    } else if (n->IsInt64()) {
        out = static_cast<float>(n->GetInt64Value());
    } else if (n->IsDouble() && std::isfinite(n->GetDoubleValue())) {
        out = static_cast<float>(n->GetDoubleValue());
    }
}

// Only the exact lower-case words count as words. Other text is judged by its leading number, so
// "1" sets the flag and "0" clears it. A double leaves the flag unchanged.
void ReadFlag(const FinisherNode* parent, const char* key, bool& out) {
    const FinisherNode* n = parent != nullptr ? parent->FindMember(key) : nullptr;
    if (n == nullptr) return;
    if (n->IsString()) {
        const std::string text = n->GetStringValue();
        if (text == "true") {
            out = true;
        } else if (text == "false") {
            out = false;
        } else {
            out = Reflection::LeadingDecimal(text) != 0;
        }
    } else if (n->IsInt64()) {
        out = n->GetInt64Value() != 0;
    } else if (n->IsBool()) {
        out = n->GetBoolValue();
    }
}

const FinisherNode* MemberObject(const FinisherNode* parent, const char* key) {
    return parent != nullptr ? parent->GetMemberObject(key) : nullptr;
}

// The elements of a member array, at most FinisherConfig::kMaxEntries of them.
std::vector<const FinisherNode*> Elements(const FinisherNode* parent, const char* key) {
    std::vector<const FinisherNode*> out;
    const FinisherNode* array = parent != nullptr ? parent->GetMemberArray(key) : nullptr;
    if (array == nullptr) return out;
    // The size test ends the walk at the cap, so of 300 elements the first 256 are kept in
    // document order. A missing key or a member that is not an array gives an empty list, which
    // lets callers loop without a check.
    for (const FinisherNode* c = array->ChildrenBegin(); c != array->ChildrenEnd() && out.size() < FinisherConfig::kMaxEntries;
         c = c->Next()) {
        out.push_back(c);
    }
    return out;
}

// Without the object the placement keeps its defaults. With it, relativeTo is always written: a
// missing or unknown word means the screen (0), and only the exact "GameBoard" gives 1. The
// offsets change only when they are readable.
void ReadPlacement(const FinisherNode* parent, const char* key, FinisherPlacement& out) {
    const FinisherNode* p = MemberObject(parent, key);
    if (p == nullptr) return;
    std::string relative;
    ReadText(p, "relativeTo", relative);
    out.relativeTo = relative == "GameBoard" ? 1 : 0;
    ReadFloat(p, "xOffset", out.xOffset);
    ReadFloat(p, "yOffset", out.yOffset);
}

// A missing key gives a frame with empty text, not a null. The number is taken from the text each
// time the frame is asked, not here.
FinisherFrame ReadFrame(const FinisherNode* parent, const char* key) {
    std::string text;
    ReadText(parent, key, text);
    return FinisherFrame(text);
}

std::unique_ptr<FinisherStateInfo> ReadState(const FinisherNode* node) {
    auto state = std::make_unique<FinisherStateInfo>();
    state->introFrame = ReadFrame(node, "introFrame");
    state->actionFrame = ReadFrame(node, "actionFrame");
    state->exitFrame = ReadFrame(node, "exitFrame");
    // May be null when the step has no action. The reads below pass that null along, so counts
    // stay 0, the type words stay empty and the pattern has no rows.
    const FinisherNode* action = MemberObject(node, "action");
    ReadInteger(action, "iteration", state->iteration);
    ReadInteger(action, "numProps", state->numProps);
    ReadInteger(action, "propCreationRate", state->propCreationRate);
    ReadInteger(action, "propSpeed", state->propSpeed);
    ReadPlacement(action, "propPlacement", state->propPlacement);
    const FinisherNode* picker = MemberObject(action, "gemPicker");
    ReadText(picker, "type", state->gemPickerType);
    const FinisherNode* pickerConfig = MemberObject(picker, "config");
    ReadText(MemberObject(pickerConfig, "CustomConfigType"), "type", state->customDirection);
    // Each listed row adds a row to the pattern, even one that is neither text nor an integer.
    // That one becomes an empty row, so the rows after it keep their index.
    for (const FinisherNode* row : Elements(pickerConfig, "pattern")) {
        std::string rowText;
        if (row->IsString()) {
            rowText = row->GetStringValue();
        } else if (row->IsInt64()) {
            rowText = std::to_string(row->GetInt64Value());
        }
        std::vector<std::string> cells;
        // One cell per character: "0110" becomes the four cells "0", "1", "1", "0". The row is cut
        // to the entry cap first, so one long string can't create an unbounded number of cells.
        for (char c : rowText.substr(0, FinisherConfig::kMaxEntries)) cells.emplace_back(1, c);
        state->pattern.push_back(std::move(cells));
    }
    const FinisherNode* modifier = MemberObject(action, "gemModifier");
    ReadText(modifier, "type", state->gemModifierType);
    // A modifier without a config object leaves the list empty. With one, the list gets four
    // entries in the fixed order below, whatever the order in the document. A config of only
    // "star": 5 gives kinds 2, 4, 3, 8 with amounts 0, 5 for kind 3, and 0 for the others, in that
    // order.
    if (const FinisherNode* counts = MemberObject(modifier, "config")) {
        static constexpr std::pair<const char*, int> kCounts[] = {{"flameGem", 2}, {"hyperCube", 4}, {"star", 3}, {"rareGem", 8}};
        for (const auto& [key, kind] : kCounts) {
            int32_t amount = 0;
            ReadInteger(counts, key, amount);
            state->gemModifiers.push_back(std::make_unique<KruspCore::GemData>(kind, static_cast<float>(amount)));
        }
    }
    return state;
}

// Also called with the actor node itself, so it may rely only on keys that can appear at both
// levels.
std::unique_ptr<AnimStateinfo> ReadAnimSet(const FinisherNode* node) {
    auto set = std::make_unique<AnimStateinfo>();
    set->introFrame = ReadFrame(node, "introFrame");
    set->exitFrame = ReadFrame(node, "exitFrame");
    ReadFlag(node, "propVisibility", set->propVisibility);
    for (const FinisherNode* s : Elements(node, "states")) set->states.push_back(ReadState(s));
    return set;
}

std::unique_ptr<FinisherDescriptor> ReadDescriptor(const FinisherNode* node) {
    auto d = std::make_unique<FinisherDescriptor>();
    std::string json;
    JsonWriter().WriteToString(json, node);
    // Hashes the node as JsonWriter writes it rather than the received text, so spacing in the
    // source document does not change the checksum.
    d->checksum = MD5ToHexString(json);
    ReadText(node, "id", d->id);
    // The id must be read before this line: it is the fallback that stays in place when the
    // document names no assetId. The art checks look up assetId, not id.
    d->assetId = d->id;
    ReadText(node, "assetId", d->assetId);
    ReadText(node, "label", d->label);
    ReadText(node, "description", d->description);
    ReadInteger(node, "extraTime", d->extraTime);
    ReadInteger(node, "weight", d->weight);
    ReadFlag(node, "shouldShowFinisher", d->shouldShowFinisher);
    const FinisherNode* cost = MemberObject(node, "cost");
    ReadText(cost, "type", d->cost.type);
    ReadInteger(cost, "value", d->cost.value);
    // The condition is kept as text because it is evaluated later, by the callback given to
    // IsAvailable. Without the object hasDecision stays false, and IsAvailable then refuses the
    // descriptor unless the decision is skipped.
    if (const FinisherNode* decision = MemberObject(node, "decision")) {
        d->hasDecision = true;
        JsonWriter().WriteToString(d->decisionJson, decision);
    }
    const FinisherNode* preview = MemberObject(node, "preview");
    ReadInteger(preview, "showAtTime", d->previewShowAtTime);
    ReadPlacement(preview, "placement", d->previewPlacement);
    const FinisherNode* popup = MemberObject(node, "popup");
    ReadInteger(popup, "lifetime", d->popupLifetime);
    for (const FinisherNode* entry : Elements(popup, "popupText")) {
        std::string field;
        std::string value;
        ReadText(entry, "fieldId", field);
        ReadText(entry, "value", value);
        // Both parts must be present. An entry with an empty value is left out, which GetPopupText
        // reports the same way as an unknown field: as empty text.
        if (!field.empty() && !value.empty()) d->popupTexts.emplace(field, value);  // the first one counts
    }
    if (const FinisherNode* actor = MemberObject(node, "actor")) {
        ReadInteger(actor, "loopState", d->loopState);
        ReadText(actor, "sequence", d->sequence);
        ReadPlacement(actor, "placement", d->actorPlacement);
        for (const FinisherNode* set : Elements(actor, "animStates")) d->animStates.push_back(ReadAnimSet(set));
        // An actor without a list of sets describes a single set directly, with its frames and
        // states on the actor object. Reading the actor as a set covers that form, so a descriptor
        // with an actor has at least one normal set.
        if (d->animStates.empty()) d->animStates.push_back(ReadAnimSet(actor));
        // No such fallback here: an empty list is how HasPreprestigeAnimStates knows that there
        // are none.
        for (const FinisherNode* set : Elements(actor, "PreprestigeAnimStates")) d->prePrestigeAnimStates.push_back(ReadAnimSet(set));
    }
    return d;
}

// Stricter than ReadText: a number is not turned into text but gives an empty string. The parent
// is used without a null test, so callers must pass a real object, as the IsObject checks in Parse
// ensure.
std::string StrictString(const FinisherNode* parent, const char* key) {
    const FinisherNode* n = parent->FindMember(key);
    return n != nullptr && n->IsString() ? n->GetStringValue() : std::string();
}

// A quantity or end time sent as a string, such as "5", counts as 0 here, unlike in ReadInteger.
int32_t StrictInt(const FinisherNode* parent, const char* key) {
    const FinisherNode* n = parent->FindMember(key);
    return n != nullptr && n->IsInt64() ? static_cast<int32_t>(n->GetInt64Value()) : 0;
}

// Splits at the first dash: "12-30" starts at 12 and ends at 30, while "12" gives 12 for both. A
// leading minus is taken as the separator, not as a sign, so "-5" ends at 5.
int FrameNumber(const std::string& text, bool end) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return Reflection::LeadingDecimal(text);
    return Reflection::LeadingDecimal(end ? std::string_view(text).substr(dash + 1) : std::string_view(text).substr(0, dash));
}

// The position in the list is the result, so reordering the words changes the numbers the engine
// receives. The match is exact, including case, and an empty or unknown word gives -1.
int IndexOfWord(const std::string& word, std::initializer_list<const char*> words, int first) {
    int index = first;
    for (const char* w : words) {
        if (word == w) return index;
        ++index;
    }
    return -1;
}

}  // namespace

// ---- Frames, costs, states -----------------------------------------------------------------------

int FinisherFrame::GetStartFrame() const { return FrameNumber(mText, false); }

int FinisherFrame::GetEndFrame() const { return FrameNumber(mText, true); }

// Decides how GetDisplayText reads the value: as an amount of currency, or as a product number. An
// empty or unknown type counts as a product.
bool FinisherCost::IsCurrency() const {
    return type == "coins" || type == "currency1" || type == "currency2" || type == "currency3";
}

std::string FinisherCost::GetDisplayText(const std::function<double(int32_t)>& productPrice) const {
    if (IsCurrency()) return value == 0 ? std::string("Free") : UIFormat::FormatSoftPrice(value);
    double price = productPrice ? productPrice(value) : -1.0;
    // Written as a negated comparison so that a NaN price is caught as well as a negative one.
    // Together with the -1 used when there is no price source, these cases show "$0.00".
    if (!(price > 0.0)) price = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "$%.2f", price);
    return text;
}

int FinisherStateInfo::GetGemPickerType() const {
    return IndexOfWord(gemPickerType, {"RandomGemPicker", "PatternGemPicker", "CustomGemPicker"}, 0);
}

int FinisherStateInfo::GetCustomPickerDirection() const {
    // Counting starts at 1, so "lefttoright" is 1 and "bottomtotop" is 4. An unknown word is still
    // -1, never 0.
    return IndexOfWord(customDirection, {"lefttoright", "righttoleft", "toptobottom", "bottomtotop"}, 1);
}

int FinisherStateInfo::GetGemModifierKind() const {
    return IndexOfWord(gemModifierType, {"ExplodeGemModifier", "SpecialGemModifier"}, 0);
}

// The vector is new on each call but its pointers are borrowed. This state owns the objects, so
// the pointers must not be deleted or kept after the descriptor is gone.
std::vector<KruspCore::GemData*> FinisherStateInfo::GetGemModifierList() const {
    std::vector<KruspCore::GemData*> out;
    for (const auto& m : gemModifiers) out.push_back(m.get());
    return out;
}

FinisherStateInfo* AnimStateinfo::GetState(int index) const {
    // The test comes before the cast to size_t, which would turn a negative index into a huge one.
    if (index < 0 || index >= static_cast<int>(states.size())) return nullptr;
    return states[static_cast<size_t>(index)].get();
}

// ---- Descriptors ---------------------------------------------------------------------------------

const AnimStateinfo* FinisherDescriptor::GetSelectedSet() const {
    // The list depends on prePrestige, which can change after an index was chosen. The range check
    // below covers the case where the other list is shorter or empty: index 2 with a single set
    // gives null.
    const auto& sets = GetActiveAnimStates();
    if (selectedAnimation < 0 || selectedAnimation >= static_cast<int32_t>(sets.size())) return nullptr;
    return sets[static_cast<size_t>(selectedAnimation)].get();
}

const KruspCore::IFinisherFrame* FinisherDescriptor::GetIntroFrame() const {
    const AnimStateinfo* set = GetSelectedSet();
    // Points into the set held by the descriptor, so it lives as long as the descriptor does. Null
    // means that no set is selected, while a set without frame text still gives a frame.
    return set != nullptr ? &set->introFrame : nullptr;
}

const KruspCore::IFinisherFrame* FinisherDescriptor::GetExitFrame() const {
    const AnimStateinfo* set = GetSelectedSet();
    return set != nullptr ? &set->exitFrame : nullptr;
}

int FinisherDescriptor::GetStateCount() const {
    const AnimStateinfo* set = GetSelectedSet();
    return set != nullptr ? static_cast<int>(set->states.size()) : 0;
}

KruspCore::IFinisherConfigState* FinisherDescriptor::GetState(int index) const {
    const AnimStateinfo* set = GetSelectedSet();
    return set != nullptr ? set->GetState(index) : nullptr;
}

bool FinisherDescriptor::GetPropVisibility() const {
    const AnimStateinfo* set = GetSelectedSet();
    // Without a set the props are shown, the same default as the flag in a set.
    return set == nullptr || set->propVisibility;
}

std::string FinisherDescriptor::GetPopupText(const std::string& fieldId) const {
    const auto it = popupTexts.find(fieldId);
    return it != popupTexts.end() ? it->second : std::string();
}

// Has side effects beyond the selected index: it advances the sequence position or consumes a
// random number. Call it once per run of a finisher, not to look at what would come next.
void FinisherDescriptor::SelectNextAnimation(KruspCore::KruspLogic* engine) {
    const auto n = static_cast<int32_t>(GetActiveAnimStates().size());
    int32_t index = 0;
    if (!sequence.empty()) {
        const auto length = static_cast<int32_t>(sequence.size());
        // The position is a public field and may not fit the present sequence, so it is brought
        // back to the start before it is used as an index.
        if (sequencePosition < 0 || sequencePosition >= length) sequencePosition = 0;
        const char c = sequence[static_cast<size_t>(sequencePosition)];
        // A character that is not a digit would index outside the list: it selects the first set.
        const int32_t digit = (c >= '0' && c <= '9') ? c - '0' : 0;
        // The remainder folds digits beyond the list back into it. With two sets, the sequence
        // "021" selects 0, then 0 (2 % 2), then 1, and starts again. The test of n prevents a
        // division by zero when the list is empty.
        index = n > 0 ? digit % n : 0;
        sequencePosition = (sequencePosition + 1) % length;
    } else if (engine != nullptr) {
        // Exactly one draw per call keeps a replay in step.
        KruspCore::KruspRandom* random = engine->GetRandom(3);
        // The draw happens before the number of sets is looked at, so the stream advances equally
        // for zero, one or many sets. With three sets a draw of 7 selects set 1.
        const int32_t r = random != nullptr ? random->NextIntInRange(0.0f, 1000.0f) : 0;
        index = n > 0 ? r % n : 0;
        engine->LogReplay("\nREPLAY : FinisherDescriptor::SelectNextAnimation");
    }
    // A negative draw would leave a negative remainder, which becomes set 0 here.
    selectedAnimation = std::max(0, index);
}

// ---- The configuration ---------------------------------------------------------------------------

bool FinisherConfig::ParseText(std::string_view json, int32_t channel) {
    std::string text(json);
    StructuredData document;
    // The text is parsed into a local document first, so a failure returns before Parse has
    // cleared anything.
    if (!JsonReader().Parse(text.data(), text.data() + text.size(), document, nullptr)) return false;
    Parse(document, channel);
    return true;
}

void FinisherConfig::Parse(const StructuredData& document, int32_t channel) {
    mDescriptors.clear();
    mChannel = channel;
    const FinisherNode* root = document.GetRoot();
    // A channel other than the two known ones reads its sections straight from the root object.
    const FinisherNode* section = root;
    if (channel == kFinisherChannel) section = MemberObject(root, "finishers");
    if (channel == kCharacterChannel) section = MemberObject(root, "gemCharacters");
    // The list and the channel have already changed at this point, but the trigger time and the
    // inventory keep their former values.
    if (section == nullptr || !section->IsObject()) return;

    for (const FinisherNode* grant : Elements(section, "inventory")) {
        // The cap is counted over the whole stored list, not just over the grants of this
        // document.
        if (!grant->IsObject() || mInventory.size() >= kMaxEntries) continue;
        FinisherInventory inventory;
        inventory.id = StrictString(grant, "id");
        inventory.endTime = StrictInt(grant, "end_time");
        for (const FinisherNode* item : Elements(grant, "items")) {
            if (!item->IsObject()) continue;
            inventory.items.push_back({StrictString(item, "finisherName"), StrictInt(item, "quantity")});
        }
        // Order matters: the back of this list is the grant that GetInventoryFinisher offers from
        // and ConsumeInventoryFinisher takes from.
        mInventory.push_back(std::move(inventory));
    }
    if (const FinisherNode* global = MemberObject(section, "globalProperties")) {
        // The default of 500 applies only when the object exists but has no readable triggerTime.
        // Without the object, the value from an earlier document stays.
        mTriggerTime = 500;
        ReadInteger(global, "triggerTime", mTriggerTime);
    }
    for (const FinisherNode* config : Elements(section, "configs")) {
        // An entry that is not an object is skipped, but it has already used one of the places
        // under the cap.
        if (config->IsObject()) mDescriptors.push_back(ReadDescriptor(config));
    }
}

// The temporary shared pointer ends with this call. The result stays valid because the list, or
// another holder, still owns the descriptor.
FinisherDescriptor* FinisherConfig::FindDescriptor(const std::string& id) const { return ShareDescriptor(id).get(); }

std::shared_ptr<FinisherDescriptor> FinisherConfig::ShareDescriptor(const std::string& id) const {
    // With duplicate ids the earliest in the document wins, and lookups by id never reach the
    // later ones.
    for (const auto& d : mDescriptors) {
        if (d->id == id) return d;
    }
    return nullptr;
}

bool FinisherConfig::ShouldShowFinisher(const std::string& id) const {
    const FinisherDescriptor* d = FindDescriptor(id);
    return d != nullptr && d->shouldShowFinisher;
}

bool FinisherConfig::HasPreprestigeAnimStates(const std::string& id) const {
    const FinisherDescriptor* d = FindDescriptor(id);
    return d != nullptr && !d->prePrestigeAnimStates.empty();
}

std::string FinisherConfig::GetInventoryFinisher(int64_t nowSeconds, bool dailyChallenge) const {
    if (mInventory.empty() || dailyChallenge) return {};
    // Only the last grant is considered. When it has expired or is used up, earlier grants are not
    // tried instead.
    const FinisherInventory& grant = mInventory.back();
    // The end second itself still counts: with an end time of 1000 the grant is offered at 1000
    // and gone at 1001.
    if (nowSeconds > grant.endTime || grant.items.empty()) return {};
    // The newest item that still has uses: an item without uses offered beside one with uses
    // would be free for ever, as a use of it takes nothing away.
    const auto offered =
        std::find_if(grant.items.rbegin(), grant.items.rend(), [](const auto& i) { return i.quantity > 0; });
    // Searching from the back, items A with 2 uses, B with 1 and C with 0 give B.
    return offered != grant.items.rend() ? offered->finisherName : std::string();
}

// Does not look at the end time, so a finisher offered just before its grant ran out can still be
// charged afterwards.
void FinisherConfig::ConsumeInventoryFinisher(const std::string& name) {
    if (mInventory.empty()) return;
    auto& items = mInventory.back().items;
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const auto& i) { return i.finisherName == name && i.quantity > 0; });
    // An item with no uses left is not consumed again (it would go below zero).
    if (it == items.end() || it->quantity <= 0) return;
    // Compares the count from before the decrement: 3 becomes 2 and the item stays, while 1
    // becomes 0 and the item is erased.
    if (it->quantity-- == 1) items.erase(it);
}

// The cheap field checks come first, then the decision callback, then the art lookup, so a refused
// descriptor costs no further calls.
bool FinisherConfig::IsAvailable(const FinisherDescriptor& d, bool skipDecision,
                                 const std::function<bool(const std::string&)>& downloaded,
                                 const std::function<bool(const std::string&)>& decide) {
    // Skipped for an inventory finisher: the player already holds it, so neither weight nor
    // decision may withhold it. Its art is still required.
    if (!skipDecision) {
        // The default weight is 0, so a descriptor that names no weight is not offered through
        // this path.
        if (d.weight < 1 || !d.hasDecision) return false;
        if (!decide || !decide(d.decisionJson)) return false;
    }
    return downloaded && downloaded(d.assetId);
}

std::vector<std::string> FinisherConfig::GetAvailableFinisherIds(
    int64_t nowSeconds, bool dailyChallenge, const std::function<bool(const std::string&)>& downloaded,
    const std::function<bool(const std::string&)>& decide) const {
    std::vector<std::string> ids;
    if (mChannel != kFinisherChannel) return ids;
    const std::string inventory = GetInventoryFinisher(nowSeconds, dailyChallenge);
    // Placed before the loop so that the granted finisher leads the list. A name without a
    // descriptor, or one whose art is absent, adds nothing.
    if (!inventory.empty()) {
        const FinisherDescriptor* d = FindDescriptor(inventory);
        if (d != nullptr && IsAvailable(*d, true, downloaded, decide)) ids.push_back(inventory);
    }
    for (const auto& d : mDescriptors) {
        // Keeps the inventory finisher from being listed twice. It also drops a later descriptor
        // with an id already listed, though one whose namesake was refused still gets its own
        // check.
        if (std::find(ids.begin(), ids.end(), d->id) != ids.end()) continue;
        if (IsAvailable(*d, false, downloaded, decide)) ids.push_back(d->id);
    }
    return ids;
}

namespace {
// Shared by both download queries so that they trace a missing asset alike. The trace is written
// on each call, so frequent polling repeats it.
bool FinisherArtPresent(const FinisherDescriptor& d, const std::function<bool(const std::string&)>& downloaded) {
    if (downloaded && downloaded(d.assetId)) return true;
    DebugTrace("Finisher:: finisher %s assets are not downloaded!!", d.assetId.c_str());
    return false;
}
}  // namespace

std::vector<std::string> FinisherConfig::GetDownloadedFinisherIds(
    const std::function<bool(const std::string&)>& downloaded) const {
    std::vector<std::string> ids;
    for (const auto& d : mDescriptors) {
        // Ids are not compared with each other here, so two descriptors with the same id and
        // present art give that id twice.
        if (FinisherArtPresent(*d, downloaded)) ids.push_back(d->id);
    }
    return ids;
}

bool FinisherConfig::IsFinisherDownloaded(const std::string& id,
                                          const std::function<bool(const std::string&)>& downloaded) const {
    const FinisherDescriptor* d = FindDescriptor(id);
    return d != nullptr && FinisherArtPresent(*d, downloaded);
}

void FinisherConfig::Serialize(StructuredData& out) const {
    // Writes no array at all for an empty list. Deserialize treats the absent array as a count of
    // 0, so the empty state survives the round trip.
    if (mDescriptors.empty()) return;
    out.BeginArray("finishers");
    for (size_t i = 0; i < mDescriptors.size(); ++i) {
        // Array elements have no key, hence the null name. Only the number of these empty objects
        // carries information.
        out.BeginObject(nullptr);
        out.EndObject();
    }
    out.EndArray();
}

void FinisherConfig::Deserialize(const StructuredData::Node* node) {
    if (node == nullptr) return;
    // Cleared before the array is looked for, so a node without one leaves the list empty.
    // Channel, trigger time and inventory are not touched.
    mDescriptors.clear();
    const StructuredData::Node* list = node->GetMemberArray("finishers");
    const uint32_t count = list != nullptr ? list->GetChildCount() : 0;
    for (uint32_t i = 0; i < count && mDescriptors.size() < kMaxEntries; ++i) {
        mDescriptors.push_back(std::make_unique<FinisherDescriptor>());
    }
}

}  // namespace Tavo
