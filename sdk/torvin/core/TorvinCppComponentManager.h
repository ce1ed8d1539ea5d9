#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {
class TorvinComponentManager;
}

namespace QZ::Torvin::BaseInternal {

// A component of the portable core; it overrides the life-cycle operations it needs.
class TorvinCppComponent {
public:
    virtual ~TorvinCppComponent() = default;
    virtual void setup() {}
    virtual void restore() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void cleanup() {}
    virtual void teardown() {}
};

// How the native component registry drives a portable component: by id, each life-cycle
// operation passed on.
class TorvinCppComponentWrapper : public TorvinComponent {
public:
    TorvinCppComponentWrapper(std::shared_ptr<TorvinCppComponent> component, std::string id)
        : mComponent(std::move(component)), mId(std::move(id))
    {
    }
    std::string getComponentId() const override { return mId; }
    std::shared_ptr<TorvinCppComponent> getComponent() const { return mComponent; }
    void setup() override { mComponent->setup(); }
    void restore() override { mComponent->restore(); }
    void suspend() override { mComponent->suspend(); }
    void resume() override { mComponent->resume(); }
    void cleanup() override { mComponent->cleanup(); }
    void teardown() override { mComponent->teardown(); }

private:
    std::shared_ptr<TorvinCppComponent> mComponent;
    std::string mId;
};

} // namespace QZ::Torvin::BaseInternal

namespace QZ::Torvin::Base {

// The portable core's registry: its components by id, made on first use (the network client
// manager, then the network service), looked up untyped or with a type test. The native core
// registers their wrappers so that its life cycle reaches them.
class TorvinCppComponentManager {
public:
    static TorvinCppComponentManager& getInstance();

    void registerComponent(const std::string& id, std::shared_ptr<BaseInternal::TorvinCppComponent> component);
    std::shared_ptr<BaseInternal::TorvinCppComponent> getComponent(const std::string& id) const;
    // None, with an error line, when the component is of another type.
    template <class T>
    std::shared_ptr<T> getComponent(const std::string& id) const
    {
        std::shared_ptr<BaseInternal::TorvinCppComponent> found = getComponent(id);
        if (!found)
            return nullptr;
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(found);
        if (!typed)
            TorvinWrite(kTorvinLogError, "CppComponentManager", "getComponent(" + id + ") : Error casting component");
        return typed;
    }
    // Every portable component, as a native component, into the native registry.
    void registerWithNativeRegistry(TorvinComponentManager& registry) const;

private:
    TorvinCppComponentManager();
    mutable std::recursive_mutex mMutex;
    std::map<std::string, std::shared_ptr<BaseInternal::TorvinCppComponentWrapper>> mWrappers;
    std::vector<std::string> mOrder;
};

} // namespace QZ::Torvin::Base
