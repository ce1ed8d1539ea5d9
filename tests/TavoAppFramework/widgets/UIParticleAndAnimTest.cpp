/*
 * Covers particle elements, animation components and the overlay and proxy widgets, all driven by
 * explicit updates instead of a clock. Descriptions are parsed from JSON text, effects and
 * animations are built in memory by test writers, and event logs or frame numbers show what
 * happened. Effects and animations share one pattern: the element plays its own copy while the
 * loaded resource stays unplayed, so several elements can use the same one. The last test needs a
 * global resource manager, which it sets before loading and clears at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "../effects/WriterNames.h"
#include "../effects/EffectTestSupport.h"
#include "../resources/ResourceTestSupport.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/widgets/DrawableComponent.h"
#include "TavoAppFramework/widgets/ProxyWidget.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UIPIEffect.h"

namespace {

using TavoTest::EventLog;

// A description tree parsed from JSON text.
struct UIPartsTree {
    Tavo::StructuredData tree;
    // The text is taken by value because the reader needs a writable buffer to work in.
    explicit UIPartsTree(std::string json) {
        Tavo::JsonReader reader;
        EXPECT_TRUE(reader.Parse(json.data(), json.data() + json.size(), tree, nullptr));
    }
    // The node belongs to this tree, so the struct must outlive any use of the pointer.
    const Tavo::UINode* Root() const { return tree.GetRoot(); }
};

// Builds an effect from freshly written bytes. A load failure is reported with the effect's own
// error text but does not stop the calling test.
std::unique_ptr<TavoTest::TableImageEffect> UIPartsEffect(float life) {
    auto effect = std::make_unique<TavoTest::TableImageEffect>();
    EXPECT_TRUE(TavoTest::LoadWritten(*effect, TavoTest::SimpleEffect(100.0f, life))) << effect->GetError();
    return effect;
}

TEST(UIParticleElementTest, DescriptionKeepsWhatItDoesNotName) {
    Tavo::UIPIEffect element;
    EXPECT_FALSE(element.mHitTestable);  // touches go to whatever lies under it
    // These values are set in advance to show that a description merges into the element. POS
    // names only x, so y stays 7; TINT has no alpha, so 99 stays; SCALE_Y is absent and remains 1.
    element.effectData.position.y = 7;
    element.effectData.tint.mAlpha = 99;
    element.effectData.effect = UIPartsEffect(1.0f);
    Tavo::PIEffect* playing = element.effectData.effect.get();
    // Starts as true so that the EMIT_AFTER_TIME of false in the descriptions can be seen to
    // arrive or not.
    playing->emitAfter = true;
    const UIPartsTree none(R"({"BOUNDS": {"x": 1, "y": 2, "w": 30, "h": 40},
        "PIE": {"SCALE_X": 2, "POS": {"x": 10}, "TINT": {"r": 255, "g": 0, "b": 0}, "LOOP": true,
                "EMIT_AFTER_TIME": false, "ID": "NONE"}})");
    ASSERT_TRUE(element.LoadProperties(none.Root()));
    EXPECT_EQ(element.mWidth, 30);
    const Tavo::UIPIEffectData& d = element.effectData;
    EXPECT_FLOAT_EQ(d.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(d.scaleY, 1.0f);
    EXPECT_EQ(d.position, (Tavo::WidgetPoint{10, 7}));
    EXPECT_EQ(d.tint, Tavo::Color(255, 0, 0, 99));
    EXPECT_TRUE(d.loop);
    EXPECT_EQ(d.effect.get(), playing);  // "NONE" touches neither the effect nor its flag
    EXPECT_TRUE(playing->emitAfter);

    // An id that names no resource keeps the effect but passes the emit flag on.
    const UIPartsTree missing(R"({"PIE": {"ID": "NO_SUCH_EFFECT"}})");
    ASSERT_TRUE(element.LoadProperties(missing.Root()));
    EXPECT_EQ(d.effect.get(), playing);
    EXPECT_FALSE(playing->emitAfter);
    // A null node is refused instead of being read as an empty description.
    EXPECT_FALSE(element.LoadProperties(nullptr));
}

TEST(UIParticleElementTest, LoopingRestartsSuspensionHoldsAndDrawingPlaces) {
    struct Case { bool loop; };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.loop);
        Tavo::UIPIEffectData data;
        data.loop = c.loop;
        data.effect = UIPartsEffect(0.2f);
        Tavo::PIEffect& fx = *data.effect;
        // Caps the loop at 1000 updates, so an effect that never ends fails the test instead of
        // hanging it.
        int guard = 0;
        while (!fx.IsDone() && ++guard < 1000)
            data.Update();
        ASSERT_TRUE(fx.IsDone());
        // The frame number just after the end is the yardstick: one more update either goes back
        // below it, when looping, or beyond it.
        const float atEnd = fx.frameNum;
        data.Update();
        if (c.loop)
            EXPECT_LT(fx.frameNum, atEnd);  // started over from the first frame
        else
            EXPECT_GT(fx.frameNum, atEnd);  // runs on past its end
    }

    Tavo::UIPIEffectData data;
    data.effect = UIPartsEffect(1.0f);
    // While suspended, an update leaves the effect on frame 0; after Resume the same call moves it
    // on.
    data.suspended = true;
    data.Update();
    EXPECT_EQ(data.effect->frameNum, 0.0f);
    data.Resume();
    data.Update();
    EXPECT_GT(data.effect->frameNum, 0.0f);

    TavoTest::RecordingGraphics gfx{64, 64};
    data.scaleX = 2;
    data.scaleY = 3;
    data.position = {10, 20};
    data.tint = Tavo::Color(1, 2, 3, 4);
    // Deliberately different from the tint, so that a colour not restored after drawing would be
    // noticed.
    gfx.g->SetColor(Tavo::Color(9, 9, 9, 9));
    data.Draw(gfx.g.get());
    // The scale sits on the diagonal and the position in the third column, giving the rows 2, 0,
    // 10 and 0, 3, 20.
    const Tavo::TavoMatrix3& m = data.effect->transform;
    EXPECT_EQ(std::vector<float>({m.m00, m.m01, m.m02, m.m10, m.m11, m.m12}),
              std::vector<float>({2, 0, 10, 0, 3, 20}));
    EXPECT_EQ(gfx.g->GetColor(), Tavo::Color(9, 9, 9, 9));  // the tint lasts only while drawing
}

// Records the presses it is handed.
class UIPartsPressTarget : public TavoTest::LoggingWidget {
public:
    using LoggingWidget::LoggingWidget;
    using Tavo::Widget::MouseDown;
    // The override would hide the base class's other MouseDown overloads; the using declaration
    // above keeps them callable.
    void MouseDown(int x, int y, int, int count) override {
        Add("MouseDown " + std::to_string(x) + "," + std::to_string(y) + " c" + std::to_string(count));
    }
};

class UIPartsOverlayPainter : public Tavo::ProxyWidgetListener {
public:
    // Borrowed, and must be set before the first draw, as the painter writes to it unchecked.
    EventLog* log = nullptr;
    void DrawOverlay(Tavo::Graphics*, Tavo::ProxyWidget* proxy) override {
        log->push_back("painter over " + std::to_string(proxy->mWidth));
    }
};

TEST(UIOverlayWidgetsTest, OverlayHandsPressesToItsParentAndProxyPaintsLast) {
    EventLog log;
    Tavo::WidgetManager manager;
    // Both rectangles are equal, so touch coordinates reach the widgets unscaled and the log can
    // show 60,70 as it was sent.
    manager.SetScreenRects(Tavo::TRect<int>(0, 0, 320, 240), Tavo::TRect<int>(0, 0, 320, 240));
    UIPartsPressTarget screen(&log, "screen", 0, 0, 320, 240);
    UIPartsPressTarget child(&log, "child", 50, 50, 100, 100);
    Tavo::ClickOverlay overlay;
    overlay.Resize(0, 0, 320, 240);
    UIPartsOverlayPainter painter;
    painter.log = &log;
    Tavo::ProxyWidget proxy(&painter);
    proxy.Resize(0, 0, 320, 240);
    // The proxy only paints, so it is taken out of the search for a touch target.
    proxy.mHitTestable = false;
    manager.AddWidget(&screen);
    screen.AddWidget(&child);
    screen.AddWidget(&proxy);
    // Added last and therefore on top, which is why it gets the press even where the child lies.
    // The proxy comes after the child and so paints over it.
    screen.AddWidget(&overlay);

    // Over the child, the overlay still takes the press and hands it to the screen unchanged.
    auto touch = TavoTest::MakeTouch(60, 70);
    manager.TouchBegan(&touch);
    manager.TouchEnded(&touch);
    TavoTest::RecordingGraphics gfx{320, 240};
    manager.DrawScreen(gfx.g.get());
    // The press is logged by the screen, not by the child under the finger, and once only; the
    // release adds no line.
    EXPECT_EQ(log, (EventLog{"screen:MouseDown 60,70 c1", "screen:Draw 0,0", "child:Draw 50,50",
                             "painter over 320"}));

    // An overlay whose parent is only a container drops the press.
    log.clear();
    screen.RemoveWidget(&overlay);
    // The overlay's parent is now the manager, which is a container and not a widget that could
    // take the press.
    manager.AddWidget(&overlay);
    overlay.MouseDown(5, 5, 1);
    // A proxy without a listener must draw nothing rather than call through null.
    Tavo::ProxyWidget silent(nullptr);
    silent.Draw(gfx.g.get());
    EXPECT_TRUE(log.empty());
    // The widgets live on the stack, so they are taken out of their containers before they are
    // destroyed.
    manager.RemoveWidget(&overlay);
    screen.RemoveAllWidgets();
    manager.RemoveAllWidgets();
}

// ---- the animation component ----

class UIPartsAnimImages : public Tavo::AnimImageProvider {
public:
    // One picture answers any name asked for. The provider owns it, so it must outlive the
    // animations that use it.
    Tavo::MemoryImage image;
    UIPartsAnimImages() { image.Create(4, 4); }
    Tavo::Image* GetSharedImage(const std::string&, bool, bool* created) override {
        *created = false;
        return &image;
    }
    Tavo::Image* GetWhitePixel() override { return &image; }
};

class UIPartsAnimListener : public Tavo::VexAnimListener {
public:
    EventLog log;
    void VexAnimStopped(int id) override { log.push_back("stopped " + std::to_string(id)); }
    void VexAnimCommand(int, const std::string& c, const std::string& p) override { log.push_back(c + " " + p); }
};

// A 200 x 100 animation of 6 frames at 100 fps with a stop on its last frame and a "mark"
// command on frame 1; labels as given (none: plays from frame 0).
TavoTest::AnimFileWriter UIPartsAnimFile(const std::vector<std::pair<int, std::string>>& labels) {
    TavoTest::AnimFileWriter w;
    w.Header(6, 200, 100).I16(1).Image("dot.png").I16(0).U8(1).Sprite("main", 100, 6, 0, 5);
    for (int f = 0; f < 6; ++f) {
        const std::string* label = nullptr;
        // Finds the label of this frame, if it has one. The pointer refers into the caller's list,
        // which outlives the loop; with two labels on one frame the last would win.
        for (const auto& [frame, text] : labels)
            if (frame == f)
                label = &text;
        // The flags announce which blocks follow, so they must match the writes below in content
        // and order: object and move, then label, then command. A labelled frame 0 gives 0x02 |
        // 0x04 | 0x08 = 0x0E, frame 1 without a label gives 0x20, and frame 5 gives 0x10 for the
        // stop, which has no block of its own.
        unsigned flags = (f == 0 ? 0x02 | 0x04 : 0) | (label ? 0x08 : 0) | (f == 1 ? 0x20 : 0) | (f == 5 ? 0x10 : 0);
        w.U8(flags);
        if (f == 0)
            w.U8(1).AddImageObject(1, 0).U8(1).MoveTo(1, 0, 0);
        if (label)
            w.Str(*label);
        if (f == 1)
            w.U8(1).Str("mark").Str("one");
    }
    return w;
}

struct UIPartsAnimSource {
    // Declared before the resource that points to it, so it is destroyed after it.
    UIPartsAnimImages images;
    // The 4 is the animation's id; it comes back in the listener's "stopped 4".
    Tavo::VexAnim resource{4, nullptr};
    explicit UIPartsAnimSource(const std::vector<std::pair<int, std::string>>& labels) {
        // Must be set before LoadBytes, as loading the file is what asks for its image.
        resource.mImageProvider = &images;
        const TavoTest::AnimFileWriter w = UIPartsAnimFile(labels);
        EXPECT_TRUE(resource.LoadBytes(w.bytes.data(), w.bytes.size(), "a.vam")) << resource.mError;
    }
};

TEST(UIAnimComponentTest, TracksFromLabelsAndTheCurrentOneStarts) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> labels;
        int trackCur;
        std::vector<std::string> tracks;
        int startFrame;
    };
    // Track names are the labels in upper case and sorted by name, not by frame. "Zoom" on 0 and
    // "Appear" on 3 become APPEAR, ZOOM, so track 0 starts at frame 3. Index 7 is beyond three
    // tracks and falls back to track 0, which is "A" on frame 0.
    const Case cases[] = {
        {"labels in key order", {{0, "Zoom"}, {3, "Appear"}}, 0, {"APPEAR", "ZOOM"}, 3},
        {"an index beyond the list goes back to 0", {{0, "a"}, {2, "b"}, {4, "c"}}, 7, {"A", "B", "C"}, 0},
        {"no labels: one empty track from frame 0", {}, 0, {""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIPartsAnimSource source(c.labels);
        Tavo::VAMComponent component;
        // Has to be set before SetAnimation, which picks the starting track.
        component.mTrackCur = c.trackCur;
        component.SetAnimation(&source.resource);
        ASSERT_NE(component.mAnim, nullptr);
        EXPECT_EQ(component.mAnim->mDef, source.resource.mDef);  // a clone sharing the definition
        // The component listens to its own clone, which is how it learns of the stop and can loop
        // or pass it on.
        EXPECT_EQ(component.mAnim->mListener, &component);
        EXPECT_EQ(component.mTracks, c.tracks);
        EXPECT_EQ(component.mAnim->mMainInst->Frame(), c.startFrame);
        EXPECT_TRUE(component.IsPlaying());
    }
    Tavo::VAMComponent empty;
    // Without an animation there is still one empty track name, so the track list is not empty,
    // but nothing plays.
    empty.SetAnimation(nullptr);
    EXPECT_EQ(empty.mTracks, std::vector<std::string>{""});
    EXPECT_FALSE(empty.IsPlaying());
}

TEST(UIAnimComponentTest, ForwardsNotificationsLoopsAndDrawsToTheBoundsWidth) {
    UIPartsAnimSource source({});
    UIPartsAnimListener listener;
    Tavo::VAMComponent component;
    component.SetListener(&listener);
    component.mLooping = true;
    component.SetAnimation(&source.resource);
    // Five updates go from frame 0 to 5. Frame 1 sends the command and frame 5 stops, and the
    // restart happens within that same update, so frame 0 is current again afterwards.
    for (int i = 0; i < 5; ++i)  // frames 1 .. 5, the last one stops
        component.Update();
    // The command and the stop reach the listener; looping starts frame 0 again.
    EXPECT_EQ(listener.log, (EventLog{"mark one", "stopped 4"}));
    EXPECT_TRUE(component.IsPlaying());
    EXPECT_EQ(component.mAnim->mMainInst->Frame(), 0);
    component.mLooping = false;
    // With looping off, five updates reach the stop on frame 5 and the sixth must not start it
    // again.
    for (int i = 0; i < 6; ++i)
        component.Update();
    EXPECT_FALSE(component.IsPlaying());

    TavoTest::RecordingGraphics gfx{64, 64};
    // The animation is 200 wide, so a width of 50 draws it at a scale of 0.25.
    component.mBounds = Tavo::Rect(5, 6, 50, 25);
    component.Draw(gfx.g.get());
    EXPECT_FLOAT_EQ(component.mAnim->mDrawScale, 50.0f / 200.0f);
    EXPECT_EQ(gfx.g->GetTransX(), 0.0f);  // the translation is undone after drawing

    // Saved settings come back; the id is not written, so the animation stays.
    Tavo::StructuredData tree;
    tree.BeginObject();
    component.mTrackCur = 0;
    component.mLooping = true;
    component.SaveProperties(tree);
    tree.EndObject();
    Tavo::VAMComponent restored;
    // Only the settings are restored; the animation has to be given to the component again.
    restored.LoadProperties(tree.GetRoot());
    EXPECT_EQ(restored.mBounds, component.mBounds);
    EXPECT_TRUE(restored.mLooping);
    EXPECT_EQ(restored.mAnim, nullptr);
}

TEST(UIAnimComponentTest, ImageElementReadsItsAnimationPartAndTintsBoth) {
    Tavo::UIImage element;
    const UIPartsTree node(R"({"BOUNDS": {"x": 0, "y": 0, "w": 40, "h": 20},
                               "VAM": {"mLooping": true, "mTrackCur": 2, "ID": "NONE"}})");
    ASSERT_TRUE(element.LoadProperties(node.Root()));
    EXPECT_TRUE(element.mAnimComponent.mLooping);
    EXPECT_EQ(element.mAnimComponent.mTrackCur, 2);
    // The element's own BOUNDS reach its animation part, although the "VAM" object names none.
    EXPECT_EQ(element.mAnimComponent.mBounds.mWidth, 40);
    // One call tints both the picture and the animation, so they cannot drift apart in colour.
    element.SetColor(Tavo::Color(1, 2, 3, 4));
    EXPECT_EQ(element.mAnimComponent.mTint, Tavo::Color(1, 2, 3, 4));
    EXPECT_EQ(element.mImageComponent.mTint, Tavo::Color(1, 2, 3, 4));
}

} // namespace

// ---- particle elements naming a loaded effect resource ----

namespace UIParticleResourceTesting {

// A manifest with one particle-effect entry, "FX_GLOW", whose loader builds the effect from
// the test writer's bytes.
TEST(UIParticleResourceTest, ElementsPlayFreshCopiesOfTheNamedEffect) {
    // Holds the files the manager will see; the manifest is put in further down, before Init reads
    // it.
    std::map<std::string, std::vector<uint8_t>> files;
    TavoResourceTest::TestImageServices images;
    Tavo::ResourceManager manager(TavoResourceTest::ServicesFor(files, images));
    // Elements look up effect ids through this global pointer. It refers to a local, so it has to
    // be cleared before the test returns.
    Tavo::SetAppResourceManager(&manager);
    // Must be installed before the group is loaded. The path is ignored, release passes ownership
    // to the caller, and null reports a failed load.
    manager.GetLoaders().mLoadParticleEffect = [](const std::string&, std::string&) -> Tavo::BaseResource* {
        auto effect = std::make_unique<TavoTest::TableImageEffect>();
        if (!TavoTest::LoadWritten(*effect, TavoTest::SimpleEffect(100.0f, 1.0f)))
            return nullptr;
        return effect.release();
    };
    files["res.rton"] = TavoResourceTest::WriteRton(TavoResourceTest::Manifest(
        {TavoResourceTest::Simple("Fx", {TavoResourceTest::Res("PIEffect", TavoResourceTest::PathOf({"fx", "glow.ppf"}),
                                                               "FX_GLOW", 1)})}));
    // Init reads the manifest, and loading the group then runs the loader above; only after that
    // can "FX_GLOW" be found.
    ASSERT_TRUE(manager.Init(640, 640, {}, "", "res.rton", 0)) << manager.GetError();
    ASSERT_TRUE(manager.FindGroup("Fx")->Load()) << manager.GetError();

    Tavo::UIPIEffect element;
    const UIPartsTree node(R"({"PIE": {"ID": "FX_GLOW", "EMIT_AFTER_TIME": false}})");
    ASSERT_TRUE(element.LoadProperties(node.Root()));
    ASSERT_NE(element.effectData.effect, nullptr);
    // Fetches the shared resource by the same id, to compare it with what the element plays.
    Tavo::RtObject* resource = Tavo::FindUIResource("FX_GLOW", Tavo::PIEffect::StaticRtClass());
    EXPECT_NE(element.effectData.effect.get(), resource);  // a copy, never the resource itself
    EXPECT_FALSE(element.effectData.effect->emitAfter);
    // Advances the element's copy, so that the return to frame 0 after the second load is visible.
    element.Update();
    element.Update();
    EXPECT_GT(element.effectData.effect->frameNum, 0.0f);
    // The same description again: a fresh copy that starts over.
    ASSERT_TRUE(element.LoadProperties(node.Root()));
    EXPECT_EQ(element.effectData.effect->frameNum, 0.0f);
    EXPECT_EQ(static_cast<Tavo::PIEffect*>(resource)->frameNum, 0.0f);  // the resource never plays
    // The playing copy is dropped while its resource and the manager still exist, and the global
    // pointer is cleared after that.
    element.effectData.effect.reset();
    Tavo::SetAppResourceManager(nullptr);
}

}  // namespace UIParticleResourceTesting
