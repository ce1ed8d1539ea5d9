#pragma once

// The pictures the drawn board uses, looked up once by their resource names. A name that cannot be
// found leaves its picture null and the drawing simply leaves that element out, so a round still
// plays with partial art.

#include <array>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/graphics/Color.h"

namespace Tavo {

class Font;
class Image;

// A text element of a scene as a board drawing uses it: its font, colour and place inside its
// parent element.
struct BoardText {
    Font* font = nullptr;
    Color color = Color(255, 255, 255);
    int x = 0;
    int y = 0;
    // The element's own text and its label's scale.
    std::string text;
    float scale = 1.0f;
};

// Finds a picture by its resource name; null when there is none (or it is not a picture).
class ISceneBuilder;

class IBoardImageSource {
public:
    virtual ~IBoardImageSource() = default;
    // The UI library's scene builder the pictures come from; null for sources of pictures only.
    virtual ISceneBuilder* GetSceneBuilder() { return nullptr; }
    virtual Image* FindImage(const std::string& name) = 0;
    // A font by its resource name; null when there is none (the default: sources of pictures only).
    virtual Font* FindFont(const std::string& name) {
        (void)name;
        return nullptr;
    }
    // A text element of the UI library by its path; false when there is none (the default).
    virtual bool FindText(const std::string& path, BoardText& out) {
        (void)path;
        (void)out;
        return false;
    }
};

class ISceneBuilder;

// Looks names up as image entries of the application's resource manager (loading the entry's
// group on demand, as every resource lookup does), then as picture elements of the UI library
// when a scene builder is given (the element's picture; the element itself is not kept).
class ResourceImageSource : public IBoardImageSource {
public:
    explicit ResourceImageSource(ISceneBuilder* builder = nullptr) : mBuilder(builder) {}
    Image* FindImage(const std::string& name) override;
    Font* FindFont(const std::string& name) override;
    bool FindText(const std::string& path, BoardText& out) override;
    ISceneBuilder* GetSceneBuilder() override { return mBuilder; }

private:
    ISceneBuilder* mBuilder;
};

// Pictures handed in by name (pictures made at run time, tools and tests); the source keeps them.
class OwnedImageSource : public IBoardImageSource {
public:
    void Add(const std::string& name, std::shared_ptr<Image> image) { mImages[name] = std::move(image); }
    void AddFont(const std::string& name, Font* font) { mFonts[name] = font; }
    void AddText(const std::string& path, const BoardText& text) { mTexts[path] = text; }
    Image* FindImage(const std::string& name) override;
    Font* FindFont(const std::string& name) override;
    bool FindText(const std::string& path, BoardText& out) override;

private:
    std::map<std::string, std::shared_ptr<Image>> mImages;
    std::map<std::string, Font*> mFonts;  // not owned
    std::map<std::string, BoardText> mTexts;
};

struct BoardArt {
    static constexpr int kColourSlots = 9;  // gem colours 0 to 8; 0 and 8 never have a picture
    // Gem strips and shadowless gems by colour 1 to 7 (red, orange, yellow, green, blue, purple, white).
    static const std::array<const char*, 7> kStripNames;
    static const std::array<const char*, 7> kNoShadowNames;
    static constexpr const char* kSelection = "game_assets.g_sel";
    static constexpr const char* kHypercubeStrip = "game_assets.hcube_strip";
    static constexpr const char* kCoinStrip = "game_assets.coin_strip";
    static constexpr const char* kScramble = "game_assets.scramble";
    static constexpr const char* kDetonator = "game_assets.detonator";
    // Every special kind in every colour: one column per kind (0 to 7), one row per colour (1 to 7).
    static constexpr const char* kSpecials = "game_assets.specials";
    static constexpr const char* kHintBracket = "game_assets.hint.bottom";
    static constexpr const char* kGemTextFont = "FONT_EXPORT_TXT_SMALL";
    // The text element whose font the rising score numbers of matches are written in.
    static constexpr const char* kFloatingScore = "game_assets.floating_score";
    static constexpr const char* kSparkle = "IMAGE_SPARKLE";
    static constexpr const char* kSparklet = "IMAGE_SPARKLET";
    static constexpr const char* kFireParticle = "IMAGE_FIREPARTICLE";
    static constexpr const char* kSteam = "IMAGE_FX_STEAM";
    static constexpr const char* kHyperflareLine = "IMAGE_EXPORT_HYPERFLARELINE";
    static constexpr const char* kHyperflareRing = "IMAGE_EXPORT_HYPERFLARERING";
    static constexpr const char* kLightningMain = "game_assets.lightning.main";
    static constexpr const char* kLightningTex = "game_assets.lightning.tex";
    static constexpr const char* kLightningCenter = "game_assets.lightning.center";
    static constexpr const char* kLightningBlur = "game_assets.lightning.blur";
    // The board's image announcements, elements of the UI library drawn over its centre.
    static const std::array<const char*, 3> kAnnouncementNames;
    // Its text announcements: the extra time's caption and the element its time is written in.
    static constexpr const char* kExtraTimeCaption = ".game_text.extra_time_txt";
    static constexpr const char* kExtraTimeValue = ".game_text.extra_time";

    std::array<Image*, kColourSlots> strips{};
    std::array<Image*, kColourSlots> noShadow{};
    Image* selection = nullptr;
    Image* hypercubeStrip = nullptr;
    Image* coinStrip = nullptr;
    Image* scramble = nullptr;
    Image* detonator = nullptr;
    Image* specials = nullptr;
    Image* hintBracket = nullptr;
    Image* sparkle = nullptr;
    Image* sparklet = nullptr;
    Image* fireParticle = nullptr;
    Image* steam = nullptr;
    Image* hyperflareLine = nullptr;
    Image* hyperflareRing = nullptr;
    Image* lightningMain = nullptr;
    Image* lightningTex = nullptr;
    Image* lightningCenter = nullptr;
    Image* lightningBlur = nullptr;
    // The font of the multiplier gems' "x2" labels (not owned; without one no label is drawn).
    Font* gemText = nullptr;
    // The template of the rising score numbers: its font (not owned; without one no number is
    // drawn) and its scale.
    BoardText floatingScore;
    // The announcements' pictures by element name (null where the element has none).
    std::map<std::string, Image*> announcements;
    // The text announcements' elements by name (absent where the UI library has none).
    std::map<std::string, BoardText> textAnnouncements;

    void Load(IBoardImageSource& source);
    // The strip of a gem colour (1 to 7); null for any other colour.
    Image* Strip(int colour) const;
    // The shadowless picture of a gem colour, falling back to the colour's strip.
    Image* NoShadow(int colour) const;
    // The picture of an image announcement; null for a name without one.
    Image* Announcement(const std::string& name) const;
    // The element of a text announcement; null for a name without one.
    const BoardText* TextAnnouncement(const std::string& name) const;
};

}  // namespace Tavo
