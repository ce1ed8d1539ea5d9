#include "TavoAppFramework/reflection/json/StructuredDataDigest.h"

#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"

namespace Tavo {

std::string GetStructuredDataMD5(const StructuredData& data) {
    std::string text;
    JsonWriter().WriteToString(text, data.GetRoot());
    return MD5ToHexString(text);
}

}  // namespace Tavo
