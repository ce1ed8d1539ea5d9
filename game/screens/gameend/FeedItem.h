#pragma once

#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// A social feed item: what a post about the game carries. The client configuration delivers
// them ("$.feeds"); the common data file keeps them under "feeds".
struct FeedItem {
    std::string id, link, pictureUrl, name, caption, description, propertyText, propertyHref, actionName, actionLink,
        trackingUrl;

    // From one element of the configuration's "$.feeds"; a missing key leaves its field.
    static void ReadFromConfig(FeedItem& item, const StructuredData::Node* element);
    // The eleven fields as string members named by their saved keys, in order.
    static void Save(const FeedItem& item, StructuredData& writer);
    // From a saved object; a missing key leaves its field, no node changes nothing.
    static void Load(FeedItem& item, const StructuredData::Node* node);
};

} // namespace Tavo
