// fuzz-deps: tavo_engine
// Arbitrary bytes as a bitmap font's descriptor: refused whole or taken whole, and every glyph
// taken lies inside the texture size and on a page that has a file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/2d/BMFontConfiguration.h"
#include "engine/base/Data.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        cocos2d::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::unique_ptr<cocos2d::BMFontConfiguration> font =
        cocos2d::BMFontConfiguration::createWithContent(cocos2d::Data(data, size), "font.fnt");
    if (!font) return 0;
    const cocos2d::Size texture = font->getTextureSize();
    if (font->getPageFiles().empty()) {
        std::fprintf(stderr, "engine_bitmap_font: a font without pages was taken\n");
        std::abort();
    }
    for (const auto& [id, def] : font->getFontDefDictionary()) {
        const bool inside = def.rect.origin.x >= 0 && def.rect.origin.y >= 0 &&
                            def.rect.origin.x + def.rect.size.width <= texture.width &&
                            def.rect.origin.y + def.rect.size.height <= texture.height;
        const bool onPage = def.page >= 0 && static_cast<size_t>(def.page) < font->getPageFiles().size() &&
                            !font->getPageFiles()[static_cast<size_t>(def.page)].empty();
        if (id != def.charID || !inside || !onPage) {
            std::fprintf(stderr, "engine_bitmap_font: glyph %u outside its texture or page\n", id);
            std::abort();
        }
    }
    return 0;
}
