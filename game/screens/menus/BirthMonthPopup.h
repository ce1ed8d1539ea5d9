#pragma once

#include <functional>
#include <optional>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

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

// The picker's choice: a month that wraps round the year and a year held between the earliest
// and the latest the picker offers. It starts at January of the latest year, so a player who
// confirms without choosing is taken for the youngest possible, never for an adult.
class BirthMonthChoice {
public:
    BirthMonthChoice(int latestYear, int earliestYear);
    void StepMonth(int by);
    void StepYear(int by);
    BirthMonth Value() const { return m_value; }
    // "January" ... "December".
    std::string MonthName() const;

private:
    int m_latestYear;
    int m_earliestYear;
    BirthMonth m_value;
};

// What "BirthMonthPopup" is shown with: the latest year it offers (the current one) and whom it
// answers. The answer comes once: the month chosen on Confirm, nothing on Not now or the back
// key, and nothing either when the popup goes without an answer (closed with the others, or
// never shown), so whoever asked is never left waiting.
class BirthMonthPickerData : public CocosViewData {
public:
    using Answer = std::function<void(std::optional<BirthMonth> month)>;
    BirthMonthPickerData(int latestYear, Answer answer) : latestYear(latestYear), m_answer(std::move(answer)) {}
    ~BirthMonthPickerData() override { Give(std::nullopt); }
    BirthMonthPickerData(const BirthMonthPickerData&) = delete;
    BirthMonthPickerData& operator=(const BirthMonthPickerData&) = delete;

    // The years offered: the latest and the 120 before it.
    static constexpr int kYearsOffered = 120;
    const int latestYear;

    void Give(std::optional<BirthMonth> month);

private:
    Answer m_answer;
};

// The month and year of birth: a month and a year, each with a step back and a step on, Confirm
// and Not now.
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
    BirthMonth GetChoice() const { return m_choice.Value(); }

private:
    friend CSBirthMonthPopup* CreateScreenNode<CSBirthMonthPopup>();
    CSBirthMonthPopup() = default;
    BirthMonthPickerData* Data() const;
    void Step(int months, int years);
    void Show();
    void Close(std::optional<BirthMonth> answer);

    BirthMonthChoice m_choice{0, 0};
    cocos2d::ui::Text* m_month = nullptr;
    cocos2d::ui::Text* m_year = nullptr;
};

void RegisterBirthMonthPopupReader();
