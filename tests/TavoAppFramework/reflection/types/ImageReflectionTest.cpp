/*
 * Registers image reflection for a small image class and checks four things: the registered types,
 * member paths, writing to RTON and reading back. The first use of TestImage's class object
 * triggers the registration, from a table of member offsets. The tests share that registration
 * through the global RSymbolDatabase instance. The two tests that look at members directly
 * complete the class first. The writing and reading tests go through SerializeRton with an RTON
 * context built for each document.
 */
#include "ReflectionTestSupport.h"

#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtSerialCommand.h"
#include "TavoAppFramework/reflection/runtime/RtSerializeContext.h"
#include "TavoAppFramework/reflection/types/ImageReflection.h"
#include "TavoAppFramework/reflection/types/MemberOffset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace image_reflection_test {

using namespace Reflection;
using namespace ReflectionTest;

namespace {

// Declared ahead because StaticRtClass() calls it, while its body needs the complete TestImage for
// sizeof and the member offsets.
ImageMemberLayout TestImageLayout();

// Stands in for the rendering code's image class: creating its class object
// registers the reflection class, as the real one does.
struct TestImage : Tavo::RtObject {
    static Tavo::RtClass* StaticRtClass()
    {
        static Tavo::RtClass* cls = nullptr;
        // From the second call on, the stored class object is returned, so creation and
        // registration are not repeated.
        if (cls != nullptr)
            return cls;
        Tavo::RtClass::GetOrCreate(cls, "TestImageResource", &Tavo::RtObject::StaticRtClass, nullptr);
        // Needs the class object from the line above, since registration ties the two together:
        // mReflectionType on one side, mRtClass on the other.
        RegisterImageReflection(TestImageLayout(), cls);
        return cls;
    }
    Tavo::RtClass* GetRtClass() const override { return StaticRtClass(); }

