#pragma once

#include <string>

namespace Tavo {

// The central services' marketing pipeline hears of the program's moments by name: each reaches
// `onEvent`, whose tag ("EVENT_" and the name) from the server says what to show (an in-app
// message, an ad to load, a link). The launch is told once per run, as soon as the services know
// the player and the consent questions are over (nothing is put over them); a return from the
// background is told each time after that. Before the SDKs run (or in a run
// without them) nothing is told and nothing is kept for later.
class ProgramMarketing {
public:
    static constexpr const char* kLaunchEvent = "launch";
    static constexpr const char* kResumeEvent = "resume";

    // Every update step: tells the launch once the services know the player and the consent
    // flow is over.
    void Pump(bool consentFlowOver);
    // The window came back from the background.
    void OnWillEnterForeground();

private:
    static bool Tell(const std::string& eventName);

    bool mLaunchTold = false;
};

} // namespace Tavo
