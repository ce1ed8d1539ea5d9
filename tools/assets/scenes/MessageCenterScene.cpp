// The message center's scene, written as UI data.

#include "tools/assets/scenes/MessageCenterScene.h"

#include <algorithm>
#include <string>

namespace Tavo::DefaultAssets {

namespace {

std::string Box(int x, int y, int w, int h)
{
    return "\"BOUNDS\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " +
           std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

// A solid block of one colour; hidden blocks start invisible.
std::string Solid(int x, int y, int w, int h, int r, int g, int b, bool visible = true)
{
    const int half = (std::min(w, h) + 1) / 2;
    return "{\"TYPE\": \"Image\", \"STROKE\": {\"COLOR\": {\"r\": " + std::to_string(r) + ", \"g\": " +
           std::to_string(g) + ", \"b\": " + std::to_string(b) + ", \"a\": 255}, \"mInner\": " + std::to_string(half) +
           ", \"mOuter\": 0}, " + Box(x, y, w, h) + (visible ? "" : ", \"VISIBLE\": false") + "}";
}

std::string Label(int x, int y, int w, int h, const std::string& text = "")
{
    return "{\"TYPE\": \"Text\", " + Box(x, y, w, h) + ", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"TEXT\": \"" +
           text + "\", " + Box(0, 0, w, h) + ", \"TINT\": {\"r\": 240, \"g\": 240, \"b\": 250, \"a\": 255}, \"SCALE\": 1.5}}";
}

}  // namespace

std::string MakeMessageCenterScene()
{
    const std::string button =
        "{\"TYPE\": \"Button\", \"MSG\": \"\", " + Box(0, 5, 120, 80) +
        ", \"CHILDREN\": {\"0\": \"Plate\", \"1\": \"Overlay\", \"2\": \"Text\", \"3\": \"Icon_BG\"}"
        ", \"Plate\": " + Solid(0, 0, 120, 80, 60, 70, 130) + ", \"Overlay\": " + Solid(0, 0, 120, 6, 240, 200, 60, false) +
        ", \"Text\": " + Label(8, 20, 104, 40) +
        ", \"Icon_BG\": {\"TYPE\": \"Image\", " + Box(90, 0, 30, 30) +
        ", \"CHILDREN\": {\"0\": \"Icon\", \"1\": \"M_Count_BG\"}, \"Icon\": {\"TYPE\": \"Image\", " + Box(0, 0, 30, 30) +
        "}, \"M_Count_BG\": {\"TYPE\": \"Image\", \"STROKE\": {\"COLOR\": {\"r\": 200, \"g\": 40, \"b\": 40, \"a\": 255}"
        ", \"mInner\": 15, \"mOuter\": 0}, " + Box(0, 0, 30, 30) +
        ", \"CHILDREN\": {\"0\": \"Text_M_Count\"}, \"Text_M_Count\": " + Label(4, 2, 22, 26) + "}}}";
    const std::string row =
        "{\"TYPE\": \"Image\", " + Box(0, 200, 640, 100) +
        ", \"CHILDREN\": {\"0\": \"Overlay_Bg\", \"1\": \"Indicator_01\", \"2\": \"Indicator_02\", \"3\": "
        "\"Text_Generic_Messages\", \"4\": \"Text_PokedBy\", \"5\": \"Text_Date\", \"6\": \"Text_Messages\", \"7\": \"RG\", "
        "\"8\": \"Exclusive_Offer\", \"9\": \"Text_Expire\", \"10\": \"c_sku_div\"}"
        ", \"Overlay_Bg\": " + Solid(0, 0, 640, 98, 36, 44, 84) +
        ", \"Indicator_01\": " + Solid(6, 40, 8, 20, 120, 120, 140) + ", \"Indicator_02\": " + Solid(6, 40, 8, 20, 240, 200, 60) +
        ", \"Text_Generic_Messages\": " + Label(24, 10, 600, 40) + ", \"Text_PokedBy\": " + Label(24, 10, 440, 40) +
        ", \"Text_Date\": " + Label(470, 10, 150, 40) + ", \"Text_Messages\": " + Label(24, 10, 480, 40) +
        ", \"RG\": {\"TYPE\": \"Image\", " + Box(520, 10, 80, 80) + "}, \"Exclusive_Offer\": {\"TYPE\": \"Image\", " +
        Box(20, 5, 600, 88) + "}, \"Text_Expire\": " + Label(24, 58, 600, 30) +
        ", \"c_sku_div\": " + Solid(0, 98, 640, 2, 90, 90, 120) + "}";
    return "{\"CHILDREN\": {\"0\": \"Background\", \"1\": \"Top_Scrooll\", \"2\": \"Top_Catogery\", \"3\": \"cart_scroll\", "
           "\"4\": \"Text_Image_Messages\", \"5\": \"Text_20/200\", \"6\": \"Btn_ClearAll\", \"7\": \"btn_close\", "
           "\"8\": \"Top_Category_BG\"}"
           ", \"Background\": " + Solid(0, 0, 640, 960, 20, 24, 48) +
           ", \"Top_Scrooll\": {\"TYPE\": \"Image\", " + Box(0, 100, 640, 90) + "}"
           ", \"Top_Catogery\": {\"TYPE\": \"Image\", " + Box(0, 100, 120, 80) +
           ", \"CHILDREN\": {\"0\": \"Btn_Poke\"}, \"Btn_Poke\": " + button + "}"
           ", \"cart_scroll\": {\"TYPE\": \"Image\", " + Box(0, 200, 640, 600) + "}"
           ", \"Text_Image_Messages\": " + row +
           ", \"Text_20/200\": " + Label(20, 830, 200, 40) +
           ", \"Btn_ClearAll\": {\"TYPE\": \"Button\", \"MSG\": \"CLEAR_ALL\", " + Box(240, 820, 200, 60) +
           ", \"CHILDREN\": {\"0\": \"Plate\", \"1\": \"Text_ClearAll\"}, \"Plate\": " + Solid(0, 0, 200, 60, 160, 60, 60) +
           ", \"Text_ClearAll\": " + Label(10, 10, 180, 40, "CLEAR ALL") + "}"
           ", \"btn_close\": {\"TYPE\": \"Button\", \"MSG\": \"close\", " + Box(560, 20, 60, 60) +
           ", \"CHILDREN\": {\"0\": \"Plate\", \"1\": \"Text_Close\"}, \"Plate\": " + Solid(0, 0, 60, 60, 180, 50, 50) +
           ", \"Text_Close\": " + Label(10, 10, 40, 40, "X") + "}"
           ", \"Top_Category_BG\": {\"TYPE\": \"Image\", " + Box(0, 100, 640, 90) +
           ", \"CHILDREN\": {\"0\": \"Immage_Arrow\", \"1\": \"Immage_Arrow_1\"}, \"Immage_Arrow\": " +
           Solid(0, 30, 16, 30, 200, 200, 220) + ", \"Immage_Arrow_1\": " + Solid(624, 30, 16, 30, 200, 200, 220) + "}}";
}

} // namespace Tavo::DefaultAssets
