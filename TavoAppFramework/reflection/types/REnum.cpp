#include "TavoAppFramework/reflection/types/REnum.h"

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/types/LeadingNumber.h"

#include <bit>
#include <cstring>

namespace Reflection {

REnum::~REnum() = default;

bool REnum::AddMember(REnumMember* member)
{
    if (member == nullptr)
        return false;
    if (mMembers.IsMapped(member->mName)) {
        delete member;
        return false;
    }
    member->mOwner = this;
    mMembers.Add(member->mName, member);
    mByValue.emplace(member->mValue, member);  // the first member of a value stays
    return true;
}

REnumMember* REnum::FindByValue(int32_t value) const
{
    auto found = mByValue.find(value);
    return found != mByValue.end() ? found->second : nullptr;
}

std::string REnum::ValueToText(int32_t value) const
{
    if (!IsFlags()) {
        if (const REnumMember* member = FindByValue(value))
            return member->mName;
        return Tavo::FormatString("%d", value);
    }
    // Only members of exactly one bit show; bits no such member covers are
    // left out.
    std::string text;
    const uint32_t bits = static_cast<uint32_t>(value);
    for (const REnumMember* member : mMembers) {
        const uint32_t memberBits = static_cast<uint32_t>(member->mValue);
        if (std::popcount(memberBits) == 1 && (memberBits & bits) != 0) {
            if (!text.empty())
                text += "|";
            text += member->mName;
        }
    }
    return text.empty() ? "0" : text;
}

int32_t REnum::TextToValue(const std::string& text) const
{
    auto pieceValue = [this](const std::string& piece) {
        const std::string trimmed = Tavo::TrimString(piece);
        if (const REnumMember* member = mMembers.Find(trimmed))
            return member->mValue;
        return LeadingDecimal(trimmed);
    };
    if (!IsFlags())
        return pieceValue(text);
    uint32_t bits = 0;
    for (const std::string& piece : Tavo::SplitString(text, '|'))
        bits |= static_cast<uint32_t>(pieceValue(piece));
    return static_cast<int32_t>(bits);
}

std::string REnum::InstanceToString(const void* instance) const
{
    int32_t value = 0;
    std::memcpy(&value, instance, sizeof value);
    return ValueToText(value);
}

bool REnum::InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const
{
    if (context == nullptr)
        return false;
    if (context->mReading) {
        if (context->mReader == nullptr)
            return false;
        Tavo::RtonDocument& reader = *context->mReader;
        const std::string text = reader.ValueToText(reader.LocateValue(memberName), std::string());
        const int32_t value = TextToValue(text);
        std::memcpy(instance, &value, sizeof value);
        return true;
    }
    if (context->mWriter == nullptr)
        return false;
    int32_t value = 0;
    std::memcpy(&value, instance, sizeof value);
    if (!IsFlags()) {
        if (const REnumMember* member = FindByValue(value))
            context->mWriter->WriteString(memberName, member->mName, true);
        else
            context->mWriter->WriteUInt32(memberName, static_cast<uint32_t>(value));
        return true;
    }
    context->mWriter->WriteString(memberName, ValueToText(value), true);
    return true;
}

}  // namespace Reflection
