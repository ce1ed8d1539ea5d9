/*
 * Describes the image class to the reflection database, using member offsets that are handed in at
 * run time. One static record holds the layout, the class object and the resulting class.
 * RegisterImageReflection fills it, and both the member callback and the summary getter read it
 * later, because neither receives the layout as an argument. The getter therefore depends on
 * registration having run: until then every offset in the record is zero.
 */
#include "TavoAppFramework/reflection/types/ImageReflection.h"

#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtSerialCommand.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/RSymbolDatabase.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"
#include "TavoAppFramework/reflection/types/TypeNameHelpers.h"

#include <cstring>
#include <string>

namespace Reflection {

namespace {

struct ImageRegistration {
    ImageMemberLayout layout;
    Tavo::RtClass* classObject = nullptr;
    RClass* cls = nullptr;
};

// The record is built on the first call, so registration also works when it is triggered while
// other static objects are still being set up.
ImageRegistration& Registration()
{
    static ImageRegistration registration;
    return registration;
}

// Copies the bytes instead of dereferencing a cast pointer, so the offset need not be aligned for
// an int32.
int32_t IntAt(const void* image, int32_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(image) + offset, sizeof value);
    return value;
}

}  // namespace

void ImageSummaryGet(void* image, Tavo::RtSerialCommand* command)
{
    if (image == nullptr || command == nullptr || command->mWriter == nullptr)
        return;
    const ImageMemberLayout& layout = Registration().layout;
    // The path is used in place, not copied, so the image must stay alive and its offset must be
    // that of a real std::string member.
    const auto& path = *reinterpret_cast<const std::string*>(static_cast<const unsigned char*>(image) +
                                                             layout.mFilePath);
    // A path of "ui/a.png" with width 64 and height 32 is written as "ui/a.png (64 x 32)".
    command->mWriter->WriteString(command->mKey,
                                  Tavo::FormatString("%s (%d x %d)", path.c_str(), IntAt(image, layout.mWidth),
                                                     IntAt(image, layout.mHeight)),
                                  false);
}

RClass* RegisterImageReflection(const ImageMemberLayout& layout, Tavo::RtClass* imageClassObject)
{
    ImageRegistration& registration = Registration();
    // Once a class exists, the layout and class object of later calls are ignored. The failure
    // returns below leave the record untouched, so a call made before the database exists can be
    // repeated later.
    if (registration.cls != nullptr)
        return registration.cls;
    RSymbolDatabase* database = RSymbolDatabase::GetInstance();
    if (database == nullptr)
        return nullptr;
    CRefManualSymbolBuilder* builder = database->GetManualBuilder();
    if (builder == nullptr)
        return nullptr;
    // The layout and class object go in before RegisterClass, since the callback passed there
    // takes its offsets from this record.
    registration.layout = layout;
    registration.classObject = imageClassObject;
    registration.cls = builder->RegisterClass("Image", &BuildImageReflectionMembers, layout.mInstanceSize, 0);
    // Linked now as well as at completion: an image written before anything
    // completed the class must still find it (serialisation completes it).
    if (imageClassObject != nullptr && registration.cls != nullptr) {
        imageClassObject->mReflectionType = registration.cls;
        registration.cls->mRtClass = imageClassObject;
    }
    return registration.cls;
}

void BuildImageReflectionMembers(IRefManualSymbolBuilder* builder, RClass* cls)
{
    const ImageRegistration& registration = Registration();
    const ImageMemberLayout& layout = registration.layout;
    // Repeats the link made at registration, using the class the builder passes in. Without a
    // class object the members are still added, but no run-time class leads to them.
    if (registration.classObject != nullptr) {
        registration.classObject->mReflectionType = cls;
        cls->mRtClass = registration.classObject;
    }

    RType* charType = builder->GetSimpleType(RSimpleType::kChar, 1);
    RType* text = builder->GetCustomType(RCustomType::kString, charType, nullptr, false);
    RType* int32Type = builder->GetSimpleType(RSimpleType::kSignedInt, 4);
    RType* imageHandle = builder->GetCustomType(
        RCustomType::kWeakPtr, builder->GetNamedType(CRefManualTypeBuilder::GetInnerTemplateTypeName("RtWeakPtr<Image>")),
        nullptr, false);

    // Offsets count from the start of the whole image object, which is the address SyncMembers
    // adds them to.
    builder->AddField(cls, "mFilePath", layout.mFilePath, text);
    builder->AddField(cls, "mWidth", layout.mWidth, int32Type);
    builder->AddField(cls, "mHeight", layout.mHeight, int32Type);
    builder->AddField(cls, "mNumRows", layout.mNumRows, int32Type);
    builder->AddField(cls, "mNumCols", layout.mNumCols, int32Type);
    builder->AddField(cls, "mAtlasImage", layout.mAtlasImage, imageHandle);
    builder->AddField(cls, "mAtlasStartX", layout.mAtlasStartX, int32Type);
    builder->AddField(cls, "mAtlasStartY", layout.mAtlasStartY, int32Type);
    builder->AddField(cls, "mAtlasEndX", layout.mAtlasEndX, int32Type);
    builder->AddField(cls, "mAtlasEndY", layout.mAtlasEndY, int32Type);

    // A method does not own its invoker, so the delegate must live as long as the reflected class;
    // static storage gives it that lifetime.
    static Tavo::Delegate2<void*, Tavo::RtSerialCommand*> summaryGetter(&ImageSummaryGet);
    RType* commandPointer = builder->GetReferenceType(
        RReferenceType::kPointer,
        builder->GetNamedType(CRefManualTypeBuilder::StripPointerFromTypeName("RtSerialCommand*")), 0);
    RFunctionType* commandType = MakeFunctionType(builder, RFunctionType::kDelegate, cls,
                                                  builder->GetSimpleType(RSimpleType::kVoid, 0), {commandPointer});
    RMethod* getter = builder->AddMethod(cls, "summary_CmdPropertyGet", &summaryGetter, commandType, true);
    // No setter is passed: the text is derived from the path and size, so there is nothing to read
    // back.
    builder->AddProperty(cls, "summary", text, getter, nullptr);
}

}  // namespace Reflection
