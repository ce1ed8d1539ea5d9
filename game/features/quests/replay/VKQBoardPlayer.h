#pragma once

// The quest scene's player of the replay: it owns the scene's animation kinds (groups, pauses,
// the mascot's walks, the chest hit and claim), keeps the mascot's place in the column and the
// page in view, plays the current sequence every frame and, when it ends, saves the progress and
// recomputes the quest icon's badge. The scene draws from it; it draws nothing itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/quests/replay/VKQReplay.h"

namespace Tavo {

class VKQController;

// What the player asks of the drawn scene (every member may be empty).
struct VKQBoardPlayerHooks {
    Tavo::Seam<void(int32_t page, float seconds)> scrollToPage{"VKQBoardPlayerHooks::scrollToPage"};
    Tavo::Seam<void(int32_t mascotState)> setMascotState{
        "VKQBoardPlayerHooks::setMascotState"};  // 2 idle, 3 walking, 4 hit, 5 last hit
    Tavo::Seam<void(const char* event)> sound{"VKQBoardPlayerHooks::sound"};
    // Claims the page's chest through the store; the chest popup's close comes back through
    // OnChestPopupClosed, an "already claimed" answer through OnChestAlreadyClaimed.
    Tavo::Seam<void(int32_t page)> claimChest{"VKQBoardPlayerHooks::claimChest"};
    Tavo::Seam<void(bool blocking)> blockTouches{"VKQBoardPlayerHooks::blockTouches"};
    // The hint that news waits further down the column: shown when the replay starts above the
    // lowest page with a task newly completed, ended once the column has scrolled down to it.
    Tavo::Seam<void(bool shown)> showNewsBelow{"VKQBoardPlayerHooks::showNewsBelow"};
};

class VKQBoardPlayer : public IVKQAnimationHandler {
public:
    enum MascotState : int32_t { kMascotIdle = 2, kMascotWalking = 3, kMascotHit = 4, kMascotLastHit = 5 };

    VKQBoardPlayer(VKQController& controller, VKQBoardPlayerHooks hooks, float notchShift = 0.0f);
    ~VKQBoardPlayer() override;

    // Places the mascot from the saved state and builds the sequence (the scene's attach).
    void Start(const std::function<std::vector<VKQTaskAnimator*>(int32_t page)>& pageTasks);
    void Update(float seconds);
    // An automatic scroll ended on the current page: its waiting animations play now.
    void OnAutoScrollEnded();
    void OnChestPopupClosed();
    void OnChestAlreadyClaimed();
    void SetCurrentPage(int32_t page) { m_currentPage = page; }
    void SetActive(bool active) { m_active = active; }

    bool IsPlaying() const { return m_current != nullptr; }
    float GetMascotPosition() const { return m_position; }
    int32_t GetCurrentPage() const { return m_currentPage; }
    int32_t GetLastPendingPage() const { return m_lastPendingPage; }
    bool IsNewsBelowShown() const { return m_newsBelowShown; }
    size_t GetPendingPageCount() const { return m_pending.size(); }
    bool IsChestClaimPending() const { return m_chestClaimPending; }
    // A claim of something else (the secret treasure) is under way: its popup's close must not
    // mark the page's chest claimed.
    void ClearChestClaimPending() { m_chestClaimPending = false; }
    // Seconds per percent of the column: a whole page's share takes 4 seconds.
    float GetMoveSpeed() const { return m_moveSpeed; }

    std::unique_ptr<VKQAnimationNode> CreateAnimationNode(int32_t kind) override;
    void StartAnimation(VKQAnimationNode& node, float seconds) override;
    void UpdateAnimation(VKQAnimationNode& node, float seconds) override;
    void EndAnimation(VKQAnimationNode& node, float seconds) override;

private:
    void Play(std::unique_ptr<VKQAnimationNode> node);
    void MarkCurrentPageClaimed();
    size_t PageCount() const;

    VKQController& m_controller;
    VKQBoardPlayerHooks m_hooks;
    float m_notchShift;
    float m_position = 0.0f;
    float m_moveSpeed = 0.0f;
    int32_t m_currentPage = 0;
    int32_t m_lastPendingPage = -1;
    bool m_newsBelowShown = false;
    bool m_chestClaimPending = false;
    bool m_active = true;
    std::unique_ptr<VKQAnimationNode> m_current;
    std::map<int32_t, std::unique_ptr<VKQAnimationNode>> m_pending;
};

}  // namespace Tavo
