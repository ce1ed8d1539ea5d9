#pragma once

#include <string>

#include <json/value.h>

namespace QZ::Torvin::Base {

// The application's information (its configuration switches, a JSON object the program ships
// beside itself) as the portable core reads it: one process-wide record, empty until the
// program loads one.
class TorvinCppApplicationConfiguration {
public:
    // Replaces the information with the text's JSON object; text that is not a JSON object is
    // refused (false, with a warning) and the information held stays as it was.
    static bool loadInformation(const std::string& text);
    // Reads the file and loads it; false, information unchanged, when it cannot be read.
    static bool loadInformationFile(const std::string& path);
    static void clearInformation();

    // True with `value` set when the key holds a boolean-like value: a boolean, a number (true
    // unless zero) or text read the way the platform reads text as a boolean (after blanks and
    // a sign and leading zeros, "Y", "y", "T", "t" or a digit 1-9 is true). Otherwise false,
    // `value` unchanged, with a warning: the caller keeps its default.
    static bool getConfigValue(const std::string& key, bool& value);

    // The text rule above by itself.
    static bool textAsBool(const std::string& text);
};

} // namespace QZ::Torvin::Base
