#include "sdk/torvin/base/TorvinComponentManager.h"

#include <algorithm>

namespace QZ::Torvin {

namespace {

std::map<std::string, TorvinComponentManager::Factory>& ClassTable()
{
    static auto* table = new std::map<std::string, TorvinComponentManager::Factory>();
    return *table;
}

std::mutex& ClassTableMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void TorvinComponentManager::registerClass(const std::string& className, Factory factory)
{
    std::lock_guard<std::mutex> lock(ClassTableMutex());
    ClassTable()[className] = std::move(factory);
}

void TorvinComponentManager::registerComponent(std::shared_ptr<TorvinComponent> component,
                                               const std::string& componentId)
{
    if (componentId.empty()) {
        TorvinWrite(kTorvinLogFatal, this, "Cannot register component without valid componentId");
        return;
    }
    if (!component) {
        TorvinWrite(kTorvinLogFatal, this, "Try to register invalid component with id: " + componentId);
        return;
    }
    std::shared_ptr<TorvinComponent> old;
    Stage stage;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        auto it = mComponents.find(componentId);
        if (it != mComponents.end()) {
            TorvinWrite(kTorvinLogInfo, this, "Register module(overwrite): " + componentId);
            old = it->second;
        } else {
            TorvinWrite(kTorvinLogInfo, this, "Register module: " + componentId);
            mOrder.push_back(componentId);
        }
        mComponents[componentId] = component;
        stage = mStage;
    }
    if (stage == kIdle)
        return;
    // Bring the old component down and the new one up to the manager's stage.
    if (old) {
        if (stage == kSuspended)
            old->resume();
        if (stage == kRunning || stage == kSuspended)
            old->cleanup();
        old->teardown();
    }
    component->setup();
    if (stage == kRunning || stage == kSuspended)
        component->restore();
    if (stage == kSuspended)
        component->suspend();
}

void TorvinComponentManager::registerComponentClass(const std::string& className, const std::string& componentId)
{
    if (componentId.empty()) {
        TorvinWrite(kTorvinLogFatal, this, "Cannot register component without valid componentId");
        return;
    }
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(ClassTableMutex());
        auto it = ClassTable().find(className);
        if (it != ClassTable().end())
            factory = it->second;
    }
    if (!factory) {
        TorvinWrite(kTorvinLogFatal, this, "Cannot find class with name " + className);
        return;
    }
    registerComponent(factory(), componentId);
}

std::shared_ptr<TorvinComponent> TorvinComponentManager::getComponent(const std::string& componentId) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mComponents.find(componentId);
    return it == mComponents.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TorvinComponent>> TorvinComponentManager::getComponentList(const std::string& prefix) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::vector<std::shared_ptr<TorvinComponent>> list;
    for (const std::string& id : mOrder)
        if (id.compare(0, prefix.size(), prefix) == 0)
            list.push_back(mComponents.at(id));
    return list;
}

void TorvinComponentManager::run(void (TorvinComponent::*operation)(), bool reverse)
{
    std::vector<std::string> order;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        order = mOrder;
    }
    if (reverse)
        std::reverse(order.begin(), order.end());
    // Each id's current component is looked up as the walk reaches it.
    for (const std::string& id : order)
        if (std::shared_ptr<TorvinComponent> component = getComponent(id))
            ((*component).*operation)();
}

void TorvinComponentManager::setup()
{
    mStage = kSetUp;
    run(&TorvinComponent::setup, false);
}

void TorvinComponentManager::restore()
{
    mStage = kRunning;
    run(&TorvinComponent::restore, false);
}

void TorvinComponentManager::suspend()
{
    mStage = kSuspended;
    run(&TorvinComponent::suspend, true);
}

void TorvinComponentManager::resume()
{
    mStage = kRunning;
    run(&TorvinComponent::resume, false);
}

void TorvinComponentManager::cleanup()
{
    mStage = kSetUp;
    run(&TorvinComponent::cleanup, true);
}

void TorvinComponentManager::teardown()
{
    mStage = kIdle;
    run(&TorvinComponent::teardown, true);
}

} // namespace QZ::Torvin
