#include "TavoAppFramework/reflection/runtime/RtProtocol.h"

#include "TavoAppFramework/reflection/runtime/RtClass.h"

namespace Tavo {

namespace {

RtObject* CreateNothing()
{
    return nullptr;
}

}  // namespace

RtClass* RtProtocol::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return RtClass::GetOrCreate<RtProtocolClass>(cls, "RtProtocol", &RtObject::StaticRtClass, &CreateNothing);
}

RtClass* RtProtocol::GetRtClass() const
{
    return StaticRtClass();
}

RtClass* RtIdProtocol::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return RtClass::GetOrCreate<RtProtocolClass>(cls, "RtIdProtocol", &RtProtocol::StaticRtClass,
                                                 &RtIdProtocol::Create);
}

RtClass* RtIdProtocol::GetRtClass() const
{
    return StaticRtClass();
}

RtObject* RtIdProtocol::Create()
{
    return new RtIdProtocol();
}

}  // namespace Tavo
