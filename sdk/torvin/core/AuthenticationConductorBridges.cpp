#include "sdk/torvin/core/AuthenticationConductorBridges.h"

namespace QZ::Torvin {

// A bridge without a conductor ignores requests; each argument is retained in a fresh handle,
// released here unless the conductor kept a copy.

void TorvinPlainAuthenticationConductorBridge::handleLogin()
{
    if (mBridge)
        mBridge->handleLogin();
}

void TorvinPlainAuthenticationConductorBridge::handleLogout()
{
    if (mBridge)
        mBridge->handleLogout();
}

void TorvinGenericAuthenticationConductorBridge::handleLogin(const std::shared_ptr<TorvinObject>& argument)
{
    if (mBridge)
        mBridge->handleLogin(Base::NativeObjectRef(argument));
}

void TorvinGenericAuthenticationConductorBridge::handleLogout(const std::shared_ptr<TorvinObject>& argument)
{
    if (mBridge)
        mBridge->handleLogout(Base::NativeObjectRef(argument));
}

void TorvinAuthenticationDrivenMigrationConductorBridge::handleLogin(const std::shared_ptr<TorvinObject>& argument)
{
    if (mBridge)
        mBridge->handleLogin(Base::NativeObjectRef(argument));
}

void TorvinAuthenticationDrivenMigrationConductorBridge::handleLogout()
{
    if (mBridge)
        mBridge->handleLogout();
}

void TorvinAuthenticationDrivenMigrationConductorBridge::handlePendingMigration(const std::shared_ptr<TorvinObject>& argument)
{
    if (mBridge)
        mBridge->handlePendingMigration(Base::NativeObjectRef(argument));
}

} // namespace QZ::Torvin
