#include "TavoAppFramework/reflection/runtime/RtPooledString.h"

#include "TavoAppFramework/reflection/runtime/RtStringTable.h"

#include <utility>

namespace Tavo {

RtPooledString::RtPooledString(const wchar_t* text)
{
    Acquire(static_cast<uint32_t>(RtStringTable::GetInstance().Intern(text)));
}

RtPooledString::RtPooledString(const std::wstring& text) : RtPooledString(text.c_str()) {}

RtPooledString::RtPooledString(const RtPooledString& other)
{
    Acquire(other.mIndex);
}

RtPooledString::RtPooledString(RtPooledString&& other) noexcept
    : mIndex(std::exchange(other.mIndex, 0)), mText(std::exchange(other.mText, L""))
{
}

RtPooledString& RtPooledString::operator=(const RtPooledString& other)
{
    if (other.mIndex != mIndex) {
        const uint32_t old = mIndex;
        Acquire(other.mIndex);
        RtStringTable::GetInstance().Release(static_cast<int32_t>(old));
    }
    return *this;
}

RtPooledString& RtPooledString::operator=(RtPooledString&& other) noexcept
{
    if (this != &other) {
        Reset();
        mIndex = std::exchange(other.mIndex, 0);
        mText = std::exchange(other.mText, L"");
    }
    return *this;
}

RtPooledString::~RtPooledString()
{
    Reset();
}

RtPooledString RtPooledString::FromIndex(uint32_t index)
{
    RtPooledString pooled;
    pooled.Acquire(index);
    return pooled;
}

void RtPooledString::Acquire(uint32_t index)
{
    RtStringTable& table = RtStringTable::GetInstance();
    // An index the table refuses (never issued, or already freed) is not
    // held: keeping it would release someone else's reference later.
    if (index == 0 || table.AddRef(static_cast<int32_t>(index)) == 0) {
        mIndex = 0;
        mText = L"";
        return;
    }
    mIndex = index;
    mText = table.GetString(static_cast<int32_t>(index));
}

void RtPooledString::Reset()
{
    if (mIndex != 0)
        RtStringTable::GetInstance().Release(static_cast<int32_t>(mIndex));
    mIndex = 0;
    mText = L"";
}

}  // namespace Tavo
