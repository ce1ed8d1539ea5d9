#pragma once

// Everything the client configuration request needs besides the section
// receivers: the request's own parameters, the cache folder, the messages it
// posts and the owners of the values it applies outside the sections. The
// application wires an object that forwards to the real owners; every
// operation has a harmless default.

#include <cstdint>
#include <optional>
#include <string>

#include "game/net/requests/ClientConfigReceiver.h"

namespace Tavo {

class IClientConfigHost : public IClientConfigReceiver {
public:
    // Message ids posted by the request.
    static constexpr int kMessageConfigApplied = 29;
    static constexpr int kMessageConfigFailed = 30;
    static constexpr int kMessagePlayerIdentityChanged = 110;

    // --- request parameters ---
    virtual std::string AdvertisingId() const { return {}; }
    virtual std::string VendorId() const { return {}; }
    virtual bool NeedsTutorial() const { return false; }
    // The connected-data manager's copy of the identity platform's id.
    virtual std::string CachedCorvaneId() const { return {}; }
    virtual bool IsMinorForSocialFeatures() const { return false; }
    virtual bool IsMinorForMarketing() const { return false; }
    virtual int64_t DateOfBirthSeconds() const { return 0; }

    // --- where caches live ---
    virtual std::string DocumentsFolder() const { return {}; }
    // The "default_menus.json" shipped in the resource pack, as JSON text.
    virtual bool ReadShippedMenus(std::string& /*text*/) const { return false; }

    // --- effects of the request ---
    virtual void PostMessage(int /*messageId*/) {}
    virtual void SetRequestInFlight(bool) {}
    virtual void SetEventsOfferFlag(bool) {}
    virtual int64_t DeviceClock() const { return 0; }
    virtual void SetCurrentServerTime(double) {}
    virtual bool IsServerSwitchOn(const std::string& /*name*/) const { return false; }
    virtual void SetSpinReportFlag(bool) {}
    virtual void MarkServerPlayer() {}
    virtual void SetAppPermissions(const std::string&) {}
    // Empties the achievement list and refills it from an array (null: stays empty).
    virtual void ReplaceAchievements(const ReplyNode* /*achievements*/) {}
    virtual void ApplyDailyChallengeConfig(const StructuredData* /*reply, null when switched off*/) {}
    virtual void ReadEventsPage(const StructuredData&) {}
    virtual void ReadTutorialFlows(const ReplyNode* /*ftue*/, const ReplyNode* /*ftueV2*/) {}
    virtual void ReadFeaturePromotions(const StructuredData&) {}
    virtual void ApplySpendAndPurchases(std::optional<double> /*lifetimeSpent*/, std::optional<int64_t> /*numPurchases*/,
                                        bool /*tournamentBan*/) {}
    virtual void SetEasterEgg(const std::string& /*sku*/, bool /*claimed*/) {}
    virtual void ReadToasters(const StructuredData&) {}
    virtual void ResetTransientStateIfDue(int64_t /*epoch*/, int32_t /*length*/) {}
    virtual void ReadBoostsV2(const ReplyNode*) {}
    virtual void SetUserReportCount(int32_t) {}
    virtual void SetCatalogRefreshTime(int64_t) {}
    virtual void SetClientId(int32_t) {}
    virtual void ClearFailedContentState() {}
    virtual std::string CurrentUserId() const { return RequestDefaultUserId(); }

    static const char* RequestDefaultUserId() { return "_DEFAULTUSER_"; }
};

} // namespace Tavo
