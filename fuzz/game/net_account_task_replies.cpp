// fuzz-deps: krusp_net tavo_reflection
// Replies of any bytes to the identity-upgrade and receipt-validation requests, entering where the
// network delivers them: each task sends its request through the network service manager and the
// input answers it as an HTTP reply (status, content type, declared length and chunking), through
// the manager's caps, dispatch and parsing, into the task and what it applies. Input: a byte
// picking the task (and, for a receipt, what the store knows of the order), two bytes of reply
// shape, the body. Aborts when a task is left running; when an upgrade stores an empty id, stores
// one without succeeding, or leaves the launch other than started exactly once; when a receipt
// ends with other than exactly one of validated and failed, or a failed one still changes the
// player's totals or grants rewards, or a grant goes to an order the store does not know.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzHttpReply.h"
#include "fuzz/support/FuzzTaskReply.h"
#include "game/net/IdentityUpgradeTask.h"
#include "game/net/NetAppServices.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/requests/VXValidateReceiptTask.h"

namespace {

constexpr const char* kOrder = "order-1";

// The player and device the requests are built for; keeps the id an upgrade stores.
class UpgradeEnvironment final : public Tavo::IRequestEnvironment {
public:
    bool PlayerIsLoggedIn() const override { return false; }
    std::string GetUserId() const override { return "user-1"; }
    bool IsLimitedLogin() const override { return false; }
    std::string GetAccessToken() const override { return std::string(); }
    int64_t GetAccessTokenExpiry() const override { return 0; }
    bool PlayerIsAppleSignIn() const override { return false; }
    std::string GetAppleId() const override { return std::string(); }
    std::string GetCorvaneId() const override { return "corvane-1"; }
    std::string GetSecondaryId() const override { return secondaryId; }
    void SetSecondaryId(const std::string& id) override
    {
        secondaryId = id;
        ++idSets;
    }
    std::string GetClientVersionString() const override { return "1"; }
    int GetClientBuild() const override { return 1; }
    std::string GetHardwareModel() const override { return "pc"; }
    std::string GetOsVersion() const override { return "linux"; }
    int GetLoginState() const override { return 0; }
    void RequestAuthentication() override {}
    void OnSessionExpired() override {}
    void ShowForcedUpdate(const std::string&, const std::string&) override {}
    void SetCrashReportValue(const std::string&, const std::string&) override {}

    std::string secondaryId = "synthetic-1";
    int idSets = 0;
};

// The launch the upgrade lets continue.
class LaunchServices final : public Tavo::INetAppServices {
public:
    void StartDefaultLaunchSequence() override { ++launches; }
    void StartReLaunchSequence() override { ++launches; }
    int launches = 0;
};

void RunIdentityUpgrade(FuzzNetExchange& net)
{
    UpgradeEnvironment environment;
    LaunchServices app;
    Tavo::SetRequestEnvironment(&environment);
    Tavo::SetNetAppServices(&app);
    Tavo::VXUpgradeCorvane::ResetUpgradeStateForTesting();
    {
        Tavo::VXUpgradeCorvane task(&net.manager, net.urls, "synthetic-0", "synthetic-1");
        const bool done = net.RunToEnd(task);
        if (environment.idSets > (done ? 1 : 0) || environment.secondaryId.empty() || app.launches != 1)
            __builtin_trap();
        if (Tavo::VXUpgradeCorvane::GetUpgradeState() != (done ? 1 : 2))
            __builtin_trap();
    }
    Tavo::SetNetAppServices(nullptr);
    Tavo::SetRequestEnvironment(nullptr);
}

// The store's side: one known order of a product type the input picks, the totals and grants
// the reply changes.
class ReceiptHost final : public Tavo::IReceiptValidationHost {
public:
    explicit ReceiptHost(std::uint8_t control) : mControl(control) {}
    void SetInventoryFromServer(const Tavo::StructuredData::Node*) override { ++totals; }
    void UpdateWalletFromServer(const Tavo::StructuredData::Node&) override { ++totals; }
    int32_t CurrentPaidSpins() const override { return paidSpins; }
    void SetPaidSpins(int32_t spins) override
    {
        paidSpins = spins;
        ++totals;
    }
    PurchaseRecord FindPurchase(const std::string& orderId) const override
    {
        static const char* kTypes[] = {"premiumboard", "chest", "coins", ""};
        PurchaseRecord record;
        record.found = orderId == kOrder;
        record.hasProduct = record.found && (mControl & 4) != 0;
        record.productType = record.found ? kTypes[(mControl >> 3) & 3] : "";
        return record;
    }
    void GrantSpinBoard(const std::string& orderId, const Tavo::StructuredData::Node&) override { Grant(orderId); }
    bool GrantRewards(const std::string& orderId, const Tavo::StructuredData::Node&) override
    {
        Grant(orderId);
        return (mControl & 32) != 0;
    }
    void TrackChestPurchase(const std::string& orderId) override { Grant(orderId); }
    void RefuseOrder(const std::string& orderId, const std::string& reason) override
    {
        (void)reason;
        Grant(orderId);  // only an order of a known purchase is refused
    }
    void OnReceiptValidated(const std::string& transactionId, const std::string&) override
    {
        if (transactionId != "transaction-1")
            __builtin_trap();
        ++validated;
    }
    void OnReceiptValidationFailed(const std::string&) override { ++failed; }
    void ReadSharedReplyParts(const Tavo::StructuredData&) override {}

    int totals = 0;
    int grants = 0;
    int validated = 0;
    int failed = 0;
    int32_t paidSpins = 3;

private:
    void Grant(const std::string& orderId)
    {
        if (orderId != kOrder)
            __builtin_trap();
        ++grants;
    }
    std::uint8_t mControl;
};

void RunReceipt(FuzzNetExchange& net, std::uint8_t control)
{
    ReceiptHost host(control);
    Tavo::VXValidateReceiptTask task(&net.manager, net.urls, host, "transaction-1", "receipt-1",
                                     (control & 64) ? "board-1" : "");
    const bool done = net.RunToEnd(task);
    if (host.validated + host.failed != 1 || (host.validated == 1) != done)
        __builtin_trap();
    if (!done && (host.totals != 0 || host.grants != 0 || host.paidSpins != 3))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzNetExchange(data, size, [](FuzzNetExchange& net, std::uint8_t selector) {
        if (selector & 1)
            RunReceipt(net, selector);
        else
            RunIdentityUpgrade(net);
    });
}
