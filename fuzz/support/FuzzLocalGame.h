#pragma once
// The local game server's store of a fuzz target: one for the whole run, in a scratch folder named
// after the target, prepared once (a folder that cannot be prepared ends the run).
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzScratch.h"
#include "tools/gameserver/LocalGame.h"

inline TavoServer::LocalGame& FuzzLocalGame(const char* name)
{
    static TavoServer::LocalGame* game = [name] {
        auto* made = new TavoServer::LocalGame(FuzzScratchPath(name));
        std::string error;
        if (!made->Prepare(error))
            std::abort();
        return made;
    }();
    return *game;
}
