/*
 * Checks an XML pull parser by flattening the items of a document into one string, and a
 * properties parser by loading documents into an application object. Both rely on tables that pair
 * a document with its expected outcome, so a new case is one more row. Items are pulled until
 * NextElement returns false, and only the error state then tells a finished document from a failed
 * one. The properties documents are narrow bytes passed through a Buffer, while error texts and
 * string values come back wide.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/files/parsers/PropertiesParser.h"
#include "TavoAppFramework/files/parsers/XMLParser.h"

namespace XMLParserTests {

// Every item of a document in a compact form: S(section)name{attr=value,...},
// E(section)name, T(section)text, I(section)target[body]; then "!error@line"
// when the parse failed.
std::wstring XmlItemsOf(const std::wstring& text)
{
    Tavo::XMLParser parser;
    parser.SetStringSource(text);
    Tavo::XMLItem item;
    std::wstring out;
    while (parser.NextElement(item)) {
        // The kind is used as an index, so the letters must stay in the order of the enum's
        // values. A new kind needs a letter here, or the index runs past the text.
        static const wchar_t kinds[] = L"NSETIC";
        out += kinds[item.mKind];
        out += L"(" + item.mSection + L")" + item.mValue;
        if (item.mKind == Tavo::XMLItem::ItemInstruction)
            out += L"[" + item.mBody + L"]";
        if (!item.mAttributeOrder.empty()) {
            out += L"{";
            // Names come from the order list and values from the map, so a name present in only
            // the list fails at the lookup.
            for (const std::wstring& name : item.mAttributeOrder)
                out += name + L"=" + item.mAttributes.at(name) + L",";
            out += L"}";
        }
        out += L" ";
    }
    // The error follows the items already delivered, so a row also shows how far the parser got:
    // <a></b> yields S()a before the mismatch.
    if (parser.HasError())
        out += L"!" + parser.ErrorText() + L"@" + std::to_wstring(parser.CurrentLine());
    return out;
}

TEST(XMLParser, DocumentsAndTheirItems)
{
    // A start item carries the path around it, an end item the path that still includes it: <b />
    // inside a gives S(a)b, then E(a/b)b. Only double quotes group a value, so v='p q' splits at
    // the space into v with the value 'p and a valueless q'. Elements left open at the end are no
    // error, but unfinished text is. Entities are decoded once: &amp;lt; becomes &lt;.
    const struct {
        const wchar_t* document;
        const wchar_t* items;
    } cases[] = {
        {L"", L""},
        {L"<a>a   \n  b</a>", L"S()a T(a)a b E(a)a "},
        {L"<a>  </a>", L"S()a E(a)a "},
        {L"<?xml version=\"1.0\"?><r/>", L"I()xml[ version=\"1.0\"] S()r E(r)r "},
        {L"<a><!-- note --></a>", L"S()a E(a)a "},
        {L"<a><!--x--></a>", L"S()a S(a)!--x-- !End 'a' Doesn't Match Start '!--x--'@1"},
        {L"<a><b /></a>", L"S()a S(a)b E(a/b)b E(a)a "},
        {L"<a x=\"1 < > / =\" y=\"\" z>", L"S()a{x=1 < > / =,y=,z=,} "},
        {L"<a href=\"x/\">", L"S()a{href=x,} E(a)a "},
        {L"<a v='p q'>", L"S()a{v='p,q'=,} "},
        {L"<a k = v>", L"S()a{k=v,} "},
        {L"<a><b>", L"S()a S(a)b "},
        {L"<!DOCTYPE html><p></p>", L"S()!DOCTYPE{html=,} S(!DOCTYPE)p E(!DOCTYPE/p)p "},
        {L"<a></b>", L"S()a !End 'b' Doesn't Match Start 'a'@1"},
        {L"</a>", L"!Unexpected End@1"},
        {L"<a>x > y</a>", L"S()a !Unexpected '>'@1"},
        {L"<a>say \"hi  there</a>\" ok</a>", L"S()a T(a)say \"hi  there</a>\" ok E(a)a "},
        {L"<a>text at the end", L"S()a !Unexpected End of File@1"},
        {L"<a>&amp;lt;</a>", L"S()a T(a)&lt; E(a)a "},
        {L"<a>\n\n\x01</a>", L"S()a !Illegal Character@3"},
        {L"<a b=\"1\"", L"!Unexpected End of File@1"},
        {L"<a <b>", L"!Unexpected '<'@1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlItemsOf(c.document), c.items) << c.document;
}

TEST(XMLParser, RawValuesKeepEntitiesAndMissingFilesFail)
{
    Tavo::XMLParser parser;
    parser.SetStringSource(L"<a t=\"&lt;\">&gt;</a>");
    Tavo::XMLItem item;
    ASSERT_TRUE(parser.NextElement(item));
    EXPECT_EQ(item.mAttributes.at(L"t"), L"<");
    EXPECT_EQ(item.mRawAttributes.at(L"t"), L"&lt;");
    ASSERT_TRUE(parser.NextElement(item));
    EXPECT_EQ(item.mValue, L">");
    EXPECT_EQ(item.mRawValue, L"&gt;");

    EXPECT_FALSE(parser.OpenFile("/nonexistent/file.xml"));
    EXPECT_TRUE(parser.HasError());
    EXPECT_EQ(parser.ErrorText(), L"Unable to open file /nonexistent/file.xml");
    EXPECT_EQ(parser.CurrentLine(), 0u);
}

TEST(PropertiesParser, DocumentsFillTheTablesOrFail)
{
    const struct {
        const char* document;
        const wchar_t* error;  // empty: success
    } cases[] = {
        {"", L""},
        {"<Properties><String id=\"s\">hello  world</String><Boolean id=\"b\">yes</Boolean>"
         "<Integer id=\"i\">7</Integer><Integer id=\"i\">9</Integer><Double id=\"d\">2.5</Double>"
         "<String>unnamed</String><String id=\"e\"></String></Properties>\n"
         "<Properties><Boolean id=\"off\">Off</Boolean></Properties>",
         L""},
        {"<Properties>\n<Boolean id=\"b\">2</Boolean></Properties>", L"Invalid Boolean Value: '2' on Line 2"},
        {"<Properties><Integer id=\"i\">x</Integer></Properties>", L"Invalid Integer Value: 'x' on Line 1"},
        {"<Properties><Double id=\"d\">?</Double></Properties>", L"Invalid Double Value: '?' on Line 1"},
        {"<Properties><String id=\"s\"><b/></String></Properties>", L"Unexpected Section: 'b' on Line 1"},
        {"<Properties>loose</Properties>", L"Element Not Expected 'loose' on Line 1"},
        {"<Settings/>", L"Invalid Section 'Settings' on Line 1"},
        {"<Properties>\n\n<String id=\"s\">v</Strin></Properties>",
         L"End 'Strin' Doesn't Match Start 'String' on Line 3"},
    };
    for (const auto& c : cases) {
        // Each row gets its own application and parser, so no value or error carries over to the
        // next.
        Tavo::TavoAppBase app{Tavo::AppPlatform{}};
        Tavo::PropertiesParser parser(&app);
        Tavo::Buffer buffer;
        // The length leaves out the terminating zero, so the parser has to stop at the buffer's
        // size.
        buffer.WriteBytes(reinterpret_cast<const uint8_t*>(c.document), std::strlen(c.document));
        EXPECT_EQ(parser.ParseBuffer(buffer), std::wstring(c.error).empty()) << c.document;
        EXPECT_EQ(parser.ErrorText(), c.error) << c.document;
    }
}

TEST(PropertiesParser, ValuesLandInTheApplication)
{
    Tavo::TavoAppBase app{Tavo::AppPlatform{}};
    const std::string document =
        "<Properties><String id=\"s\">hello  world</String><Boolean id=\"b\">yes</Boolean>"
        "<Integer id=\"i\">7</Integer><Integer id=\"i\">9</Integer><Double id=\"d\">2.5</Double>"
        "<String>unnamed</String></Properties><Properties><Boolean id=\"off\">Off</Boolean></Properties>";
    Tavo::Buffer buffer;
    buffer.WriteBytes(reinterpret_cast<const uint8_t*>(document.data()), document.size());
    std::wstring error;
    Tavo::PropertiesParser parser;
    ASSERT_TRUE(parser.Parse(buffer, app, error)) << error;
    // The run of two spaces inside the text is stored as one.
    EXPECT_EQ(app.GetStringProperty("s", L""), L"hello world");
    // A String without an id is stored under the empty name.
    EXPECT_EQ(app.GetStringProperty("", L""), L"unnamed");
    // The defaults are the opposite of the expected values, so a property that was never stored
    // fails the check.
    EXPECT_TRUE(app.GetBoolProperty("b", false));
    EXPECT_FALSE(app.GetBoolProperty("off", true));
    // For a repeated id the later element wins: 9 replaces 7.
    EXPECT_EQ(app.GetIntProperty("i", 0), 9);
}

}  // namespace XMLParserTests
