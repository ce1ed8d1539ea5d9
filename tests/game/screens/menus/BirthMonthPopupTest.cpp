// The month-and-year picker: the rows of its two wheels, the wheels turned by drags, the month and
// year it hands over on Confirm once both wheels are off their placeholders, and the one empty
// answer it gives however else it goes.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/menus/BirthMonthPopup.h"
#include "tests/game/screens/MenuTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace birth_month_test {

// Today in March 2026: the year wheel runs from 1926 to 2026 with its placeholder between 2005 and
// 2006; the month wheel has the twelve months, only three once 2026 is chosen; nothing can be
// confirmed while a wheel is on its placeholder.
TEST(MonthYearPickerSourceTest, TheWheelsRowsAndWhenTheyMayBeConfirmed)
{
    MonthYearPickerSource source(3, 2026);
    using Wheel = MonthYearPickerSource;
    EXPECT_EQ(source.NumberOfComponents(), 2);
    EXPECT_EQ(source.NumberOfRows(Wheel::kYearWheel), 102);
    EXPECT_EQ(source.NumberOfRows(Wheel::kMonthWheel), 13);
    EXPECT_EQ(source.NumberOfRows(2), 0);
    EXPECT_EQ(source.HyphenYearRow(), 80);
    const std::pair<int64_t, const char*> years[] = {{0, "1926"},  {79, "2005"},  {80, "-"},
                                                     {81, "2006"}, {101, "2026"}, {102, ""}};
    for (const auto& [row, title] : years)
        EXPECT_EQ(source.TitleForRow(row, Wheel::kYearWheel), title) << row;
    EXPECT_EQ(source.TitleForRow(0, Wheel::kMonthWheel), "-");
    EXPECT_EQ(source.TitleForRow(12, Wheel::kMonthWheel), "Dec");
    EXPECT_EQ(source.TitleForRow(0, 2), "");
    EXPECT_FALSE(source.CanConfirm(80, 3)) << "the year's placeholder";
    EXPECT_FALSE(source.CanConfirm(81, 0)) << "the month's placeholder";
    EXPECT_TRUE(source.CanConfirm(81, 12));

    source.DidSelectRow(101, Wheel::kYearWheel);
    EXPECT_EQ(source.SelectedYear(), 2026);
    EXPECT_EQ(source.NumberOfRows(Wheel::kMonthWheel), 4);
    EXPECT_EQ(source.TitleForRow(3, Wheel::kMonthWheel), "Mar");
    EXPECT_EQ(source.TitleForRow(4, Wheel::kMonthWheel), "");
    EXPECT_TRUE(source.CanConfirm(101, 3));
    EXPECT_FALSE(source.CanConfirm(101, 4)) << "a month still to come";
    source.DidSelectRow(80, Wheel::kYearWheel);
    EXPECT_EQ(source.SelectedYear(), 0);
    EXPECT_EQ(source.NumberOfRows(Wheel::kMonthWheel), 13);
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
    void Show(int month, int year)
    {
        data = std::make_shared<BirthMonthPickerData>(
            month, year, [this](std::optional<BirthMonth> chosen) { answers.push_back(chosen); });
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
    // Turns a wheel by `rows` (up: later rows into the band) with a drag through its band.
    void Turn(const char* wheel, int rows)
    {
        auto* panel = Find<cocos2d::ui::Widget>(CSBirthMonthPopup::kViewName, wheel);
        ASSERT_TRUE(panel) << wheel;
        const cocos2d::Vec2 band = panel->getWorldPosition() + cocos2d::Vec2(95, 125);
        Drag(band, band + cocos2d::Vec2(0, 50.0f * static_cast<float>(rows)), 8);
        Frames(1);
    }
    // The rows in the band of the two wheels.
    std::string Shown()
    {
        auto* year = Find<cocos2d::ui::Text>(CSBirthMonthPopup::kViewName, "Text_YearRow2");
        auto* month = Find<cocos2d::ui::Text>(CSBirthMonthPopup::kViewName, "Text_MonthRow2");
        return (year ? year->getString() : "<none>") + " " + (month ? month->getString() : "<none>");
    }
    bool IsOpen() const { return manager->IsViewVisible(CSBirthMonthPopup::kViewName); }

    CocosSceneManager* manager = nullptr;
    std::shared_ptr<BirthMonthPickerData> data;
    std::vector<std::optional<BirthMonth>> answers;
};

// Both wheels start on their placeholders, where Confirm hands nothing over; a year and a month
// chosen, it hands them over once. Choosing this year takes the month wheel back to this month.
TEST_F(BirthMonthPopupTest, TheWheelsChooseAMonthAndConfirmHandsItOverOnce)
{
    Show(3, 2026);
    EXPECT_EQ(Shown(), "- -");
    Press("Button_Confirm");
    Turn("Panel_YearWheel", 2);
    EXPECT_EQ(Shown(), "2007 -");
    Press("Button_Confirm");
    EXPECT_TRUE(answers.empty()) << "nothing is handed over before both wheels are turned";
    Turn("Panel_MonthWheel", 12);
    EXPECT_EQ(Shown(), "2007 Dec");
    Turn("Panel_YearWheel", 30);
    EXPECT_EQ(Shown(), "2026 Mar") << "the wheels stop at their ends; this year has three months";
    Turn("Panel_YearWheel", -25);
    EXPECT_EQ(Shown(), "2002 Mar");
    Press("Button_Confirm");
    Frames(30);
    EXPECT_FALSE(IsOpen());
    data.reset();
    EXPECT_EQ(answers, (std::vector<std::optional<BirthMonth>>{BirthMonth{2002, 3}}));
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
        Show(3, 2026);
        Turn("Panel_YearWheel", -1);
        Turn("Panel_MonthWheel", 1);
        c.leave(*this);
        Frames(30);
        EXPECT_FALSE(IsOpen());
        data.reset();
        EXPECT_EQ(answers, (std::vector<std::optional<BirthMonth>>{std::nullopt}));
    }
}

} // namespace birth_month_test
