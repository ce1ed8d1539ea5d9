/*
 * Answers the store from public members that a test can set, and records the calls it receives in
 * others. Nothing handed over runs by itself: tasks wait until RunQueued passes them to the runner
 * given at construction, and an ad stays open until the test calls its stored callback. Fixed
 * times and counted ids make the results the same on every run.
 */
#pragma once

// A store host for tests: the loopback game server behind the real request
// tasks, a task queue the test runs when it chooses, a switchable network,
// a scripted rewarded ad and a record of what the store showed and reported.

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/StoreHost.h"
#include "game/net/DataTask.h"

namespace StoreTest {

class TestStoreHost : public Tavo::IStoreHost {
public:
    using Runner = std::function<void(Tavo::IDataTask&)>;

    TestStoreHost(Runner run, Tavo::INetworkServiceManager* service, std::shared_ptr<Tavo::URLManager> urls)
        : m_run(std::move(run)), m_service(service), m_urls(std::move(urls))
    {
    }

    bool reachable = true;
    Tavo::ProductListTargeting targeting;
    // Owns each task, beside the name it was queued under, until RunQueued takes it out.
    std::deque<std::pair<std::string, std::unique_ptr<Tavo::IDataTask>>> queued;
    std::vector<std::pair<std::string, float>> revenue;
    std::vector<std::pair<std::string, std::string>> popups;
    std::vector<std::string> loaderTexts;
    int loaderHides = 0;
    bool loaderShown = false;                // the one loader, as the application has it: shown or not
    std::vector<std::string> resultDialogs;  // transaction ids
    std::vector<std::pair<int32_t, std::vector<std::string>>> events;
    // One callback for each ad shown, in order. The test ends an ad by calling its entry with
    // whether the reward was earned.
    std::vector<std::function<void(bool)>> adsShown;
    std::string premiumBoardId = "premium-7";
    int saves = 0;  // the player data's saves
    std::vector<std::string> boardsLoaded;
    // Serves as both the spin count that is read and the paid spins that are written, so a write
    // shows in the next read.
    int32_t paidSpins = 4;
    int purchasesRecorded = 0;
    double lifetimeSpend = 0.0;  // US cents
    int uuidCounter = 0;

    void SaveUserData() override { ++saves; }
    bool IsNetworkReachable() const override { return reachable; }
    Tavo::INetworkServiceManager* GetNetworkService() override { return m_service; }
    std::shared_ptr<Tavo::URLManager> GetUrlManager() override { return m_urls; }
    void AddTaskSequence(const std::string& name, std::unique_ptr<Tavo::IDataTask> task) override
    {
        queued.emplace_back(name, std::move(task));
    }
    double GetAppTime() const override { return 1000.0; }
    int64_t GetUnixTime() const override { return 1800000000; }
    Tavo::ProductListTargeting GetProductListTargeting() const override { return targeting; }
    std::string CreateUuid() override
    {
        // The id has 36 characters, 24 fixed and 12 from the zero-padded counter, so the buffer
        // has room for the closing null. The counter goes up before use, so the first id ends in
        // 000000000001.
        char text[40];
        std::snprintf(text, sizeof text, "0000abcd-0000-4000-8000-%012d", ++uuidCounter);
        return text;
    }
    void RecordPurchase(float usdPrice) override
    {
        // The price comes in dollars, so 4.99 adds about 499 cents. Widening it first keeps the
        // multiplication in double precision.
        lifetimeSpend += static_cast<double>(usdPrice) * 100.0;
        ++purchasesRecorded;
    }
    double GetLifetimeSpend() const override { return lifetimeSpend; }
    std::string GetPremiumSpinBoardId() const override { return premiumBoardId; }
    // Keeps only the board's id; a board without one is recorded as an empty string.
    void LoadPremiumSpinBoard(const Node& board) override { boardsLoaded.push_back(board.GetString(".id", "")); }
    int32_t GetSpinCount() const override { return paidSpins; }
    void SetPaidSpins(int32_t spins) override { paidSpins = spins; }
    void ShowRewardedAd(int32_t placement, const std::string& productType,
                        std::function<void(bool rewarded)> done) override
    {
        (void)placement;
        (void)productType;
        adsShown.push_back(std::move(done));
    }
    void TrackCustomEvent(int32_t eventType, const std::vector<std::string>& values) override
    {
        events.emplace_back(eventType, values);
    }
    void ReportRevenue(const std::string& storeProductId, float usdPrice) override
    {
        revenue.emplace_back(storeProductId, usdPrice);
    }
    void ShowPopup(const std::string& title, const std::string& message) override
    {
        popups.emplace_back(title, message);
    }
    void ShowNetworkLoader(const std::string& text) override
    {
        loaderTexts.push_back(text);
        loaderShown = true;
    }
    void HideNetworkLoader() override
    {
        // Counted even when no loader is up. One hide ends any number of shows, since the loader
        // is a flag and not a depth.
        ++loaderHides;
        loaderShown = false;
    }
    void ShowPurchaseResultDialog(Tavo::PurchaseInfo& purchase) override
    {
        // Keeps a copy of the id and not the purchase, so the record can still be read once the
        // purchase is gone.
        resultDialogs.push_back(purchase.transactionId);
    }

    // Runs the queued tasks, oldest first, each to its end; returns the names run.
    std::vector<std::string> RunQueued()
    {
        std::vector<std::string> names;
        // Tested again after each task, so work queued by a running task is run in this same call.
        // A task that always queues another would keep the loop going.
        while (!queued.empty()) {
            // Taken off the queue before it runs, so a task that changes the queue never finds
            // itself there.
            auto entry = std::move(queued.front());
            queued.pop_front();
            m_run(*entry.second);
            names.push_back(entry.first);
        }
        return names;
    }

private:
    Runner m_run;
    // Not owned, so it must outlive the host's use of it.
    Tavo::INetworkServiceManager* m_service;
    std::shared_ptr<Tavo::URLManager> m_urls;
};

}  // namespace StoreTest
