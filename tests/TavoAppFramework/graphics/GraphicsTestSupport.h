#pragma once

// Shared pieces of the graphics-context tests: an image host whose driver device is a
// recording device, and a fixed-width test font that records what it is asked to draw.

#include <memory>
#include <string>
#include <vector>

#include "RecordingRenderDevice.h"
#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageHost.h"

namespace TavoTest {

class RecordingDeviceHost : public Tavo::ImageHost {
public:
    RecordingRenderDevice mDevice;
    Tavo::RenderDevice3D* GetRenderDevice() override { return &mDevice; }
};

// Installs a host for the life of the object.
class ScopedImageHost {
public:
    explicit ScopedImageHost(Tavo::ImageHost* host) { Tavo::ImageHost::SetInstance(host); }
    ~ScopedImageHost() { Tavo::ImageHost::SetInstance(nullptr); }
};

// Every character is 6 pixels wide ('W' 9, 'i' 3); ascent 8, height 10, padding 1, line
// spacing 12. Drawing records "x,y text r,g,b,a" and fills one rectangle per character.
class FixedTestFont : public Tavo::Font {
public:
    std::vector<std::string> mDrawn;
    bool mFill = false;

    FixedTestFont() {
        mAscent = 8;
        mAscentPadding = 1;
        mHeight = 10;
        mLineSpacingOffset = 2;
    }
    static int Advance(wchar_t c) { return c == L'W' ? 9 : c == L'i' ? 3 : 6; }
    int StringWidth(const std::wstring& text) override {
        int w = 0;
        for (wchar_t c : text)
            w += Advance(c);
        return w;
    }
    void DrawString(Tavo::Graphics* g, int x, int y, const std::wstring& text,
                    const Tavo::Color& color, const Tavo::Rect&) override {
        std::string narrow(text.begin(), text.end());
        mDrawn.push_back(std::to_string(x) + "," + std::to_string(y) + " " + narrow + " " +
                         ColorText(color));
        if (mFill) {
            for (wchar_t c : text) {
                g->FillRect(x, y - mAscent, Advance(c) - 1, mHeight);
                x += Advance(c);
            }
        }
    }
    std::unique_ptr<Tavo::Font> Duplicate() const override {
        return std::make_unique<FixedTestFont>(*this);
    }
};

}  // namespace TavoTest
