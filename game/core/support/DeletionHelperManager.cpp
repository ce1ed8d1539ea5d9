/*
 * Creates the shared manager on the first call, with no helper.
 */
#include "game/core/support/DeletionHelperManager.h"

namespace KruspCore {

DeletionHelperManager& DeletionHelperManager::Global() {
    static DeletionHelperManager instance;
    return instance;
}

}  // namespace KruspCore
