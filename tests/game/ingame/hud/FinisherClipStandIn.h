/*
 * Provides a clip whose progress is counted in updates instead of time, so tests can predict the
 * exact update on which an animation ends. Play starts it and Advance moves it, while the public
 * members record the calls for tests to read.
 */
#pragma once

#include <array>
#include <cstdint>

#include "game/ingame/finisher/FinisherAnimClip.h"

namespace finisher_clip_test {

// An animation that moves one frame per update and stops on its last frame.
class ClipStandIn : public Tavo::IFinisherAnimClip {
public:
    ClipStandIn(int32_t frames, float rate) : m_frames(frames), m_rate(rate) {}
    void Play(int32_t frame) override
    {
        m_frame = static_cast<float>(frame);
        m_playing = true;
        ++plays;
    }
    // With three frames, two calls go 0, 1, 2 and stop. The clamp keeps a one-frame clip on frame
    // 0 although it first steps to 1.
    void Advance() override
    {
        if (!m_playing) return;
        m_frame += 1;
        if (m_frame >= static_cast<float>(m_frames - 1)) {
            m_frame = static_cast<float>(m_frames - 1);
            m_playing = false;
        }
    }
    bool IsPlaying() const override { return m_playing; }
    float GetCurrentFrame() const override { return m_frame; }
    void SetCurrentFrame(int32_t frame) override { m_frame = static_cast<float>(frame); }
    int32_t GetFrameCount() const override { return m_frames; }
    float GetFrameRate() const override { return m_rate; }
    float GetWidth() const override { return 320; }
    void Draw(Tavo::Graphics*, float scale, int32_t x, int32_t y) override
    {
        ++draws;
        lastScale = scale;
        lastX = x;
        lastY = y;
    }
    // The flag stays set once raised; neither Play nor Draw clears it.
    void Hide() override { hidden = true; }
    void SetTransform(const std::array<float, 9>& m) override { transform = m; }
    int plays = 0;
    int draws = 0;
    float lastScale = 0;
    int32_t lastX = 0, lastY = 0;
    bool hidden = false;
    std::array<float, 9> transform{};

private:
    int32_t m_frames;
    float m_rate;
    float m_frame = 0;
    bool m_playing = false;
};

} // namespace finisher_clip_test
