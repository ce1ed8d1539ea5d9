/*
 * Gives the whole process one shared instance, built on first use.
 */
#include "game/core/DeletionHelperManager.h"

namespace KruspCore {

DeletionHelperManager& DeletionHelperManager::Global() {
    static DeletionHelperManager instance;
    return instance;
}

}  // namespace KruspCore
