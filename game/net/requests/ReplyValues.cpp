#include "game/net/requests/ReplyValues.h"

#include <limits>

#include "TavoAppFramework/core/NumberFormat.h"

namespace Tavo {

int64_t LeadingInteger(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    // Accumulate as a negative number so that the minimum value fits.
    int64_t value = 0;
    const int64_t lowest = std::numeric_limits<int64_t>::min();
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        if (value < (lowest + digit) / 10)
            return negative ? lowest : std::numeric_limits<int64_t>::max();
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
}

std::optional<int64_t> ReadIntOrString(const ReplyNode* node)
{
    if (node == nullptr)
        return std::nullopt;
    if (node->IsInt64())
        return node->GetInt64Value();
    if (node->IsString())
        return LeadingInteger(node->GetStringValue());
    return std::nullopt;
}

std::optional<int64_t> ReadIntOrString(const StructuredData& reply, const char* path)
{
    return ReadIntOrString(reply.Find(path));
}

std::optional<int32_t> ReadIntOrString32(const ReplyNode* node)
{
    auto value = ReadIntOrString(node);
    if (!value)
        return std::nullopt;
    return Low32(*value);
}

std::optional<int32_t> ReadIntOrString32(const StructuredData& reply, const char* path)
{
    return ReadIntOrString32(reply.Find(path));
}

bool IsSwitchOn(const ReplyNode* node)
{
    if (node == nullptr)
        return false;
    if (node->IsInt64())
        return node->GetInt64Value() == 1;
    // A deployment that sends its numbers as decimal text sends the switch's 1 as "1".
    int64_t value = 0;
    if (node->IsString())
        return ParseInt64(node->GetStringValue(), value) && value == 1;
    return node->IsBool() && node->GetBoolValue();
}

std::string StringOr(const ReplyNode* node, const char* defaultValue)
{
    if (node != nullptr && node->IsString())
        return node->GetStringValue();
    return defaultValue == nullptr ? std::string() : std::string(defaultValue);
}

std::string TextOrDecimal(const ReplyNode* node, const char* defaultValue)
{
    if (node != nullptr && node->IsInt64())
        return std::to_string(node->GetInt64Value());
    return StringOr(node, defaultValue);
}

} // namespace Tavo
