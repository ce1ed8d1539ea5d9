#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/files/parsers/DataElement.h"
#include "TavoAppFramework/files/parsers/EncodingParser.h"

namespace Tavo {

// Reads descriptor files: statements ending in ';', each a command word followed by
// parameters (quoted strings, numbers, names of defined values, name=value pairs and
// parenthesised lists). '#' starts a comment at the start of a line; a statement may span
// lines. The base owns the language and a table of defined values; the derived class executes
// each statement in HandleCommand (and fills the defines with its own "Define" command).
//
// Only the first error message of a load is kept; the load stops at the first failed
// statement, and statements run before it keep their effects.
class DescParser : public EncodingParser {
public:
    // Lists nested deeper than this are refused ("List Nested Too Deeply"), so that a damaged
    // file cannot exhaust the stack.
    static constexpr int kMaxListDepth = 64;
    // One resolved parameter list may hold at most this many elements ("Too Many Elements"):
    // defines that repeat other defines would otherwise grow without bound.
    static constexpr std::size_t kMaxResolvedElements = 100000;

    DescParser();
    ~DescParser() override;

    // Keeps message when no error is stored yet; always returns false.
    virtual bool Error(const std::wstring& message);
    // The value defined under name (any case), or null.
    virtual DataElement* FindDefine(const std::wstring& name);
    // Executes one statement; params' first child is the command word. False stops the load.
    virtual bool HandleCommand(const ListDataElement& params) = 0;
    // Reads and executes the statements of a file one by one.
    virtual bool LoadDescriptor(const std::string& path);
    // Reads every statement of a file, closes it, then executes them.
    virtual bool LoadDescriptorDeferred(const std::string& path);
    // Executes the statements of text given in memory (no file, no decoding).
    bool LoadDescriptorText(const std::wstring& text);

    // Conversions for command handlers; defined names are resolved on the way.
    bool GetStringValue(const DataElement* element, std::wstring& out);
    bool GetIntValue(const DataElement* element, std::int32_t& out);
    bool GetListValue(const DataElement* element, ListDataElement& out);
    bool GetStringListValue(const DataElement* element, std::vector<std::wstring>& out);
    bool GetIntListValue(const DataElement* element, std::vector<std::int32_t>& out);
    bool GetDoubleListValue(const DataElement* element, std::vector<double>& out);
    // A list as "(a, b)" when nested, "a b" at the top; name=value as written; a token as is.
    static std::wstring ElementToText(const DataElement* element, bool nested);
    // Drops the quotes of a quoted token: backslash makes the next character literal (\t tab,
    // \n line feed); a doubled quote gives one quote. Other text is returned unchanged.
    static std::wstring UnquoteToken(const std::wstring& text);
    // First character a digit, '+', '-' or a quote.
    static bool IsLiteralToken(const std::wstring& text);

    const std::wstring& GetErrorText() const { return mError; }
    int GetCurrentLineNum() const { return mCurrentLineNum; }
    const std::wstring& GetCurrentLine() const { return mCurrentLine; }

protected:
    // Adds or replaces a define (the name is upper-cased).
    void SetDefine(const std::wstring& name, std::unique_ptr<DataElement> value);
    // Splits a statement and hands it to HandleCommand.
    bool ParseStatement(const std::wstring& text);
    bool SplitIntoElements(const std::wstring& text, ListDataElement& list, int depth,
                           std::size_t& pos);
    bool ResolveTokens(const ListDataElement& list, ListDataElement& out);

    std::wstring mError;
    int mCurrentLineNum = 0;
    std::wstring mCurrentLine;
    std::map<std::wstring, std::unique_ptr<DataElement>> mDefineMap;

private:
    // Reads statements to the end of the data; each is run at once or, when deferred is not
    // null, stored there with its line.
    bool ReadStatements(std::vector<std::pair<int, std::wstring>>* deferred);
    bool FinishLoad(bool ok);
    bool ResolveInto(const ListDataElement& list, ListDataElement& out, int depth,
                     std::size_t& count);
};

}  // namespace Tavo
