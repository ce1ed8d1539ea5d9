/*
 * Lets the player turn two wheels to a year and a month and hands the result to whoever opened the
 * popup. AttachToScene binds both wheels to the rows of m_source; a drag that settles in Touched
 * reports its row to Chosen, which updates the source, reloads the months and enables or dims
 * Confirm. Confirm, Not now and the back key all end in Close.
 */
#include "game/screens/menus/BirthMonthPopup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuSupport.h"

void BirthMonthPickerData::Give(std::optional<BirthMonth> month)
{
    // Taken out and cleared before the call, so a second Give, from the destructor or from within
    // the callback itself, finds nothing to call. A moved-from function is not guaranteed to be
    // empty, hence the explicit null.
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    if (answer)
        answer(month);
}

// Null without an owner view, so callers test the result.
BirthMonthPickerData* CSBirthMonthPopup::Data() const
{
    return GetOwnerView() ? CocosViewDataAs<BirthMonthPickerData>(GetOwnerView()->userData) : nullptr;
}

void BirthMonthWheel::Bind(cocos2d::ui::Widget* panel, std::vector<cocos2d::ui::Text*> labels, Rows rows, Title title,
                           Chosen chosen, int64_t row)
{
    m_panel = panel;
    m_labels = std::move(labels);
    // The labels' places in the layout, read once: a later showing finds them where a turn left them.
    if (m_labelY.size() != m_labels.size()) {
        m_labelY.clear();
        for (cocos2d::ui::Text* label : m_labels)
            m_labelY.push_back(label ? label->getPosition().y : 0.0f);
    }
    m_rows = std::move(rows);
    m_title = std::move(title);
    m_chosen = std::move(chosen);
    m_row = row;
    m_position = static_cast<float>(row);
    if (m_panel) {
        m_panel->setTouchEnabled(true);
        // The listener holds a bare pointer to this wheel: the wheel must stay at its address for
        // as long as the panel can deliver touches.
        m_panel->addTouchEventListener(
            [this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) { Touched(type); });
    }
    Show();
}

void BirthMonthWheel::Reload()
{
    // Kept at 0 or above, as clamp needs an upper bound not below the lower one. With the wheel on
    // row 9 and 6 rows left, last is 5 and the wheel drops to row 5. m_chosen is not called, so
    // the owner reads the new row itself.
    const int64_t last = std::max<int64_t>(m_rows() - 1, 0);
    m_row = std::clamp<int64_t>(m_row, 0, last);
    m_position = static_cast<float>(m_row);
    Show();
}

void BirthMonthWheel::Touched(cocos2d::ui::Widget::TouchEventType type)
{
    using Type = cocos2d::ui::Widget::TouchEventType;
    const float last = static_cast<float>(std::max<int64_t>(m_rows() - 1, 0));
    if (type == Type::BEGAN) {
        // Each move is measured from where the touch began, so the wheel's place at that moment is
        // the base and nothing adds up from event to event.
        m_startPosition = m_position;
        return;
    }
    // The finger takes the rows with it: moved up, it brings the later rows into the band (a
    // touch taken away leaves the wheel where it was turned to).
    if (type != Type::CANCELED) {
        const cocos2d::Vec2& at =
            type == Type::MOVED ? m_panel->getTouchMovePosition() : m_panel->getTouchEndPosition();
        // Upwards is positive: from row 3, a finger 120 higher gives 3 + 120 / 50 = 5.4, which
        // settles on row 5 when let go.
        const float moved = (at.y - m_panel->getTouchBeganPosition().y) / kRowHeight;
        m_position = std::clamp(m_startPosition + moved, 0.0f, last);
    }
    if (type == Type::MOVED) {
        Show();
        return;
    }
    // Reached by an ended and a cancelled touch alike: both settle on the nearest row and report
    // it, even if it is the row chosen before.
    m_row = static_cast<int64_t>(std::lround(m_position));
    m_position = static_cast<float>(m_row);
    Show();
    ScreenServiceCalls::PostSound("Play_generic_tap");
    if (m_chosen)
        m_chosen(m_row);
}

