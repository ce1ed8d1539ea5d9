/*
 * Digests a data tree as the MD5 of its JSON text.
 */
#include "TavoAppFramework/reflection/StructuredDataDigest.h"

#include "TavoAppFramework/core/MD5.h"
#include "TavoAppFramework/reflection/JsonWriter.h"

namespace Tavo {

std::string GetStructuredDataMD5(const StructuredData& data) {
    std::string text;
    // The digest depends on the writer's formatting as well as the data.
    JsonWriter().WriteToString(text, data.GetRoot());
    return MD5ToHexString(text);
}

}  // namespace Tavo
