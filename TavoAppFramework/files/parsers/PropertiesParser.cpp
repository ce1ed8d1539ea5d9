/*
 * Turns a properties document into typed setter calls on the application, pulling items one at a
 * time from an XMLParser that exists for a single parse. Control descends from the document level
 * to a section, then to one property and its text, and each reader below the document level
 * consumes the end tag of the element it was called for. A false return unwinds the readers, and
 * the document level then adds the XML parser's own message if that is what stopped them.
 */
#include "TavoAppFramework/files/parsers/PropertiesParser.h"

#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

bool PropertiesParser::Parse(const Buffer& buffer, TavoAppBase& app, std::wstring& error)
{
    // The application is remembered beyond this call, so a later ParseBuffer writes to the same
    // one, which must still exist then.
    mApplication = &app;
    const bool parsed = ParseBuffer(buffer);
    error = mErrorText;
    return parsed;
}

bool PropertiesParser::ParseBuffer(const Buffer& buffer)
{
    mErrorText.clear();
    mFailed = false;
    mXml = std::make_unique<XMLParser>();
    // The text is already wide here, so it is served from the push-back stack and no byte decoder
    // is involved. A new parser for each call means that no open section or line count carries
    // over.
    mXml->SetStringSource(buffer.ToWideString());
    ReadDocument();
    mXml.reset();
    return !mFailed;
}

bool PropertiesParser::Report(const std::wstring& message)
{
    // The first message wins. The result is false in either case, so a reader can report and
    // unwind in one return statement.
    if (mFailed)
        return false;
    mFailed = true;
    mErrorText = message;
    if (mXml != nullptr && mXml->CurrentLine() > 0)
        mErrorText += L" on Line " + std::to_wstring(mXml->CurrentLine());
    if (mXml != nullptr && !mXml->FileName().empty())
        mErrorText += L" in File '" + NarrowToWideString(mXml->FileName()) + L"'";
    return false;
}

bool PropertiesParser::ReadDocument()
{
    XMLItem item;
    // HasError is tested before each pull because NextElement does not look at it and would read
    // on after a failure.
    while (!mXml->HasError() && !mFailed && mXml->NextElement(item)) {
        if (item.mKind == XMLItem::ItemStart) {
            if (item.mValue != L"Properties")
                Report(L"Invalid Section '" + item.mValue + L"'");
            else if (!ReadProperties())
                break;
        } else if (item.mKind == XMLItem::ItemText) {
            Report(L"Element Not Expected '" + item.mValue + L"'");
        }
    }
    // The inner readers return false on malformed XML without reporting it, so the message is
    // picked up here.
    if (mXml->HasError())
        Report(mXml->ErrorText());
    return !mFailed;
}

bool PropertiesParser::ReadProperties()
{
    XMLItem item;
    while (mXml->NextElement(item)) {
        // ReadText and ReadStringList consume the end tags of the children, so an end seen here
        // closes the section itself.
        if (item.mKind == XMLItem::ItemEnd)
            return true;
        if (item.mKind == XMLItem::ItemText)
            return Report(L"Element Not Expected '" + item.mValue + L"'");
        if (item.mKind != XMLItem::ItemStart)
            continue;
        const std::wstring& kind = item.mValue;
        const std::string id = WideToNarrowString(item.GetAttribute(L"id"));
        if (kind == L"StringArray") {
            std::vector<std::string> list;
            if (!ReadStringList(list))
                return false;
            // The id is recorded only when there is an application to store into. A repeated id
            // still has its list read and checked, but the list is dropped. The set is not cleared
            // between parses, so this holds across all documents read by one parser.
            if (mApplication != nullptr && mStoredArrays.insert(id).second)
                mApplication->AddStringListProperty(id, std::move(list));
            continue;
        }
        // Unknown kinds are rejected before their text is read, which also lets the final else
        // below stand for Double.
        if (kind != L"String" && kind != L"Boolean" && kind != L"Integer" && kind != L"Double")
            return Report(L"Invalid Section '" + kind + L"'");
        std::wstring text;
        if (!ReadText(text))
            return false;
        if (kind == L"String") {
            if (mApplication != nullptr)
                mApplication->SetStringProperty(id, text);
        } else if (kind == L"Boolean") {
            const std::wstring upper = UppercaseWideString(text);
            bool value;
            if (upper == L"1" || upper == L"YES" || upper == L"ON" || upper == L"TRUE")
                value = true;
            else if (upper == L"0" || upper == L"NO" || upper == L"OFF" || upper == L"FALSE")
                value = false;
            else
                return Report(L"Invalid Boolean Value: '" + upper + L"'");
            if (mApplication != nullptr)
                mApplication->SetBoolProperty(id, value);
        } else if (kind == L"Integer") {
            int32_t value = 0;
            if (!ParseInt(text, value))
                return Report(L"Invalid Integer Value: '" + text + L"'");
            if (mApplication != nullptr)
                mApplication->SetIntProperty(id, value);
        } else {
            double value = 0;
            if (!ParseDouble(text.c_str(), value))
                return Report(L"Invalid Double Value: '" + text + L"'");
            if (mApplication != nullptr)
                mApplication->SetDoubleProperty(id, value);
        }
    }
    return false;
}

bool PropertiesParser::ReadText(std::wstring& text)
{
    // An element without text yields an empty string: its end tag is the first item read, and text
    // is still cleared.
    text.clear();
    XMLItem item;
    while (mXml->NextElement(item)) {
        if (item.mKind == XMLItem::ItemEnd)
            return true;
        if (item.mKind == XMLItem::ItemText)
            text = item.mValue;
        else if (item.mKind == XMLItem::ItemStart)
            return Report(L"Unexpected Section: '" + item.mValue + L"'");
    }
    return false;
}

bool PropertiesParser::ReadStringList(std::vector<std::string>& list)
{
    list.clear();
    XMLItem item;
    while (mXml->NextElement(item)) {
        if (item.mKind == XMLItem::ItemEnd)
            return true;
        if (item.mKind == XMLItem::ItemText)
            return Report(L"Element Not Expected '" + item.mValue + L"'");
        if (item.mKind != XMLItem::ItemStart)
            continue;
        if (item.mValue != L"String")
            return Report(L"Invalid Section '" + item.mValue + L"'");
        std::wstring text;
        if (!ReadText(text))
            return false;
        // An empty String adds an empty entry, so list positions match the document.
        list.push_back(WideToNarrowString(text));
    }
    return false;
}

}  // namespace Tavo
