#include "TavoAppFramework/files/parsers/DescParser.h"

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

DescParser::DescParser() = default;
DescParser::~DescParser() = default;

bool DescParser::Error(const std::wstring& message) {
    if (mError.empty())
        mError = message;
    return false;
}

DataElement* DescParser::FindDefine(const std::wstring& name) {
    auto it = mDefineMap.find(UppercaseWideString(name));
    return it == mDefineMap.end() ? nullptr : it->second.get();
}

void DescParser::SetDefine(const std::wstring& name, std::unique_ptr<DataElement> value) {
    mDefineMap[UppercaseWideString(name)] = std::move(value);
}

// ---- the statement reader -----------------------------------------------------------------

bool DescParser::FinishLoad(bool ok) {
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    CloseFile();
    return ok;
}

bool DescParser::ReadStatements(std::vector<std::pair<int, std::wstring>>* deferred) {
    if (EndOfFile())
        return true;
    int newlines = 0;
    for (;;) {
        bool inApos = false, inQuote = false, escape = false, inComment = false;
        bool lineStart = true;
        bool atEnd = false;
        for (;;) {
            wchar_t ch = 0;
            GetCharResult r = GetChar(&ch);
            if (r == End) {
                atEnd = true;
                break;
            }
            if (r == DecodeError)
                return Error(L"Invalid Character");
            if (r == NoTarget)
                return Error(L"Internal Error");
            if (ch == L'\r')
                continue;
            if (ch == L'\n')
                ++newlines;
            if (lineStart) {
                if (ch == L' ' || ch == L'\t' || ch == L'\n')
                    continue;
                lineStart = false;
                if (ch == L'#') {
                    inComment = true;
                    continue;
                }
            } else if (ch == L'\n') {
                lineStart = true;
                if (inComment) {
                    inComment = false;
                    continue;
                }
            } else if (inComment) {
                continue;
            }
            bool inQuotes = inApos || inQuote;
            if (ch == L'\\' && inQuotes && !escape) {
                escape = true;
                continue;
            }
            if (ch == L'\'' && !inQuote && !escape)
                inApos = !inApos;
            else if (ch == L'"' && !inApos && !escape)
                inQuote = !inQuote;
            else if (ch == L';' && !inQuotes)
                break;
            if (mCurrentLine.empty())
                mCurrentLineNum = newlines + 1;
            if (escape)
                mCurrentLine += L'\\';
            mCurrentLine += ch;
            escape = false;
        }
        if (!mCurrentLine.empty()) {
            if (deferred) {
                deferred->emplace_back(mCurrentLineNum, mCurrentLine);
            } else if (!ParseStatement(mCurrentLine)) {
                return false;
            }
        }
        mCurrentLine.clear();
        if (atEnd || EndOfFile())
            return true;
    }
}

bool DescParser::LoadDescriptor(const std::string& path) {
    mCurrentLineNum = 0;
    mError.clear();
    mCurrentLine.clear();
    if (!OpenFile(path))
        return Error(L"Unable to open file: " + NarrowToWideStringAlt(path));
    return FinishLoad(ReadStatements(nullptr));
}

bool DescParser::LoadDescriptorText(const std::wstring& text) {
    mCurrentLineNum = 0;
    mError.clear();
    mCurrentLine.clear();
    CloseFile();
    SetStringSource(text);
    return FinishLoad(ReadStatements(nullptr));
}

bool DescParser::LoadDescriptorDeferred(const std::string& path) {
    mCurrentLineNum = 0;
    mError.clear();
    mCurrentLine.clear();
    if (!OpenFile(path))
        return Error(L"Unable to open file: " + NarrowToWideStringAlt(path));
    std::vector<std::pair<int, std::wstring>> statements;
    if (!FinishLoad(ReadStatements(&statements)))
        return false;
    bool ok = true;
    for (const auto& [line, text] : statements) {
        mCurrentLineNum = line;
        mCurrentLine = text;
        if (!ParseStatement(text)) {
            ok = false;
            break;
        }
    }
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    return ok;
}

// ---- statements ---------------------------------------------------------------------------

bool DescParser::ParseStatement(const std::wstring& text) {
    ListDataElement list;
    std::size_t pos = 0;
    if (!SplitIntoElements(text, list, 0, pos))
        return false;
    if (list.mElementVector.empty())
        return true;
    if (list.mElementVector[0]->mIsList)
        return Error(L"Missing Command");
    return HandleCommand(list);
}

