#pragma once

// A server-scheduled set of store offers: a named group with a time window
// and its product entries. The device-wide common data file keeps the groups
// (under "productmenus"); the group whose window holds the current time is
// the active one.
//
// The menu-group base calls its three operations Serialize (the saved form),
// Deserialize (reading the saved form back) and Parse (the server's form);
// this group overrides those.
//
// Here the groups come only from the common data file: no reply of the game
// server carries them, so nothing calls Parse in the program and the local
// server serves none; Parse is the form such a group takes when one does. Nor
// does a screen list them: the store's tabs are filled from the product
// catalogue's own groups.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/core/raregems/catalogue/MenuGroup.h"

namespace Tavo {

struct ProductMenuEntry {
    std::string sku;
    std::string description;
    std::string title;
    std::wstring price;
    double priceSortKey = 0.0;
    std::string type;
    int32_t amount = 0;
    std::wstring strikePrice;
    // Rare gem name to count, bundles only.
    std::map<std::string, int32_t> rareDudu;
    int32_t coins = 0;
    int32_t discountPercent = 0;
    int32_t spinsInBundle = 0;
    bool specials = false;
    std::string offerText;
    std::string skuBucket = "none";

    bool operator==(const ProductMenuEntry&) const = default;
};

class ProductMenuGroup : public MenuGroup {
public:
    // Writes "mName", "mStartTime", "mEndTime" and the entries ("productdesc")
    // into the object the writer has open. Display name and remaining time are
    // not part of the saved form.
    void Serialize(StructuredData& writer) const override;
    // Appends the saved entries; a null node reads nothing.
    void Deserialize(const StructuredData::Node* node) override;
    // Reads the base fields and appends one entry per element of ".skus".
    void Parse(const StructuredData::Node* node) override;

    const std::vector<ProductMenuEntry>& GetEntries() const { return mEntries; }

    static ProductMenuEntry ParseEntry(const StructuredData::Node& node);

private:
    std::vector<ProductMenuEntry> mEntries;
};

}  // namespace Tavo
