#include "sdk/torvin/base/TorvinUtility.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <json/reader.h>
#include <json/writer.h>
#include <openssl/evp.h>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"

namespace QZ::Torvin {

namespace {

template <class Test>
bool AllOf(const std::string& text, Test test)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) { return test(static_cast<unsigned char>(c)); });
}

// Files the loader reads are small; a larger one is not read.
constexpr std::uintmax_t kMaxLoadedFile = 16u << 20;

} // namespace

bool TorvinUtility::isOnlyDecimalCharacters(const std::string& text)
{
    return AllOf(text, [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool TorvinUtility::isOnlyAlphanumericCharacters(const std::string& text)
{
    return AllOf(text, [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool TorvinUtility::isOnlyLetterCharacters(const std::string& text)
{
    return AllOf(text, [](unsigned char c) { return std::isalpha(c) != 0; });
}

std::string TorvinUtility::convertDataToHexStr(const std::string& bytes)
{
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

std::optional<Json::Value> TorvinUtility::convertJSONStringToObject(const std::string& text)
{
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<std::string> TorvinUtility::convertObjectToJSONString(const Json::Value& value)
{
    if (!value.isString() && !value.isArray() && !value.isObject())
        return std::nullopt;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

std::string TorvinUtility::getUTCDateStringFormat(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc {};
    if (!gmtime_r(&seconds, &utc))
        return std::string();
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &utc);
    return text;
}

std::string TorvinUtility::SHA256Hash(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return std::string();
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string TorvinUtility::SHA256HashString(const std::string& text)
{
    // Text without an ASCII form hashes as empty input.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return convertDataToHexStr(SHA256Hash(ascii ? text : std::string()));
}

std::string TorvinUtility::base64DataFromString(const std::string& text)
{
    auto value = [](unsigned char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    uint32_t group = 0;
    int count = 0;
    for (unsigned char c : text) {
        if (c == '=')
            break;
        const int v = value(c);
        if (v < 0)
            continue;
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Only a group ended by "=" gives its bytes.
    const bool padded = text.find('=') != std::string::npos;
    if (padded && count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (padded && count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

std::optional<std::string> TorvinUtility::loadDataWithKey(const std::string& name, const std::string& documentsFolder,
                                                          const std::string& cachesFolder, bool fromCacheDir)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    const std::string path = (fromCacheDir ? cachesFolder : documentsFolder) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!in || error || size > kMaxLoadedFile) {
        TorvinWrite(kTorvinLogDebug, std::string(), "No IPSP data loaded: \"" + name + "\", from path: " + path + ".");
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TorvinWrite(kTorvinLogDebug, std::string(),
                "Loaded IPSP data: \"" + name + "\", size: " + std::to_string(bytes.size()) + ", from path: " + path + ".");
    return bytes;
}

bool TorvinKeychainUtility::write(const std::string& text, const std::string& identifier, const std::string& accessGroup)
{
    return TorvinKeychainWrapper::writeData(text, identifier, accessGroup);
}

TorvinComponentRegistrar::TorvinComponentRegistrar(const std::string& componentId, const std::string& className)
{
    if (TorvinBaseCore* core = TorvinBase::getInstance())
        core->componentManager().registerComponentClass(className, componentId);
}

} // namespace QZ::Torvin
