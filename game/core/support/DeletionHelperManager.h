#pragma once

#include "game/core/support/IDeletionHelper.h"

namespace KruspCore {

// Holds the installed deletion helper. One process-wide instance exists from start-up on, with no
// helper; until the host installs one, destroy requests are ignored and objects stay alive.
class DeletionHelperManager {
public:
    DeletionHelperManager() = default;
    virtual ~DeletionHelperManager() = default;

    virtual void SetHelper(IDeletionHelper* helper) { m_helper = helper; }
    virtual IDeletionHelper* GetHelper() const { return m_helper; }
    virtual void Destroy(IDeletable* object) {
        if (m_helper != nullptr) m_helper->Destroy(object);
    }

    // The process-wide instance.
    static DeletionHelperManager& Global();

private:
    IDeletionHelper* m_helper = nullptr;
};

}  // namespace KruspCore
