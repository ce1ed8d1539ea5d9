#pragma once

#include <memory>

#include "sdk/torvin/base/TorvinObject.h"

namespace QZ::Torvin {

// What the identity layer asks of whoever conducts a login: the three kinds of conductor it
// knows. The argument is the identity layer's own object for the request (its login details,
// the account, the migration pending), passed as it stands.
class TorvinAuthenticationConductor {
public:
    virtual ~TorvinAuthenticationConductor() = default;
};

class TorvinPlainAuthenticationConductor : public TorvinAuthenticationConductor {
public:
    virtual void handleLogin() = 0;
    virtual void handleLogout() = 0;
};

class TorvinGenericAuthenticationConductor : public TorvinAuthenticationConductor {
public:
    virtual void handleLogin(const std::shared_ptr<TorvinObject>& argument) = 0;
    virtual void handleLogout(const std::shared_ptr<TorvinObject>& argument) = 0;
};

class TorvinAuthenticationDrivenMigrationConductor : public TorvinAuthenticationConductor {
public:
    virtual void handleLogin(const std::shared_ptr<TorvinObject>& argument) = 0;
    virtual void handleLogout() = 0;
    virtual void handlePendingMigration(const std::shared_ptr<TorvinObject>& argument) = 0;
};

} // namespace QZ::Torvin
