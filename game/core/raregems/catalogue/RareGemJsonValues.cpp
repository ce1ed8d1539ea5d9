/*
 * Turns loosely typed JSON nodes into C++ values, writing the target only once a usable node was
 * found. The node readers do the work: the 32-bit reader goes through the 64-bit one and the float
 * reader through the double one, so text is converted alike for both widths. The path forms look
 * the node up and hand it on. The Or forms start from the fallback and ignore whether anything was
 * read.
 */
#include "game/core/raregems/catalogue/RareGemJsonValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Tavo::RareGemJson {

namespace {

// A null base gives a null node, which the node readers refuse, so the path forms need no check of
// their own.
const Node* At(const Node* base, const char* path) {
    return base != nullptr ? base->FindPath(path) : nullptr;
}

// strtoll saturates where atoll would be undefined; otherwise the two agree.
int64_t TextToInt64(const char* text) {
    return text != nullptr ? std::strtoll(text, nullptr, 10) : 0;
}

}  // namespace

bool ReadText(const Node* node, std::string& out) {
    if (node == nullptr) return false;
    if (node->IsString()) {
        const char* value = node->GetStringValue();
        out = value != nullptr ? value : "";
        return true;
    }
    if (node->IsInt64()) {
        out = std::to_string(node->GetInt64Value());
        return true;
    }
    return false;
}

bool ReadInt64(const Node* node, int64_t& out) {
    if (node == nullptr) return false;
    if (node->IsInt64()) {
        out = node->GetInt64Value();
        return true;
    }
    if (node->IsString()) {
        out = TextToInt64(node->GetStringValue());
        return true;
    }
    return false;
}

// The cast keeps the low 32 bits instead of saturating, so 4294967301 is read as 5, whether it
// came as a number or as text.
bool ReadInt32(const Node* node, int32_t& out) {
    int64_t wide = 0;
    if (!ReadInt64(node, wide)) return false;
    out = static_cast<int32_t>(wide);
    return true;
}

bool ReadDouble(const Node* node, double& out) {
    if (node == nullptr) return false;
    double value = 0.0;
    if (node->IsDouble()) {
        value = node->GetDoubleValue();
    } else if (node->IsInt64()) {
        value = static_cast<double>(node->GetInt64Value());
    } else if (node->IsString()) {
        const char* text = node->GetStringValue();
        value = text != nullptr ? std::strtod(text, nullptr) : 0.0;
    } else {
        return false;
    }
    // This test has to come before the clamp: comparisons with NaN are false, so std::clamp would
    // let it through. Text such as "1e999" becomes infinity in strtod and ends as the largest
    // double.
    if (std::isnan(value)) return false;
    constexpr double kMax = std::numeric_limits<double>::max();
    out = std::clamp(value, -kMax, kMax);
    return true;
}

bool ReadFloat(const Node* node, float& out) {
    double value = 0.0;
    if (!ReadDouble(node, value)) return false;
    constexpr double kMax = std::numeric_limits<float>::max();
    // Clamped while still a double, because converting a value outside the float range is
    // undefined.
    out = static_cast<float>(std::clamp(value, -kMax, kMax));
    return true;
}

bool ReadBool(const Node* node, bool& out) {
    if (node == nullptr) return false;
    if (node->IsBool()) {
        out = node->GetBoolValue();
        return true;
    }
    if (node->IsInt64()) {
        out = node->GetInt64Value() != 0;
        return true;
    }
    if (node->IsString()) {
        const char* text = node->GetStringValue();
        if (text == nullptr) text = "";
        if (std::strcmp(text, "true") == 0) {
            out = true;
        } else if (std::strcmp(text, "false") == 0) {
            out = false;
        } else {
            // The two words are matched by exact case, so "True" lands here and is false, as "yes"
            // is; "2" is true.
            out = TextToInt64(text) != 0;
        }
        return true;
    }
    return false;
}

bool ReadText(const Node* base, const char* path, std::string& out) { return ReadText(At(base, path), out); }
bool ReadInt32(const Node* base, const char* path, int32_t& out) { return ReadInt32(At(base, path), out); }
bool ReadInt64(const Node* base, const char* path, int64_t& out) { return ReadInt64(At(base, path), out); }
bool ReadDouble(const Node* base, const char* path, double& out) { return ReadDouble(At(base, path), out); }
bool ReadFloat(const Node* base, const char* path, float& out) { return ReadFloat(At(base, path), out); }
bool ReadBool(const Node* base, const char* path, bool& out) { return ReadBool(At(base, path), out); }

std::string TextOr(const Node* base, const char* path, const std::string& fallback) {
    std::string value = fallback;
    ReadText(base, path, value);
    return value;
}

// The fallback covers only a missing or unusable node: the text "abc" counts as readable and gives
// 0, not the fallback.
int32_t Int32Or(const Node* base, const char* path, int32_t fallback) {
    int32_t value = fallback;
    ReadInt32(base, path, value);
    return value;
}

int64_t Int64Or(const Node* base, const char* path, int64_t fallback) {
    int64_t value = fallback;
    ReadInt64(base, path, value);
    return value;
}

const Node* ObjectAt(const Node* base, const char* path) {
    return base != nullptr ? base->GetObject(path) : nullptr;
}

const Node* ArrayAt(const Node* base, const char* path) {
    return base != nullptr ? base->GetArray(path) : nullptr;
}

// Works on the byte range instead of std::tolower, so the result does not depend on the current
// locale.
std::string ToLowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string ToUpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace Tavo::RareGemJson
