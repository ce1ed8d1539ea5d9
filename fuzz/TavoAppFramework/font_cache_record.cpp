// fuzz-deps: tavo_graphics
// Font cache records of any bytes: a record is either read whole or refused without a change;
// a font restored from one then measures and lays out text without reading past anything.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool once = [] {
        Tavo::FontData::SetImageLoader([](const std::string& path) -> std::shared_ptr<Tavo::Image> {
            if (path.empty() || path[0] == 'x')
                return nullptr;
            auto image = std::make_shared<Tavo::MemoryImage>();
            image->Create(16, 8);
            return image;
        });
        return true;
    }();
    (void)once;
    Tavo::ImageFont font;
    font.ReadCacheRecord(data, size);
    font.StringWidth(L"AVa#b#");
    Tavo::Graphics g(nullptr);
    std::vector<Tavo::Rect> rects;
    int width = 0;
    font.DrawStringRects(&g, 0, 10, L"AV#x#", Tavo::Color::White, Tavo::Rect(), &rects, &width);
    if (font.GetPointSize() > -1000 && font.GetPointSize() < 1000) {
        font.SetPointSize(font.GetPointSize() + 1);
        font.StringWidth(L"AB");
    }
    std::vector<std::uint8_t> again(font.WriteCacheRecord(nullptr, 0));
    font.WriteCacheRecord(again.data(), again.size());
    return 0;
}
