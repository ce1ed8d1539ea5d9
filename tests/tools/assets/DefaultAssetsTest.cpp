/*
 * Checks the default art twice: as canvases fresh from the drawing code, and as assets read back
 * from the packed bundle on disk. The plain gem tests need no files. The bundle fixture draws the
 * catalogue once, then gives each test its own streams manager over a temporary folder and the
 * bundle folder. From there a test takes raw bytes, loads a sprite sheet into the process-wide
 * frame cache, or opens a resource manager that becomes the application's. The last two change
 * global state, which the test undoes at its end. Most picture checks use thresholds on colour and
 * alpha.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TavoAppFramework/core/curves/GameConstants.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/effects/particles/PIEffectCurves.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/ImageResourceServices.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Data.h"
#include "engine/base/Ref.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "tools/assets/DefaultAssets.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "tools/assets/GemArt.h"
#include "TavoAppFramework/resources/streams/PictureStreamsDriver.h"
#include "tools/assets/RareGemArt.h"

namespace {

namespace GemArt = Tavo::GemArt;
namespace DA = Tavo::DefaultAssets;

#ifdef TAVO_DEFAULT_BUNDLE_DIR
// The build can set this folder and the content folder. The fallbacks are relative to the working
// directory, so a binary built without the macros finds the data only when it is started from a
// directory that has resources next to it.
const std::string kBundleDir = TAVO_DEFAULT_BUNDLE_DIR;
#else
const std::string kBundleDir = "../resources/bundle";
#endif
#ifdef TAVO_DEFAULT_CONTENT_DIR
const std::string kContentDir = TAVO_DEFAULT_CONTENT_DIR;
#else
const std::string kContentDir = "../resources/content";
#endif
// An absolute system path handed to MakeCatalogue; unlike the two folders above, no macro
// overrides it.
const std::string kFontDir = "/usr/share/fonts/truetype/dejavu";

// Adds up the absolute differences of red, green and blue and ignores alpha, so the result runs
// from 0 to 765. Pure red against pure green gives 255 + 255 + 0 = 510. Callers can therefore pass
// colours with or without an alpha byte.
int ColourDistance(uint32_t a, uint32_t b)
{
    // Each channel becomes an int before the subtraction; in unsigned arithmetic a smaller minus a
    // larger channel would wrap to a huge number.
    return std::abs(static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF)) +
           std::abs(static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF)) +
           std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
}

// Pixels (of two same-sized canvases) whose colour or cover differs visibly.
int DifferingPixels(const GemArt::Canvas& a, const GemArt::Canvas& b)
{
    // The loop runs over the pixels of the first canvas and uses the same index in the second, so
    // the second must hold at least as many.
    int count = 0;
    // The two conditions are joined by "or", so a pixel counts once even when both hold. The
    // limits are strict: a shift of 20 in all three channels sums to 60 and does not count, 61
    // does. Colour bits are compared even where both pixels are fully clear.
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        count += ColourDistance(a.pixels[i], b.pixels[i]) > 60 ||
                 std::abs(static_cast<int>(a.pixels[i] >> 24) - static_cast<int>(b.pixels[i] >> 24)) > 60;
    return count;
}

// Draws each colour's normal gem at 64 by 64 and samples its middle, first against the colour's
// own base colour and then against the middles of all the others.
TEST(GemArtTest, EveryColourShowsItsOwnBodyColourAtTheCentreAndTheColoursLieFarApart)
{
    std::vector<uint32_t> centres;
    for (int colour = GemArt::kFirstColour; colour <= GemArt::kLastColour; ++colour) {
        const GemArt::Canvas gem = GemArt::MakeGem(64, colour, 0);
        const uint32_t centre = gem.At(32, 32);
        EXPECT_EQ(centre >> 24, 0xFFu) << GemArt::ColourName(colour);
        // The 6 is the sum over three channels, so each may be off by 2, or one of them by 6.
        EXPECT_LE(ColourDistance(centre, GemArt::BaseColour(colour)), 6) << GemArt::ColourName(colour);
        // The corners stay clear: a gem is a shape, not a tile.
        EXPECT_EQ(gem.At(0, 0) >> 24, 0u) << GemArt::ColourName(colour);
        centres.push_back(centre);
    }
    // Starting j after i visits each pair once and never compares a colour with itself. The
    // messages turn index i into colour i + 1, which is right as long as kFirstColour is 1.
    for (std::size_t i = 0; i < centres.size(); ++i)
        for (std::size_t j = i + 1; j < centres.size(); ++j)
            EXPECT_GT(ColourDistance(centres[i], centres[j]), 100)
                << GemArt::ColourName(static_cast<int>(i) + 1) << " vs " << GemArt::ColourName(static_cast<int>(j) + 1);
}

// Colours are told apart by outline alone, special kinds by the whole picture within one colour,
// and the strip by comparing two of its frames.
TEST(GemArtTest, EveryColourHasItsOwnShapeAndEverySpecialKindItsOwnMark)
{
    // Shapes: the cover (alpha) of each colour's normal gem differs from every other colour's.
    auto cover = [](int colour) {
        // Zeroes the colour bits and keeps alpha, so DifferingPixels sees only the outline.
        // Without this, two gems of the same shape would already count as different through their
        // body colours.
        GemArt::Canvas gem = GemArt::MakeGem(64, colour, 0);
        for (uint32_t& p : gem.pixels)
            p &= 0xFF000000u;
        return gem;
    };
    // A gem canvas has 64 * 64 = 4096 pixels, so more than 64 differing ones means that over one
    // in 64 is covered in one shape and not in the other.
    for (int a = GemArt::kFirstColour; a <= GemArt::kLastColour; ++a)
        for (int b = a + 1; b <= GemArt::kLastColour; ++b)
            EXPECT_GT(DifferingPixels(cover(a), cover(b)), 64) << a << " vs " << b;
    // Marks: within one colour, every kind looks unlike every other kind.
    for (int colour : {1, 5, 7}) {
        // Filled in kind order from 0, so that an index into this vector is also the kind number
        // used in the failure messages.
        std::vector<GemArt::Canvas> kinds;
        for (int kind = 0; kind < GemArt::kKindCount; ++kind)
            kinds.push_back(GemArt::MakeGem(64, colour, kind));
        for (int a = 0; a < GemArt::kKindCount; ++a)
            for (int b = a + 1; b < GemArt::kKindCount; ++b)
                EXPECT_GT(DifferingPixels(kinds[a], kinds[b]), 100)
                    << GemArt::ColourName(colour) << ": " << GemArt::KindName(a) << " vs " << GemArt::KindName(b);
    }
    // The strip animates: its frames are not all the same picture.
    const GemArt::Canvas strip = GemArt::MakeGemStrip(32, 3, true);
    // Frames lie side by side in one row. The check is fatal because the loops below read columns
    // up to 159, which takes a strip of at least five frames of 32 pixels.
    ASSERT_EQ(strip.width, 32 * GemArt::kStripFrames);
    GemArt::Canvas first(32, 32), later(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            first.pixels[y * 32 + x] = strip.At(x, y);
            // Frame 4 starts at column 32 * 4 = 128. It is copied to a canvas of its own, as the
            // first frame is, so that the two can be compared pixel by pixel.
            later.pixels[y * 32 + x] = strip.At(x + 32 * 4, y);
        }
    // More than 8 of the 1024 pixels must change, a low bar that a small moving highlight can pass
    // but a strip of identical frames cannot.
    EXPECT_GT(DifferingPixels(first, later), 8);
}

// Colours are numbered from 1 and kinds from 0. A number outside the range gives an empty name
// instead of a failure, and colour 0 still has a base colour, the grey 0x808080, so code that
// looks up a colour must not take a valid value as proof that the colour exists.
TEST(GemArtTest, ColourAndKindNamesCoverTheirRangesAndNothingElse)
{
    EXPECT_EQ(GemArt::ColourName(1), "red");
    EXPECT_EQ(GemArt::ColourName(7), "white");
    EXPECT_EQ(GemArt::ColourName(0), "");
    EXPECT_EQ(GemArt::ColourName(8), "");
    EXPECT_EQ(GemArt::KindName(4), "hypercube");
    EXPECT_EQ(GemArt::KindName(-1), "");
    EXPECT_EQ(GemArt::KindName(8), "");
    EXPECT_EQ(GemArt::BaseColour(0), 0x808080u);
}

// The packed bundle the build made, opened as the game opens it.
class DefaultBundleTest : public ::testing::Test {
protected:
    // The catalogue is drawn once for all the tests: it is the same every time.
    static void SetUpTestSuite()
    {
        // gtest runs this before it builds the first fixture object, which lets the assets member
        // bind to the vector made here. A drawing error is only kept in sError; SetUp reports it
        // for each test.
        sAssets = std::make_unique<std::vector<DA::Asset>>();
        DA::MakeCatalogue(kFontDir, *sAssets, sError);
    }
    // Runs after the last test's fixture is gone, so no assets reference outlives the vector.
    static void TearDownTestSuite() { sAssets.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test works on a partly
        // drawn catalogue. TearDown still runs.
        ASSERT_TRUE(sError.empty()) << sError;
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests of one process use the same path in turn, and TearDown empties it between them.
        root = std::filesystem::temp_directory_path() / ("default_bundle_" + std::to_string(::getpid()));
        files = std::make_unique<Tavo::DiskFileDriver>(Tavo::AppFolderLayout::UnderRoot(root.string()));
        ASSERT_TRUE(files->Init());
        Tavo::RSBManagerServices services;
        // The manager receives plain pointers to the file driver and the picture driver, so both
        // must live longer than it does.
        services.mFiles = files.get();
        services.mDriver = &driver;
        // Constant answers for art resolution and locale, so no device or language setting enters
        // the results. OpenManager uses the same 640.
        services.mArtResolution = [] { return 640u; };
        services.mLocale = [] { return 0u; };
        streams = std::make_unique<Tavo::RSBResStreamsManager>(services);
        // The served groups are not in the bundle folder: they are found once installed, the way
        // the content installer names them.
        installed = root / "installed";
        std::filesystem::create_directories(installed);
        for (const std::string& group : DA::GroupNames()) {
            // An empty folder name means that the group ships inside the bundle and needs no
            // copying.
            const std::string served = DA::ServedGroupFolder(group);
            if (served.empty())
                continue;
            // A served group that also lay in the bundle folder would be found there, and the
            // tests would then no longer depend on the installed copy.
            ASSERT_FALSE(std::filesystem::exists(kBundleDir + "/" + group + ".rsg")) << group << " is shipped";
            // Drops the .dat suffix: group G served from folder F is copied from F/G.rsg.dat to
            // installed/G.rsg. The copy throws if the target already exists, so it relies on the
            // folder being new for every test.
            std::filesystem::copy_file(std::filesystem::path(kContentDir) / served / (group + ".rsg.dat"),
                                       installed / (group + ".rsg"));
        }
        // Opened only after the copies are in place, with the installed folder listed ahead of the
        // bundle folder.
        ASSERT_TRUE(streams->Init({installed.string() + "/", kBundleDir + "/"}, DA::kBundleName))
            << kBundleDir << ": " << streams->GetLastError();
    }
    void TearDown() override
    {
        // The streams manager goes first because it holds pointers to the file driver; the folder
        // is deleted last, once nothing is using it.
        streams.reset();
        files.reset();
        std::filesystem::remove_all(root);
    }

    // The bytes of a plain file of the bundle; empty when it is missing.
    std::vector<uint8_t> FileOf(const DA::Asset& asset)
    {
        // Reads an asset back through the packed group instead of from the catalogue's memory, so
        // a comparison with asset.bytes really tests the bundle. The group's name and the asset's
        // path together identify the file.
        const uint32_t group = streams->GetGroupId(asset.group);
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        // The order of the two calls matters: the group is loaded first, and the "or" skips the
        // data lookup when loading fails, leaving data null.
        if (!streams->ForceLoadGroup(asset.group, "test") || !streams->GetFileData(group, asset.path, data, size))
            return {};
        // Returns a copy, because the pointer leads into memory the streams manager holds. A file
        // of zero length gives the same empty result as a missing one, so callers that need the
        // file must check for empty.
        return std::vector<uint8_t>(data, data + size);
    }
    bool HasTexture(const std::string& group, const std::string& path, int* width = nullptr, int* height = nullptr)
    {
        // Loads the group on demand, so callers need no set-up of their own. The path has to be
        // the packed one ending in .ptx, which TextureOf makes from a catalogue path.
        if (!streams->ForceLoadGroup(group, "test"))
            return false;
        // The picture is the caller's.
        const std::unique_ptr<Tavo::BaseResource> made(streams->GetImage(streams->GetGroupId(group), path));
        // The cast gives null both for a missing resource and for one that is not an image, so one
        // test covers the two cases. Width and height are written only on success; otherwise the
        // caller's variables keep their values.
        auto* image = dynamic_cast<Tavo::Image*>(made.get());
        if (image && width)
            *width = image->GetWidth();
        if (image && height)
            *height = image->GetHeight();
        return image != nullptr;
    }
    // Swaps the extension: "particles/spark.png" becomes "particles/spark.ptx". The cut is at the
    // last dot of the whole path; a path without a dot is kept entire and gets the ending added.
    static std::string TextureOf(const std::string& path) { return path.substr(0, path.rfind('.')) + ".ptx"; }
    // A sprite sheet's picture decoded, with the sheet's frames added to the sprite frame cache (the
    // caller removes them); null, with a failure, when either is missing or does not load.
    decltype(ImageLib::DecodePNG(nullptr, 0)) LoadSheet(const std::string& sheetPath)
    {
        // The sheet and its picture share folder and stem, so "Scene_Tournament/1x.plist" goes
        // with "Scene_Tournament/1x.png".
        const std::string picturePath = sheetPath.substr(0, sheetPath.rfind('.')) + ".png";
        const DA::Asset* sheet = nullptr;
        const DA::Asset* picture = nullptr;
        // The catalogue is searched only to learn which group holds each file; the contents come
        // from the bundle through FileOf. The loop does not stop early because it looks for two
        // assets in one pass.
        for (const DA::Asset& asset : assets) {
            if (asset.path == sheetPath)
                sheet = &asset;
            if (asset.path == picturePath)
                picture = &asset;
        }
        if (sheet == nullptr || picture == nullptr) {
            ADD_FAILURE() << "no " << sheetPath << " with its picture";
            return nullptr;
        }
        const std::vector<uint8_t> pictureBytes = FileOf(*picture);
        // Decoded here so that tests can read single pixels; a sprite frame itself only tells
        // where in the sheet it lies.
        auto pixels = ImageLib::DecodePNG(pictureBytes.data(), pictureBytes.size());
        const std::vector<uint8_t> sheetBytes = FileOf(*sheet);
        cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
        // A picture that fails to decode ends the condition before the frames are added, so
        // nothing of that sheet enters the shared cache when the caller gets null.
        if (pixels == nullptr ||
            !cache->addSpriteFramesWithFileContent(cocos2d::Data(sheetBytes.data(), sheetBytes.size()), picturePath,
                                                   sheetPath)) {
            ADD_FAILURE() << sheetPath << ": " << cache->getLastError();
            return nullptr;
        }
        return pixels;
    }
    // A resource manager over the packed bundle, made the application's; null (with a failure)
    // when the bundle does not open. The caller clears the application's manager.
    std::unique_ptr<Tavo::ResourceManager> OpenManager(Tavo::ImageResourceServices& images)
    {
        Tavo::ResourceManagerServices services;
        // Lets the manager read plain files straight from disk, apart from the packed groups that
        // it takes from the streams manager.
        services.mReadDataFile = [](const std::string& path, std::vector<uint8_t>& bytes) {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            // Reading through the buffer iterator leaves the stream's state alone, so the stream
            // tests false here only when the file did not open. A file that exists but is empty
            // therefore counts as read.
            return static_cast<bool>(in) || !bytes.empty();
        };
        services.mFileExists = [](const std::string& path) { return std::filesystem::exists(path); };
        // The manager borrows the fixture's streams manager and the caller's image services, so a
        // test must declare the services before the manager, which is then destroyed first.
        services.mStreams = streams.get();
        services.mImages = &images;
        services.mPopup = [](const std::string&) {};
        auto manager = std::make_unique<Tavo::ResourceManager>(services);
        // Made the application's manager ahead of Init, which is why the failure path below has to
        // withdraw it: the manager is destroyed on return, and the global pointer would be left
        // dangling.
        Tavo::SetAppResourceManager(manager.get());
        if (!manager->Init(640, 640, {kBundleDir + "/"}, DA::kBundleName, DA::kManifestPath)) {
            ADD_FAILURE() << manager->GetError();
            Tavo::SetAppResourceManager(nullptr);
            return nullptr;
        }
        return manager;
    }

    // Static, so the drawing is shared by every test of the suite; each fixture object sees it
    // through the assets reference.
    static inline std::unique_ptr<std::vector<DA::Asset>> sAssets;
    static inline std::string sError;
    // Bound when gtest constructs the fixture, by dereferencing sAssets, so SetUpTestSuite must
    // have filled that pointer by then. It is const, so one test cannot change the catalogue for
    // the next.
    const std::vector<DA::Asset>& assets = *sAssets;
    std::filesystem::path root;
    std::filesystem::path installed;
    std::unique_ptr<Tavo::DiskFileDriver> files;
    Tavo::PictureStreamsDriver driver;
    // Declared after the two drivers it points to: members are destroyed in reverse order, so it
    // goes before them even without TearDown.
    std::unique_ptr<Tavo::RSBResStreamsManager> streams;
};

// Resolves the pictures an effect or animation names to the bundle's textures beside it.
class BundleEffect : public Tavo::PIEffect {
public:
    // The predicate decides which pictures exist. Tests pass either a lookup in the bundle or one
    // that accepts any name, when pictures are not what they check.
    explicit BundleEffect(std::function<bool(const std::string&)> has) : mHas(std::move(has)) {}
    std::shared_ptr<Tavo::Image> LoadImage(const std::string&, const std::string& file) override
    {
        // Null tells the effect loader that the picture is missing, so a wrong name in an effect
        // shows up in the test instead of being covered by a blank image.
        if (!mHas(file))
            return nullptr;
        auto image = std::make_shared<Tavo::MemoryImage>();
        // A blank 8 by 8 image is enough, as these tests inspect what was loaded and never draw
        // it.
        image->Create(8, 8);
        return image;
    }
    std::function<bool(const std::string&)> mHas;
};

// An animation whose picture lookups go through a predicate, as in BundleEffect. Here LoadImage
// hands out plain pointers, so the object itself has to own the images.
class BundleAnim : public Tavo::VexAnim {
public:
    explicit BundleAnim(std::function<bool(const std::string&)> has, Tavo::VexAnimListener* listener = nullptr)
        : Tavo::VexAnim(0, listener), mHas(std::move(has))
    {
    }
    Tavo::Image* LoadImage(const std::string& directory, const std::string& fileName, const std::string&) override
    {
        // A slash is put in only where one is needed: "particles" and "star" give
        // "particles/star", while an empty directory, or one that already ends in a slash or
        // backslash, is joined as it is.
        const bool separated = directory.empty() || directory.back() == '/' || directory.back() == '\\';
        if (!mHas(directory + (separated ? "" : "/") + fileName))
            return nullptr;
        // Held through unique_ptr so that growth of the vector moves only the pointers; images
        // stored by value would move and break the addresses already returned.
        mImages.push_back(std::make_unique<Tavo::MemoryImage>());
        mImages.back()->Create(8, 8);
        return mImages.back().get();
    }
    std::function<bool(const std::string&)> mHas;
    // Owns the returned images for the life of the animation. It also shows a test whether any
    // picture was found, since refused lookups add nothing.
    std::vector<std::unique_ptr<Tavo::MemoryImage>> mImages;
};

// Goes through the whole catalogue, compares each file with its packed copy and then loads it by
// kind, with picture lookups answered by the bundle.
TEST_F(DefaultBundleTest, EveryResourceIsInThePackedBundleAsMadeAndDecodes)
{
    // Without a minimum count, an empty or badly truncated catalogue would pass the loop below by
    // having nothing to check.
    ASSERT_GT(assets.size(), 40u);
    for (const DA::Asset& asset : assets) {
        SCOPED_TRACE(asset.path);
        // Keeps the trailing slash. For a path without any slash, rfind returns npos, adding 1
        // wraps it to 0 and the folder is empty, which is right for a file at the top.
        const std::string folder = asset.path.substr(0, asset.path.rfind('/') + 1);
        // Resolves a name against the asset's own folder and group: for "particles/a.vpf", the
        // name "b.png" is looked up as "particles/b.ptx".
        auto besideIt = [&](const std::string& file) { return HasTexture(asset.group, TextureOf(folder + file)); };
        // Textures are looked up under their .ptx name and compared by size. The continue skips
        // the byte comparison below, which is meant for assets packed as plain files.
        if (asset.kind == DA::AssetKind::Texture) {
            int width = 0, height = 0;
            ASSERT_TRUE(HasTexture(asset.group, TextureOf(asset.path), &width, &height));
            EXPECT_EQ(width, asset.width);
            EXPECT_EQ(height, asset.height);
            continue;
        }
        const std::vector<uint8_t> bytes = FileOf(asset);
        ASSERT_FALSE(bytes.empty());
        // Holds only while drawing gives identical bytes each time and the bundle is packed again
        // after any change to the art.
        EXPECT_TRUE(bytes == asset.bytes) << "the bundle is older than its catalogue";
        switch (asset.kind) {
        case DA::AssetKind::Picture: {
            const auto picture = ImageLib::DecodePNG(bytes.data(), bytes.size());
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetWidth(), asset.width);
            break;
        }
        case DA::AssetKind::Effect: {
            BundleEffect effect([&](const std::string& file) { return besideIt(file); });
            // The engine layer's particle files carry their picture inside.
            const bool selfContained = asset.path.find(".vpf") == std::string::npos;
            EXPECT_TRUE(effect.LoadEffectFromMemory(asset.path, bytes)) << effect.GetError();
            // Asked only of files whose path lacks ".vpf"; for a .vpf effect, the load result and
            // its picture lookups are the check.
            if (selfContained)
                EXPECT_TRUE(effect.IsLoaded());
            break;
        }
        case DA::AssetKind::Animation: {
            // Unlike an effect's file names, an animation's are looked up from the bundle's root
            // and without an extension: "a\b" becomes "a/b.ptx". The backslashes have to go first
            // because the packed paths are written with forward slashes.
            BundleAnim anim([&](const std::string& path) {
                std::string slashed = path;
                std::replace(slashed.begin(), slashed.end(), '\\', '/');
                return HasTexture(asset.group, slashed + ".ptx");
            });
            EXPECT_TRUE(anim.LoadBytes(bytes.data(), bytes.size(), asset.path));
            // Proves that loading asked for at least one picture and got it. An animation that
            // names no picture would otherwise pass unnoticed.
            EXPECT_FALSE(anim.mImages.empty());
            break;
        }
        case DA::AssetKind::FontFile: {
            // The system font package's file, unchanged: TrueType outlines.
            ASSERT_GE(bytes.size(), 4u);
            // The four bytes are joined with the first one highest, so the file must begin 00 01
            // 00 00. The size check above has to be fatal, or a short file would be read past its
            // end.
            EXPECT_EQ(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3], 0x00010000);
            break;
        }
        // The other kinds have no loader to try here; for them the byte comparison above is the
        // whole check.
        default:
            break;
        }
    }
}

// The star gems', multipliers' and hypercubes' effects draw each colour layer in its own colour,
// in the copy a board plays as in the loaded effect: every emitter of a numbered layer lerps its
// particles wholly to its tint; no two of the seven gem colours' layers share one.
TEST_F(DefaultBundleTest, TheGemEffectsColourLayersDrawInTheirColoursInAPlayedCopy)
{
    for (const char* path : {"particles/stargem.vpf", "particles/multiplier.vpf", "particles/hypercube.vpf"}) {
        SCOPED_TRACE(path);
        const auto asset =
            std::find_if(assets.begin(), assets.end(), [&](const DA::Asset& a) { return a.path == path; });
        ASSERT_NE(asset, assets.end());
        // Every picture name is accepted, since only the tints are looked at here. The effect is
        // loaded from the catalogue's bytes, which the previous test compares with the bundle's.
        BundleEffect effect([](const std::string&) { return true; });
        ASSERT_TRUE(effect.LoadEffectFromMemory(asset->path, asset->bytes)) << effect.GetError();
        // Checks the copy and not the loaded effect: a tint lost in copying would show only here.
        Tavo::PIEffect copy(effect);
        // A few updates first, so that the curves and tints are read from a copy in play and not
        // from one just made.
        for (int tick = 0; tick < 3; ++tick)
            copy.Update();
        std::set<uint32_t> colours;
        int colourLayers = 0;
        for (const Tavo::LayerInstance& layer : copy.layerInstances) {
            // "0" or "12" is a numbered layer, "glow1" is not. The test for an empty name is
            // needed because all_of is true of an empty range, and stoi below would throw on an
            // empty string.
            const bool numbered = !layer.layer->name.empty() &&
                                  std::all_of(layer.layer->name.begin(), layer.layer->name.end(), ::isdigit);
            if (!numbered)
                continue;
            ++colourLayers;
            ASSERT_FALSE(layer.emitters.empty()) << layer.layer->name;
            for (const Tavo::EmitterInstance& emitter : layer.emitters) {
                // A strength of 1 replaces the particle's own colour completely; with anything
                // lower, the colour of the particle picture would show through the tint.
                EXPECT_FLOAT_EQ(emitter.emitter->curves[Tavo::EC_TintStrength].GetValue(copy.frameNum, 0.0f), 1.0f)
                    << layer.layer->name;
                // A white particle drawn by this emitter.
                const uint32_t drawn = Tavo::LerpColor(0xFFFFFFFFu, emitter.tintArgb, 1.0f);
                // At full strength a white particle takes on the tint itself, so a tint left at
                // zero would come out black and fail here.
                EXPECT_NE(drawn & 0xFFFFFFu, 0u) << layer.layer->name;
                // Layers 0 to 6 are the gem colours; higher numbers only have to avoid black.
                // Layer 1 is the white one here, while GemArt numbers white as 7, so the two
                // numberings must not be mixed.
                if (std::stoi(layer.layer->name) < 7) {
                    if (std::stoi(layer.layer->name) != 1)  // the white gem's layer
                        EXPECT_NE(drawn & 0xFFFFFFu, 0xFFFFFFu) << layer.layer->name;
                    // A set, so several emitters of one layer with the same tint count once.
                    colours.insert(drawn & 0xFFFFFFu);
                }
            }
        }
        EXPECT_GE(colourLayers, 7);
        // Exactly seven catches errors both ways: two layers sharing a tint give six, and a layer
        // whose emitters disagree gives eight or more.
        EXPECT_EQ(colours.size(), 7u);
    }
}

// First checks that the manifest knows the ids, which needs no group loaded, then loads the gem
// group and inspects its images.
TEST_F(DefaultBundleTest, TheManifestNamesWhatTheBoardAndItsEffectsLoadAndItsImagesLoadFromTheBundle)
{
    Tavo::ImageResourceServices images;
    std::unique_ptr<Tavo::ResourceManager> opened = OpenManager(images);
    ASSERT_NE(opened, nullptr);
    Tavo::ResourceManager& manager = *opened;
    const char* const needed[] = {
        "IMAGE_SPARKLE", "IMAGE_SPARKLET", "IMAGE_FIREPARTICLE", "IMAGE_FX_STEAM", "IMAGE_EXPORT_HYPERFLARELINE",
        "IMAGE_EXPORT_HYPERFLARERING", "IMAGE_UI_CORNER_TL", "IMAGE_UI_CORNER_BR", "VEXANIM_FLAME_GEM_CREATION",
        "VEXANIM_FLAME_GEM_EXPLOSION", "VEXANIM_ZIROROVOR_KPOW", DA::kPrestigeShowAnim, "FONT_EXPORT_TXT_SMALL", "FONT_EXPORT_3X_TXT_SMALL",
        "RESFILE_PLIST_PARTICLES_PARTICLE_BOOSTFEEDBACK", "RESFILE_PLIST_PARTICLES_PARTICLE_BOOSTHITFEEDBACK",
        "RESFILE_PNG__GAME_BOOST_IMAGE_ACTIVE", "game_assets.red_strip", "game_assets.dudu_noshadow.white",
        "game_assets.g_sel", "game_assets.hcube_strip", "game_assets.coin_strip", "game_assets.scramble",
        "game_assets.detonator", "IMAGE_LIGHTNING",
    };
    // A negative slot means that the id is unknown. Having a slot does not mean the resource is
    // loaded.
    for (const char* id : needed)
        EXPECT_GE(Tavo::GetResourceSlot(id), 0) << id;
    manager.LoadGroups({"EXP_GAMECOREGEMS"});
    EXPECT_FALSE(manager.HasError()) << manager.GetError();
    for (int colour = GemArt::kFirstColour; colour <= GemArt::kLastColour; ++colour) {
        // Builds ids such as "game_assets.red_strip" from GemArt's names, so the manifest has to
        // use the same colour names as the drawing code.
        const std::string id = "game_assets." + GemArt::ColourName(colour) + "_strip";
        const int32_t slot = Tavo::GetResourceSlot(id.c_str());
        ASSERT_GE(slot, 0) << id;
        // A loaded resource is reached in two steps: the slot is turned into a runtime id, and the
        // runtime database gives the object. The cast is null when the image was not loaded or is
        // of another type.
        auto* image = dynamic_cast<Tavo::Image*>(
            Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(static_cast<uint32_t>(slot))));
        ASSERT_NE(image, nullptr) << id;
        // A strip is one row of square cells, so only its width grows with the number of frames.
        EXPECT_EQ(image->GetWidth(), DA::kGemCellSize * GemArt::kStripFrames) << id;
        EXPECT_EQ(image->GetHeight(), DA::kGemCellSize) << id;
        // The picture that came through the bundle shows the colour's own body colour.
        auto* pixels = dynamic_cast<Tavo::MemoryImage*>(image);
        ASSERT_NE(pixels, nullptr) << id;
        // The middle of the first frame: half a cell down and half a cell across. The row step is
        // the width of the whole strip, not of one cell.
        const uint32_t centre = pixels->GetPixels()[DA::kGemCellSize / 2 * image->GetWidth() + DA::kGemCellSize / 2];
        EXPECT_LE(ColourDistance(centre, GemArt::BaseColour(colour)), 6) << id;
    }
    // The application's manager is withdrawn while the object still exists; it is destroyed when
    // the test returns.
    Tavo::SetAppResourceManager(nullptr);
}

// The scrollers' indicator loads with the group the program keeps loaded from its start: a round
// white dot, clear in its corners, that the scrollers stretch and tint.
TEST_F(DefaultBundleTest, TheScrollIndicatorIsARoundDotOfTheGroupLoadedAtTheStart)
{
    // Declared before the manager, which keeps a pointer to it and so has to be destroyed first.
    Tavo::ImageResourceServices images;
    std::unique_ptr<Tavo::ResourceManager> manager = OpenManager(images);
    ASSERT_NE(manager, nullptr);
    // The group's fonts need the program's font loader, which this manager lacks: only the
    // picture is looked at.
    manager->LoadGroups({"EXP_FONTS"});
    const int32_t slot = Tavo::GetResourceSlot("IMAGE_EXPORT_SCROLL_INDICATOR");
    ASSERT_GE(slot, 0);
    auto* dot = dynamic_cast<Tavo::MemoryImage*>(
        Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(static_cast<uint32_t>(slot))));
    ASSERT_NE(dot, nullptr);
    // The sizes are fatal checks because the fixed pixel indices below are right only for a
    // picture of 12 by 12.
    ASSERT_EQ(dot->GetWidth(), 12);
    ASSERT_EQ(dot->GetHeight(), 12);
    const uint32_t* pixels = dot->GetPixels();
    ASSERT_NE(pixels, nullptr);
    // Index 6 * 12 + 6 = 78 is the middle. Only its colour must be pure white; the alpha may be as
    // low as 0xC0. Indices 0 and 143 are two opposite corners.
    EXPECT_EQ(pixels[6 * 12 + 6] & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_GE(pixels[6 * 12 + 6] >> 24, 0xC0u);
    EXPECT_EQ(pixels[0] >> 24, 0u);
    EXPECT_EQ(pixels[12 * 12 - 1] >> 24, 0u);
    Tavo::SetAppResourceManager(nullptr);
}

// Compares every rare gem picture, as loaded through the manifest and the bundle, with the canvas
// it was drawn on, then checks that the ids the widgets look up are among them.
TEST_F(DefaultBundleTest, EveryRareGemPictureLoadsUnderTheScenePathItsWidgetAsksForAndShowsItsArt)
{
    Tavo::ImageResourceServices images;
    std::unique_ptr<Tavo::ResourceManager> manager = OpenManager(images);
    ASSERT_NE(manager, nullptr);
    // The group's particle effects want the effect loader the program installs; only its pictures
    // are read here.
    manager->LoadGroups({"EXP_GAMECORE"});
    const std::vector<DA::RareGemPicture> pictures = DA::MakeRareGemPictures();
    std::set<std::string> ids;
    for (const DA::RareGemPicture& picture : pictures) {
        // The insert reports false for an id seen before, so this catches duplicates while it
        // gathers the set used for the lookups below.
        EXPECT_TRUE(ids.insert(picture.id).second) << picture.id;
        const int32_t slot = Tavo::GetResourceSlot(picture.id.c_str());
        ASSERT_GE(slot, 0) << picture.id;
        auto* image = dynamic_cast<Tavo::MemoryImage*>(
            Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(static_cast<uint32_t>(slot))));
        ASSERT_NE(image, nullptr) << picture.id;
        EXPECT_EQ(image->GetWidth(), picture.canvas.width) << picture.id;
        EXPECT_EQ(image->GetHeight(), picture.canvas.height) << picture.id;
        // Columns and rows tell how an animated picture is cut into cells. If they were lost on
        // the way, the size would still match but the widget would show the wrong cut.
        EXPECT_EQ(image->mNumCols, picture.columns) << picture.id;
        EXPECT_EQ(image->mNumRows, picture.rows) << picture.id;
        // Small enough to build in every clone.
        EXPECT_LE(picture.canvas.width * picture.canvas.height, 128 * 128) << picture.id;
        // Every solid pixel of the drawn art arrives as drawn.
        int solid = 0;
        for (std::size_t i = 0; i < picture.canvas.pixels.size(); ++i) {
            // Only fully opaque pixels are compared, because the colour under partial or no cover
            // need not survive packing unchanged.
            if (picture.canvas.pixels[i] >> 24 != 0xFF)
                continue;
            ++solid;
            // The same index addresses the same pixel in both pictures because their sizes match.
            EXPECT_LE(ColourDistance(image->GetPixels()[i], picture.canvas.pixels[i]), 6) << picture.id << " at " << i;
        }
        // A picture without a single opaque pixel would otherwise pass with nothing compared.
        EXPECT_GT(solid, 0) << picture.id;
    }
    // What each gem's widget looks up is there, with the main colours a read-back tells apart.
    for (const char* id : {".cateye.head",
                           ".cateye.head.main",
                           ".cateye.head.pulse",
                           ".cateye.head.glow",
                           ".cateye.head.sparkle",
                           ".cateye.laser",
                           ".cateye.introFX",
                           ".cateye.bolt",
                           ".steed.horses",
                           ".steed.horseshoe",
                           ".kangatainer.Idle",
                           ".kangatainer.intro",
                           ".kangatainer.prestige",
                           "ZirorovorBelt.prestigeBelt",
                           ".Tip",
                           ".phoenix.main",
                           ".phoenix.fireball",
                           "phoenix.corona",
                           ".phoenix.feather",
                           ".phoenix.feather.gold",
                           ".phoenix.prism_glow",
                           ".phoenix.prism_star",
                           ".phoenix.mini_phoenix",
                           ".phoenix.trail",
                           ".phoenix.winky.main",
                           ".phoenix.winky.ash_a",
                           ".phoenix.winky.ash_b",
                           ".phoenix.winky.ash_c",
                           ".phoenix.winky.open",
                           ".phoenix.winky.shut",
                           ".phoenix.winky.blink",
                           ".phoenix.winky.wink",
                           ".phoenix.winky.farkle",
                           DA::kPrizeCoinPicture,
                           DA::kPrizeShardPicture,
                           DA::kPrizeBackPicture,
                           DA::kPrizeFrontNormalPicture,
                           DA::kPrizeFrontChosenPicture,
                           DA::kPrizeFrontJackpotPicture,
                           DA::kPrizeTitlePicture})
        EXPECT_TRUE(ids.count(id)) << id;
    // An unknown id yields 0, which is black and so 765 away from white; a missing picture
    // therefore fails the laser check instead of crashing.
    const auto centre = [&pictures](const std::string& id) {
        const auto it = std::find_if(pictures.begin(), pictures.end(), [&id](const auto& p) { return p.id == id; });
        return it == pictures.end() ? 0u : it->canvas.At(it->canvas.width / 2, it->canvas.height / 2);
    };
    EXPECT_LE(ColourDistance(centre(".cateye.laser"), 0xFFFFFF), 6);
    EXPECT_LE(ColourDistance(centre("ZirorovorBelt.prestigeBelt"), DA::kZirorOvorCoinColour), 6);
    // Compares the two constants themselves: a test that reads back a feather's colour can tell
    // gold from plain only if they lie far apart.
    EXPECT_GT(ColourDistance(DA::kFeatherColour, DA::kGoldFeatherColour), 100);
    Tavo::SetAppResourceManager(nullptr);
}

TEST_F(DefaultBundleTest, TheUiDataNamesTheBoardsElementsInEveryDesignSize)
{
    // Read straight from the bundle folder as a plain file, not through a packed group.
    std::ifstream in(kBundleDir + "/" + DA::kUiDataPath);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const char* size : {".res_320_480", ".res_640_960", ".res_2048_2732"}) {
        Tavo::UIData data;
        // The same text is loaded afresh for each design size, so an element that exists in only
        // one of them fails for the others. The check is fatal because the lookups below need
        // loaded data.
        ASSERT_TRUE(data.LoadText(text, size)) << size;
        for (const char* element : {".game_assets.red_strip", ".game_assets.white_strip", ".game_assets.hint.bottom",
                                    ".game_assets.fx.stargem", ".game_assets.fx.multiplier", ".game_assets.fx.hypercube",
                                    ".game_assets.lightning.main", ".game_assets.tip1_arrow", ".steed.horseshoe",
                                    ".steed.horseshoe_sparks"})
            EXPECT_NE(data.Find(element), nullptr) << size << element;
        // The steed's explosion grows a picture; its sparks, the cat's portal and the phoenix's
        // fire are particle elements.
        for (const auto& [element, type] :
             {std::pair{".steed.horseshoe", "Image"}, std::pair{".steed.horseshoe_sparks", "PIE"},
              std::pair{".rg_vozevor.cateye.introFX", "PIE"},
              std::pair{".rg_phoenix.phoenix.fireFXHolder.fireFX", "PIE"},
              std::pair{".rg_phoenix.phoenix.winky.main", "Image"}}) {
            // Starts empty for each element, so a failed read cannot pass by keeping the type of
            // the element before it.
            std::string found;
            EXPECT_TRUE(Tavo::ReadUIString(data.Find(element), ".TYPE", found)) << size << element;
            EXPECT_EQ(found, type) << size << element;
        }
    }
}

}  // namespace

// Loads the boost icon sheet from the bundle and samples its pixels: boosts of one look share a
// disc but differ in their piece, and the active and unavailable looks differ in their disc.
TEST_F(DefaultBundleTest, EveryBoostIconIsAFrameOfTheIconSheetAndTheIconsTellBoostsAndLooksApart)
{
    const auto pixels = LoadSheet(DA::kBoostIconSheet);
    ASSERT_NE(pixels, nullptr);
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    // The colour a quarter of the icon in from its left edge on its middle row (the disc) and at
    // the centre (the boost's piece).
    auto colourAt = [&](const std::string& boost, const std::string& look, float across) -> uint32_t {
        // A missing frame gives 0, whose alpha is 0 as well, so the check for an opaque disc fails
        // instead of the lambda reading through a null pointer.
        const cocos2d::SpriteFrame* frame = cache->getSpriteFrameByName(DA::BoostIconFrame(boost, look));
        if (frame == nullptr)
            return 0;
        const cocos2d::Rect& rect = frame->getRect();
        EXPECT_EQ(static_cast<int>(rect.size.width), DA::kBoostIconSize);
        // The share is taken of the frame's width and added to its position in the sheet. The
        // calls below pass 0.1, so a frame at x 100 that is 80 wide is sampled at x 108.
        const int x = static_cast<int>(rect.origin.x + rect.size.width * across);
        const int y = static_cast<int>(rect.origin.y + rect.size.height * 0.5f);
        return pixels->GetPixels()[y * pixels->GetWidth() + x];
    };
    // Pixels where two boosts' icons of one look differ visibly.
    auto DifferingIconPixels = [&](const std::string& a, const std::string& b, const std::string& look) {
        const cocos2d::SpriteFrame* first = cache->getSpriteFrameByName(DA::BoostIconFrame(a, look));
        const cocos2d::SpriteFrame* second = cache->getSpriteFrameByName(DA::BoostIconFrame(b, look));
        // A missing frame counts as no difference at all, which makes the comparison below fail.
        if (first == nullptr || second == nullptr)
            return 0;
        int count = 0;
        const int width = static_cast<int>(pixels->GetWidth());
        for (int y = 0; y < DA::kBoostIconSize; ++y) {
            for (int x = 0; x < DA::kBoostIconSize; ++x) {
                // Walks both icons in step: row and column are relative to each frame, while the
                // row length is that of the whole sheet. This needs frames stored unrotated.
                const uint32_t p = pixels->GetPixels()[(static_cast<int>(first->getRect().origin.y) + y) * width +
                                                       static_cast<int>(first->getRect().origin.x) + x];
                const uint32_t q = pixels->GetPixels()[(static_cast<int>(second->getRect().origin.y) + y) * width +
                                                       static_cast<int>(second->getRect().origin.x) + x];
                count += ColourDistance(p, q) > 60;
            }
        }
        return count;
    };
    // Compares names and order. The checks below use "Scrambler" as their reference by name, so
    // renaming it would leave them without a frame.
    ASSERT_EQ(DA::BoostIconNames(), (std::vector<std::string>{"Scrambler", "Detonator", "ExtraTime", "Multiplier",
                                                              "Mystery", "Gemerator", "RGDash"}));
    for (const std::string& look : DA::BoostIconLooks()) {
        for (const std::string& boost : DA::BoostIconNames()) {
            SCOPED_TRACE(boost + " " + look);
            EXPECT_NE(cache->getSpriteFrameByName(DA::BoostIconFrame(boost, look)), nullptr);
            EXPECT_EQ(colourAt(boost, look, 0.1f) >> 24, 0xFFu);  // the disc is opaque
        }
        // Same look, same disc; the pieces differ.
        for (const std::string& other : DA::BoostIconNames()) {
            // The reference is not compared with itself, since its zero differing pixels would
            // fail the second check.
            if (other == "Scrambler") continue;
            // Each disc lies within 6 of the reference's, so the discs of any two boosts of one
            // look lie within 12 of each other.
            EXPECT_LE(ColourDistance(colourAt("Scrambler", look, 0.1f), colourAt(other, look, 0.1f)), 6) << look;
            // More than a twentieth of the icon's pixels must differ, enough to rule out stray
            // pixels along an edge.
            EXPECT_GT(DifferingIconPixels("Scrambler", other, look), DA::kBoostIconSize * DA::kBoostIconSize / 20)
                << look << " " << other;
        }
    }
    for (const std::string& boost : DA::BoostIconNames())
        EXPECT_GT(ColourDistance(colourAt(boost, "active", 0.1f), colourAt(boost, "unavailable", 0.1f)), 60) << boost;
    // The cache is shared by the whole process; frames left in it would answer the lookups of
    // later tests.
    cache->removeSpriteFramesFromFile(DA::kBoostIconSheet);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the frames' last owner
}

// The icon every cost, reward and price asks for its currency is a frame of the menu sheet the
// program loads, opaque at its middle, and no two currencies' icons look alike.
// The pixel (x, y) of a frame of a decoded sheet.
template <typename Image>
uint32_t FramePixel(const Image& pixels, const cocos2d::SpriteFrame* frame, int x, int y)
{
    // The row length comes from the sheet, and x and y count from the frame's top left corner. For
    // a frame at (64, 32) in a sheet 256 wide, pixel (2, 1) has index 33 * 256 + 66 = 8514. There
    // is no bounds check, so an x beyond the frame reads its neighbour.
    const int width = static_cast<int>(pixels.GetWidth());
    return pixels.GetPixels()[(static_cast<int>(frame->getRect().origin.y) + y) * width +
                              static_cast<int>(frame->getRect().origin.x) + x];
}

// Every two of the square frames differ in more than `least` of their pixels (by colour or by
// cover).
template <typename Pixel>
void ExpectFramesApart(const std::vector<const cocos2d::SpriteFrame*>& frames, const std::vector<std::string>& names,
                       int size, int least, const Pixel& pixel)
{
    // The frames and names run in parallel, so a caller must not leave gaps in either. Each pair
    // is compared once: four frames make six comparisons.
    for (std::size_t a = 0; a < frames.size(); ++a) {
        for (std::size_t b = a + 1; b < frames.size(); ++b) {
            int differing = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const uint32_t p = pixel(frames[a], x, y), q = pixel(frames[b], x, y);
                    // The same rule as in DifferingPixels: a pixel counts once if its colour or
                    // its alpha is more than 60 apart.
                    differing += ColourDistance(p, q) > 60 ||
                                 std::abs(static_cast<int>(p >> 24) - static_cast<int>(q >> 24)) > 60;
                }
            EXPECT_GT(differing, least) << names[a] << " " << names[b];
        }
    }
}

TEST_F(DefaultBundleTest, EveryCurrencysIconIsAFrameOfTheMenuSheetAndTheIconsTellCurrenciesApart)
{
    const auto pixels = LoadSheet(DA::kMenuArtSheet);
    ASSERT_NE(pixels, nullptr);
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    auto pixel = [&](const cocos2d::SpriteFrame* frame, int x, int y) { return FramePixel(*pixels, frame, x, y); };
    const std::vector<std::string> keys = {"coins", "currency1", "currency2", "currency3"};
    std::vector<const cocos2d::SpriteFrame*> frames;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        // The name comes from the game's own lookup, so a change of path there without a matching
        // change of the sheet fails here.
        const std::string name = Tavo::CocosAssetPaths::GetCurrencyIconPath(key);
        const cocos2d::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        // Fatal, which also keeps frames in step with keys for the comparison after the loop.
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(static_cast<int>(frame->getRect().size.width), DA::kCurrencyIconSize);
        EXPECT_EQ(pixel(frame, DA::kCurrencyIconSize / 2, DA::kCurrencyIconSize / 2) >> 24, 0xFFu);
        EXPECT_EQ(pixel(frame, 0, 0) >> 24, 0u);  // the corners are clear
        frames.push_back(frame);
    }
    ExpectFramesApart(frames, keys, DA::kCurrencyIconSize, DA::kCurrencyIconSize / 10, pixel);
    cache->removeSpriteFramesFromFile(DA::kMenuArtSheet);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the frames' last owner
}

// The results card's picture of each objective a contest can set: a frame of the menu sheet on
// the objective's plate, each telling its objective apart from the others; a key without one
// names none.
TEST_F(DefaultBundleTest, EveryObjectiveHasItsPictureInTheMenuSheetAndThePicturesTellObjectivesApart)
{
    const auto pixels = LoadSheet(DA::kMenuArtSheet);
    ASSERT_NE(pixels, nullptr);
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    auto pixel = [&](const cocos2d::SpriteFrame* frame, int x, int y) { return FramePixel(*pixels, frame, x, y); };
    const std::vector<std::string>& keys = DA::ObjectiveIconKeys();
    // A new objective has to be added to this count, so it cannot come in without someone looking
    // at its picture.
    EXPECT_EQ(keys.size(), 9u);
    std::vector<const cocos2d::SpriteFrame*> frames;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const cocos2d::SpriteFrame* frame = cache->getSpriteFrameByName(DA::ObjectiveIconFrame(key));
        ASSERT_NE(frame, nullptr) << DA::ObjectiveIconFrame(key);
        EXPECT_EQ(static_cast<int>(frame->getRect().size.width), DA::kStarMedalSize);
        // The plate near its rim, and clear corners.
        EXPECT_LT(ColourDistance(pixel(frame, DA::kStarMedalSize / 2, 3), 0xFF000000u | DA::kObjectiveIconPlateColour), 30);
        EXPECT_EQ(pixel(frame, 0, 0) >> 24, 0u);
        frames.push_back(frame);
    }
    // More than one pixel in 40 must differ. The bar is low because all the pictures share the
    // same plate and differ only in what lies on it.
    ExpectFramesApart(frames, keys, DA::kStarMedalSize, DA::kStarMedalSize * DA::kStarMedalSize / 40, pixel);
    // An objective without a picture gives an empty frame name, which is what a caller has to test
    // for.
    EXPECT_EQ(DA::ObjectiveIconFrame("score"), "");
    cache->removeSpriteFramesFromFile(DA::kMenuArtSheet);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the frames' last owner
}

// The tournament cards' backers and the first places' tags the framework names: frames of the
// lobby's own sheet, one a resolution, each telling itself apart from the others of its kind; the
// menu sheet, loaded throughout, does not hold them.
TEST_F(DefaultBundleTest, TheTournamentBackersAndPositionTagsAreFramesOfTheLobbysSheetAndTellThemselvesApart)
{
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    // The menu sheet is loaded first only to show that it does not hold the backers.
    ASSERT_NE(LoadSheet(DA::kMenuArtSheet), nullptr);
    for (std::string_view name : Tavo::kTournamentBackdropImages)
        EXPECT_EQ(cache->getSpriteFrameByName(std::string(name)), nullptr) << name;
    // Taken out before the lobby's sheets come in, so that the lookups below are answered by those
    // alone.
    cache->removeSpriteFramesFromFile(DA::kMenuArtSheet);
    for (const char* sheet : {"Scene_Tournament/1x.plist", "Scene_Tournament/2x.plist"}) {
        SCOPED_TRACE(sheet);
        const auto pixels = LoadSheet(sheet);
        ASSERT_NE(pixels, nullptr);
        auto pixel = [&](const cocos2d::SpriteFrame* frame, int x, int y) { return FramePixel(*pixels, frame, x, y); };
        // Collects every name but only the frames found, so the two lists match up only when none
        // is missing. The fatal size checks below make sure of that before the lists are compared.
        const auto framesOf = [cache](const auto& names, std::vector<std::string>& keys) {
            std::vector<const cocos2d::SpriteFrame*> frames;
            for (std::string_view name : names) {
                keys.emplace_back(name);
                const cocos2d::SpriteFrame* frame = cache->getSpriteFrameByName(keys.back());
                EXPECT_NE(frame, nullptr) << name;
                if (frame)
                    frames.push_back(frame);
            }
            return frames;
        };
        std::vector<std::string> backerNames, tagNames;
        const auto backers = framesOf(Tavo::kTournamentBackdropImages, backerNames);
        const auto tags = framesOf(Tavo::kTournamentPositionTags, tagNames);
        ASSERT_EQ(backers.size(), 3u);
        ASSERT_EQ(tags.size(), 3u);
        // Opaque backers; tags with clear corners.
        for (const cocos2d::SpriteFrame* backer : backers)
            EXPECT_EQ(pixel(backer, 10, 30) >> 24, 0xFFu);
        for (const cocos2d::SpriteFrame* tag : tags)
            EXPECT_EQ(pixel(tag, 0, 0) >> 24, 0u);
        // ExpectFramesApart compares squares, so a backer is compared over a square of its own
        // height, starting at its left edge. That needs backers at least as wide as they are high.
        const int backerSide = static_cast<int>(backers[0]->getRect().size.height);
        const int tagSide = static_cast<int>(tags[0]->getRect().size.width);
        ExpectFramesApart(backers, backerNames, backerSide, backerSide * backerSide / 4, pixel);
        ExpectFramesApart(tags, tagNames, tagSide, tagSide * tagSide / 4, pixel);
        // Both resolutions are asked for the same frame names. Without this removal, frames of the
        // first sheet could stand in for ones absent from the second.
        cache->removeSpriteFramesFromFile(sheet);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the frames' last owner
    }
}

// Goes through every combination of boost, resolution and menu or game package, and checks the
// group file, the sheet's group and the frame names.
TEST_F(DefaultBundleTest, EveryBoostHasItsMenuAndGamePackageInEveryResolutionWithTheFramesTheScreensAskFor)
{
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    const std::vector<std::string> menuFrames = {"Boost_Icon.png", "Boost_Icon_Locked.png", "Boost_Image_Normal.png",
                                                 "Boost_Image_Disabled.png"};
    for (const std::string& boost : DA::BoostIconNames()) {
        for (const std::string& resolution : DA::BoostArtResolutions()) {
            for (const bool menu : {true, false}) {
                const std::string group = DA::BoostArtGroup(boost, menu, resolution);
                const std::string sheetPath = DA::BoostArtSheet(boost, menu, resolution);
                SCOPED_TRACE(group + " " + sheetPath);
                // The loader finds the package by its group file beside the bundle.
                std::string groupFile;
                // Looks for the group's file on disk, which is separate from the catalogue check
                // that follows: an asset may be listed while its package is absent.
                EXPECT_TRUE(streams->GetGroupFilePath(group, groupFile));
                const auto sheet = std::find_if(assets.begin(), assets.end(),
                                                [&](const DA::Asset& asset) { return asset.path == sheetPath; });
                ASSERT_NE(sheet, assets.end());
                // The sheet must be packed in the group that the screens load for it, or loading
                // that group would not bring the frames.
                EXPECT_EQ(sheet->group, group);
                const std::vector<uint8_t> bytes = FileOf(*sheet);
                // Only the frame list is examined here. The picture's path is passed along because
                // the cache ties the frames to it; this test does not decode its pixels.
                ASSERT_TRUE(cache->addSpriteFramesWithFileContent(cocos2d::Data(bytes.data(), bytes.size()),
                                                                  sheetPath.substr(0, sheetPath.rfind('.')) + ".png",
                                                                  sheetPath))
                    << cache->getLastError();
                // Frame names carry the package as a folder, for example
                // "Scrambler_Menu/Boost_Icon.png", so the menu and game frames of one boost cannot
                // collide.
                const std::string folder = boost + (menu ? "_Menu/" : "_Game/");
                const std::vector<std::string> frames =
                    menu ? menuFrames
                         : std::vector<std::string>{"Boost_Image_Active.png", "Boost_Image_Inactive.png",
                                                    "Boost_Image_Press.png", "Boost_Image_Unavailable.png",
                                                    "Boost_Image_SuperCharge.png"};
                for (const std::string& frame : frames)
                    EXPECT_NE(cache->getSpriteFrameByName(folder + frame), nullptr) << frame;
                // The frame names do not contain the resolution, so the frames of one must be gone
                // before those of the next are looked up.
                cache->removeSpriteFramesFromFile(sheetPath);
            }
        }
    }
    // A group name is in upper case throughout, resolution included, while a sheet path keeps the
    // boost's own spelling.
    EXPECT_EQ(DA::BoostArtGroup("ExtraTime", true, "2x"), "COCOS_EXTRATIME_MENU_2X");
    EXPECT_EQ(DA::BoostArtSheet("ExtraTime", false, "1x"), "ExtraTime_Game/1x.plist");
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The Ziror Ovor's scene names every element its widget finds, each playing the animation whose
// labels the widget reads; the labels lie where the widget's timings need them (markers after
// their attack's start, ten punches inside the prestige, the totals' fade inside the outro).
// A one-shot burst played over the board ends on its last frame and says so once: one that
// started over would stay over the gems for the rest of the round.
TEST_F(DefaultBundleTest, EveryBurstAnimationStopsOnItsLastFrame)
{
    // Counts the stop notices instead of noting just one, so that an animation which restarts and
    // ends again is caught.
    class StopCount : public Tavo::VexAnimListener {
    public:
        void VexAnimStopped(int) override { ++stops; }
        int stops = 0;
    };
    for (const char* id : {"VEXANIM_FLAME_GEM_CREATION", "VEXANIM_FLAME_GEM_EXPLOSION", DA::kTokenExplosionAnim,
                           DA::kDynamicGemExplosionAnim, "VEXANIM_ZIROROVOR_KPOW"}) {
        SCOPED_TRACE(id);
        // Looked up by resource id and not by path, as the list above names ids.
        const auto asset =
            std::find_if(sAssets->begin(), sAssets->end(), [id](const DA::Asset& a) { return a.id == id; });
        ASSERT_NE(asset, sAssets->end());
        StopCount listener;
        BundleAnim anim([](const std::string&) { return true; }, &listener);
        ASSERT_TRUE(anim.LoadBytes(asset->bytes.data(), asset->bytes.size(), asset->path)) << anim.mError;
        ASSERT_TRUE(anim.Play(0, true));
        ASSERT_TRUE(anim.IsActive());
        // Each burst is at most a second long; the application updates 100 times a second, and
        // this is three seconds of its updates.
        for (int tick = 0; tick < 300; ++tick)
            anim.Update();
        // Zero would mean that the burst never ended within the 300 updates, two or more that it
        // started over.
        EXPECT_EQ(listener.stops, 1);
        EXPECT_FALSE(anim.IsActive());
        ASSERT_NE(anim.mMainInst, nullptr);
        const int last = anim.mMainInst->Frame();
        // An animation that never left frame 0 would also hold still, so this rules it out before
        // the check below.
        EXPECT_GT(last, 0);
        // One more update after the stop shows that the animation holds its last frame.
        anim.Update();
        EXPECT_EQ(anim.mMainInst->Frame(), last);
    }
}

TEST_F(DefaultBundleTest, TheZirorOvorSceneAndItsAnimationsCarryTheElementsAndLabelsItsWidgetPlays)
{
    std::ifstream in(kBundleDir + "/" + DA::kUiDataPath);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    Tavo::UIData data;
    ASSERT_TRUE(data.LoadText(text, ".res_640_960"));
    // Element paths begin with a dot, so ".kangatainer.intro" is looked up as a dot, the scene's
    // name and then that path.
    const std::string scene = std::string(".") + DA::kZirorOvorScene;
    for (const char* element : {".kangatainer.intro", ".kangatainer.Idle", ".kangatainer.leftLightAttack1",
                                ".kangatainer.medAttack2", ".kangatainer.prestige", ".kangatainer.kpow",
                                ".ZirorovorBelt.prestigeBelt", ".ZirorovorBelt.prestigeBurst",
                                ".ZirorovorBelt.rubyTotals.rubyTotal", ".ZirorovorBelt.rubyTotals.rubyTotal100",
                                ".ZirorovorBelt.rubyTotals.coinTotal", ".Tip", ".Rounds"})
        EXPECT_NE(data.Find((scene + element).c_str()), nullptr) << element;

    // Frame numbers count from the start of each animation. The left attack starts at 100 and its
    // hit is at 124. The prestige starts at 400 and its hits run from 420 to 528, nine steps of 12
    // frames, which makes ten punches. The totals fade at 170, after the outro starts at 150.
    // Moving a label in the drawing code means changing this table too.
    const struct {
        const char* anim;
        std::vector<std::pair<const char*, int>> labels;
    } expected[] = {
        {DA::kZirorOvorKangaAnim,
         {{"kangaEnter2", 0}, {"kangaIdle", 40}, {"kangaExit", 70}, {"kangaLeftLightAttack1", 100},
          {"HIT_kangaLeftLightAttack1", 124}, {"ENTER_kangaMedAttack2", 301}, {"EXIT_kangaMedAttack2", 331},
          {"kangaPrestige", 400}, {"HIT_KANGAPRESTIGE10", 420}, {"HIT_KANGAPRESTIGE19", 528}}},
        {DA::kZirorOvorKangaIdleAnim, {{"kangaIdle", 0}, {"kangaExit", 30}}},
        {DA::kZirorOvorBeltAnim, {{"INTRO", 0}, {"NUMBERS INCREASE", 90}, {"OUTRO", 150}, {"total_fade", 170}}},
    };
    // These come fresh from the code that makes the animations; the scene text above is what is
    // read from the bundle folder.
    const std::vector<DA::ZirorOvorAnimationFile> files = DA::MakeZirorOvorAnimations();
    for (const auto& entry : expected) {
        const std::string id = entry.anim;
        const auto& labels = entry.labels;
        const auto file = std::find_if(files.begin(), files.end(), [&id](const auto& f) { return f.id == id; });
        ASSERT_NE(file, files.end()) << id;
        BundleAnim anim([](const std::string&) { return true; });
        ASSERT_TRUE(anim.LoadBytes(file->bytes.data(), file->bytes.size(), file->path)) << id << anim.mError;
        // The exact frame is required, so a shifted label fails even when all the labels keep
        // their order.
        for (const auto& [label, frame] : labels)
            EXPECT_EQ(anim.GetLabelFrame(label), frame) << id << " " << label;
    }
}
