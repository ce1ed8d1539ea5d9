#pragma once

// Support-log helpers of the network layer: the operation's name is the
// category; info lines have no prefix.

#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/FormatString.h"

namespace Tavo {

inline void NetLogInfo(const char* category, const std::string& message)
{
    ConnectionLog::LogInfo(0, category, message);
}
inline void NetLogWarning(const char* category, const std::string& message)
{
    ConnectionLog::LogWarning(0, category, message);
}
inline void NetLogError(const char* category, const std::string& message)
{
    ConnectionLog::LogError(0, category, message);
}

} // namespace Tavo
