#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtSerializeContext.h"

// A class object written to RTON: its name and its superclass's name. It sits
// with the RTON writer so that the run-time classes need not know the format.

namespace Tavo {

bool RtClass::SerializeRton(RtSerializeContext& context)
{
    RtonSerializer* serializer = context.mSerializer;
    if (serializer == nullptr || serializer->mReading || serializer->mWriter == nullptr)
        return false;
    RtonWriter& writer = *serializer->mWriter;
    writer.BeginObject(context.mMemberName);
    writer.WriteCString("name", mName, false);
    if (mSuperClass != nullptr)
        writer.WriteCString("super", mSuperClass->mName, false);
    writer.EndObject();
    return true;
}

}  // namespace Tavo
