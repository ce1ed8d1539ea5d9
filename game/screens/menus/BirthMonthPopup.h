#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/menus/MonthYearPicker.h"

namespace cocos2d::ui {
class Button;
class Text;
} // namespace cocos2d::ui

// A month of a year, month 1 to 12.
struct BirthMonth {
    int year = 0;
    int month = 1;
    bool operator==(const BirthMonth&) const = default;
};

// What "BirthMonthPopup" is shown with: today's month and year, from which its wheels count, and
// whom it answers. The answer comes once: the month chosen on Confirm, nothing on Not now or the back
// key, and nothing either when the popup goes without an answer (closed with the others, or
// never shown), so whoever asked is never left waiting.
class BirthMonthPickerData : public CocosViewData {
public:
    using Answer = std::function<void(std::optional<BirthMonth> month)>;
    BirthMonthPickerData(int currentMonth, int currentYear, Answer answer)
        : currentMonth(currentMonth), currentYear(currentYear), m_answer(std::move(answer))
    {
    }
    ~BirthMonthPickerData() override { Give(std::nullopt); }
    BirthMonthPickerData(const BirthMonthPickerData&) = delete;
    BirthMonthPickerData& operator=(const BirthMonthPickerData&) = delete;

    const int currentMonth;
    const int currentYear;

    void Give(std::optional<BirthMonth> month);

private:
    Answer m_answer;
};

// One wheel of the picker: its rows stand one above the other, the chosen one in the middle band;
// a drag turns it (the finger taking the rows with it) and, let go, it settles on the row nearest
// the band, which is then chosen.
class BirthMonthWheel {
public:
    static constexpr int kVisibleRows = 5;
    static constexpr float kRowHeight = 50.0f;
    using Rows = std::function<int64_t()>;
    using Title = std::function<std::string(int64_t row)>;
    using Chosen = std::function<void(int64_t row)>;

    // The wheel's panel and its five row labels, top first; the row starts at `row`.
    void Bind(cocos2d::ui::Widget* panel, std::vector<cocos2d::ui::Text*> labels, Rows rows, Title title, Chosen chosen,
              int64_t row);
    int64_t Row() const { return m_row; }
    // The rows changed (fewer months): the chosen row stays or comes back to the last one.
    void Reload();

private:
    void Touched(cocos2d::ui::Widget::TouchEventType type);
    void Show();

    cocos2d::ui::Widget* m_panel = nullptr;
    std::vector<cocos2d::ui::Text*> m_labels;
    std::vector<float> m_labelY;
    Rows m_rows;
    Title m_title;
    Chosen m_chosen;
    int64_t m_row = 0;
    float m_position = 0.0f;  // the row in the band while turning, in rows
    float m_startPosition = 0.0f;
};

// The month and year of birth on two wheels, a year's and a month's, each starting on its
// placeholder; CONFIRM takes them once both are off their placeholders, NOT NOW gives none.
class CSBirthMonthPopup : public cocos2d::ui::Widget,
                          public cocostudio::WidgetCallBackHandlerProtocol,
                          public ICocosViewLifeCycle,
                          public QZ::Messaging::IHandler {
public:
    static constexpr const char* kViewName = "BirthMonthPopup";
    static CSBirthMonthPopup* create() { return CreateScreenNode<CSBirthMonthPopup>(); }
    void LoadMembers() override;
    void AttachToScene() override;
    bool OnBackKey() override;
    bool HandleMessage(int32_t, void*) override { return true; }
    // The month and year the wheels are on, when they may be confirmed.
    std::optional<BirthMonth> GetChoice() const;

private:
    friend CSBirthMonthPopup* CreateScreenNode<CSBirthMonthPopup>();
    CSBirthMonthPopup() = default;
    BirthMonthPickerData* Data() const;
    void Chosen(int64_t component, int64_t row);
    void Close(std::optional<BirthMonth> answer);

    MonthYearPickerSource m_source{1, 1970};
    BirthMonthWheel m_years;
    BirthMonthWheel m_months;
    cocos2d::ui::Button* m_confirm = nullptr;
};

void RegisterBirthMonthPopupReader();