bool DescParser::SplitIntoElements(const std::wstring& text, ListDataElement& list, int depth,
                                   std::size_t& pos) {
    bool insideList = depth > 0;
    bool inApos = false, inQuote = false, escape = false, ended = false;
    SingleDataElement* current = nullptr;
    SingleDataElement* pendingName = nullptr;
    bool hasPendingName = false;

    // Places a new element: as the pending name's value, or as the next child.
    auto place = [&](std::unique_ptr<DataElement> element) {
        if (hasPendingName && pendingName) {
            pendingName->mValue = std::move(element);
        } else {
            list.mElementVector.push_back(std::move(element));
        }
        hasPendingName = false;
        pendingName = nullptr;
    };
    auto addOrdinary = [&](const std::wstring& chars) {
        if (!current || ended) {
            auto element = std::make_unique<SingleDataElement>();
            SingleDataElement* raw = element.get();
            place(std::move(element));
            current = raw;
            ended = false;
        }
        current->mString += chars;
    };

    while (pos < text.size()) {
        wchar_t ch = text[pos++];
        bool inQuotes = inApos || inQuote;
        if (escape) {
            escape = false;
            addOrdinary(std::wstring(1, L'\\') + ch);
            continue;
        }
        if (ch == L'\\') {
            escape = true;
            continue;
        }
        if (ch == L'\'' && !inQuote) {
            inApos = !inApos;
            addOrdinary(std::wstring(1, ch));
            continue;
        }
        if (ch == L'"' && !inApos) {
            inQuote = !inQuote;
            addOrdinary(std::wstring(1, ch));
            continue;
        }
        if (inQuotes) {
            addOrdinary(std::wstring(1, ch));
            continue;
        }
        switch (ch) {
            case L'\t':
            case L'\n':
            case L' ':
            case L',':
                if (current)
                    ended = true;
                break;
            case L'(': {
                if (current && !ended)
                    return Error(L"Unexpected List Start");
                if (depth + 1 > kMaxListDepth)
                    return Error(L"List Nested Too Deeply");
                auto sub = std::make_unique<ListDataElement>();
                ListDataElement* raw = sub.get();
                place(std::move(sub));
                if (!SplitIntoElements(text, *raw, depth + 1, pos))
                    return false;
                current = nullptr;
                ended = false;
                break;
            }
            case L')':
                if (insideList)
                    return true;
                return Error(L"Unexpected List End");
            case L'=':
                pendingName = current;
                hasPendingName = true;
                ended = true;
                break;
            default:
                addOrdinary(std::wstring(1, ch));
                break;
        }
    }
    if (inApos)
        return Error(L"Unterminated Single Quotes");
    if (inQuote)
        return Error(L"Unterminated Double Quotes");
    if (insideList)
        return Error(L"Unterminated List");
    return true;
}

