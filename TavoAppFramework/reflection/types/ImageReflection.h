#pragma once

// Reflection of the image resource class "Image".
//
// The image class lives with the rendering code. When its run-time class
// object is created it calls RegisterImageReflection with the positions of
// its members (offsetof) and its class object; the members are added when
// the class is completed: the file path, size, grid and atlas fields, and the
// command-served "summary" property ("path (width x height)").

#include <cstdint>

namespace Tavo {
class RtClass;
struct RtSerialCommand;
}

namespace Reflection {

class IRefManualSymbolBuilder;
class RClass;

// Positions of the reflected members inside an image object.
struct ImageMemberLayout {
    uint32_t mInstanceSize = 0;
    int32_t mFilePath = 0;      // std::string
    int32_t mWidth = 0;         // int32 each, down to mAtlasEndY
    int32_t mHeight = 0;
    int32_t mNumRows = 0;
    int32_t mNumCols = 0;
    int32_t mAtlasImage = 0;    // Tavo::RtId (weak handle to another image)
    int32_t mAtlasStartX = 0;
    int32_t mAtlasStartY = 0;
    int32_t mAtlasEndX = 0;
    int32_t mAtlasEndY = 0;
};

// Registers "Image" (once per process; later calls answer the first class).
// Null without a database.
RClass* RegisterImageReflection(const ImageMemberLayout& layout, Tavo::RtClass* imageClassObject);

// Member callback of "Image"; also links the class and the class object both
// ways.
void BuildImageReflectionMembers(IRefManualSymbolBuilder* builder, RClass* cls);

// Getter of "summary": writes "path (width x height)" under the command's key.
void ImageSummaryGet(void* image, Tavo::RtSerialCommand* command);

}  // namespace Reflection
