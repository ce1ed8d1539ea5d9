#pragma once

// A small pull parser for XML-like text: each NextElement call hands out one
// item (a start tag with its attributes, an end tag, a run of text, or a
// processing instruction); comments are skipped. It tracks the path of open
// elements, checks that end tags match, decodes entity references and stops
// at the first error, keeping its message and line.
//
// It reads a practical subset with quirks its users rely on: only the double
// quote quotes; text is trimmed and inner white space folded to one space
// (except inside double quotes); there is no document type, CDATA or
// namespace support (such constructs read as ordinary start tags).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/files/parsers/EncodingParser.h"

namespace Tavo {

struct XMLItem {
    enum Kind : int32_t {
        ItemNone = 0,
        ItemStart = 1,
        ItemEnd = 2,
        ItemText = 3,
        ItemInstruction = 4,
        ItemComment = 5,
    };

    int32_t mKind = ItemNone;
    // The parser's section when the item began: a start tag's parent path,
    // text's element path, an end tag's path including the element.
    std::wstring mSection;
    std::wstring mValue;     // entity-decoded name, text or instruction target
    std::wstring mRawValue;  // the same before decoding
    std::wstring mBody;      // an instruction's text after its target
    std::map<std::wstring, std::wstring> mAttributes;
    std::map<std::wstring, std::wstring> mRawAttributes;
    // Attribute names in order of first appearance ("/" never listed).
    std::vector<std::wstring> mAttributeOrder;
    std::vector<std::wstring> mRawAttributeOrder;

    // An attribute's decoded value, or `fallback`.
    std::wstring GetAttribute(const std::wstring& name, const std::wstring& fallback = L"") const;
};

class XMLParser : public EncodingParser {
public:
    XMLParser() = default;

    bool OpenFile(const std::string& path) override;
    // The bytes of a file another reader fetched, read as OpenFile reads the file itself
    // (`name` stands for the path). The bytes must stay until the document is read.
    bool OpenBytes(const std::string& name, const uint8_t* data, uint64_t size);
    void SetStringSource(const std::wstring& text) override;
    // True when an item was read; false at the end of the document (HasError
    // false) or on an error.
    virtual bool NextElement(XMLItem& item);

    bool HasError() const { return mHasError; }
    std::wstring ErrorText() const { return mErrorText; }
    uint32_t CurrentLine() const { return mCurrentLine; }
    std::string FileName() const { return mFileName; }

private:
    bool Fail(const std::wstring& message);
    void ResetForSource();

    std::string mFileName;
    std::wstring mErrorText;
    uint32_t mCurrentLine = 0;
    bool mHasError = false;
    std::wstring mSection;
};

}  // namespace Tavo
