/*
 * Copies a feed item's texts in from configuration and to and from saved data. One table drives
 * all three directions, so a text field added there is read, saved and loaded without further
 * code.
 */
#include "game/screens/gameend/FeedItem.h"

namespace Tavo {

namespace {

struct FeedField {
    std::string FeedItem::*field;
    const char* configPath;
    // Save writes this key bare and Load looks it up with a leading dot, "mId" as ".mId". Changing
    // one leaves data saved under the old key unread.
    const char* savedKey;
};

const FeedField kFeedFields[] = {
    {&FeedItem::id, ".id", "mId"},
    {&FeedItem::link, ".link", "mLink"},
    {&FeedItem::pictureUrl, ".picture", "mPicURL"},
    {&FeedItem::name, ".name", "mName"},
    {&FeedItem::caption, ".caption", "mCaption"},
    {&FeedItem::description, ".description", "mDescription"},
    {&FeedItem::propertyText, ".properties.text", "mPropertyText"},
    {&FeedItem::propertyHref, ".properties.href", "mPropertyHREF"},
    {&FeedItem::actionName, ".actions.name", "mActionName"},
    {&FeedItem::actionLink, ".actions.link", "mActionLink"},
    {&FeedItem::trackingUrl, ".tracking", "mTrackingURL"},
};

void ReadText(const StructuredData::Node* node, const char* path, std::string& field)
{
    // A null node or missing text leaves the field as it was, so reading into a used item can keep
    // earlier values.
    if (const char* text = node ? node->GetString(path) : nullptr) field = text;
}

} // namespace

void FeedItem::ReadFromConfig(FeedItem& item, const StructuredData::Node* element)
{
    for (const FeedField& f : kFeedFields) ReadText(element, f.configPath, item.*f.field);
}

void FeedItem::Save(const FeedItem& item, StructuredData& writer)
{
    for (const FeedField& f : kFeedFields) writer.AddString(f.savedKey, (item.*f.field).c_str());
}

void FeedItem::Load(FeedItem& item, const StructuredData::Node* node)
{
    if (!node) return;
    for (const FeedField& f : kFeedFields) ReadText(node, (std::string(".") + f.savedKey).c_str(), item.*f.field);
}

} // namespace Tavo
