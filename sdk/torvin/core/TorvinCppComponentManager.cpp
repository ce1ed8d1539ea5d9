/*
 * Builds the portable core's registry on first use and keeps each component inside a wrapper that
 * the native registry can drive. Lookups unwrap the component again, while native registration
 * hands over the wrappers themselves. A map finds them by id and a separate list remembers the
 * order in which ids were first registered.
 */
#include "sdk/torvin/core/TorvinCppComponentManager.h"
#include "sdk/torvin/core/TorvinCppAgeComplianceService.h"

#include <algorithm>

#include "sdk/torvin/base/TorvinComponentManager.h"
#include "sdk/torvin/core/TorvinCppNetworkClientManager.h"
#include "sdk/torvin/core/TorvinCppNetworkService.h"

namespace QZ::Torvin::Base {

TorvinCppComponentManager::TorvinCppComponentManager() = default;

TorvinCppComponentManager& TorvinCppComponentManager::getInstance()
{
    // Made once with the portable core's components; never destroyed (pool threads use them).
    static TorvinCppComponentManager* manager = [] {
        // Runs inside the initialisation of a static, so the constructors of these components must
        // not call getInstance() themselves.
        auto* made = new TorvinCppComponentManager();
        made->registerComponent(TorvinCppNetworkClientManager::kComponentId, std::make_shared<TorvinCppNetworkClientManager>());
        made->registerComponent(TorvinCppNetworkService::kComponentId, std::make_shared<TorvinCppNetworkService>());
        made->registerComponent(TorvinCppAgeComplianceService::kComponentId, std::make_shared<TorvinCppAgeComplianceImpl>());
        return made;
    }();
    return *manager;
}

void TorvinCppComponentManager::registerComponent(const std::string& id, std::shared_ptr<BaseInternal::TorvinCppComponent> component)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Registering an id again replaces its wrapper but keeps its first place in the order, so the
    // id is never listed twice.
    if (!mWrappers.count(id))
        mOrder.push_back(id);
    mWrappers[id] = std::make_shared<BaseInternal::TorvinCppComponentWrapper>(std::move(component), id);
}

std::shared_ptr<BaseInternal::TorvinCppComponent> TorvinCppComponentManager::getComponent(const std::string& id) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mWrappers.find(id);
    return it == mWrappers.end() ? nullptr : it->second->getComponent();
}

void TorvinCppComponentManager::registerWithNativeRegistry(TorvinComponentManager& registry) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Walks the list because the map would give the ids in alphabetical order, not in order of
    // registration.
    for (const std::string& id : mOrder)
        registry.registerComponent(mWrappers.at(id), id);
}

} // namespace QZ::Torvin::Base
