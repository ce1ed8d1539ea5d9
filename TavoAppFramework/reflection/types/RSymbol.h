#pragma once

// Base of every reflection symbol: types, class members, enumeration members
// and attributes.
//
// Each symbol is a run-time object with its own id in the object database's
// table of reflection symbols ("System.ReflectionSymbols"); it holds one
// reference on that entry for as long as it lives. A symbol owns its
// attributes.
//
// Main thread only.

#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"
#include "TavoAppFramework/reflection/types/RSymbolList.h"

#include <cstdint>
#include <string>

namespace Reflection {

class RAttribute;

class RSymbol : public Tavo::RtObject {
public:
    // Table of the object database that holds every symbol.
    static constexpr uint32_t kSymbolTableIndex = 0x2001;

    RSymbol();
    ~RSymbol() override;
    RSymbol(const RSymbol&) = delete;
    RSymbol& operator=(const RSymbol&) = delete;

    // Class object "Reflection::RSymbol" (super "RtObject"); it carries an
    // id protocol that answers the symbol id of any symbol.
    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    // The symbol id of a symbol; the null id for null or any other object.
    static Tavo::RtId GetRtIdOf(Tavo::RtObject* object);

    const Tavo::RtId& GetSymbolId() const { return mRtId; }

    const RSymbolListOf<RAttribute>& GetAttributes() const { return mAttributes; }
    RAttribute* FindAttribute(const std::string& name) const;
    // Takes ownership of the attribute and lists it, unless an attribute of
    // that name is already there: then the new one is deleted and false is
    // answered. A null attribute is refused.
    bool AttachAttribute(RAttribute* attribute);

protected:
    Tavo::RtId mRtId;
    RSymbolListOf<RAttribute> mAttributes{false};
};

// Creates the class objects of all reflection symbol classes (normally done
// at start-up; calling it again changes nothing).
void CreateSymbolClassObjects();

}  // namespace Reflection
