#pragma once

// The screen operations of the tutorial flows on the screen manager's views: every call finds its
// view by name when it runs and does nothing when the view or widget is missing.

#include <cstdint>
#include <functional>
#include <string>

#include "game/features/ftue/manager/FtueFlowScreens.h"

namespace Tavo {

class GameBoard;

class FtueScreenActions : public IFtueFlowScreens {
public:
    // `board`: the running round's board (null between rounds); `sound`: posts a sound event.
    FtueScreenActions(std::function<GameBoard*()> board, std::function<void(const std::string&)> sound)
        : m_board(std::move(board)), m_sound(std::move(sound))
    {
    }

    IFtueScrim* GetScrim() override;
    void SetInGameElementVisible(int32_t element, bool visible) override;
    void RefreshBlazingSpeedMeter() override;
    void SetPlayEnabled(bool enabled) override;
    void SetTutorialBoardStep(int32_t step) override;
    bool HasTutorialBoard() override;
    void SetClickHandler(const std::string& view, const std::string& button, std::function<void()> fn) override;
    void SetButtonLabel(const std::string& view, const std::string& button, const std::string& text) override;
    void SetWidgetEnabled(const std::string& view, const std::string& widget, bool enabled) override;
    void SetWidgetVisible(const std::string& view, const std::string& widget, bool visible) override;
    // In FtueFeatureHooks.cpp: from the load-out's opened card, unless the upgrade's own trail flies.
    void PlayCurrencyTrail(int32_t particles, int32_t currency) override;
    void ShowPopup(const std::string& view) override;
    void PlaySound(const std::string& event) override;
    void ClosePopup(const std::string& view) override;
    // In FtueFeatureHooks.cpp: the features' screens.
    cocos2d::ui::Widget* GetTargetWidget(const std::string& view, int32_t index, bool reveal = false) override;
    bool IsTargetUsable(const std::string& view, int32_t index) override;
    // The inventory screen's cell of the tutorial's granted gem (none while the screen or the
    // cell is not there).
    cocos2d::ui::Widget* GetInventoryGrantWidget(const std::string& gem) override;
    void RefreshLoadOut(bool rareGemButton) override;
    void SetRoundPaused(bool paused) override;
    bool IsPlayEnabled() override;
    void ScrollMainMenuToPage(int32_t page) override;
    std::string GetPlayModeLayout() override;
    bool HasSpinBoard() override;
    bool IsSpinBoardAnimationPlaying() override;
    void RefreshPremiumButton() override;
    void ScheduleOnce(const std::string& key, float seconds, std::function<void()> fn) override;
    bool FillFrenzyMeters(std::function<void()> done) override;

private:
    std::function<GameBoard*()> m_board;
    std::function<void(const std::string&)> m_sound;
};

} // namespace Tavo
