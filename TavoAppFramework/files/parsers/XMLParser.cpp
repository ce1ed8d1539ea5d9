/*
 * Splits a character stream into markup items with a hand-written state machine. NextElement pulls
 * characters from the inherited GetChar and keeps its state in the item's kind and in a scan
 * record that starts fresh for each item, while the helpers above it sort characters into names,
 * attributes and text. The section path links the calls: start tags extend it, and end tags are
 * checked against its last name and shorten it. Characters pushed back onto the source let one
 * call prepare what the next one reads.
 */
#include "TavoAppFramework/files/parsers/XMLParser.h"

#include <cwctype>

#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

// The scanning state of one NextElement call.
struct XmlScan {
    bool mInQuotes = false;
    // Set by a closing quote so that an empty quoted value counts as finished: in a="" b="1" the b
    // starts a new attribute instead of becoming the value of a.
    bool mValueQuoted = false;
    bool mInAttributeValue = false;
    // White space was seen but not written. The next stored character decides whether it becomes
    // one blank, ends an attribute or vanishes.
    bool mSpacePending = false;
    bool mInAttributes = false;
    std::wstring mName;
    std::wstring mValue;
};

void XmlPutAttribute(std::map<std::wstring, std::wstring>& map, std::vector<std::wstring>& order,
                     const std::wstring& name, const std::wstring& value)
{
    // The lookup must come before the assignment, which creates the key. A repeated name keeps its
    // first place in the order but takes the last value.
    if (map.find(name) == map.end() && name != L"/")
        order.push_back(name);
    map[name] = value;
}

void XmlCommitAttribute(XMLItem& item, XmlScan& scan)
{
    // Decoding waits until the attribute is complete, because an entity arrives one character at a
    // time.
    XmlPutAttribute(item.mAttributes, item.mAttributeOrder, DecodeXmlEntities(scan.mName),
                    DecodeXmlEntities(scan.mValue));
    XmlPutAttribute(item.mRawAttributes, item.mRawAttributeOrder, scan.mName, scan.mValue);
    scan.mName.clear();
    scan.mValue.clear();
}

// Stores one character of a text, an end tag or a start tag.
void XmlStoreChar(XMLItem& item, XmlScan& scan, wchar_t ch)
{
    if (item.mKind == XMLItem::ItemNone)
        item.mKind = XMLItem::ItemText;
    if (item.mKind != XMLItem::ItemStart) {
        // The blank is written only when another character follows, so trailing white space is
        // dropped.
        if (scan.mSpacePending)
            item.mValue += L' ';
        scan.mSpacePending = false;
        item.mValue += ch;
        return;
    }
    const bool bareEquals = ch == L'=' && !scan.mInQuotes;
    if (scan.mSpacePending && scan.mInAttributes) {
        // In a = "1" neither blank ends the attribute: the first is followed by a bare equals
        // sign, the second comes before any value has begun. In a b="1" the b commits a with an
        // empty value.
        const bool continuesValue = scan.mInAttributeValue && scan.mValue.empty() && !scan.mValueQuoted;
        if (!continuesValue && !(bareEquals && !scan.mInAttributeValue)) {
            XmlCommitAttribute(item, scan);
            scan.mInAttributeValue = false;
        }
    } else {
        if (scan.mSpacePending)
            scan.mInAttributeValue = false;
        // Until white space has been seen, characters still belong to the tag name, including a
        // slash directly behind it.
        if (!scan.mSpacePending && !scan.mInAttributes) {
            item.mValue += ch;
            return;
        }
    }
    if (bareEquals) {
        scan.mInAttributeValue = true;
        scan.mValueQuoted = false;
        scan.mSpacePending = false;
        scan.mInAttributes = true;
        return;
    }
    (scan.mInAttributeValue ? scan.mValue : scan.mName) += ch;
    scan.mSpacePending = false;
    scan.mInAttributes = true;
}

