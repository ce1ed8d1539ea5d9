#pragma once

// Class objects of the run-time object system.
//
// Each run-time class has exactly one class object, created on first use by
// the class's StaticRtClass. A class object is entered in the object
// database's class table ("System.RtClasses") as soon as it is constructed,
// which gives it its own RtId, and in the process-wide class list and class
// name map when it is initialised. Objects can then be created by class name
// (CreateObject). Class objects also own a list of protocols: capability
// objects attached to the class (for instance one that answers the RtId of an
// object of the class).
//
// Main thread only; the registry is not locked.

#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"

#include <cstdint>
#include <vector>

namespace Tavo {

class RtProtocol;

// Creates a new default object of a class; null for abstract classes.
using RtFactory = RtObject* (*)();

class RtClass : public RtObject {
public:
    // Enters the (not yet initialised) class object in the class table.
    RtClass();
    // Releases the class table's entry, deletes the protocols and takes the
    // class object out of the class list and the name map.
    ~RtClass() override;
    RtClass(const RtClass&) = delete;
    RtClass& operator=(const RtClass&) = delete;

    // Class object "RtClass".
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    // Writes the class description: an object under the member name holding
    // "name" and, when there is a super class, "super". Writing only: false
    // for a reading serializer.
    bool SerializeRton(RtSerializeContext& context) override;

    // True when `cls` is this class object or one on its super-class chain;
    // false for null.
    virtual bool IsDerivedFrom(const RtClass* cls) const;
    // Stores name (static text, not copied), super class and factory, appends
    // the class object to the class list and maps the name to it (the last
    // one initialised under a name wins).
    virtual void Init(const char* name, RtClass* superClass, RtFactory factory);

    // Appends a protocol, which the class object then owns.
    void AddProtocol(RtProtocol* protocol);
    // The first protocol of the given protocol class (or one derived from it).
    RtProtocol* FindProtocol(const RtClass* protocolClass) const;
    const std::vector<RtProtocol*>& GetProtocols() const { return mProtocols; }

    const char* GetName() const { return mName; }
    RtClass* GetSuperClass() const { return mSuperClass; }
    RtFactory GetFactory() const { return mFactory; }
    const RtId& GetRtId() const { return mRtId; }
    // A new object from the factory; null when there is none or it gives none.
    RtObject* CreateInstance() const { return mFactory ? mFactory() : nullptr; }

    // ---- registry ----
    static uint32_t GetClassCount();
    // The class object at a position of the class list (Init order); null past the end.
    static RtClass* GetClassAt(uint32_t position);
    // The class object mapped to the name, or null.
    static RtClass* FindClass(const char* name);
    // Creates an object from a class name: the class must exist and derive
    // from `expectedBase`, its factory must give an object, and that object
    // must be an `expectedBase`. Any failed step gives null (an object of the
    // wrong class is destroyed).
    static RtObject* CreateObject(const char* className, const RtClass* expectedBase);

    // ---- RtId protocol ----
    // Attaches an RtId protocol answering GetRtIdOf to the "RtClass" class object.
    static void RegisterRtIdProtocol();
    // The id of a class object; the null id for null or any other object.
    static RtId GetRtIdOf(RtObject* object);

    // Factory of "RtClass": a class object registered in the class table but not initialised.
    static RtObject* Create();

    // Helper for StaticRtClass accessors: answers `cache`, or creates a class
    // object of type T, stores it in `cache` before anything else (so requests
    // made while the super class is obtained answer it), obtains the super
    // class object and initialises it.
    template <class T = RtClass>
    static RtClass* GetOrCreate(RtClass*& cache, const char* name, RtClass* (*superClass)(), RtFactory factory)
    {
        if (cache != nullptr)
            return cache;
        T* created = new T();
        cache = created;
        RtClass* super = superClass != nullptr ? superClass() : nullptr;
        created->Init(name, super, factory);
        return created;
    }

    // Type description of the class's instances, set by the reflection layer
    // when it registers a reflected type for the class; null otherwise.
    Reflection::RClass* mReflectionType = nullptr;

private:
    const char* mName = nullptr;
    RtClass* mSuperClass = nullptr;
    RtFactory mFactory = nullptr;
    RtId mRtId;
    std::vector<RtProtocol*> mProtocols;
    bool mRegistered = false;  // in the class list and name map
};

// Class objects of protocol classes are of this type.
class RtProtocolClass : public RtClass {
public:
    RtProtocolClass() = default;

    // Class object "RtProtocolClass".
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    // Factory of "RtProtocolClass".
    static RtObject* Create();
};

}  // namespace Tavo
