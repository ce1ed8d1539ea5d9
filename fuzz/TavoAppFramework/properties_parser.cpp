// fuzz-deps: tavo_files
// Arbitrary bytes as a properties document parsed into an application's
// property tables.
#include <cstddef>
#include <cstdint>

#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/files/parsers/PropertiesParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tavo::TavoAppBase app{Tavo::AppPlatform{}};
    Tavo::PropertiesParser parser(&app);
    Tavo::Buffer buffer;
    buffer.SetDataBytes(data, size);
    parser.ParseBuffer(buffer);
    (void)parser.ErrorText();
    return 0;
}
