#pragma once

// Protocols: capability objects attached to class objects.

#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"

namespace Tavo {

// Abstract base of protocols; its class object is an RtProtocolClass.
class RtProtocol : public RtObject {
public:
    // Class object "RtProtocol"; its factory creates nothing.
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;

protected:
    RtProtocol() = default;
};

// Answers the RtId of an object of the class that carries the protocol.
class RtIdProtocol : public RtProtocol {
public:
    using GetRtIdDelegate = Delegate1wRet<RtId, RtObject*>;

    RtIdProtocol() = default;
    explicit RtIdProtocol(const GetRtIdDelegate& getRtId) : mGetRtId(getRtId) {}

    // Class object "RtIdProtocol".
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    // Factory: a protocol with an empty delegate.
    static RtObject* Create();

    // The delegate's answer for the object; the null id while it is empty.
    RtId GetRtId(RtObject* object) const { return mGetRtId.Invoke(object); }

    GetRtIdDelegate mGetRtId;
};

}  // namespace Tavo
