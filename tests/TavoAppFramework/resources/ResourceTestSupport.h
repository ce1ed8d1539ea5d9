/*
 * Lets a test describe a manifest as a tree of values, turn it into RTON bytes and have a
 * ResourceManager read it without touching the disk. PathOf, Res, Simple and Manifest build the
 * tree from the inside out, WriteRton encodes it, and ServicesFor serves the bytes from the
 * caller's map. TestImageServices supplies pictures and records what it was asked, for the test to
 * inspect.
 */
#pragma once

// Manifests written with the project's own RTON writer, and stand-ins for
// the image side of the drawing code, for the resource manager's tests.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/resources/ResourceSeams.h"

namespace TavoResourceTest {

// A manifest value: numbers, texts, booleans, arrays and objects.
struct MValue;
using MObject = std::vector<std::pair<std::string, MValue>>;
using MArray = std::vector<MValue>;
// The constructors are implicit so that nested brace lists read like the manifest itself. Objects
// are vectors of pairs, not maps, so members are written in the order given and a wrong or
// repeated one can be expressed too.
struct MValue {
    std::variant<int32_t, double, bool, std::string, MArray, MObject> value;
    MValue(int32_t v) : value(v) {}
    MValue(double v) : value(v) {}
    MValue(bool v) : value(v) {}
    // Needed for string literals: without it a const char* would turn into bool, a built-in
    // conversion that wins over the one to std::string.
    MValue(const char* v) : value(std::string(v)) {}
    MValue(std::string v) : value(std::move(v)) {}
    MValue(MArray v) : value(std::move(v)) {}
    MValue(MObject v) : value(std::move(v)) {}
};

// Picks the writer call by the type held and recurses into arrays and objects. Array elements have
// no name and go out with an empty key.
inline void WriteValue(Tavo::RtonWriter& writer, const std::string& key, const MValue& value)
{
    if (const auto* i = std::get_if<int32_t>(&value.value))
        writer.WriteInt32(key, *i);
    else if (const auto* d = std::get_if<double>(&value.value))
        writer.WriteDouble(key, *d);
    else if (const auto* b = std::get_if<bool>(&value.value))
        writer.WriteBool(key, *b);
    else if (const auto* s = std::get_if<std::string>(&value.value))
        writer.WriteString(key, *s, true);
    else if (const auto* a = std::get_if<MArray>(&value.value)) {
        // The element count is written ahead of the elements, so it has to equal the number the
        // loop writes.
        writer.BeginArray(key, static_cast<uint32_t>(a->size()), 0xFD);
        for (const MValue& element : *a)
            WriteValue(writer, std::string(), element);
        writer.EndArray();
    } else {
        // MObject is the one alternative left here, so the std::get below cannot throw.
        writer.BeginObject(key);
        for (const auto& [k, v] : std::get<MObject>(value.value))
            WriteValue(writer, k, v);
        writer.EndObject();
    }
}

// The bytes of an RTON file whose root object holds the members.
inline std::vector<uint8_t> WriteRton(const MObject& root)
{
    Tavo::RtonStream stream;
    Tavo::RtonWriter writer(&stream);
    // Reset comes before the members and Finish after them; the root object is not opened through
    // WriteValue. The bytes are copied out at the end because the stream dies with this function.
    writer.Reset();
    for (const auto& [key, value] : root)
        WriteValue(writer, key, value);
    writer.Finish();
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Gives the path as an array of components, the form the manager expects; a plain string is
// refused or skipped, depending on the entry type.
inline MArray PathOf(std::initializer_list<const char*> parts)
{
    MArray path;
    for (const char* part : parts)
        path.emplace_back(part);
    return path;
}

// A resource entry object.
inline MValue Res(const char* type, MArray path, const char* id = "", int32_t slot = -1, MObject extra = {})
{
    MObject entry{{"type", type}, {"path", std::move(path)}};
    // An empty id or a negative slot leaves the member out altogether, which is how tests reach
    // the rules for absent members. Slot 0 is a real slot and is written.
    if (*id != '\0')
        entry.emplace_back("id", id);
    if (slot >= 0)
        entry.emplace_back("slot", slot);
    for (auto& member : extra)
        entry.push_back(std::move(member));
    return entry;
}

// The extra members follow the standard ones, for example {"res", "1280xx"} or {"loc", "enUS"}.
inline MValue Simple(const char* id, MArray resources, MObject extra = {})
{
    MObject group{{"id", id}, {"type", "simple"}, {"resources", std::move(resources)}};
    for (auto& member : extra)
        group.push_back(std::move(member));
    return group;
}

// Writes the header that Init accepts. ManifestTest expects the content version 7, so the two
// change together.
inline MObject Manifest(MArray groups, int32_t slotCount = 16)
{
    return MObject{{"version", 1}, {"content_version", 7}, {"slot_count", slotCount}, {"groups", std::move(groups)}};
}

// The picture objects the stand-in image services make.
class TestImage : public Tavo::BaseResource {
public:
    // Registered with a null factory: these objects are made with new, not through the class.
    static Tavo::RtClass* StaticRtClass()
    {
        static Tavo::RtClass* cls = nullptr;
        return Tavo::ResourceClass::GetOrCreateResourceClass(cls, "TestImage", &Tavo::BaseResource::StaticRtClass,
                                                             nullptr);
    }
    Tavo::RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    ~TestImage() override { ++destroyed; }

    std::string mName;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mUngroupedShared = false;
    bool mSettingsApplied = false;
    Tavo::ImageEntrySettings mSettings;
    // Counts over the whole process and is not reset here, so a test should compare the values
    // before and after.
    static inline int destroyed = 0;
};

// Decodes the files it was told exist; every image is a device image.
class TestImageServices : public Tavo::IResourceImageServices {
public:
    Tavo::RtClass* GetImageClass() override { return TestImage::StaticRtClass(); }
    // Null is answered with false before the class is asked.
    bool IsDeviceImage(Tavo::BaseResource* image) override { return image != nullptr && image->IsA(GetImageClass()); }
    Tavo::BaseResource* CreateDeviceImage(const std::string& name, int32_t width, int32_t height) override
    {
        auto* image = new TestImage();
        image->mName = name;
        image->mWidth = width;
        image->mHeight = height;
        return image;
    }
    Tavo::BaseResource* LoadOptimizedImage(const std::string&) override { return nullptr; }
    Tavo::BaseResource* DecodeImageFile(const std::string& path, int32_t, bool) override
    {
        // Recorded before the lookup, so failed attempts show as well and an empty list proves
        // that no decoding was tried. A known path gives an 8 by 8 image, an unknown one null.
        decoded.push_back(path);
        return files.count(path) != 0 ? CreateDeviceImage(path, 8, 8) : nullptr;
    }
    void MarkUngroupedShared(Tavo::BaseResource* image) override
    {
        // The casts here and below are unchecked, so the image has to be a TestImage.
        static_cast<TestImage*>(image)->mUngroupedShared = true;
    }
    std::string GetImageName(Tavo::BaseResource* image) override { return static_cast<TestImage*>(image)->mName; }
    void ApplyEntrySettings(Tavo::BaseResource* image, const Tavo::ImageEntrySettings& settings) override
    {
        static_cast<TestImage*>(image)->mSettingsApplied = true;
        static_cast<TestImage*>(image)->mSettings = settings;
    }

    // Separate from the manifest map: a picture has to be listed here to be decoded.
    std::set<std::string> files;
    std::vector<std::string> decoded;
};

// Manager services that serve manifests from memory.
inline Tavo::ResourceManagerServices ServicesFor(std::map<std::string, std::vector<uint8_t>>& manifests,
                                                 TestImageServices& images, std::vector<std::string>* popups = nullptr)
{
    // The callbacks hold the map by reference and the services keep a pointer to images, so both
    // must outlive the manager. Files added later are seen, and a null popups drops the texts.
    Tavo::ResourceManagerServices services;
    services.mReadDataFile = [&manifests](const std::string& path, std::vector<uint8_t>& bytes) {
        auto found = manifests.find(path);
        if (found == manifests.end())
            return false;
        // Hands out a copy, so the stored manifest can be read again by a later Init. On a miss
        // the caller's bytes stay as they were.
        bytes = found->second;
        return true;
    };
    services.mFileExists = [&manifests](const std::string& path) { return manifests.count(path) != 0; };
    services.mPopup = [popups](const std::string& text) {
        if (popups != nullptr)
            popups->push_back(text);
    };
    services.mImages = &images;
    return services;
}

}  // namespace TavoResourceTest
