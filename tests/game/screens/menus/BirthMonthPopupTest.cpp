// The month-and-year picker: its steps, the month and year it hands over on Confirm, and the one
// empty answer it gives however else it goes.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/menus/BirthMonthPopup.h"
#include "tests/game/screens/MenuTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace birth_month_test {

TEST(BirthMonthChoiceTest, MonthsGoRoundTheYearAndYearsStayInTheOfferedRange)
{
    struct Case {
        int months;
        int years;
        BirthMonth expected;
        const char* monthName;
    };
    const Case cases[] = {
        {0, 0, {2024, 1}, "January"},   // the start: the youngest possible
        {-1, 0, {2024, 12}, "December"}, {13, 0, {2024, 2}, "February"}, {-25, -1, {2023, 12}, "December"},
        {0, -20, {2004, 1}, "January"},  {0, 5, {2024, 1}, "January"},   {0, -500, {1904, 1}, "January"},
    };
    for (const Case& c : cases) {
        BirthMonthChoice choice(2024, 1904);
        choice.StepMonth(c.months);
        choice.StepYear(c.years);
        EXPECT_EQ(choice.Value(), c.expected) << c.months << " " << c.years;
        EXPECT_EQ(choice.MonthName(), c.monthName) << c.months << " " << c.years;
    }
}

class BirthMonthPopupTest : public ScreenTest {
public:
    void SetUp() override
    {
        ScreenTest::SetUp();
        manager = StartManager(RegistryJson({
            MenuViewJson("Home", "Common/Scene_Blank.csb"),
            MenuViewJson(CSBirthMonthPopup::kViewName, "Scene_Options/Scene_BirthMonth.csb",
                         R"("isPopup":true,"isPriorityPopup":true)"),
        }));
        manager->GoToScene("Home", false);
        Frames(2);
    }
    void Show(int latestYear)
    {
        data = std::make_shared<BirthMonthPickerData>(
            latestYear, [this](std::optional<BirthMonth> month) { answers.push_back(month); });
        manager->ShowPopup(CSBirthMonthPopup::kViewName, data);
        Frames(2);
    }
    void Press(const char* button)
    {
        auto* widget = Find<cocos2d::ui::Button>(CSBirthMonthPopup::kViewName, button);
        ASSERT_TRUE(widget) << button;
        TapCentre(widget);
        Frames(1);
    }
    std::string Shown(const char* text)
    {
        auto* label = Find<cocos2d::ui::Text>(CSBirthMonthPopup::kViewName, text);
        return label ? label->getString() : "<none>";
    }
    bool IsOpen() const { return manager->IsViewVisible(CSBirthMonthPopup::kViewName); }

    CocosSceneManager* manager = nullptr;
    std::shared_ptr<BirthMonthPickerData> data;
    std::vector<std::optional<BirthMonth>> answers;
};

TEST_F(BirthMonthPopupTest, TheButtonsChooseAMonthAndConfirmHandsItOverOnce)
{
    Show(2024);
    EXPECT_EQ(Shown("Text_Month"), "January");
    EXPECT_EQ(Shown("Text_Year"), "2024");
    for (const char* button : {"Button_YearDown", "Button_YearDown", "Button_YearDown", "Button_YearUp",
                               "Button_MonthUp", "Button_MonthUp", "Button_MonthDown", "Button_MonthUp"})
        Press(button);
    EXPECT_EQ(Shown("Text_Month"), "March");
    EXPECT_EQ(Shown("Text_Year"), "2022");
    EXPECT_TRUE(answers.empty()) << "nothing is handed over before Confirm";
    Press("Button_Confirm");
    Frames(30);
    EXPECT_FALSE(IsOpen());
    data.reset();
    EXPECT_EQ(answers, (std::vector<std::optional<BirthMonth>>{BirthMonth{2022, 3}}));
}

TEST_F(BirthMonthPopupTest, NotNowTheBackKeyAndAPickerGoneUnansweredHandOverNothing)
{
    struct Case {
        const char* name;
        std::function<void(BirthMonthPopupTest&)> leave;
    };
    const Case cases[] = {
        {"not now", [](BirthMonthPopupTest& t) { t.Press("Button_NotNow"); }},
        {"the back key", [](BirthMonthPopupTest& t) { EXPECT_TRUE(t.manager->OnBackButton()); }},
        {"closed with the other popups", [](BirthMonthPopupTest& t) { t.manager->CloseAllPopups(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        Show(2024);
        Press("Button_YearDown");
        c.leave(*this);
        Frames(30);
        EXPECT_FALSE(IsOpen());
        data.reset();
        EXPECT_EQ(answers, (std::vector<std::optional<BirthMonth>>{std::nullopt}));
    }
}

} // namespace birth_month_test
