#pragma once

// Targeting parameters of the in-house ad requests that this game adds to the provider list:
// the names the game server asked to be echoed back, the game mode and the screen size. (The
// offer-wall network's identifiers per server environment are the URL environments'.)

#include <functional>
#include <map>
#include <string>

#include "game/net/AdvertTargeting.h"

namespace Tavo {

// Name-value pairs of the client configuration's "mosselParameters", echoed in every request.
// The map only grows while the program runs: a name a later configuration omits keeps its value.
class OverrideMosselParamProvider : public IAdvertTargetingProvider {
public:
    static OverrideMosselParamProvider& GetInstance();

    void SetParam(const std::string& name, const std::string& value) { mParams[name] = value; }
    // The value of a name; a name never sent is added with an empty value, so that the next
    // request carries it.
    const std::string& GetParam(const std::string& name) { return mParams[name]; }
    const AdvertTargetingParams& GetParams() const { return mParams; }
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    AdvertTargetingParams mParams;
};

// "gameMode": "dc" in a daily-challenge round, "KChamp" while a tournament runs, else "standard".
class GameModeAdvertTargetingProvider : public IAdvertTargetingProvider {
public:
    static GameModeAdvertTargetingProvider& GetInstance();
    // The decision helper's game mode; "standard" when unset.
    void SetModeSource(std::function<std::string()> mode) { mMode = std::move(mode); }
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    std::function<std::string()> mMode;
};

// "Height" and "Width": the application's screen size in whole pixels.
class ScreenResolutionProvider : public IAdvertTargetingProvider {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };
    static ScreenResolutionProvider& GetInstance();
    void SetSizeSource(std::function<Size()> size) { mSize = std::move(size); }
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    std::function<Size()> mSize;
};

}  // namespace Tavo
