#pragma once
// The application's view of the sister studio's SDKs (age gate, consent, date of birth), over the
// SDK wrapper.
#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

class ZubSDKWrapper;

class ZubRevenueSdk : public IRevenueSdk {
public:
    explicit ZubRevenueSdk(ZubSDKWrapper& wrapper) : mWrapper(wrapper) {}

    void Init() override;
    void ShowAgeGate(std::function<void()> onDone) override;
    bool IsAgeRestricted() const override;
    bool IsDobHandedOver() const override;
    void SetDobHandedOver() override;
    int64_t GetDob() const override;
    void SetDob(int64_t secondsSince1970) override;
    ConsentInfo GetConsentInfo() const override;
    // The value comes from the player's answer (sdkData), so it is not sent back to the SDKs.
    void SetConsent(int32_t kind, bool value) override;
    // Privacy flag 0: targeted ads accepted; 1: the notice accepted (what usage sharing follows).
    bool GetPrivacyFlag(int32_t kind) const override;
    std::function<void()> TakePendingCompletion() override;
    std::string GetLocale() const override { return {}; }

private:
    ZubSDKWrapper& mWrapper;
};

} // namespace Tavo
