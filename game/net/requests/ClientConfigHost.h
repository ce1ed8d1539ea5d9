#pragma once

// Everything the client configuration request needs besides the section
// receivers: the request's own parameters, the cache folder, the messages it
// posts and the owners of the values it applies outside the sections. The
// application wires an object that forwards to the real owners; an operation
// it leaves out reports itself unwired and answers as an empty game would.

#include <cstdint>
#include <optional>
#include <string>

#include "TavoAppFramework/core/UnwiredReport.h"
#include "game/net/requests/ClientConfigReceiver.h"

namespace Tavo {

class IClientConfigHost : public IClientConfigReceiver {
public:
    // Message ids posted by the request.
    static constexpr int kMessageConfigApplied = 29;
    static constexpr int kMessageConfigFailed = 30;
    static constexpr int kMessagePlayerIdentityChanged = 110;

    // --- request parameters ---
    virtual std::string AdvertisingId() const { ReportUnwired("IClientConfigHost::AdvertisingId"); return {}; }
    virtual std::string VendorId() const { ReportUnwired("IClientConfigHost::VendorId"); return {}; }
    virtual bool NeedsTutorial() const { ReportUnwired("IClientConfigHost::NeedsTutorial"); return false; }
    // The connected-data manager's copy of the identity platform's id.
    virtual std::string CachedCorvaneId() const { ReportUnwired("IClientConfigHost::CachedCorvaneId"); return {}; }
    virtual bool IsMinorForSocialFeatures() const { ReportUnwired("IClientConfigHost::IsMinorForSocialFeatures"); return false; }
    virtual bool IsMinorForMarketing() const { ReportUnwired("IClientConfigHost::IsMinorForMarketing"); return false; }
    virtual int64_t DateOfBirthSeconds() const { ReportUnwired("IClientConfigHost::DateOfBirthSeconds"); return 0; }
    // Whether the device keeps the secret the server gave it for the player the request names
    // (the server gives one only to a player that has none yet, whatever the request says).
    virtual bool HoldsServicesProof() const
    {
        ReportUnwired("IClientConfigHost::HoldsServicesProof");
        return false;
    }
    // The install's key for asking for a secret (IRequestEnvironment::ServicesProofKey).
    virtual std::string ServicesProofKey() const
    {
        ReportUnwired("IClientConfigHost::ServicesProofKey");
        return std::string();
    }

    // --- where caches live ---
    virtual std::string DocumentsFolder() const { ReportUnwired("IClientConfigHost::DocumentsFolder"); return {}; }
    // The "default_menus.json" shipped in the resource pack, as JSON text.
    virtual bool ReadShippedMenus(std::string& /*text*/) const { ReportUnwired("IClientConfigHost::ReadShippedMenus"); return false; }

    // --- effects of the request ---
    virtual void PostMessage(int /*messageId*/) { ReportUnwired("IClientConfigHost::PostMessage"); }
    virtual void SetRequestInFlight(bool) { ReportUnwired("IClientConfigHost::SetRequestInFlight"); }
    virtual void SetEventsOfferFlag(bool) { ReportUnwired("IClientConfigHost::SetEventsOfferFlag"); }
    virtual int64_t DeviceClock() const { ReportUnwired("IClientConfigHost::DeviceClock"); return 0; }
    virtual void SetCurrentServerTime(double) { ReportUnwired("IClientConfigHost::SetCurrentServerTime"); }
    virtual bool IsServerSwitchOn(const std::string& /*name*/) const { ReportUnwired("IClientConfigHost::IsServerSwitchOn"); return false; }
    virtual void SetSpinReportFlag(bool) { ReportUnwired("IClientConfigHost::SetSpinReportFlag"); }
    virtual void MarkServerPlayer() { ReportUnwired("IClientConfigHost::MarkServerPlayer"); }
    virtual void SetAppPermissions(const std::string&) { ReportUnwired("IClientConfigHost::SetAppPermissions"); }
    // Empties the achievement list and refills it from an array (null: stays empty).
    virtual void ReplaceAchievements(const ReplyNode* /*achievements*/) { ReportUnwired("IClientConfigHost::ReplaceAchievements"); }
    virtual void ApplyDailyChallengeConfig(const StructuredData* /*reply, null when switched off*/) { ReportUnwired("IClientConfigHost::ApplyDailyChallengeConfig"); }
    virtual void ReadEventsPage(const StructuredData&) { ReportUnwired("IClientConfigHost::ReadEventsPage"); }
    virtual void ReadTutorialFlows(const ReplyNode* /*ftue*/, const ReplyNode* /*ftueV2*/) { ReportUnwired("IClientConfigHost::ReadTutorialFlows"); }
    virtual void ReadFeaturePromotions(const StructuredData&) { ReportUnwired("IClientConfigHost::ReadFeaturePromotions"); }
    virtual void ApplySpendAndPurchases(std::optional<double> /*lifetimeSpent*/, std::optional<int64_t> /*numPurchases*/,
                                        bool /*tournamentBan*/)
    {
        ReportUnwired("IClientConfigHost::ApplySpendAndPurchases");
    }
    virtual void SetEasterEgg(const std::string& /*sku*/, bool /*claimed*/) { ReportUnwired("IClientConfigHost::SetEasterEgg"); }
    virtual void ReadToasters(const StructuredData&) { ReportUnwired("IClientConfigHost::ReadToasters"); }
    virtual void ResetTransientStateIfDue(int64_t /*epoch*/, int32_t /*length*/) { ReportUnwired("IClientConfigHost::ResetTransientStateIfDue"); }
    virtual void ReadBoostsV2(const ReplyNode*) { ReportUnwired("IClientConfigHost::ReadBoostsV2"); }
    virtual void SetUserReportCount(int32_t) { ReportUnwired("IClientConfigHost::SetUserReportCount"); }
    virtual void SetCatalogRefreshTime(int64_t) { ReportUnwired("IClientConfigHost::SetCatalogRefreshTime"); }
    virtual void SetClientId(int32_t) { ReportUnwired("IClientConfigHost::SetClientId"); }
    // The secret the server gave the device to prove the player (`playerId`, the reply's id) to the
    // central services: kept where the device keeps secrets, never logged.
    virtual void KeepServicesProof(const std::string& /*playerId*/, const std::string& /*proof*/)
    {
        ReportUnwired("IClientConfigHost::KeepServicesProof");
    }
    virtual void ClearFailedContentState() { ReportUnwired("IClientConfigHost::ClearFailedContentState"); }
    // The reply's player block was applied (a player the server keeps data of): from now on a
    // user report needs no configuration fetch before it.
    virtual void MarkUserConfigReceived() { ReportUnwired("IClientConfigHost::MarkUserConfigReceived"); }
    virtual std::string CurrentUserId() const { ReportUnwired("IClientConfigHost::CurrentUserId"); return RequestDefaultUserId(); }

    static const char* RequestDefaultUserId() { return "_DEFAULTUSER_"; }
};

} // namespace Tavo
