// Finisher clips played by the animation player: frames advance with the player's clock, the
// finisher widgets see the last frame, and a prop's rotation replaces the player's transform.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../../TavoAppFramework/effects/WriterNames.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "game/ingame/finisher/FinisherAnimClip.h"
#include "game/ingame/finisher/FinisherAnimWidgets.h"

namespace VexAnimClipTesting {
namespace {

// An animation of `frames` empty frames at `fps`, 200 x 100 pixels, without pictures.
std::unique_ptr<Tavo::VexAnim> EmptyFrames(int frames, double fps) {
    TavoTest::AnimFileWriter w;
    w.Header(6, 200, 100).I16(0).I16(0).U8(1).Sprite("main", fps, frames, 0, frames);
    // Writes one byte for each frame, so the loop has to run as often as the frame count given to
    // Sprite() says, or the loader would read the following bytes out of step.
    for (int frame = 0; frame < frames; ++frame) w.U8(0);
    w.U8(0).U8(0x10);
    auto anim = std::make_unique<Tavo::VexAnim>(0, nullptr);
    EXPECT_TRUE(anim->LoadBytes(w.bytes.data(), w.bytes.size(), "anims\\empty.vam")) << anim->mError;
    return anim;
}

// Counts calls instead of keeping a flag, so that an intro reported twice would be caught.
struct EntryListener : Tavo::IFinisherEntryIntroHandler {
    int finished = 0;
    void OnEntryIntroFinished() override { ++finished; }
};

TEST(VexAnimClipTest, ReportsTheAnimationsSizeRateAndFrames) {
    Tavo::VexAnimClip clip(EmptyFrames(6, 50.0));
    clip.Play(0);
    EXPECT_TRUE(clip.IsPlaying());
    EXPECT_EQ(clip.GetFrameCount(), 6);
    EXPECT_FLOAT_EQ(clip.GetFrameRate(), 50.0f);
    EXPECT_FLOAT_EQ(clip.GetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(clip.GetCurrentFrame(), 0.0f);
    // 10 ms per update at 50 frames a second: two updates per frame.
    for (int i = 0; i < 4; ++i) clip.Advance();
    EXPECT_NEAR(clip.GetCurrentFrame(), 2.0f, 0.01f);
    clip.SetCurrentFrame(1);
    EXPECT_FLOAT_EQ(clip.GetCurrentFrame(), 1.0f);
    // A frame beyond the end is held at the last one, 6 - 1 = 5, instead of wrapping or being
    // refused.
    clip.SetCurrentFrame(99);
    EXPECT_FLOAT_EQ(clip.GetCurrentFrame(), 5.0f);
}

TEST(VexAnimClipTest, EntryIntroEndsWhenThePlayerReachesTheLastFrame) {
    struct Case {
        int frames;
        double fps;
    };
    // The cases work out as follows: 1 frame ends on the first update, since its only frame is
    // also its last; 5 frames at 100 a second need 4 updates; 5 frames at 50 need 4 * 2 = 8.
    for (const Case& c : {Case{1, 100.0}, Case{5, 100.0}, Case{5, 50.0}}) {
        auto art = std::make_shared<Tavo::FinisherAnimArt>();
        art->startNotification = std::make_shared<Tavo::VexAnimClip>(EmptyFrames(c.frames, c.fps));
        Tavo::FinisherEntryIntroWidget widget(art, Tavo::FinisherAnimStage{});
        EntryListener listener;
        // The handler is added before Start() so that an intro as short as one frame cannot finish
        // unheard.
        widget.AddHandler(&listener);
        widget.Start();
        int updates = 0;
        while (listener.finished == 0 && updates < 100) {
            widget.Update();
            ++updates;
        }
        // The widget advances 10 ms per update, or 100 updates a second, so dividing by the frame
        // rate gives the updates each frame lasts.
        const int updatesPerFrame = static_cast<int>(std::lround(100.0 / c.fps));
        EXPECT_EQ(updates, std::max(1, (c.frames - 1) * updatesPerFrame)) << c.frames << " at " << c.fps;
        EXPECT_EQ(listener.finished, 1);
        EXPECT_TRUE(widget.IsDone());
    }
}

TEST(VexAnimClipTest, MissingResourcesGiveNoClip) {
    EXPECT_EQ(Tavo::VexAnimClip::FindShared(""), nullptr);
    EXPECT_EQ(Tavo::VexAnimClip::FindShared("no.such.anim"), nullptr);
    EXPECT_EQ(Tavo::VexAnimClip::CloneNamed("no.such.anim"), nullptr);
}

TEST(VexAnimClipTest, TransformReplacesTheEarlierOne) {
    Tavo::VexAnimClip clip(EmptyFrames(2, 30.0));
    const float a = 0.5f;
    const std::array<float, 9> rotation{std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
    clip.SetTransform(rotation);
    // The same rotation is set twice on purpose. If the second call were multiplied onto the
    // first, the angle would be 1.0 and m00 about 0.54; replacing it keeps cos(0.5), about 0.88.
    // The nine values are read row by row, so the second one lands in m01 and the fourth in m10.
    clip.SetTransform(rotation);
    const Tavo::TavoMatrix3& m = clip.GetAnim()->mTransform;
    EXPECT_FLOAT_EQ(m.m00, std::cos(a));
    EXPECT_FLOAT_EQ(m.m01, std::sin(a));
    EXPECT_FLOAT_EQ(m.m10, -std::sin(a));
    EXPECT_FLOAT_EQ(m.m11, std::cos(a));
    EXPECT_FLOAT_EQ(m.m02, 0.0f);
}

// Stores the finished phases in order, so a test sees which phase ended as well as how often.
struct ActorListener : Tavo::IFinisherActorListener {
    std::vector<int32_t> phases;
    void OnAnimationFinished(int32_t phase) override { phases.push_back(phase); }
};

TEST(VexAnimClipTest, ArtFromNamesWithoutLoadedAnimationsStillLetsTheFinisherRun) {
    Tavo::FinisherArtNames names;
    names.recordName = "Owl";
    names.designWidth = 320;
    names.preview = "no.preview";
    names.actorIntro[0] = "no.intro";
    names.prop = "no.prop";
    auto art = Tavo::MakeFinisherAnimArt(names);
    EXPECT_FLOAT_EQ(art->designWidth, 320.0f);
    EXPECT_EQ(art->preview, nullptr);
    EXPECT_EQ(art->startNotification, nullptr);
    // A name that finds no animation is left out of the list rather than stored as a null entry,
    // so code that picks an intro can go by whether the list is empty.
    EXPECT_TRUE(art->actorIntro.empty());
    EXPECT_EQ(art->makeProp(), nullptr);
    // The record name is appended to give each finisher its own sound event, but an empty event
    // stays empty; otherwise a finisher without a sound would post "_Owl".
    EXPECT_EQ(art->eventName("Play_Rozazi_enter"), "Play_Rozazi_enter_Owl");
    EXPECT_EQ(art->eventName(""), "");

    std::vector<std::string> sounds;
    Tavo::FinisherAnimStage stage;
    stage.postSound = [&](const std::string& event) { sounds.push_back(event); };
    Tavo::FinisherActorWidget actor(art, stage, nullptr, [] { return 0; });
    ActorListener listener;
    actor.AddHandler(&listener);
    // With no clip to play, the phase is reported as finished inside this call, with no Update()
    // needed. Whoever waits for the phase to end would otherwise wait for ever when the art is
    // missing.
    actor.PlayPhase(Tavo::FinisherActorWidget::kPhaseIntro);
    EXPECT_EQ(listener.phases, std::vector<int32_t>{Tavo::FinisherActorWidget::kPhaseIntro});
    EXPECT_TRUE(sounds.empty());
}

}  // namespace
}  // namespace VexAnimClipTesting
