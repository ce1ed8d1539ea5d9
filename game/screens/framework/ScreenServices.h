#pragma once

#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

// What the screen framework needs of subsystems that are wired in by the application object:
// sound, crash-report keys, toasters, the tutorial and store guards of the back key, resource
// groups and the start-up loader's partners. The application fills these at start-up; tests fill
// them with recorders. A seam left unset reports itself once in the log and answers "none"
// (false; an action, that it did not run); the plain hooks have the default named beside them.
struct ScreenServices {
    // Posts a sound event ("Play_generic_open", "Play_generic_tap", ...).
    Tavo::Seam<void(const std::string& event)> postSound{"ScreenServices::postSound"};
    // Sets a crash-report custom key ("CocosSceneName", "CocosPopupName").
    Tavo::Seam<void(const std::string& key, const std::string& value)>
        setCrashReportValue{"ScreenServices::setCrashReportValue"};
    // Reads a whole file ("CocosViews.json"); unset: the engine's file layer.
    std::function<bool(const std::string& path, std::string& out)> readFile;
    // Toasters: whether they may show at all (default true) and the active switch. The toaster
    // manager installs both itself; without one there are no toasters to switch.
    std::function<bool()> canShowToasters;
    std::function<void(bool active)> setToastersActive;
    // True while the back key must be swallowed (a tutorial flow runs, a purchase is under way).
    Tavo::Seam<bool()> isBackKeyBlocked{"ScreenServices::isBackKeyBlocked"};
    // Asked once at start-up so the tutorial re-evaluates its flows.
    Tavo::Seam<void()> reevaluateTutorial{"ScreenServices::reevaluateTutorial"};
    // Stops a running tutorial flow before every view is reloaded.
    Tavo::Seam<void()> stopTutorialFlow{"ScreenServices::stopTutorialFlow"};
    // Loads and unloads one resource group by name.
    Tavo::Seam<void(const std::string& group)> loadResourceGroup{"ScreenServices::loadResourceGroup"};
    Tavo::Seam<void(const std::string& group)> unloadResourceGroup{"ScreenServices::unloadResourceGroup"};
    // True once the application's start of the partner SDKs has run: they started, or the run
    // goes on without them (nobody to ask for consent). The start-up loader ends only after it.
    Tavo::Seam<bool()> arePartnerSdksStarted{"ScreenServices::arePartnerSdksStarted"};
    // The start-up loader starts the menu music and reports that start-up loading is done.
    Tavo::Seam<void()> startMenuMusic{"ScreenServices::startMenuMusic"};
    Tavo::Seam<void()> onStartupLoadingFinished{"ScreenServices::onStartupLoadingFinished"};
    // The application's back-button operation (the on-screen back key calls it): the scene
    // manager's back handling first, then the application's open dialog and its game screen.
    Tavo::Seam<bool()> appBackButton{"ScreenServices::appBackButton"};
    // The art-resolution folder ("1x" or "2x"; default "2x") and how a raw asset path with a
    // "%s" becomes the name the file layer serves (default: the folder put in place of the
    // first "%s"). The resource layer installs its own naming here.
    std::function<std::string()> resolutionFolder;
    std::function<std::string(const std::string& folder, const std::string& path)> expandResolution;
    // Log lines of the framework (the transition watchdog); default standard error.
    std::function<void(const std::string& line)> log;
};

ScreenServices& GetScreenServices();

namespace ScreenServiceCalls {
void PostSound(const std::string& event);
void SetCrashReportValue(const std::string& key, const std::string& value);
bool ReadFile(const std::string& path, std::string& out);
std::string ResolutionFolder();
std::string ExpandResolution(const std::string& path);
void Log(const std::string& line);
} // namespace ScreenServiceCalls
