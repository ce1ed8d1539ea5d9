/*
 * Splits a URL into ranges over the kept text in one pass at construction, and cuts substrings
 * only when a getter asks. Nothing is rejected: text without a colon leaves every component empty,
 * and an absent part becomes an empty range. Parameter lookups fill a mutable list from const
 * methods, so two threads must not make a first lookup on one object at once.
 */
#include "TavoAppFramework/app/TavoURL.h"

#include <cstring>

#include "TavoAppFramework/core/HexFormat.h"
#include "TavoAppFramework/core/StringUtils.h"

TavoURL::TavoURL(const std::string& text) : mText(text)
{
    Parse();
}

void TavoURL::Parse()
{
    const std::size_t colon = mText.find(':');
    if (colon == std::string::npos)
        return;
    mScheme = {0, colon};
    const std::size_t n = mText.size();
    std::size_t pos = colon + 1;
    if (n - pos < 2 || mText.compare(pos, 2, "//") != 0) {
        // No authority: the rest is the path, query and fragment included.
        mPath = {pos, n};
        return;
    }
    pos += 2;

    // The separators in the order they may appear; once one has been used the
    // earlier ones no longer count.
    static const char kSeparators[] = ":/;?#";
    // Stops at the first separator from firstSeparator on. strchr also matches the terminating
    // zero, so a NUL inside the text ends a component too.
    auto cut = [&](int firstSeparator) {
        std::size_t end = pos;
        while (end < n && !std::strchr(kSeparators + firstSeparator, mText[end]))
            ++end;
        return end;
    };
    std::size_t end = cut(0);
    const Range authority{pos, end};
    pos = end;
    Range* writable[] = {&mPort, &mPath, &mPathParameters, &mQuery};
    for (int i = 0; i < 4; ++i) {
        if (pos < n && mText[pos] == kSeparators[i]) {
            ++pos;
            // The query runs up to '#', so a further '?', '/' or ';' stays inside it.
            end = (i == 3) ? mText.find('#', pos) : cut(i + 1);
            if (end == std::string::npos)
                end = n;
            *writable[i] = {pos, end};
            pos = end;
        } else {
            *writable[i] = {pos, pos};
        }
    }
    if (pos < n && mText[pos] == '#')
        mFragment = {pos + 1, n};
    else
        mFragment = {pos, pos};

    std::size_t at = std::string::npos;
    for (std::size_t i = authority.begin; i < authority.end; ++i) {
        if (mText[i] == '@') {
            at = i;
            break;
        }
    }
    if (at != std::string::npos) {
        mUser = {authority.begin, at};
        mHost = {at + 1, authority.end};
    } else {
        mHost = authority;
    }
}

std::string TavoURL::GetScheme() const
{
    return Tavo::LowercaseString(Slice(mScheme));
}

std::string TavoURL::GetHost() const
{
    return Tavo::LowercaseString(Slice(mHost));
}

void TavoURL::ParseParameters(Range component, std::vector<Parameter>& list) const
{
    // An empty list counts as not yet parsed, so a component without a name=value piece is scanned
    // again at each lookup.
    if (!list.empty() || component.Empty())
        return;
    std::size_t start = component.begin;
    while (start <= component.end) {
        std::size_t stop = start;
        while (stop < component.end && mText[stop] != '&')
            ++stop;
        std::size_t equals = std::string::npos;
        for (std::size_t i = start; i < stop; ++i)
            if (mText[i] == '=')
                equals = i;  // the last one splits name and value
        // A piece without '=' is dropped; a=b=c gives the name a=b and the value c.
        if (equals != std::string::npos)
            list.push_back({{start, equals}, {equals + 1, stop}});
        start = stop + 1;
    }
}

std::string TavoURL::FindParameter(Range component, std::vector<Parameter>& list, const std::string& name) const
{
    ParseParameters(component, list);
    for (const Parameter& p : list) {
        if (p.name.end - p.name.begin == name.size() &&
            mText.compare(p.name.begin, name.size(), name) == 0)
            return PercentDecode(Slice(p.value));
    }
    return std::string();
}

std::string TavoURL::GetQueryParameter(const std::string& name) const
{
    return FindParameter(mQuery, mQueryParameters, name);
}

std::string TavoURL::GetFragmentParameter(const std::string& name) const
{
    return FindParameter(mFragment, mFragmentParameters, name);
}

std::string TavoURL::PercentDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && Tavo::HexDigitValue(text[i + 1]) >= 0 && Tavo::HexDigitValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(Tavo::HexDigitValue(text[i + 1]) * 16 + Tavo::HexDigitValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}
