#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A parsed URL: the text is kept whole and the components are ranges into it,
// found once at construction; parameter lists are built on first lookup.
// Outside the framework namespace, as the open-URL handlers name it.
class TavoURL {
public:
    TavoURL() = default;
    explicit TavoURL(const std::string& text);

    bool IsEmpty() const { return mText.empty(); }
    const std::string& GetUrl() const { return mText; }
    std::string GetScheme() const;   // lower-cased
    std::string GetHost() const;     // lower-cased
    std::string GetUser() const { return Slice(mUser); }
    std::string GetPort() const { return Slice(mPort); }
    std::string GetPath() const { return Slice(mPath); }
    std::string GetPathParameters() const { return Slice(mPathParameters); }
    std::string GetQuery() const { return Slice(mQuery); }
    std::string GetFragment() const { return Slice(mFragment); }

    // The decoded value of the first parameter whose (undecoded) name equals
    // `name` exactly; empty when there is none.
    std::string GetQueryParameter(const std::string& name) const;
    std::string GetFragmentParameter(const std::string& name) const;

    // '+' becomes a space and %XX the byte it names; anything else is kept.
    static std::string PercentDecode(const std::string& text);

private:
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool Empty() const { return begin == end; }
    };
    struct Parameter {
        Range name;
        Range value;
    };

    void Parse();
    std::string Slice(Range range) const { return mText.substr(range.begin, range.end - range.begin); }
    void ParseParameters(Range component, std::vector<Parameter>& list) const;
    std::string FindParameter(Range component, std::vector<Parameter>& list, const std::string& name) const;

    std::string mText;
    Range mScheme, mUser, mPassword, mHost, mPort, mPath, mPathParameters, mQuery, mFragment;
    mutable std::vector<Parameter> mQueryParameters;
    mutable std::vector<Parameter> mFragmentParameters;
};
