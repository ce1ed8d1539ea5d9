/*
 * Fills a group's product entries from either of two JSON forms and writes one of them back. Parse
 * reads the server form and builds full store ids from short ones, while Deserialize reads what
 * Serialize wrote, where the ids are already full. Both readers append to mEntries and skip
 * elements that are not objects. The two forms use different keys and different rules for repeated
 * gem names, so a new entry field needs a line in ParseEntry, in Serialize and in Deserialize.
 */
#include "game/data/ProductMenuGroup.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "TavoAppFramework/core/StringUtils.h"
#include "game/core/raregems/catalogue/RareGemJsonValues.h"
#include "game/data/StoreProductIds.h"

namespace Tavo {

namespace {

namespace json = RareGemJson;
using Node = StructuredData::Node;

// The saved form holds one byte per character; a character above 255 cannot
// be kept and is saved as '?'.
std::string NarrowBytes(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    // Code points up to 255 become the byte of the same value, so 'é' (0xE9) is kept, while '€'
    // (0x20AC) turns into '?'. Deserialize widens the bytes again with NarrowToWideString.
    for (wchar_t c : text)
        out.push_back(static_cast<uint32_t>(c) <= 0xFF ? static_cast<char>(static_cast<unsigned char>(c)) : '?');
    return out;
}

// A plain decimal number, 0 for anything else ("inf", "nan", hexadecimal).
double DecimalNumber(const std::string& text)
{
    const double value = StoreLeadingNumber(text.c_str()) != 0.0f ? std::strtod(text.c_str(), nullptr) : 0.0;
    // strtod returns infinity for a number too large for a double; 0 is used instead, so the sort
    // key is finite.
    return std::isfinite(value) ? value : 0.0;
}

// A saved number (integer or decimal) truncated into 32 bits.
bool ReadSavedCount(const Node* base, const char* name, int32_t& out)
{
    // Serialize writes these whole numbers with AddDouble, so both number types are accepted.
    // `out` changes only on success, which leaves the entry's default for a missing or non-numeric
    // member. The name has no leading dot here, unlike the paths given to the json helpers.
    const Node* node = base->FindMember(name);
    if (node == nullptr)
        return false;
    double value = 0.0;
    if (node->IsInt64())
        value = static_cast<double>(node->GetInt64Value());
    else if (node->IsDouble())
        value = node->GetDoubleValue();
    else
        return false;
    if (!std::isfinite(value))
        return false;
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    // Clamps before the cast, because casting a double outside the int32_t range is undefined: 3e9
    // gives 2147483647, and 12.9 gives 12.
    out = static_cast<int32_t>(std::trunc(value < kLow ? kLow : value > kHigh ? kHigh : value));
    return true;
}

// Gives the middle part of a store id, with its dots, for a menu type. The match is exact and
// case-sensitive; null tells ParseEntry to leave the id as it came.
const char* StoreCategoryOfMenuType(const std::string& type)
{
    if (type == "coin")
        return ".coins.";
    if (type == "spin")
        return ".spins.";
    if (type == "finisher")
        return ".finishers.";
    if (type == "giftbox")
        return ".giftbox.";
    if (type == "bundle")
        return ".bundle.";
    return nullptr;
}

// Reads the contents of a bundle. The specials flag sits on the product itself, so it is read
// before the "bundles" object is required; without that object the coins, spins and gems keep
// their defaults.
void ReadBundle(const Node& node, ProductMenuEntry& entry)
{
    json::ReadBool(&node, ".isSpecialsMossel", entry.specials);
    const Node* bundles = node.GetMemberObject("bundles");
    if (bundles == nullptr)
        return;
    json::ReadInt32(bundles, ".coin", entry.coins);
    json::ReadInt32(bundles, ".spin", entry.spinsInBundle);
    const Node* gems = bundles->GetMemberArray("raregem");
    if (gems == nullptr)
        return;
    for (const Node* gem = gems->ChildrenBegin(); gem != gems->ChildrenEnd(); gem = gem->Next()) {
        std::string name;
        int32_t count = 0;
        json::ReadText(gem, ".name", name);
        json::ReadInt32(gem, ".amount", count);
        // A gem without a name is skipped. If "ruby" comes with 2 and then with 5, the entry keeps
        // 2.
        if (!name.empty())
            entry.rareDudu.try_emplace(name, count);  // the first count stays
    }
}

}  // namespace

// Reads the plain fields first, then turns the short sku into the full store id. An entry with no
// sku or an unknown type is still returned, but with its sku unchanged and without strike price or
// bundle contents.
ProductMenuEntry ProductMenuGroup::ParseEntry(const Node& node)
{
    ProductMenuEntry entry;
    json::ReadText(&node, ".sku", entry.sku);
    json::ReadText(&node, ".title", entry.title);
    json::ReadInt32(&node, ".amount", entry.amount);
    json::ReadText(&node, ".type", entry.type);
    std::string price;
    json::ReadText(&node, ".price_usd", price);
    json::ReadText(&node, ".description", entry.description);
    json::ReadText(&node, ".offerText", entry.offerText);
    json::ReadText(&node, ".label", entry.skuBucket);
    json::ReadInt32(&node, ".discount", entry.discountPercent);
    // One price text feeds two fields: the wide text, and the number used as sort key, which is 0
    // when the text is no plain number.
    entry.price = Utf8ToWideString(price);
    entry.priceSortKey = DecimalNumber(price);
    // Checked before the id is put together, since prefix and category would make an empty sku
    // look filled.
    if (entry.sku.empty())
        return entry;
    const char* category = StoreCategoryOfMenuType(entry.type);
    if (category == nullptr)
        return entry;
    if (entry.type == "bundle") {
        std::string strike;
        json::ReadText(&node, ".full_price_usd", strike);
        entry.strikePrice = Utf8ToWideString(strike);
    }
    // For type "coin" and sku "pack1" the result is the prefix followed by ".coins.pack1". This
    // must happen once per entry, so Deserialize takes the saved sku as it stands.
    entry.sku = StoreIdPrefixSetting() + category + entry.sku;
    if (entry.type == "bundle")
        ReadBundle(node, entry);
    return entry;
}

void ProductMenuGroup::Parse(const Node* node)
{
    if (node == nullptr)
        return;
    MenuGroup::Parse(node);
    const Node* skus = node->GetMemberArray("skus");
    if (skus == nullptr)
        return;
    for (const Node* element = skus->ChildrenBegin(); element != skus->ChildrenEnd(); element = element->Next()) {
        if (element->IsObject())
            mEntries.push_back(ParseEntry(*element));
    }
}

// The key names are the contract with Deserialize, and renaming one drops that field from groups
// already saved. They differ from the keys ParseEntry reads, so a saved group cannot be fed to
// Parse.
void ProductMenuGroup::Serialize(StructuredData& writer) const
{
    writer.AddString("mName", mName.c_str());
    writer.AddInt64("mStartTime", mStartTime);
    writer.AddInt64("mEndTime", mEndTime);
    writer.BeginArray("productdesc");
    for (const ProductMenuEntry& entry : mEntries) {
        writer.BeginObject();
        writer.AddString("mSku", entry.sku.c_str());
        writer.AddString("mDesc", entry.description.c_str());
        writer.AddString("mTitle", entry.title.c_str());
        // The prices are wide strings and pass through NarrowBytes; the other texts are written as
        // they are.
        writer.AddString("mPrice", NarrowBytes(entry.price).c_str());
        writer.AddString("mType", entry.type.c_str());
        writer.AddInt64("mAmt", entry.amount);
        writer.AddString("mStrikePrice", NarrowBytes(entry.strikePrice).c_str());
        writer.AddDouble("mPriceSortKey", entry.priceSortKey);
        writer.AddBool("mIsSpecialsFromMossel", entry.specials);
        writer.AddString("mOfferText", entry.offerText.c_str());
        writer.AddString("mSKUBucket", entry.skuBucket.c_str());
        writer.AddInt64("mSpinsInBundles", entry.spinsInBundle);
        writer.BeginArray("raregems");
        for (const auto& [name, count] : entry.rareDudu) {
            writer.BeginObject();
            writer.AddString("gemName", name.c_str());
            writer.AddInt64("gemCount", count);
            writer.EndObject();
        }
        writer.EndArray();
        // Coins and discount are 32-bit integers written as doubles, which hold them exactly.
        // ReadSavedCount reads them back.
        writer.AddDouble("mCoins", entry.coins);
        writer.AddDouble("mDiscountPercent", entry.discountPercent);
        writer.EndObject();
    }
    writer.EndArray();
}

void ProductMenuGroup::Deserialize(const Node* node)
{
    if (node == nullptr)
        return;
    json::ReadText(node, ".mName", mName);
    json::ReadInt64(node, ".mStartTime", mStartTime);
    json::ReadInt64(node, ".mEndTime", mEndTime);
    const Node* saved = node->GetMemberArray("productdesc");
    if (saved == nullptr)
        return;
    for (const Node* item = saved->ChildrenBegin(); item != saved->ChildrenEnd(); item = item->Next()) {
        if (!item->IsObject())
            continue;
        ProductMenuEntry entry;
        json::ReadText(item, ".mSku", entry.sku);
        json::ReadText(item, ".mDesc", entry.description);
        json::ReadText(item, ".mTitle", entry.title);
        std::string bytes;
        // Converts only when a text was read; otherwise the entry's price stays empty.
        if (json::ReadText(item, ".mPrice", bytes))
            entry.price = NarrowToWideString(bytes);
        json::ReadText(item, ".mType", entry.type);
        json::ReadInt32(item, ".mAmt", entry.amount);
        // The buffer still holds the price at this point, so it is emptied before it takes the
        // strike price.
        bytes.clear();
        if (json::ReadText(item, ".mStrikePrice", bytes))
            entry.strikePrice = NarrowToWideString(bytes);
        // The entry's own value is passed as the default, so a missing key leaves 0.0.
        entry.priceSortKey = item->GetMemberDouble("mPriceSortKey", entry.priceSortKey);
        json::ReadBool(item, ".mIsSpecialsFromMossel", entry.specials);
        json::ReadText(item, ".mOfferText", entry.offerText);
        json::ReadText(item, ".mSKUBucket", entry.skuBucket);
        json::ReadInt32(item, ".mSpinsInBundles", entry.spinsInBundle);
        if (const Node* gems = item->GetMemberArray("raregems")) {
            for (const Node* gem = gems->ChildrenBegin(); gem != gems->ChildrenEnd(); gem = gem->Next()) {
                std::string name;
                int32_t count = 0;
                if (json::ReadText(gem, ".gemName", name)) {
                    json::ReadInt32(gem, ".gemCount", count);
                    // Assignment replaces an earlier count, unlike try_emplace in ReadBundle:
                    // "ruby" with 2 and then 5 gives 5. Serialize writes each name once, so this
                    // matters only for data from elsewhere.
                    entry.rareDudu[name] = count;  // the last count wins
                }
            }
        }
        ReadSavedCount(item, "mCoins", entry.coins);
        ReadSavedCount(item, "mDiscountPercent", entry.discountPercent);
        mEntries.push_back(std::move(entry));
    }
}

}  // namespace Tavo
