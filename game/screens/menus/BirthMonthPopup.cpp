#include "game/screens/menus/BirthMonthPopup.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuSupport.h"

BirthMonthChoice::BirthMonthChoice(int latestYear, int earliestYear)
    : m_latestYear(latestYear), m_earliestYear(std::min(earliestYear, latestYear)), m_value{latestYear, 1}
{
}

void BirthMonthChoice::StepMonth(int by)
{
    m_value.month = ((m_value.month - 1 + by) % 12 + 12) % 12 + 1;
}

void BirthMonthChoice::StepYear(int by)
{
    m_value.year = std::clamp(m_value.year + by, m_earliestYear, m_latestYear);
}

std::string BirthMonthChoice::MonthName() const
{
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    return kNames[m_value.month - 1];
}

void BirthMonthPickerData::Give(std::optional<BirthMonth> month)
{
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    if (answer)
        answer(month);
}

BirthMonthPickerData* CSBirthMonthPopup::Data() const
{
    return GetOwnerView() ? CocosViewDataAs<BirthMonthPickerData>(GetOwnerView()->userData) : nullptr;
}

void CSBirthMonthPopup::LoadMembers()
{
    using cocos2d::ui::Button;
    using MenuSupport::Child;
    // The back key reaches the popup: it closes it without an answer.
    SetBackKeyEnabled(true);
    m_month = Child<cocos2d::ui::Text>(this, "Text_Month");
    m_year = Child<cocos2d::ui::Text>(this, "Text_Year");
    const auto bind = [this](const char* name, std::function<void()> action) {
        if (Button* button = Child<Button>(this, name))
            button->addClickEventListener([action = std::move(action)](cocos2d::Ref*) {
                ScreenServiceCalls::PostSound("Play_generic_tap");
                action();
            });
    };
    bind("Button_MonthDown", [this] { Step(-1, 0); });
    bind("Button_MonthUp", [this] { Step(1, 0); });
    bind("Button_YearDown", [this] { Step(0, -1); });
    bind("Button_YearUp", [this] { Step(0, 1); });
    bind("Button_Confirm", [this] { Close(m_choice.Value()); });
    bind("Button_NotNow", [this] { Close(std::nullopt); });
}

void CSBirthMonthPopup::AttachToScene()
{
    if (const BirthMonthPickerData* data = Data())
        m_choice = BirthMonthChoice(data->latestYear, data->latestYear - BirthMonthPickerData::kYearsOffered);
    Show();
}

void CSBirthMonthPopup::Step(int months, int years)
{
    m_choice.StepMonth(months);
    m_choice.StepYear(years);
    Show();
}

void CSBirthMonthPopup::Show()
{
    if (m_month)
        m_month->setString(m_choice.MonthName());
    if (m_year)
        m_year->setString(std::to_string(m_choice.Value().year));
}

void CSBirthMonthPopup::Close(std::optional<BirthMonth> answer)
{
    // The answer or the close may unload this screen inside its own click.
    retain();
    autorelease();
    if (BirthMonthPickerData* data = Data())
        data->Give(answer);
    CocosSceneManager::GetInstance()->ClosePopup(GetOwnerView() ? GetOwnerView()->name : std::string(kViewName));
}

bool CSBirthMonthPopup::OnBackKey()
{
    Close(std::nullopt);
    return true;
}

void RegisterBirthMonthPopupReader()
{
    RegisterScreenReader<CSBirthMonthPopup>("CSBirthMonthPopup");
}
