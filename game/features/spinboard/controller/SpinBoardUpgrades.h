#pragma once

// The handle through which the spin board reaches the player's spin balance and its two
// progress records, and the frenzy upgrade progress of the active board: how far the claimed
// cells have come towards the next frenzy level, and which cells the last claim upgraded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/spinboard/records/SpinBalance.h"

namespace Tavo {

class SpinBoardController;

class SpinBalanceHandle {
public:
    static std::unique_ptr<SpinBalanceHandle> Create(SpinBalanceServices services)
    {
        return std::make_unique<SpinBalanceHandle>(std::move(services));
    }
    explicit SpinBalanceHandle(SpinBalanceServices services) : m_balance(std::move(services)) {}

    SpinBalance& Get() { return m_balance; }
    const SpinBalance& Get() const { return m_balance; }
    // A daily-spin object (nothing for null).
    void LoadBalance(const StructuredData::Node* node)
    {
        if (node) m_balance.ParseBalance(*node);
    }
    // A progress object ("regular" / "premium"); nothing for null.
    void LoadBoards(const StructuredData::Node* node)
    {
        if (node) m_balance.ParseBoardProgress(node);
    }
    void LoadAdSpinCount(const StructuredData::Node* node) { m_balance.ParseAdSpinUsage(node); }
    // The remembered board id of type 1 (premium) or 0 (regular); empty for other types.
    std::string GetBoardId(int32_t type) const;
    void SetBoardId(int32_t type, const std::string& id);
    SpinBoardProgress* FindBoard(int32_t type) const { return m_balance.GetProgress(type); }
    // The record of the type when it names no board or this board; else null.
    SpinBoardProgress* FindBoardEntry(int32_t type, const std::string& boardId) const;

private:
    SpinBalance m_balance;
};

class ActiveBoardUpgradeProgress : public QZ::Messaging::IHandler {
public:
    // Subscribes to 137, 139, 142 (recompute) and 150 (upgrade shown: list emptied).
    explicit ActiveBoardUpgradeProgress(SpinBoardController& controller);
    ~ActiveBoardUpgradeProgress() override;
    bool HandleMessage(int32_t messageId, void* payload) override;

    // With levels at 5, 12 and 20 claims and 8 claimed cells: stepSize 7, progress 3/7.
    // Without a record for the active board: progress 0 and the first level's threshold when
    // the board has at least two levels. Every level reached: progress 1, stepSize 0.
    void Recompute();
    void SetUpgradeList(std::vector<int32_t> cells) { m_upgradedCells = std::move(cells); }
    std::vector<int32_t> GetUpgradeList() const { return m_upgradedCells; }

    float GetProgress() const { return m_progress; }
    int32_t GetStepSize() const { return m_stepSize; }
    int32_t GetBoardType() const { return m_boardType; }

private:
    SpinBoardController& m_controller;
    float m_progress = 0.0f;
    int32_t m_stepSize = 0;
    int32_t m_boardType = 0;
    std::vector<int32_t> m_upgradedCells;
};

} // namespace Tavo
