/*
 * Reads typed values out of a JSON configuration by dot path. getObject walks the path, and the
 * typed getters build on it: they give the fallback when it finds nothing and otherwise check the
 * kind of the value found. The lower-case variants fold the path and then use the plain getters.
 * Nothing is stored between calls.
 */
#include "sdk/vokads/core/ConfigUtil.h"

#include <algorithm>
#include <cctype>

namespace vokads::ConfigUtil {

namespace {

std::string lowerPath(std::string path)
{
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
}

} // namespace

// Returns a pointer into `config`, not a copy, so it is valid only while the configuration lives
// and stays unchanged. For {"a":{"b":5}} the path "a.b" gives the 5, while "a.c" and "a.b.c" give
// null.
const Json* getObject(const Json& config, const std::string& path)
{
    if (config.is_null())
        return nullptr;
    const Json* current = &config;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Checked before each step, because the previous key may have been missing or may have led
        // to a number, text or array that has no members.
        if (current == nullptr || current->is_null() || !current->is_object())
            return nullptr;
        auto found = current->find(key);
        current = found == current->end() ? nullptr : &*found;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // An explicit JSON null at the end of the path counts as absent, so the getters answer it with
    // their fallback.
    if (current == nullptr || current->is_null())
        return nullptr;
    return current;
}

bool getBoolean(const Json& config, const std::string& path, bool fallback)
{
    const Json* value = getObject(config, path);
    if (!value)
        return fallback;
    if (value->is_boolean())
        return value->get<bool>();
    // 0.5 reads true and 0 reads false. The text "true" gets past both checks and reads false,
    // even with a fallback of true.
    if (value->is_number())
        return value->get<double>() != 0.0;
    return false;
}

std::optional<double> getNumber(const Json& config, const std::string& path, std::optional<double> fallback)
{
    const Json* value = getObject(config, path);
    if (!value)
        return fallback;
    if (value->is_number())
        return value->get<double>();
    // true reads as 1.0 and false as 0.0; a number written as text, such as "3", reads as none.
    if (value->is_boolean())
        return value->get<bool>() ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<std::string> getString(const Json& config, const std::string& path,
                                     std::optional<std::string> fallback)
{
    const Json* value = getObject(config, path);
    if (!value)
        return fallback;
    if (value->is_string())
        return value->get<std::string>();
    return std::nullopt;
}

std::optional<Json> getDictionary(const Json& config, const std::string& path, std::optional<Json> fallback)
{
    const Json* value = getObject(config, path);
    if (!value)
        return fallback;
    if (value->is_object())
        return *value;
    return std::nullopt;
}

std::optional<Json> getArray(const Json& config, const std::string& path, std::optional<Json> fallback)
{
    const Json* value = getObject(config, path);
    if (!value)
        return fallback;
    if (value->is_array())
        return *value;
    return std::nullopt;
}

bool getBooleanLowerCase(const Json& config, const std::string& path, bool fallback)
{
    // Only the path is folded, not the configuration: its keys must already be lower-case along
    // the whole path, and changeAllKeysToLowerCase folds just the top level.
    return getBoolean(config, lowerPath(path), fallback);
}

std::optional<double> getNumberLowerCase(const Json& config, const std::string& path, std::optional<double> fallback)
{
    return getNumber(config, lowerPath(path), fallback);
}

Json changeAllKeysToLowerCase(const Json& map)
{
    Json out = Json::object();
    if (!map.is_object())
        return out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out[lowerPath(it.key())] = it.value();
    return out;
}

std::string stringOr(const Json& config, const std::string& path, const std::string& fallback)
{
    // Three outcomes: the text found, the fallback for an absent value, and an empty text for a
    // value of another kind.
    return getString(config, path, fallback).value_or("");
}

} // namespace vokads::ConfigUtil
