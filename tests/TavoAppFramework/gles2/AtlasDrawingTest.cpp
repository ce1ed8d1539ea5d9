#include <vector>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"

namespace {

using GLDeviceTesting::ColorNear;
using Tavo::Color;
using Tavo::MemoryImage;
using Tavo::Rect;

constexpr std::uint32_t kTable = 0x1F4;

// A 32 x 32 sheet: columns 0-7 red, 8-15 green, 16-31 blue, so a picture cut from the sheet
// shows by its colours which columns of the sheet it was drawn from.
class AtlasDrawingTest : public GLDeviceTesting::GLDeviceTest {
protected:
    void SetUp() override
    {
        GLDeviceTest::SetUp();
        auto* sheet = new MemoryImage();
        std::vector<std::uint32_t> pixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels[static_cast<std::size_t>(y * 32 + x)] = x < 8 ? 0xFFFF0000u : x < 16 ? 0xFF00FF00u : 0xFF0000FFu;
        ASSERT_TRUE(sheet->SetPixels(pixels.data(), 32, 32, true));
        sheet->mFlags |= Tavo::kImageFlag_Atlas;
        Tavo::RtDbTable* table = Tavo::RtDb::GetInstance().GetOrCreateTable(kTable);
        ASSERT_NE(table, nullptr);
        mSheetId = table->AddObject(sheet, Tavo::RtOwnership::Owned, true);
        ASSERT_FALSE(mSheetId.IsNull());
    }
    void TearDown() override
    {
        Tavo::RtDb::GetInstance().DestroyTable(kTable);  // the sheet, while its device exists
        GLDeviceTest::TearDown();
    }
    // A 16 x 16 picture of the sheet from (left, top) to (right, bottom).
    void CutFromSheet(MemoryImage& part, float left, float top, float right, float bottom)
    {
        part.mWidth = 16;
        part.mHeight = 16;
        part.mAtlasImage = mSheetId;
        part.mAtlasStartX = left;
        part.mAtlasStartY = top;
        part.mAtlasEndX = right;
        part.mAtlasEndY = bottom;
    }

    Tavo::RtId mSheetId;
};

TEST_F(AtlasDrawingTest, APictureCutFromASheetDrawsItsOwnPartOfTheSheet)
{
    MemoryImage part;
    CutFromSheet(part, 0, 0, 16, 16);  // the red and the green columns
    mDriver->BeginFrame();
    mDevice->Blt(&part, 0, 0, Rect(0, 0, 16, 16), Color(255, 255, 255), 0);
    // The right half of the picture alone, then the picture stretched to twice its width.
    mDevice->Blt(&part, 40, 0, Rect(8, 0, 8, 16), Color(255, 255, 255), 0);
    mDevice->BltStretched(&part, Rect(60, 0, 32, 16), Rect(0, 0, 16, 16), Rect(0, 0, kWidth, kHeight),
                          Color(255, 255, 255), 0, false, false);
    EndScene();
    struct Probe {
        const char* what;
        int x;
        int r, g, b;
    };
    const Probe probes[] = {
        {"the picture's left half", 4, 255, 0, 0},
        {"the picture's right half", 12, 0, 255, 0},
        {"nothing drawn beside it", 20, 0, 0, 0},
        {"the right half drawn alone", 44, 0, 255, 0},
        {"the stretched picture's left half", 68, 255, 0, 0},
        {"the stretched picture's right half", 84, 0, 255, 0},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(ColorNear(Pixel(p.x, 8), p.r, p.g, p.b)) << p.what;
}

TEST_F(AtlasDrawingTest, APartStoredTurnedInTheSheetIsDrawnUpright)
{
    // The part's rows run down the sheet's columns 0-15: its top rows are the red columns.
    MemoryImage part;
    CutFromSheet(part, 0, 16, 16, 0);
    mDriver->BeginFrame();
    mDevice->Blt(&part, 0, 0, Rect(0, 0, 16, 16), Color(255, 255, 255), 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(12, 4), 255, 0, 0)) << "top right";
    EXPECT_TRUE(ColorNear(Pixel(4, 12), 0, 255, 0)) << "bottom left";
}

}  // namespace
