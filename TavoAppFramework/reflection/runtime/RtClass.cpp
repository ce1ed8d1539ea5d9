/*
 * Implements class objects: their registration, lookup by name or position, inheritance tests and
 * creation of instances by class name. Constructing an RtClass puts it in the object database's
 * class table; Init later enters it in the registry, and only then can FindClass or GetClassAt
 * return it. Protocols attached to a class object belong to it and are deleted with it. Static
 * initialisers create the core classes at start-up.
 */
#include "TavoAppFramework/reflection/runtime/RtClass.h"

#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtProtocol.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Tavo {

namespace {

struct ClassRegistry {
    std::vector<RtClass*> list;              // in Init order; a name initialised twice is listed twice
    std::map<std::string, RtClass*> names;   // last class object initialised under a name
};

ClassRegistry& Registry()
{
    // Never destroyed: class objects live until the process ends and may be
    // looked up from other static destructors.
    static ClassRegistry* registry = new ClassRegistry();
    return *registry;
}

// Creates the table on first use, because class objects can be constructed during static
// initialisation, before anything else has set it up.
RtDbTable& ClassTable()
{
    RtDb& db = RtDb::GetInstance();
    if (RtDbTable* table = db.GetTable(RtDb::kClassTableIndex))
        return *table;
    RtDbTableDesc desc;
    desc.mInitialCapacity = 0;
    desc.mName = RtPooledString(L"System.RtClasses");
    desc.mDisplayName = "System.RtClasses";
    desc.mFlags = 1;
    return *db.GetOrCreateTable(RtDb::kClassTableIndex, &desc);
}

// The core class objects exist from start-up on, in this order.
[[maybe_unused]] const bool gCoreClassesCreated = [] {
    RtObject::StaticRtClass();
    RtClass::StaticRtClass();
    RtProtocolClass::StaticRtClass();
    RtProtocol::StaticRtClass();
    return true;
}();

// Variables at namespace scope in one source file initialise from top to bottom, so this runs
// after the core classes above.
[[maybe_unused]] RtClass* const gIdProtocolClass = RtIdProtocol::StaticRtClass();

}  // namespace

RtClass::RtClass()
{
    // In the class table before Init, while the name is still unset; the
    // table never destroys a class object.
    mRtId = ClassTable().AddObject(this, RtOwnership::External, true);
}

RtClass::~RtClass()
{
    // Asks for the table directly instead of through ClassTable, which would create a new one if
    // it were already gone. The release needs mRtId, so the id is cleared only afterwards.
    if (RtDbTable* table = RtDb::GetInstance().GetTable(RtDb::kClassTableIndex))
        table->ReleaseObject(mRtId);
    for (RtProtocol* protocol : mProtocols)
        delete protocol;
    mProtocols.clear();
    mRtId.Clear();

    // A class object that goes away must not stay findable.
    if (mRegistered) {
        ClassRegistry& registry = Registry();
        registry.list.erase(std::remove(registry.list.begin(), registry.list.end(), this), registry.list.end());
        for (auto entry = registry.names.begin(); entry != registry.names.end();) {
            // Comparing the pointer, not the name, keeps the entry of another class object that
            // was initialised later under the same name.
            if (entry->second == this)
                entry = registry.names.erase(entry);
            else
                ++entry;
        }
    }
}

RtClass* RtClass::StaticRtClass()
{
    static RtClass* cls = nullptr;
    // RegisterRtIdProtocol calls this function again, so cls must be set by then; this early
    // return ends the recursion and also keeps the protocol from being added twice.
    if (cls != nullptr)
        return cls;
    GetOrCreate(cls, "RtClass", &RtObject::StaticRtClass, &RtClass::Create);
    RegisterRtIdProtocol();
    return cls;
}

RtClass* RtClass::GetRtClass() const
{
    return StaticRtClass();
}

RtObject* RtClass::Create()
{
    return new RtClass();
}

// A class counts as derived from itself, and nothing is derived from null.
bool RtClass::IsDerivedFrom(const RtClass* cls) const
{
    if (cls == nullptr)
        return false;
    for (const RtClass* walk = this; walk != nullptr; walk = walk->mSuperClass) {
        if (walk == cls)
            return true;
    }
    return false;
}

void RtClass::Init(const char* name, RtClass* superClass, RtFactory factory)
{
    mName = name;
    mSuperClass = superClass;
    mFactory = factory;
    ClassRegistry& registry = Registry();
    registry.list.push_back(this);
    // A repeated name makes the newest class object the one FindClass returns, while both stay in
    // the list. A null name is filed under the empty string.
    registry.names[name != nullptr ? name : ""] = this;
    mRegistered = true;
}

// Takes ownership: the destructor deletes the protocol, so it must come from new and be added to
// one class only.
void RtClass::AddProtocol(RtProtocol* protocol)
{
    if (protocol != nullptr)
        mProtocols.push_back(protocol);
}

RtProtocol* RtClass::FindProtocol(const RtClass* protocolClass) const
{
    for (RtProtocol* protocol : mProtocols) {
        // IsA also accepts protocols of a derived class; with several matches the one added first
        // wins.
        if (protocol->IsA(protocolClass))
            return protocol;
    }
    return nullptr;
}

uint32_t RtClass::GetClassCount()
{
    return static_cast<uint32_t>(Registry().list.size());
}

RtClass* RtClass::GetClassAt(uint32_t position)
{
    const std::vector<RtClass*>& list = Registry().list;
    return position < list.size() ? list[position] : nullptr;
}

RtClass* RtClass::FindClass(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const std::map<std::string, RtClass*>& names = Registry().names;
    auto found = names.find(name);
    return found != names.end() ? found->second : nullptr;
}

RtObject* RtClass::CreateObject(const char* className, const RtClass* expectedBase)
{
    RtClass* cls = FindClass(className);
    // Tested before creation so that no object is built for an unsuitable class. A null
    // expectedBase fails here as well.
    if (cls == nullptr || !cls->IsDerivedFrom(expectedBase))
        return nullptr;
    RtObject* object = cls->CreateInstance();
    if (object == nullptr)
        return nullptr;
    // The factory decides what it really returns, so the object itself is tested too and destroyed
    // if it does not fit.
    if (!object->IsA(expectedBase)) {
        RtObject::Destroy(object);
        return nullptr;
    }
    return object;
}

void RtClass::RegisterRtIdProtocol()
{
    StaticRtClass()->AddProtocol(new RtIdProtocol(RtIdProtocol::GetRtIdDelegate(&RtClass::GetRtIdOf)));
}

RtId RtClass::GetRtIdOf(RtObject* object)
{
    // The IsA test is what makes the static_cast below valid; other objects and null yield a null
    // id.
    if (object == nullptr || !object->IsA(StaticRtClass()))
        return RtId();
    return static_cast<RtClass*>(object)->mRtId;
}

RtClass* RtProtocolClass::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return GetOrCreate(cls, "RtProtocolClass", &RtClass::StaticRtClass, &RtProtocolClass::Create);
}

RtClass* RtProtocolClass::GetRtClass() const
{
    return StaticRtClass();
}

RtObject* RtProtocolClass::Create()
{
    return new RtProtocolClass();
}

}  // namespace Tavo
