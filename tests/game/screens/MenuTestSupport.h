#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"

// Records numbered messages into a shared log as "msg <id>", with " <n>" for the integer
// payloads of the main menu's page messages (130, 132).
class MessageRecorder : public QZ::Messaging::IHandler {
public:
    MessageRecorder(std::vector<std::string>& log, std::vector<int> ids) : m_log(log)
    {
        for (int id : ids) QZ::Messaging::GetDispatcher()->Subscribe(this, id, 100);
    }
    ~MessageRecorder() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    bool HandleMessage(int32_t id, void* payload) override
    {
        std::string entry = "msg " + std::to_string(id);
        if (id == 130 || id == 132) entry += " " + std::to_string(reinterpret_cast<intptr_t>(payload));
        m_log.push_back(entry);
        return true;
    }

private:
    std::vector<std::string>& m_log;
};

// The registry entries of the menu views, as the generated registry has them but in one state.
inline std::string MenuViewJson(const std::string& name, const std::string& layout, const std::string& extra = "")
{
    return R"({"viewName":")" + name + R"(","csbFilename":")" + layout + R"(","stateID":"SplashState")" +
           (extra.empty() ? "" : "," + extra) + "}";
}
