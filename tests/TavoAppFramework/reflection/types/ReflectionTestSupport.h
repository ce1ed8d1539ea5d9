#pragma once

// Shared helpers of the reflection model tests: a private symbol database,
// and RTON writing and reading contexts.

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/rton/RtonSyncContext.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtSerializeContext.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/REnum.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/RSymbolDatabase.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"

#include "../rton/RtonBytesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ReflectionTest {

using Bytes = std::vector<std::uint8_t>;

// A database of its own per test, so registrations never meet.
class LocalDatabaseTest : public ::testing::Test {
protected:
    Reflection::RSymbolDatabase database;
    Reflection::CRefManualSymbolBuilder& builder = *database.GetManualBuilder();

    Reflection::RSimpleType* Int32() { return builder.GetSimpleType(Reflection::RSimpleType::kSignedInt, 4); }
    Reflection::RSimpleType* UInt32() { return builder.GetSimpleType(Reflection::RSimpleType::kUnsignedInt, 4); }
    Reflection::RSimpleType* Char() { return builder.GetSimpleType(Reflection::RSimpleType::kChar, 1); }
    Reflection::RSimpleType* Float() { return builder.GetSimpleType(Reflection::RSimpleType::kFloat, 4); }
    Reflection::RSimpleType* Void() { return builder.GetSimpleType(Reflection::RSimpleType::kVoid, 0); }
    Reflection::RReferenceType* ArrayOf(Reflection::RType* inner, uint32_t count)
    {
        return builder.GetReferenceType(Reflection::RReferenceType::kArray, inner, count);
    }
    Reflection::RReferenceType* PointerTo(Reflection::RType* inner)
    {
        return builder.GetReferenceType(Reflection::RReferenceType::kPointer, inner, 0);
    }
    Reflection::RClass* Completed(Reflection::RClass* cls)
    {
        builder.CompleteClass(cls);
        return cls;
    }
};

// Writes one document: the members go into its root object.
struct RtonOut {
    Tavo::RtonStream stream;
    Tavo::RtonWriter writer{&stream};
    Tavo::RtonSyncContext context;

    RtonOut()
    {
        writer.Reset();
        context.mWriter = &writer;
        context.mReading = false;
    }
    // Bytes written after the 8-byte header so far.
    Bytes Body() const
    {
        const Bytes& all = stream.GetOwnedBytes();
        return Bytes(all.begin() + 8, all.end());
    }
    Bytes Finish()
    {
        writer.Finish();
        return stream.GetOwnedBytes();
    }
};

// Writes an object through its run-time serializer as the member
// `memberName` of a fresh document; `filter`, when given, limits the members.
template <class Object>
Bytes SerializeThrough(Object& object, const char* memberName, const std::vector<std::string>* filter)
{
    RtonOut out;
    Tavo::RtSerializeContext context;
    context.mSerializer = &out.context;
    context.mMemberName = memberName;
    context.mPassThrough = filter;
    EXPECT_TRUE(object.SerializeRton(context));
    return out.Finish();
}

// Reads a document from its root object.
struct RtonIn {
    Tavo::RtonDocument doc;
    Tavo::RtonSyncContext context;

    explicit RtonIn(const Bytes& file) : doc(file.data(), file.size())
    {
        EXPECT_TRUE(doc.BeginReading()) << doc.GetError();
        context.mReader = &doc;
        context.mReading = true;
    }
};

// The key bytes the writer emits for a name seen for the first time.
inline Bytes FreshKey(const std::string& name)
{
    Bytes bytes{0x90, static_cast<std::uint8_t>(name.size())};
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

using RtonBytesTest::operator+;

}  // namespace ReflectionTest
