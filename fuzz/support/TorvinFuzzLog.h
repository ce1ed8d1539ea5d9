#pragma once

#include <string>

#include "sdk/torvin/base/TorvinLog.h"

// The player-services SDK's log for a fuzz target: connected (before that it keeps every line)
// at its most talkative level, so every line is built, and written nowhere.
inline void QuietTorvinLogForFuzzing()
{
    QZ::Torvin::TorvinLogImpl& log = QZ::Torvin::TorvinLogImpl::getComponent();
    log.setSystemSink([](const std::string&) {});
    QZ::Torvin::TorvinLogSettings settings;
    settings.hasLevel = true;
    settings.level = QZ::Torvin::kTorvinLogAll;
    log.connectToCore(settings, 3);
}

// The same, done once for the process (the first input's call).
inline void QuietTorvinLogOnce()
{
    static const bool quiet = [] {
        QuietTorvinLogForFuzzing();
        return true;
    }();
    (void)quiet;
}
