#pragma once

#include <memory>

#include "sdk/torvin/base/TorvinAuthenticationConductor.h"
#include "sdk/torvin/core/NativeObjectRef.h"

// A portable-core object can conduct the identity layer's logins: a bridge takes the native
// conductor's place and forwards each request to it, the native argument in a handle that the
// portable conductor may copy to keep the object beyond the call.
namespace QZ::Torvin::Base {

class TorvinPlainAuthenticationConductor {
public:
    virtual ~TorvinPlainAuthenticationConductor() = default;
    virtual void handleLogin() = 0;
    virtual void handleLogout() = 0;
};

class TorvinGenericAuthenticationConductor {
public:
    virtual ~TorvinGenericAuthenticationConductor() = default;
    virtual void handleLogin(NativeObjectRef argument) = 0;
    virtual void handleLogout(NativeObjectRef argument) = 0;
};

class TorvinAuthenticationDrivenMigrationConductor {
public:
    virtual ~TorvinAuthenticationDrivenMigrationConductor() = default;
    virtual void handleLogin(NativeObjectRef argument) = 0;
    virtual void handleLogout() = 0;
    virtual void handlePendingMigration(NativeObjectRef argument) = 0;
};

} // namespace QZ::Torvin::Base

namespace QZ::Torvin {

// Each bridge holds its portable conductor without owning it: the conductor must outlive the
// bridge's registration with the identity layer.
class TorvinPlainAuthenticationConductorBridge : public TorvinPlainAuthenticationConductor {
public:
    explicit TorvinPlainAuthenticationConductorBridge(Base::TorvinPlainAuthenticationConductor* bridge) : mBridge(bridge) {}
    void handleLogin() override;
    void handleLogout() override;

private:
    Base::TorvinPlainAuthenticationConductor* mBridge;
};

class TorvinGenericAuthenticationConductorBridge : public TorvinGenericAuthenticationConductor {
public:
    explicit TorvinGenericAuthenticationConductorBridge(Base::TorvinGenericAuthenticationConductor* bridge) : mBridge(bridge) {}
    void handleLogin(const std::shared_ptr<TorvinObject>& argument) override;
    void handleLogout(const std::shared_ptr<TorvinObject>& argument) override;

private:
    Base::TorvinGenericAuthenticationConductor* mBridge;
};

class TorvinAuthenticationDrivenMigrationConductorBridge : public TorvinAuthenticationDrivenMigrationConductor {
public:
    explicit TorvinAuthenticationDrivenMigrationConductorBridge(Base::TorvinAuthenticationDrivenMigrationConductor* bridge)
        : mBridge(bridge)
    {
    }
    void handleLogin(const std::shared_ptr<TorvinObject>& argument) override;
    void handleLogout() override;
    void handlePendingMigration(const std::shared_ptr<TorvinObject>& argument) override;

private:
    Base::TorvinAuthenticationDrivenMigrationConductor* mBridge;
};

} // namespace QZ::Torvin
