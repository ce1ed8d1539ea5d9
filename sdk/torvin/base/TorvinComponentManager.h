#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

// The registry of components by id. Fan-outs walk the ids in order of first registration
// (a replaced component keeps its id's place), or that order backwards.
class TorvinComponentManager : public TorvinLogSource {
public:
    enum Stage : int { kIdle = 0, kSetUp = 1, kRunning = 2, kSuspended = 3 };
    using Factory = std::function<std::shared_ptr<TorvinComponent>()>;

    std::string getLogSourceTitle() const override { return "Component"; }

    void registerComponent(std::shared_ptr<TorvinComponent> component, const std::string& componentId);
    // Classes are known by the names they were entered under with registerClass.
    void registerComponentClass(const std::string& className, const std::string& componentId);
    static void registerClass(const std::string& className, Factory factory);

    std::shared_ptr<TorvinComponent> getComponent(const std::string& componentId) const;
    // All components for the empty prefix; else those whose id begins with it, in order.
    std::vector<std::shared_ptr<TorvinComponent>> getComponentList(const std::string& prefix) const;

    void setup();
    void restore();
    void suspend();
    void resume();
    void cleanup();
    void teardown();
    Stage stage() const { return mStage; }

private:
    void run(void (TorvinComponent::*operation)(), bool reverse);

    mutable std::recursive_mutex mMutex;
    std::map<std::string, std::shared_ptr<TorvinComponent>> mComponents;
    std::vector<std::string> mOrder;
    Stage mStage = kIdle;
};

} // namespace QZ::Torvin