// Removes a final '/' from the value of `name`; true when there was one.
bool XmlDropTrailingSlash(std::map<std::wstring, std::wstring>& map, const std::wstring& name)
{
    auto found = map.find(name);
    if (found == map.end() || found->second.empty() || found->second.back() != L'/')
        return false;
    found->second.pop_back();
    return true;
}

}  // namespace

std::wstring XMLItem::GetAttribute(const std::wstring& name, const std::wstring& fallback) const
{
    auto found = mAttributes.find(name);
    return found != mAttributes.end() ? found->second : fallback;
}

void XMLParser::ResetForSource()
{
    // A path left over from an earlier document would be prefixed to the new sections and could
    // let a stray end tag match.
    mSection.clear();
    mErrorText.clear();
    mCurrentLine = 1;
    mHasError = false;
}

bool XMLParser::OpenFile(const std::string& path)
{
    if (!EncodingParser::OpenFile(path)) {
        mCurrentLine = 0;
        mErrorText = L"Unable to open file " + NarrowToWideString(path);
        mHasError = true;
        return false;
    }
    mFileName = path;
    ResetForSource();
    return true;
}

bool XMLParser::OpenBytes(const std::string& name, const uint8_t* data, uint64_t size)
{
    OpenMemory(data, size);
    mFileName = name;
    ResetForSource();
    return true;
}

void XMLParser::SetStringSource(const std::wstring& text)
{
    ResetForSource();
    EncodingParser::SetStringSource(text);
}

bool XMLParser::Fail(const std::wstring& message)
{
    mErrorText = message;
    mHasError = true;
    return false;
}

