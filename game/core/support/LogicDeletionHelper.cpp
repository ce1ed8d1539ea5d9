/*
 * Creates the host's one shared deletion helper on first use.
 */
#include "game/core/support/LogicDeletionHelper.h"

namespace Tavo {

LogicDeletionHelper& LogicDeletionHelper::GetInstance() {
    static LogicDeletionHelper instance;
    return instance;
}

}  // namespace Tavo