void BirthMonthWheel::Show()
{
    const int64_t count = m_rows ? m_rows() : 0;
    // At position 5.4 the middle row is 5 and the labels stand 0.4 * 50 = 20 above their places.
    // Past 5.5 the middle becomes 6 and the shift turns negative, so the turn looks continuous
    // only if the layout sets the labels kRowHeight apart.
    const int64_t middle = static_cast<int64_t>(std::lround(m_position));
    const float shift = (m_position - static_cast<float>(middle)) * kRowHeight;
    for (std::size_t slot = 0; slot < m_labels.size(); ++slot) {
        cocos2d::ui::Text* label = m_labels[slot];
        if (!label)
            continue;
        // Slot 2 is the band: with middle row 5 the five slots show rows 3 to 7. At row 0 the two
        // upper slots fall outside the range and are hidden, without asking m_title for a row that
        // does not exist.
        const int64_t row = middle + static_cast<int64_t>(slot) - kVisibleRows / 2;
        label->setVisible(row >= 0 && row < count);
        label->setString(row >= 0 && row < count ? m_title(row) : std::string());
        label->setPositionY(m_labelY[slot] + shift);
    }
}

void CSBirthMonthPopup::LoadMembers()
{
    using cocos2d::ui::Button;
    using MenuSupport::Child;
    // The back key reaches the popup: it closes it without an answer.
    SetBackKeyEnabled(true);
    const auto bind = [this](const char* name, std::function<void()> action) {
        Button* button = Child<Button>(this, name);
        if (button)
            button->addClickEventListener([action = std::move(action)](cocos2d::Ref*) {
                ScreenServiceCalls::PostSound("Play_generic_tap");
                action();
            });
        return button;
    };
    m_confirm = bind("Button_Confirm", [this] {
        if (const std::optional<BirthMonth> choice = GetChoice())
            Close(choice);
    });
    bind("Button_NotNow", [this] { Close(std::nullopt); });
    // Lets the button's children dim with it when Chosen lowers its opacity.
    if (m_confirm)
        m_confirm->setCascadeOpacityEnabled(true);
}

void CSBirthMonthPopup::AttachToScene()
{
    using MenuSupport::Child;
    // Comes before the wheels are bound, because their rows and the year's starting row are read
    // from the source.
    if (const BirthMonthPickerData* data = Data())
        m_source = MonthYearPickerSource(data->currentMonth, data->currentYear);
    // A label that is not found keeps its slot as null, so the others still match their rows.
    const auto labels = [this](const std::string& wheel) {
        std::vector<cocos2d::ui::Text*> found;
        for (int slot = 0; slot < BirthMonthWheel::kVisibleRows; ++slot)
            found.push_back(Child<cocos2d::ui::Text>(this, ("Text_" + wheel + "Row" + std::to_string(slot)).c_str()));
        return found;
    };
    using Wheel = MonthYearPickerSource;
    // Both wheels start on their placeholders: nothing is taken for the player.
    m_years.Bind(
        Child<cocos2d::ui::Widget>(this, "Panel_YearWheel"), labels("Year"),
        [this] { return m_source.NumberOfRows(Wheel::kYearWheel); },
        [this](int64_t row) { return m_source.TitleForRow(row, Wheel::kYearWheel); },
        [this](int64_t row) { Chosen(Wheel::kYearWheel, row); }, m_source.HyphenYearRow());
    m_months.Bind(
        Child<cocos2d::ui::Widget>(this, "Panel_MonthWheel"), labels("Month"),
        [this] { return m_source.NumberOfRows(Wheel::kMonthWheel); },
        [this](int64_t row) { return m_source.TitleForRow(row, Wheel::kMonthWheel); },
        [this](int64_t row) { Chosen(Wheel::kMonthWheel, row); }, 0);
    // Needs both wheels bound, as it reloads the months through their row callback; it also gives
    // Confirm its first state.
    Chosen(Wheel::kYearWheel, m_years.Row());
}

void CSBirthMonthPopup::Chosen(int64_t component, int64_t row)
{
    // The source learns the year first, since the reload below asks it for the month rows.
    m_source.DidSelectRow(row, component);
    // This year offers only the months up to this one.
    if (component == MonthYearPickerSource::kYearWheel)
        m_months.Reload();
    if (m_confirm) {
        // Judged after the reload, which may have moved the month wheel to another row.
        const bool ready = GetChoice().has_value();
        m_confirm->setEnabled(ready);
        m_confirm->setOpacity(ready ? 255 : 110);
    }
}

std::optional<BirthMonth> CSBirthMonthPopup::GetChoice() const
{
    if (!m_source.CanConfirm(m_years.Row(), m_months.Row()))
        return std::nullopt;
    // The month wheel's row is the month number itself, row 0 being the placeholder: row 5 gives
    // month 5.
    return BirthMonth{static_cast<int>(m_source.YearOnRow(m_years.Row())), static_cast<int>(m_months.Row())};
}

void CSBirthMonthPopup::Close(std::optional<BirthMonth> answer)
{
    // The answer or the close may unload this screen inside its own click.
    retain();
    autorelease();
    // Answered before the popup closes: if closing destroyed the data first, its destructor would
    // answer with nothing.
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
