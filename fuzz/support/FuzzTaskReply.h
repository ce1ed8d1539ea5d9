#pragma once
// What the fuzz targets of the game server's reply tasks share: the input read as the network
// layer reads a reply, and the one way a task may be left by a reply.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/net/DataTask.h"
#include "game/net/NetAppServices.h"

// `size` bytes of JSON text as the finished reply the network layer hands a task; false when
// the text is larger than a reply may be or is no finished JSON.
inline bool ReadFuzzReply(const std::uint8_t* data, std::size_t size, Tavo::StructuredData& reply)
{
    if (size > (1u << 20))
        return false;
    std::string text(reinterpret_cast<const char*>(data), size);
    return Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), reply, nullptr) && reply.IsFinished();
}

// The input of a target whose first byte picks its order and choices: that byte, and the rest as
// the reply; false for an empty input or one without a reply.
inline bool ReadControlledFuzzReply(const std::uint8_t* data, std::size_t size, std::uint8_t& control,
                                    Tavo::StructuredData& reply)
{
    if (size == 0)
        return false;
    control = data[0];
    return ReadFuzzReply(data + 1, size - 1, reply);
}

// A reply leaves its task done or failed, never running or idle.
inline bool TaskEnded(const Tavo::IDataTask& task)
{
    return task.GetStatus() == Tavo::TASK_DONE || task.GetStatus() == Tavo::TASK_ERROR;
}

// The application's server clock as the task leaves it.
class FuzzClockServices final : public Tavo::INetAppServices {
public:
    double GetCurrentServerTime() const override { return mTime; }
    void SetCurrentServerTime(double seconds) override
    {
        mTime = seconds;
        ++mSets;
    }
    double mTime = 1.7e9;
    int mSets = 0;
};
