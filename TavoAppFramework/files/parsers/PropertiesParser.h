#pragma once

// Reads an XML properties document into the application's typed property
// tables. Elements (names compared exactly):
//   <Properties> ... </Properties>           any number, at document level
//   <String id="x">text</String>             string property
//   <StringArray id="x"><String>a</String>...</StringArray>
//                                            kept only when x has no array yet
//   <Boolean id="x">yes|no|on|off|true|false|1|0</Boolean>   (any case)
//   <Integer id="x">12</Integer>, <Double id="x">1.5</Double>
// The first error stops the parse; properties stored before it stay.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/files/parsers/XMLParser.h"

namespace Tavo {

class Buffer;
class TavoAppBase;

class PropertiesParser : public IPropertiesParser {
public:
    explicit PropertiesParser(TavoAppBase* application = nullptr) : mApplication(application) {}

    // Parses the buffer as UTF-8 (a leading byte-order mark dropped); true
    // when no error was reported.
    bool ParseBuffer(const Buffer& buffer);
    std::wstring ErrorText() const { return mErrorText; }

    // The application's properties loader calls this.
    bool Parse(const Buffer& buffer, TavoAppBase& app, std::wstring& error) override;

private:
    bool ReadDocument();
    bool ReadProperties();
    bool ReadText(std::wstring& text);
    bool ReadStringList(std::vector<std::string>& list);
    bool Report(const std::wstring& message);

    TavoAppBase* mApplication;
    std::unique_ptr<XMLParser> mXml;
    std::wstring mErrorText;
    bool mFailed = false;
    // Ids given a string array by this parser: the first array of an id
    // stays. (The application offers no query of its array table, so arrays
    // stored by other means are not seen here.)
    std::set<std::string> mStoredArrays;
};

}  // namespace Tavo
