// fuzz-deps: krusp_screens
// A social feed item from any JSON (a configuration element, then a saved object): read without
// fault, and what is saved loads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/screens/gameend/FeedItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    bytes.push_back('\0');
    Tavo::StructuredData tree;
    Tavo::JsonReader reader;
    if (!reader.Parse(bytes.data(), bytes.data() + size, tree, nullptr)) return 0;
    Tavo::FeedItem item;
    Tavo::FeedItem::ReadFromConfig(item, tree.GetRoot());
    Tavo::FeedItem::Load(item, tree.GetRoot());
    Tavo::StructuredData saved;
    saved.BeginObject();
    Tavo::FeedItem::Save(item, saved);
    saved.EndObject();
    Tavo::FeedItem back;
    Tavo::FeedItem::Load(back, saved.GetRoot());
    if (back.id != item.id || back.trackingUrl != item.trackingUrl || back.propertyHref != item.propertyHref) std::abort();
    return 0;
}
