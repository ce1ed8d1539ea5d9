#pragma once

#include <string>

namespace Tavo {

// Told just before and just after the resources are rebuilt.
class ResourceManagerRestarterClient {
public:
    virtual ~ResourceManagerRestarterClient() = default;
    virtual void OnBeforeRestart() {}
    virtual void OnAfterRestart() {}
};

// What the restart asks of the application: the native loading screen and the rebuild itself
// (close dialogs, drop the game screen, restart the resource manager, reload its manifest).
class ResourceRestartHost {
public:
    virtual ~ResourceRestartHost() = default;
    virtual void ShowLoadingScreen(const std::string& iconImage) = 0;
    virtual void HideLoadingScreen() = 0;
    virtual void ReloadResources() = 0;
};

// Reloads the resources over several update ticks after new content is installed: shows the
// loading screen for 21 ticks, rebuilds in the next, hides the screen in the one after, and
// becomes idle on the tick after that. The application skips the rest of its update while
// Step answers true.
class ResourceManagerRestarter {
public:
    static constexpr int kShowTicks = 20;

    explicit ResourceManagerRestarter(ResourceRestartHost* host) : mHost(host) {}

    // Ignored while a restart runs (the new client included).
    void Start(ResourceManagerRestarterClient* client);
    // One tick; true while a restart is running.
    bool Step();
    bool IsRunning() const { return mStep != -1; }

private:
    bool ShowLoadingStep();
    bool RestartStep();
    bool HideLoadingStep();

    ResourceRestartHost* mHost;
    int mStep = -1;
    int mCountdown = 0;
    ResourceManagerRestarterClient* mClient = nullptr;
};

} // namespace Tavo