    std::string mFilePath;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mNumRows = 1;
    int32_t mNumCols = 1;
    Tavo::RtId mAtlasImage;
    int32_t mAtlasStartX = 0;
    int32_t mAtlasStartY = 0;
    int32_t mAtlasEndX = 0;
    int32_t mAtlasEndY = 0;
};

ImageMemberLayout TestImageLayout()
{
    ImageMemberLayout layout;
    // This size ends up as mSize of the reflection class, which the first test compares with
    // sizeof(TestImage).
    layout.mInstanceSize = sizeof(TestImage);
    layout.mFilePath = TAVO_MEMBER_OFFSET(TestImage, mFilePath);
    layout.mWidth = TAVO_MEMBER_OFFSET(TestImage, mWidth);
    layout.mHeight = TAVO_MEMBER_OFFSET(TestImage, mHeight);
    layout.mNumRows = TAVO_MEMBER_OFFSET(TestImage, mNumRows);
    layout.mNumCols = TAVO_MEMBER_OFFSET(TestImage, mNumCols);
    layout.mAtlasImage = TAVO_MEMBER_OFFSET(TestImage, mAtlasImage);
    layout.mAtlasStartX = TAVO_MEMBER_OFFSET(TestImage, mAtlasStartX);
    layout.mAtlasStartY = TAVO_MEMBER_OFFSET(TestImage, mAtlasStartY);
    layout.mAtlasEndX = TAVO_MEMBER_OFFSET(TestImage, mAtlasEndX);
    layout.mAtlasEndY = TAVO_MEMBER_OFFSET(TestImage, mAtlasEndY);
    return layout;
}

// Going through StaticRtClass() makes sure registration has happened, so each test can run alone
// or in any order.
RClass* ImageClass()
{
    return TestImage::StaticRtClass()->mReflectionType;
}

// The values set here differ from the member defaults, so a copy that was never filled can be told
// apart. The atlas rectangle fits the image size: 68 - 4 = 64 wide and 40 - 8 = 32 high. Rows,
// columns and the atlas image keep their defaults.
TestImage SampleImage()
{
    TestImage image;
    image.mFilePath = "images/gem.png";
    image.mWidth = 64;
    image.mHeight = 32;
    image.mAtlasStartX = 4;
    image.mAtlasStartY = 8;
    image.mAtlasEndX = 68;
    image.mAtlasEndY = 40;
    return image;
}

// Returns the keys in document order, so callers can check order as well as presence. The list is
// empty both for an object without keys and for a member that cannot be entered.
std::vector<std::string> KeysOf(const Bytes& file, const std::string& member)
{
    RtonIn in(file);
    std::vector<std::string> keys;
    if (!in.doc.EnterObject(member))
        return keys;
    // The last cursor is the object just entered; a member handle of 0 ends the walk.
    for (uint32_t e = in.doc.GetFirstMember(in.doc.GetCursors().back().container); e != 0;
         e = in.doc.GetNextMember(e))
        keys.push_back(in.doc.GetMemberKey(e));
    return keys;
}

Bytes WriteImage(TestImage& image, const std::vector<std::string>* filter)
{
    return SerializeThrough(image, "image", filter);
}

TEST(ImageReflectionTest, RegistrationLinksTheClassObjectAndDefersTheMembers)
{
    RClass* image = ImageClass();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(RSymbolDatabase::GetInstance()->FindClass("Image"), image);
    EXPECT_EQ(image->mSize, sizeof(TestImage));
    // A second registration with the same class object hands back the existing reflection class.
    EXPECT_EQ(RegisterImageReflection(TestImageLayout(), TestImage::StaticRtClass()), image);   // once
    EXPECT_EQ(TestImage::StaticRtClass()->mReflectionType, image);
    EXPECT_EQ(image->mRtClass, TestImage::StaticRtClass());

    RSymbolDatabase::GetInstance()->GetCompletionBuilder()->CompleteClass(image);

    std::vector<std::string> fields;
    // Joining name and type as in "mWidth:long" lets one comparison check names, types and order.
    // int32_t members show up as "long".
    for (RField* field : image->mAllFields)
        fields.push_back(field->mName + ":" + field->mType->GetTypeName(false));
    EXPECT_EQ(fields, (std::vector<std::string>{"mFilePath:std::string", "mWidth:long", "mHeight:long",
                                                 "mNumRows:long", "mNumCols:long", "mAtlasImage:RtWeakPtr<Image>",
                                                 "mAtlasStartX:long", "mAtlasStartY:long", "mAtlasEndX:long",
                                                 "mAtlasEndY:long"}));
    RMethod* getter = image->mAllMethods.Find("summary_CmdPropertyGet");
    ASSERT_NE(getter, nullptr);
    EXPECT_EQ(getter->mFunctionType->GetTypeName(false), "method<Image, void, delegate>(RtSerialCommand*)");
    EXPECT_NE(getter->mFlags & RMethod::kCommand, 0u);
    RProperty* summary = image->mAllProperties.Find("summary");
    ASSERT_NE(summary, nullptr);
    // The property and the method list share one RMethod object. With no setter, the property is
    // read-only.
    EXPECT_EQ(summary->mGetter, getter);
    EXPECT_EQ(summary->mSetter, nullptr);
}

TEST(ImageReflectionTest, MemberPathsMoveByTheFieldPositions)
{
    RClass* image = ImageClass();
    RSymbolDatabase::GetInstance()->GetCompletionBuilder()->CompleteClass(image);
    TestImage value;
    void* address = &value;
    std::string path = "mAtlasStartX";
    RType* type = nullptr;
    // ResolvePath moves the address it is given, so the distance from the start of the object must
    // equal the registered offset.
    EXPECT_TRUE(image->ResolvePath(address, path, type));
    EXPECT_EQ(static_cast<char*>(address) - reinterpret_cast<char*>(&value),
              TAVO_MEMBER_OFFSET(TestImage, mAtlasStartX));
    EXPECT_EQ(address, &value.mAtlasStartX);
    EXPECT_EQ(type->GetTypeName(false), "long");

    path = "mUnregistered";
    address = &value;
    EXPECT_FALSE(image->ResolvePath(address, path, type));
    // An unknown member empties the path, which tells the caller that no property name is left to
    // try.
    EXPECT_TRUE(path.empty());
}

TEST(ImageReflectionTest, WritingCarriesTheSummaryAndHonoursFilters)
{
    TestImage image = SampleImage();
    const Bytes all = WriteImage(image, nullptr);
    // The property follows the ten fields, although it has no storage of its own in TestImage.
    EXPECT_EQ(KeysOf(all, "image"),
              (std::vector<std::string>{"mFilePath", "mWidth", "mHeight", "mNumRows", "mNumCols", "mAtlasImage",
                                        "mAtlasStartX", "mAtlasStartY", "mAtlasEndX", "mAtlasEndY", "summary"}));
    RtonIn in(all);
    ASSERT_TRUE(in.doc.EnterObject("image"));
    // The text is put together from mFilePath, mWidth and mHeight.
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("summary"), ""), "images/gem.png (64 x 32)");

    const std::vector<std::string> atlas = {"mAtlas*"};
    // The star matches any ending, so the five names starting with mAtlas pass; the other fields
    // and the summary are left out.
    EXPECT_EQ(KeysOf(WriteImage(image, &atlas), "image"),
              (std::vector<std::string>{"mAtlasImage", "mAtlasStartX", "mAtlasStartY", "mAtlasEndX", "mAtlasEndY"}));
    // Property names are matched in lower case.
    const std::vector<std::string> upper = {"Summary"};
    // The capital S keeps the property from matching, and no field has that name, so nothing is
    // listed.
    EXPECT_TRUE(KeysOf(WriteImage(image, &upper), "image").empty());
    const std::vector<std::string> lower = {"summ*"};
    EXPECT_EQ(KeysOf(WriteImage(image, &lower), "image"), (std::vector<std::string>{"summary"}));
}

TEST(ImageReflectionTest, ReadingSkipsTheReadOnlySummary)
{
    TestImage image = SampleImage();
    const Bytes file = WriteImage(image, nullptr);
    TestImage copy;
    RtonIn in(file);
    Tavo::RtSerializeContext context;
    context.mSerializer = &in.context;
    // Must be the name WriteImage used, or the reader would look for a different member.
    context.mMemberName = "image";
    // The document holds a summary key that has no setter; reading must pass over it and still
    // succeed.
    EXPECT_TRUE(copy.SerializeRton(context));
    EXPECT_EQ(copy.mFilePath, image.mFilePath);
    // The default is 0, so 40 can only have come from the document.
    EXPECT_EQ(copy.mAtlasEndY, 40);
    EXPECT_TRUE(copy.mAtlasImage.IsNull());
}

}  // namespace

}  // namespace image_reflection_test
