// fuzz-deps: tavo_files
// Arbitrary bytes as an XML-like document (one byte per character, and the
// same bytes as UTF-8): every item is read until the end or the first error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/files/parsers/XMLParser.h"

namespace {

void XmlFuzzReadAll(const std::wstring& text)
{
    Tavo::XMLParser parser;
    parser.SetStringSource(text);
    Tavo::XMLItem item;
    size_t count = 0;
    while (parser.NextElement(item) && ++count < 100000) {
        for (const std::wstring& name : item.mAttributeOrder)
            (void)item.mAttributes.at(name);
    }
    (void)parser.ErrorText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XmlFuzzReadAll(std::wstring(data, data + size));
    Tavo::Buffer buffer;
    buffer.SetDataBytes(data, size);
    XmlFuzzReadAll(buffer.ToWideString());
    return 0;
}
