#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace Tavo {

class IGamepad {
public:
    virtual ~IGamepad() = default;
    virtual int32_t IsConnected() const = 0;
    virtual int32_t GetIndex() const = 0;
    virtual int32_t GetButtons() const { return 0; }
    virtual float GetAxis(int32_t axis) const { (void)axis; return 0.0f; }
};

class IGamepadDriver {
public:
    virtual ~IGamepadDriver() = default;
    virtual bool Init(intptr_t value) = 0;
    virtual IGamepad* GetGamepad(int32_t index) = 0;
    virtual void Update() = 0;
};

// A pad that is never connected and reports nothing.
class NullGamepad : public IGamepad {
public:
    NullGamepad(int32_t index, intptr_t value) : mIndex(index), mValue(value) {}
    int32_t IsConnected() const override { return 0; }
    int32_t GetIndex() const override { return mIndex; }
    intptr_t GetValue() const { return mValue; }

private:
    int32_t mIndex;
    intptr_t mValue;
};

// The gamepad driver of a platform without gamepads: four silent pads.
class NullGamepadDriver : public IGamepadDriver {
public:
    static constexpr int32_t kPadCount = 4;

    bool Init(intptr_t value) override;
    // Null before Init and for indices outside 0..3.
    IGamepad* GetGamepad(int32_t index) override;
    void Update() override {}

private:
    std::array<std::unique_ptr<NullGamepad>, kPadCount> mPads;
};

} // namespace Tavo
