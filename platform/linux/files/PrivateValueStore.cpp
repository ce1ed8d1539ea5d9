/*
 * Keeps a store's values in a map in memory and mirrors them to one text file. Open checks the
 * name, reads the file through the recovery reader with IsWholeStoreText as its test, and fills
 * the map with Parse; after that Get and GetNames work from memory alone. Set changes the map,
 * serialises the whole of it and saves only when the text differs from the last one read or saved,
 * so equal values must give equal text. Get and Set return false until Open has succeeded. The two
 * user default functions lay plain byte strings over the store's 16-bit texts.
 */
#include "platform/linux/files/PrivateValueStore.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/linux/files/PrivateFile.h"

namespace Tavo {

namespace {

constexpr std::size_t kMaxStoreFileBytes = 16u * 1024u * 1024u;

const char kStoreHex[] = "0123456789abcdef";

// Takes only the lower-case digits the writers here use: 'A' gives -1, so a line with upper-case
// hexadecimal does not parse.
int StoreHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string StoreHexBytes(const std::string& bytes)
{
    std::string out;
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes from 0x80 up; a negative value would
    // index before the table.
    for (unsigned char c : bytes) {
        out += kStoreHex[c >> 4];
        out += kStoreHex[c & 15];
    }
    return out;
}

// On a bad digit `out` is left partly filled, so its contents count only when the result is true.
bool StoreUnhexBytes(const std::string& text, std::string& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = StoreHexValue(text[i]), lo = StoreHexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // "4a" gives 4 * 16 + 10 = 74, the byte 'J'.
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

std::string StoreHexUnits(const std::u16string& text)
{
    std::string out;
    // The highest four bits go first, whatever the machine's byte order: the unit 0x20AC becomes
    // "20ac".
    for (char16_t unit : text)
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kStoreHex[(unit >> shift) & 15];
    return out;
}

bool StoreUnhexUnits(const std::string& text, std::u16string& out)
{
    if (text.size() % 4 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 4) {
        unsigned unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int v = StoreHexValue(text[i + k]);
            if (v < 0)
                return false;
            unit = unit * 16 + static_cast<unsigned>(v);
        }
        out += static_cast<char16_t>(unit);
    }
    return true;
}

bool StoreParseNumber(const std::string& text, int64_t& value)
{
    // The longest 64-bit value, "-9223372036854775808", has exactly 20 characters.
    if (text.empty() || text.size() > 20)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // An out-of-range number shows only in errno, which is why it is cleared before the call; the
    // end test refuses trailing characters, as in "12x".
    if (errno != 0 || !end || *end != '\0')
        return false;
    value = v;
    return true;
}

bool StoreParseLine(const std::string& line, std::string& name, RegistryValue& value)
{
    // "s 6162 0041" has its spaces at 1 and 6, giving kind 's', name "ab" and text "A". The second
    // space is required even when the value after it is empty, as for an empty text.
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    if (first != 1 || second == std::string::npos)
        return false;
    if (!StoreUnhexBytes(line.substr(2, second - 2), name) || name.empty())
        return false;
    const std::string payload = line.substr(second + 1);
    switch (line[0]) {
    case 's':
        value.kind = RegistryValue::Kind::String;
        return StoreUnhexUnits(payload, value.text);
    case 'n':
        value.kind = RegistryValue::Kind::Number;
        return StoreParseNumber(payload, value.number);
    case 'b':
        value.kind = RegistryValue::Kind::Flag;
        if (payload != "0" && payload != "1")
            return false;
        value.flag = payload == "1";
        return true;
    case 'd': {
        value.kind = RegistryValue::Kind::Data;
        std::string bytes;
        if (!StoreUnhexBytes(payload, bytes))
            return false;
        value.data.assign(bytes.begin(), bytes.end());
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool PrivateValueStore::IsSafeStoreName(const std::string& name)
{
    // Refusing a leading dot rules out ".." and hidden files. 200 characters leave room for added
    // suffixes such as ".prefs" within the 255 bytes Linux file systems commonly allow a name.
    if (name.empty() || name.size() > 200 || name[0] == '.')
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_')
            return false;
    return true;
}

std::string PrivateValueStore::Serialise(const std::map<std::string, RegistryValue>& values)
{
    std::string text;
    // The map runs in name order, so the text does not depend on the order in which values were
    // set; the comparison in Set relies on this. Hexadecimal names and texts can't break a line
    // with a space or line feed of their own.
    for (const auto& [name, value] : values) {
        std::string payload;
        char kind = 'n';
        switch (value.kind) {
        case RegistryValue::Kind::String: kind = 's'; payload = StoreHexUnits(value.text); break;
        case RegistryValue::Kind::Number: kind = 'n'; payload = std::to_string(value.number); break;
        case RegistryValue::Kind::Flag: kind = 'b'; payload = value.flag ? "1" : "0"; break;
        case RegistryValue::Kind::Data:
            kind = 'd';
            payload = StoreHexBytes(std::string(value.data.begin(), value.data.end()));
            break;
        }
        text += kind;
        text += ' ' + StoreHexBytes(name) + ' ' + payload + '\n';
    }
    return text;
}

bool PrivateValueStore::IsWholeStoreText(const std::string& text)
{
    // Empty text passes, being what an empty store serialises to. A missing final line feed must
    // fail even if the last line parses: "n 61 123" cut to "n 61 12" would read as another number.
    // The test also ensures that the search below finds an end for every line.
    if (!text.empty() && text.back() != '\n')
        return false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string name;
        RegistryValue value;
        if (!StoreParseLine(text.substr(start, end - start), name, value))
            return false;
        start = end + 1;
    }
    return true;
}

std::map<std::string, RegistryValue> PrivateValueStore::Parse(const std::string& text)
{
    std::map<std::string, RegistryValue> values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // An unfinished last line is still tried; end + 1 then lies past the text and ends the
        // loop.
        if (end == std::string::npos)
            end = text.size();
        std::string name;
        RegistryValue value;
        // When a name occurs twice, the later line wins.
        if (StoreParseLine(text.substr(start, end - start), name, value))
            values[name] = std::move(value);
        start = end + 1;
    }
    return values;
}

bool PrivateValueStore::Open(const std::string& identifier)
{
    // A refused name returns before anything changes, so a store opened earlier stays usable.
    if (!IsSafeStoreName(identifier))
        return false;
    mPath = mFolder + "/" + identifier + ".prefs";
    mValues.clear();
    // A file with a line that does not parse (cut short, garbled) or a folder in its place is
    // kept aside, and the values come from the file's last good copy.
    const SavedFileRead read = ReadSavedFile(PrivateSavedFileAccess(kMaxStoreFileBytes), mPath,
                                             [](const std::vector<uint8_t>& bytes) {
                                                 return IsWholeStoreText(std::string(bytes.begin(), bytes.end()));
                                             });
    if (read.outcome == SavedFileOutcome::Loaded || read.outcome == SavedFileOutcome::Recovered)
        mValues = Parse(std::string(read.bytes.begin(), read.bytes.end()));
    mWriteBlocked = read.writeBlocked;
    // Recovered values are not on disk under the file's name yet: the next value set writes them
    // ("\n" is a text Serialise never makes).
    const bool onDisk = read.outcome == SavedFileOutcome::Loaded || read.outcome == SavedFileOutcome::Missing;
    // Serialised afresh instead of copied from the file, so lines in an unusual order there do not
    // by themselves cause a write.
    mSavedText = onDisk ? Serialise(mValues) : std::string("\n");
    mOpen = true;
    return true;
}

bool PrivateValueStore::Get(const std::string& name, RegistryValue& value)
{
    if (!mOpen)
        return false;
    const auto it = mValues.find(name);
    if (it == mValues.end())
        return false;
    value = it->second;
    return true;
}

// A null `value` removes the name. The map changes before the save, so after a failed save Get
// already returns the new state; mSavedText still holds the old text, and the next Set that leaves
// a difference tries the whole store again.
bool PrivateValueStore::Set(const std::string& name, const RegistryValue* value)
{
    if (!mOpen || name.empty())
        return false;
    if (value)
        mValues[name] = *value;
    else
        mValues.erase(name);
    std::string text = Serialise(mValues);
    if (text == mSavedText)
        return true;
    if (mWriteBlocked)
        return false;
    if (!SavePrivateFile(mPath, text))
        return false;
    mSavedText = std::move(text);
    return true;
}

std::vector<std::string> PrivateValueStore::GetNames()
{
    std::vector<std::string> names;
    for (const auto& entry : mValues)
        names.push_back(entry.first);
    return names;
}

void SetUserDefaultString(PrivateValueStore& store, const std::string& key, const std::string& value)
{
    if (key.empty())
        return;
    RegistryValue v;
    v.kind = RegistryValue::Kind::String;
    // Each byte becomes one unit without UTF-8 decoding: C3 A9 is kept as 00C3 00A9, and
    // GetUserDefaultString turns it back into the same two bytes.
    for (unsigned char c : value)
        v.text += static_cast<char16_t>(c);
    store.Set(key, &v);
}

std::string GetUserDefaultString(PrivateValueStore& store, const std::string& key)
{
    RegistryValue v;
    // A missing name and a value of another kind both read as empty text, so the caller can't tell
    // them from a stored empty string.
    if (key.empty() || !store.Get(key, v) || v.kind != RegistryValue::Kind::String)
        return std::string();
    std::string out;
    for (char16_t unit : v.text)
        out += static_cast<char>(unit & 0xFF);
    return out;
}

} // namespace Tavo
