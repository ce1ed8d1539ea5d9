#pragma once

#include "game/core/support/IDeletionHelper.h"

namespace Tavo {

// The host's deletion helper: deletes objects at once and ignores null.
class LogicDeletionHelper : public KruspCore::IDeletionHelper {
public:
    void Delete(KruspCore::IDeletable* object) override { delete object; }

    static LogicDeletionHelper& GetInstance();
};

}  // namespace Tavo
