/*
 * Puts a build number and date into a linked program by overwriting a placeholder of fixed size in
 * its bytes. The values are checked first, then the placeholder must be found exactly once, and
 * then it is replaced by text of the same length, so nothing else in the program moves. The file
 * version reads the whole program into memory, runs that same step and writes back just the
 * changed range, using the offset it was given.
 */
#include "tools/buildstamp/BuildStamp.h"

#include <fstream>
#include <iterator>

#include "TavoAppFramework/app/application/BuildInfoMarker.h"

namespace TavoTools {

namespace {

constexpr std::size_t kDateSize = Tavo::kBuildInfoMarkerSize - Tavo::kBuildNumberDigits;

bool CheckValues(const std::string& number, const std::string& date, std::string& error)
{
    // The length limit also protects StampedMarker, whose unsigned subtraction would wrap for a
    // longer number.
    if (number.empty() || number.size() > Tavo::kBuildNumberDigits ||
        number.find_first_not_of("0123456789") != std::string::npos) {
        error = "the build number must be 1 to 8 decimal digits, not \"" + number + "\"";
        return false;
    }
    // Catches every spelling of zero, such as "000".
    if (number.find_first_not_of('0') == std::string::npos) {
        error = "the build number 0 is an unstamped program's";
        return false;
    }
    if (date.size() > kDateSize) {
        error = "the build date must be at most " + std::to_string(kDateSize) + " characters";
        return false;
    }
    // Where char is signed, bytes above 0x7F are negative and fail the first comparison; where it
    // is unsigned, they fail the second.
    for (char c : date)
        if (c < 0x20 || c > 0x7E) {
            error = "the build date must be printable ASCII";
            return false;
        }
    return true;
}

// The marker's new bytes: the number zero-padded to 8 digits, the date, NULs.
std::string StampedMarker(const std::string& number, const std::string& date)
{
    // "42" becomes "00000042".
    std::string marker(Tavo::kBuildNumberDigits - number.size(), '0');
    marker += number + date;
    marker.resize(Tavo::kBuildInfoMarkerSize, '\0');
    return marker;
}

}  // namespace

bool StampBuildInfo(std::string& bytes, const std::string& number, const std::string& date, std::size_t& offset,
                    std::string& error)
{
    if (!CheckValues(number, date, error))
        return false;
    // The explicit length keeps any NULs inside the marker, which would otherwise end the string
    // early.
    const std::string unstamped(TAVO_UNSTAMPED_BUILD_INFO, Tavo::kBuildInfoMarkerSize);
    const std::size_t found = bytes.find(unstamped);
    if (found == std::string::npos) {
        error = "no unstamped build-info marker (stamped already, or not the program)";
        return false;
    }
    // Searching from one byte further on finds even an overlapping second copy.
    if (bytes.find(unstamped, found + 1) != std::string::npos) {
        error = "more than one unstamped build-info marker";
        return false;
    }
    bytes.replace(found, Tavo::kBuildInfoMarkerSize, StampedMarker(number, date));
    offset = found;
    return true;
}

bool StampBuildInfoFile(const std::string& path, const std::string& number, const std::string& date, std::string& error)
{
    // Opening for both reading and writing neither creates a missing file nor empties an existing
    // one.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t offset = 0;
    if (!StampBuildInfo(bytes, number, date, offset, error)) {
        error = path + ": " + error;
        return false;
    }
    file.clear();
    // A file stream needs a seek between reading and writing; this one also goes to the marker.
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data() + offset, static_cast<std::streamsize>(Tavo::kBuildInfoMarkerSize));
    // Buffered bytes go out now, so that a failed write shows in the test below.
    file.flush();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace TavoTools
