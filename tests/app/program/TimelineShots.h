#pragma once

// What a run shows of the layouts' animations: the "@timeline <node> <animation> <frame>" lines
// the program writes with a screen's texts for every timeline playing on a shown node, and the
// pixels two pictures of the same place differ in.

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "ProgramTestSupport.h"

namespace TavoProgramTest {

struct PlayingTimeline {
    std::string node;
    std::string animation;
    int frame = -1;
};

// The timelines playing on the nodes called `node`, as the texts list them.
inline std::vector<PlayingTimeline> TimelinesOn(const ScreenTexts& texts, const std::string& node)
{
    std::vector<PlayingTimeline> found;
    const auto [from, to] = texts.equal_range("@timeline");
    for (auto it = from; it != to; ++it) {
        std::istringstream line(it->second);
        PlayingTimeline timeline;
        if (line >> timeline.node >> timeline.animation >> timeline.frame && timeline.node == node)
            found.push_back(timeline);
    }
    return found;
}

// The frame of the first timeline playing `animation` on `node`; -1 when none plays it.
inline int TimelineFrame(const ScreenTexts& texts, const std::string& node, const std::string& animation)
{
    for (const PlayingTimeline& timeline : TimelinesOn(texts, node))
        if (timeline.animation == animation)
            return timeline.frame;
    return -1;
}

// How many pixels of the window rectangle [x0, x1) x [y0, y1) differ by more than `tolerance` in
// some channel between two pictures of the same size.
inline int ChangedPixels(const Screenshot& a, const Screenshot& b, int x0, int y0, int x1, int y1, int tolerance = 12)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int changed = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, a.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, a.width); ++x)
            if (!NearColour(a.At(x, y), b.At(x, y), tolerance))
                ++changed;
    return changed;
}

// A run whose screens' animations are looked at: two pictures and their texts a few frames apart.
class TimelineFlowTest : public ProgramFlowTest {
protected:
    using ProgramFlowTest::ProgramFlowTest;
    struct Box {
        int x0, y0, x1, y1;
    };
    // The script steps that take the pictures and texts "<name>1" to "<name>3", eight frames
    // apart (or `apart`). Three, because two pictures of a looping timeline can fall either side
    // of its turn (a glow on its way up and on its way down) and look the same; three cannot all.
    // A look that holds still for n frames at a time (lights blinking) wants shots more than n / 2
    // frames apart, so that some two of them fall in different looks.
    std::string Shots(const std::string& name, int apart = 8)
    {
        std::string steps;
        for (int shot = 1; shot <= 3; ++shot) {
            if (shot > 1)
                steps += "frames " + std::to_string(apart) + "\n";
            steps += "shot " + At(name + std::to_string(shot) + ".png") + "\ntexts " +
                     At(name + std::to_string(shot) + ".txt") + "\n";
        }
        return steps;
    }
    // Script steps that take the pictures and texts "<name>1" to "<name>N" back to back (each
    // step is a frame: the moments are two frames apart), for a look that plays once for a few
    // frames from a moment the script waits for.
    std::string Moments(const std::string& name, int count)
    {
        std::string steps;
        for (int i = 1; i <= count; ++i)
            steps += "shot " + At(name + std::to_string(i) + ".png") + "\ntexts " +
                     At(name + std::to_string(i) + ".txt") + "\n";
        return steps;
    }
    // The script steps of `count` looks at the texts, "<name>0" on, two frames apart (or `apart`):
    // a run of them catches an animation played once between two states with no step to wait for.
    std::string Looks(const std::string& name, int count, int apart = 2)
    {
        std::string steps;
        for (int look = 0; look < count; ++look)
            steps += "frames " + std::to_string(apart) + "\ntexts " + At(name + std::to_string(look) + ".txt") + "\n";
        return steps;
    }
    // The frames `animation` stood at on `node` in the looks "<name>0" on that saw it play.
    std::vector<int> FramesInLooks(const std::string& name, int count, const std::string& node,
                                   const std::string& animation)
    {
        std::vector<int> frames;
        for (int look = 0; look < count; ++look)
            if (const int frame =
                    TimelineFrame(ReadScreenTexts(At(name + std::to_string(look) + ".txt")), node, animation);
                frame >= 0)
                frames.push_back(frame);
        return frames;
    }
    // The animation played on the node in the first two shots and moved on between them: a held
    // look, which moves no pixel, shows that it runs by its frame alone.
    void ExpectTimelineAdvances(const std::string& shots, const std::string& node, const std::string& animation)
    {
        const int first = TimelineFrame(ReadScreenTexts(At(shots + "1.txt")), node, animation);
        const int second = TimelineFrame(ReadScreenTexts(At(shots + "2.txt")), node, animation);
        EXPECT_GE(first, 0) << node << " plays no " << animation;
        EXPECT_GT(second, first) << node << " " << animation;
    }
    // The animation played on the node in the first two shots and moved on, and between two shots
    // it played in, the box of the window changed with it.
    void ExpectTimelineMoves(const std::string& shots, const std::string& node, const std::string& animation, Box box)
    {
        int frames[3];
        Screenshot pictures[3];
        for (int shot = 0; shot < 3; ++shot) {
            const std::string name = shots + std::to_string(shot + 1);
            frames[shot] = TimelineFrame(ReadScreenTexts(At(name + ".txt")), node, animation);
            ASSERT_TRUE(ReadScreenshot(At(name + ".png"), pictures[shot])) << name;
        }
        EXPECT_GE(frames[0], 0) << node << " plays no " << animation;
        EXPECT_GE(frames[1], 0) << node << " plays no " << animation;
        EXPECT_NE(frames[0], frames[1]) << animation;
        int changed = 0;
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                if (frames[a] >= 0 && frames[b] >= 0 && frames[a] != frames[b])
                    changed = std::max(changed, ChangedPixels(pictures[a], pictures[b], box.x0, box.y0, box.x1, box.y1));
        EXPECT_GT(changed, 20) << animation << " at frames " << frames[0] << ", " << frames[1] << ", " << frames[2];
    }
};

} // namespace TavoProgramTest