bool DescParser::IsLiteralToken(const std::wstring& text) {
    if (text.empty())
        return false;
    wchar_t c = text[0];
    return (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'\'' || c == L'"';
}

std::wstring DescParser::UnquoteToken(const std::wstring& text) {
    if (text.empty() || (text[0] != L'\'' && text[0] != L'"'))
        return text;
    wchar_t quote = text[0];
    if (text.size() <= 2)
        return std::wstring();
    std::wstring out;
    bool previousWasQuote = false;
    std::size_t last = text.size() - 1;
    for (std::size_t i = 1; i < last; ++i) {
        wchar_t c = text[i];
        if (c == L'\\') {
            previousWasQuote = false;
            if (++i >= last)
                break;
            wchar_t n = text[i];
            out += n == L't' ? L'\t' : n == L'n' ? L'\n' : n;
            continue;
        }
        if (c == quote) {
            if (i == 1 || previousWasQuote)
                out += c;
            previousWasQuote = true;
            continue;
        }
        previousWasQuote = false;
        out += c;
    }
    return out;
}

namespace {

// Elements in the tree, counting stops once above limit.
std::size_t DescParserCountElements(const DataElement& element, std::size_t limit) {
    std::size_t n = 1;
    if (element.mIsList) {
        for (const auto& child : static_cast<const ListDataElement&>(element).mElementVector) {
            n += DescParserCountElements(*child, limit);
            if (n > limit)
                break;
        }
    } else if (const auto& value = static_cast<const SingleDataElement&>(element).mValue) {
        n += DescParserCountElements(*value, limit);
    }
    return n;
}

}  // namespace

bool DescParser::ResolveTokens(const ListDataElement& list, ListDataElement& out) {
    std::size_t count = 0;
    return ResolveInto(list, out, 0, count);
}

bool DescParser::ResolveInto(const ListDataElement& list, ListDataElement& out, int depth,
                             std::size_t& count) {
    if (depth > kMaxListDepth)
        return Error(L"List Nested Too Deeply");
    for (const auto& child : list.mElementVector) {
        if (++count > kMaxResolvedElements)
            return Error(L"Too Many Elements");
        if (child->mIsList) {
            auto sub = std::make_unique<ListDataElement>();
            ListDataElement* raw = sub.get();
            out.mElementVector.push_back(std::move(sub));
            if (!ResolveInto(static_cast<const ListDataElement&>(*child), *raw, depth + 1, count))
                return false;
            continue;
        }
        const auto& single = static_cast<const SingleDataElement&>(*child);
        const std::wstring& text = single.mString;
        if (text.empty())
            continue;
        if (text[0] == L'\'' || text[0] == L'"') {
            out.mElementVector.push_back(std::make_unique<SingleDataElement>(UnquoteToken(text)));
        } else if (IsLiteralToken(text)) {
            out.mElementVector.push_back(std::make_unique<SingleDataElement>(text));
        } else {
            DataElement* define = FindDefine(text);
            if (!define)
                return Error(L"Unable to Dereference \"" + text + L"\"");
            count += DescParserCountElements(*define, kMaxResolvedElements);
            if (count > kMaxResolvedElements)
                return Error(L"Too Many Elements");
            out.mElementVector.push_back(define->Duplicate());
        }
    }
    return true;
}

// ---- value conversions --------------------------------------------------------------------

bool DescParser::GetStringValue(const DataElement* element, std::wstring& out) {
    out.clear();
    if (!element || element->mIsList)
        return false;
    const auto* single = static_cast<const SingleDataElement*>(element);
    if (single->mValue)
        return false;
    DataElement* define = FindDefine(single->mString);
    if (!define) {
        out = UnquoteToken(single->mString);
        return true;
    }
    if (define->mIsList)
        return false;
    out = UnquoteToken(static_cast<SingleDataElement*>(define)->mString);
    return true;
}

bool DescParser::GetIntValue(const DataElement* element, std::int32_t& out) {
    out = 0;
    std::wstring text;
    if (!GetStringValue(element, text))
        return false;
    return ParseInt(text, out);
}

bool DescParser::GetListValue(const DataElement* element, ListDataElement& out) {
    if (!element)
        return false;
    if (element->mIsList)
        return ResolveTokens(static_cast<const ListDataElement&>(*element), out);
    DataElement* define = FindDefine(static_cast<const SingleDataElement*>(element)->mString);
    if (!define || !define->mIsList)
        return false;
    out = static_cast<const ListDataElement&>(*define);
    return true;
}

bool DescParser::GetStringListValue(const DataElement* element, std::vector<std::wstring>& out) {
    out.clear();
    if (!element)
        return false;
    ListDataElement resolved;
    const ListDataElement* source = nullptr;
    if (element->mIsList) {
        if (!ResolveTokens(static_cast<const ListDataElement&>(*element), resolved))
            return false;
        source = &resolved;
    } else {
        const auto* single = static_cast<const SingleDataElement*>(element);
        DataElement* define = FindDefine(single->mString);
        if (!define)
            return Error(L"Unable to Dereference \"" + single->mString + L"\"");
        if (!define->mIsList)
            return false;
        source = static_cast<const ListDataElement*>(define);
    }
    for (const auto& child : source->mElementVector) {
        if (child->mIsList) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<const SingleDataElement&>(*child).mString);
    }
    return true;
}

bool DescParser::GetIntListValue(const DataElement* element, std::vector<std::int32_t>& out) {
    out.clear();
    std::vector<std::wstring> strings;
    if (!GetStringListValue(element, strings))
        return false;
    for (const std::wstring& s : strings) {
        std::int32_t v = 0;
        if (!ParseInt(s, v))
            return false;
        out.push_back(v);
    }
    return true;
}

bool DescParser::GetDoubleListValue(const DataElement* element, std::vector<double>& out) {
    out.clear();
    std::vector<std::wstring> strings;
    if (!GetStringListValue(element, strings))
        return false;
    for (const std::wstring& s : strings) {
        double v = 0;
        if (!ParseDouble(s, v))
            return false;
        out.push_back(v);
    }
    return true;
}

std::wstring DescParser::ElementToText(const DataElement* element, bool nested) {
    if (!element)
        return std::wstring();
    if (element->mIsList) {
        const auto& list = static_cast<const ListDataElement&>(*element);
        std::wstring out = nested ? L"(" : L"";
        for (std::size_t i = 0; i < list.mElementVector.size(); ++i) {
            if (i > 0)
                out += nested ? L", " : L" ";
            out += ElementToText(list.mElementVector[i].get(), true);
        }
        if (nested)
            out += L")";
        return out;
    }
    const auto& single = static_cast<const SingleDataElement&>(*element);
    if (single.mValue)
        return single.mString + L"=" + ElementToText(single.mValue.get(), true);
    return single.mString;
}

}  // namespace Tavo
