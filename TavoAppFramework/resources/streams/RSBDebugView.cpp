#include "TavoAppFramework/resources/streams/RSBDebugView.h"

#include <algorithm>
#include <memory>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"

#if TAVO_DEBUG_TOOLS
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/SysFont.h"
#endif

namespace Tavo {

namespace {

constexpr int kDebugBoxWidth = 300;
constexpr int kDebugBoxHeight = 40;
constexpr int kDebugBoxPitch = kDebugBoxHeight + 40;
constexpr int kDebugLineHeight = 16;
constexpr int kDebugPoolsTop = 48;
constexpr int kDebugPoolGap = 32;
constexpr int kDebugColumnWidth = 332;
constexpr uint32_t kDebugBackground = 0x8F000000u;
constexpr uint32_t kDebugOccupied = 0xFF008020u;
constexpr uint32_t kDebugInk = 0xFFFFFFFFu;

void AddDebugText(std::vector<RSBDebugViewItem>& items, RSBDebugViewItem::Kind kind, int x, int y, int width,
                  std::wstring text)
{
    items.push_back({kind, Rect(x, y, width, kDebugLineHeight), kDebugInk, std::move(text)});
}

} // namespace

std::vector<RSBDebugViewItem> LayoutRSBDebugView(const RSBResStreamsManager& manager, const Rect& rect)
{
    using Kind = RSBDebugViewItem::Kind;
    std::vector<RSBDebugViewItem> items;
    items.push_back({Kind::Fill, rect, kDebugBackground, {}});
    AddDebugText(items, Kind::CenteredText, rect.mX, rect.mY, rect.mWidth, L"RSBResStreamsManager Debug View");

    int64_t totalMs = 0;
    for (uint32_t p = 0; p < manager.GetPoolCount(); ++p) {
        const RSBPool* pool = manager.GetPool(p);
        if (!pool->mAllocated)
            continue;
        for (const RSBGroup* group : pool->mOccupants)
            if (group)
                totalMs += group->mLoadTimeMs;
    }
    AddDebugText(items, Kind::Text, rect.mX, rect.mY + kDebugLineHeight, rect.mWidth,
                 L"Total time (to load these groups): " + std::to_wstring(totalMs) + L" ms");

    int x = rect.mX;
    int y = rect.mY + kDebugPoolsTop;
    for (uint32_t p = 0; p < manager.GetPoolCount(); ++p) {
        const RSBPool* pool = manager.GetPool(p);
        if (!pool->mAllocated)
            continue;
        const int64_t height = kDebugLineHeight + int64_t{pool->mSlotCount} * kDebugBoxPitch;
        if (y != rect.mY + kDebugPoolsTop && y + height > rect.mY + rect.mHeight) {
            x += kDebugColumnWidth;
            y = rect.mY + kDebugPoolsTop;
        }
        AddDebugText(items, Kind::Text, x, y, kDebugBoxWidth, NarrowToWideString(pool->mName));
        int boxY = y + kDebugLineHeight;
        for (uint32_t s = 0; s < pool->mSlotCount; ++s, boxY += kDebugBoxPitch) {
            items.push_back({Kind::Outline, Rect(x - 2, boxY - 2, kDebugBoxWidth + 4, kDebugBoxHeight + 4), kDebugInk, {}});
            items.push_back({Kind::Outline, Rect(x - 1, boxY - 1, kDebugBoxWidth + 2, kDebugBoxHeight + 2), kDebugInk, {}});
            const RSBGroup* group = s < pool->mOccupants.size() ? pool->mOccupants[s] : nullptr;
            if (!group)
                continue;
            items.push_back({Kind::Fill, Rect(x, boxY, kDebugBoxWidth, kDebugBoxHeight), kDebugOccupied, {}});
            AddDebugText(items, Kind::Text, x + 4, boxY + 2, kDebugBoxWidth - 8,
                         NarrowToWideString(group->mName) + L"  " +
                             NarrowToWideString(RSBResStreamsManager::StateName(group->mState)));
            if (group->mState == kRsbResident)
                AddDebugText(items, Kind::Text, x + 4, boxY + 2 + kDebugLineHeight, kDebugBoxWidth - 8,
                             L"Load Time: " + std::to_wstring(group->mLoadTimeMs) + L" ms");
        }
        y = static_cast<int>(std::min<int64_t>(y + height + kDebugPoolGap, INT32_MAX / 2));
    }
    return items;
}

#if TAVO_DEBUG_TOOLS
void DrawRSBDebugView(const RSBResStreamsManager& manager, Graphics& g, const Rect& rect)
{
    static std::unique_ptr<SysFont> font;
    if (!font)
        font = std::make_unique<SysFont>("Arial", 10);
    g.SetFont(font.get());
    for (const RSBDebugViewItem& item : LayoutRSBDebugView(manager, rect)) {
        g.SetColor(Color(static_cast<int>((item.mArgb >> 16) & 0xFF), static_cast<int>((item.mArgb >> 8) & 0xFF),
                         static_cast<int>(item.mArgb & 0xFF), static_cast<int>(item.mArgb >> 24)));
        switch (item.mKind) {
        case RSBDebugViewItem::Kind::Fill:
            g.FillRect(item.mRect);
            break;
        case RSBDebugViewItem::Kind::Outline:
            g.DrawRect(item.mRect);
            break;
        case RSBDebugViewItem::Kind::Text:
            g.DrawString(item.mText, item.mRect.mX, item.mRect.mY + item.mRect.mHeight);
            break;
        case RSBDebugViewItem::Kind::CenteredText: {
            const int width = font->StringWidth(item.mText);
            g.DrawString(item.mText, item.mRect.mX + (item.mRect.mWidth - width) / 2, item.mRect.mY + item.mRect.mHeight);
            break;
        }
        }
    }
}
#endif

}  // namespace Tavo