bool XMLParser::NextElement(XMLItem& item)
{
    for (;;) {
        item = XMLItem();
        item.mSection = mSection;
        XmlScan scan;
        bool complete = false;
        while (!complete) {
            wchar_t ch = 0;
            const GetCharResult result = GetChar(&ch);
            if (result == DecodeError)
                return Fail(L"Illegal Character");
            if (result == NoTarget)
                return Fail(L"Internal Error");
            if (result == End) {
                // Running out between items is the normal end of the document. Text that no tag
                // follows counts as cut off, just like a half-read tag.
                if (item.mKind == XMLItem::ItemNone)
                    return false;
                return Fail(L"Unexpected End of File");
            }
            if (ch == L'\n')
                ++mCurrentLine;
            if (item.mKind == XMLItem::ItemInstruction) {
                // The first white space switches from target to body and is itself kept: xml
                // version="1.0" gives the target xml and a body that starts with a blank.
                std::wstring& text = (!item.mBody.empty() || std::iswspace(static_cast<wint_t>(ch))) ? item.mBody : item.mValue;
                text += ch;
                if (ch == L'>' && text.size() >= 2 && text[text.size() - 2] == L'?') {
                    text.erase(text.size() - 2);
                    complete = true;
                }
                continue;
            }
            if (item.mKind == XMLItem::ItemComment) {
                std::wstring& body = item.mBody;
                body += ch;
                // Quotes have no meaning in a comment, since this test runs before the quote
                // handling.
                if (ch == L'>' && body.size() >= 3 && body[body.size() - 2] == L'-' && body[body.size() - 3] == L'-') {
                    body.erase(body.size() - 3);
                    complete = true;
                }
                continue;
            }
            const bool inTag = item.mKind == XMLItem::ItemStart || item.mKind == XMLItem::ItemEnd;
            if (ch == L'"') {
                scan.mInQuotes = !scan.mInQuotes;
                if (inTag) {
                    if (!scan.mInQuotes)
                        scan.mValueQuoted = true;
                    continue;
                }
                XmlStoreChar(item, scan, ch);
                continue;
            }
            // Quoted characters are stored as they are, so title="a > b" neither ends the tag nor
            // has its blanks folded.
            if (scan.mInQuotes) {
                XmlStoreChar(item, scan, ch);
                continue;
            }
            if (ch == L'/' && item.mKind == XMLItem::ItemStart && item.mValue.empty()) {
                item.mKind = XMLItem::ItemEnd;
                continue;
            }
            if (ch == L'<') {
                if (item.mKind == XMLItem::ItemNone) {
                    item.mKind = XMLItem::ItemStart;
                    continue;
                }
                if (item.mKind == XMLItem::ItemText) {
                    // Text ends only where the next tag begins, so the '<' goes back for the next
                    // call to start with.
                    PutChar(ch);
                    complete = true;
                    continue;
                }
                return Fail(L"Unexpected '<'");
            }
            if (ch == L'>') {
                if (item.mKind == XMLItem::ItemEnd) {
                    // With the path Properties/String, the end tag String matches the last name
                    // and leaves Properties. A path without a slash becomes empty.
                    const size_t slash = mSection.rfind(L'/');
                    const std::wstring last = slash == std::wstring::npos ? mSection : mSection.substr(slash + 1);
                    if (mSection.empty())
                        return Fail(L"Unexpected End");
                    if (last != item.mValue)
                        return Fail(L"End '" + item.mValue + L"' Doesn't Match Start '" + last + L"'");
                    mSection.erase(slash == std::wstring::npos ? 0 : slash);
                    complete = true;
                    continue;
                }
                if (item.mKind != XMLItem::ItemStart)
                    return Fail(L"Unexpected '>'");
                bool closes = false;
                // The slash of a self-closing tag lands in one of three places: alone as a name
                // after id="x" and a blank, at the end of the last value when it touches the quote
                // (stored as x/), or at the end of the tag name when there are no attributes.
                if (scan.mName == L"/") {
                    closes = true;
                } else if (!scan.mName.empty()) {
                    // The name is copied first because the commit clears it, and the decoded and
                    // raw maps may hold it under different keys.
                    const std::wstring decodedName = DecodeXmlEntities(scan.mName), rawName = scan.mName;
                    XmlCommitAttribute(item, scan);
                    // Both removals run before the results are combined; joined in one expression,
                    // a success in the first would skip the second.
                    const bool decodedSlash = XmlDropTrailingSlash(item.mAttributes, decodedName);
                    const bool rawSlash = XmlDropTrailingSlash(item.mRawAttributes, rawName);
                    closes = decodedSlash || rawSlash;
                } else if (!item.mValue.empty() && item.mValue.back() == L'/') {
                    item.mValue.pop_back();
                    closes = true;
                }
                // The matching end tag is queued as input, so the next call handles it like a
                // written one and shortens the path again. It carries the undecoded name, as the
                // path does.
                if (closes)
                    PutString(L"</" + item.mValue + L">");
                scan.mName.clear();
                if (!mSection.empty())
                    mSection += L'/';
                mSection += item.mValue;
                complete = true;
                continue;
            }
            if (ch == L'?' && item.mKind == XMLItem::ItemStart && item.mValue.empty()) {
                item.mKind = XMLItem::ItemInstruction;
                continue;
            }
            if (std::iswspace(static_cast<wint_t>(ch))) {
                // Leading white space is dropped, so blanks and line breaks between tags produce
                // no item.
                if (item.mValue.empty())
                    continue;
                scan.mSpacePending = true;
                // The white space after !-- is what turns the tag into a comment.
                if (item.mKind == XMLItem::ItemStart && item.mValue == L"!--")
                    item.mKind = XMLItem::ItemComment;
                continue;
            }
            // This catches control characters that are not white space. Quoted text, instructions
            // and comments have been handled above and do not get here.
            if (static_cast<uint32_t>(ch) < 0x21)
                return Fail(L"Illegal Character");
            XmlStoreChar(item, scan, ch);
        }
        // Decoding comes last, so an entity that stands for '<' or '/' cannot act as markup, and
        // the path comparison above works on undecoded names throughout.
        item.mRawValue = item.mValue;
        item.mValue = DecodeXmlEntities(item.mValue);
        if (item.mKind != XMLItem::ItemComment)
            return true;
    }
}

}  // namespace Tavo
