/*
 * Maps wheel rows to years and months by arithmetic on the current date, so no list of years is
 * stored. DidSelectRow records the year last chosen, and that choice sets how many month rows
 * NumberOfRows reports and CanConfirm accepts.
 */
#include "game/screens/menus/MonthYearPicker.h"

#include <algorithm>

MonthYearPickerSource::MonthYearPickerSource(int64_t currentMonth, int64_t currentYear)
    : m_currentMonth(std::clamp<int64_t>(currentMonth, 1, 12)), m_currentYear(currentYear),
      m_calendarStartYear(currentYear - 100), m_hyphenYearRow(kHyphenBeforeYear - m_calendarStartYear)
{
}

int64_t MonthYearPickerSource::NumberOfRows(int64_t component) const
{
    if (component == kYearWheel)
        return m_currentYear - m_calendarStartYear + 2;  // the 101 years and the placeholder
    // With the current month at 3, the current year gives 4 rows: the placeholder and Jan to Mar.
    if (component == kMonthWheel)
        return m_selectedYear == m_currentYear ? m_currentMonth + 1 : 13;
    return 0;
}

int64_t MonthYearPickerSource::YearOnRow(int64_t row) const
{
    if (row < 0 || row >= NumberOfRows(kYearWheel) || row == m_hyphenYearRow)
        return 0;
    // Rows past the placeholder sit one lower than their year. For 2024 the wheel starts at 1924
    // and the placeholder is row 82: row 81 gives 2005, row 83 gives 2006.
    return m_calendarStartYear + row - (row > m_hyphenYearRow ? 1 : 0);
}

std::string MonthYearPickerSource::TitleForRow(int64_t row, int64_t component) const
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (row < 0 || row >= NumberOfRows(component))
        return std::string();
    if (component == kYearWheel)
        return row == m_hyphenYearRow ? std::string("-") : std::to_string(YearOnRow(row));
    return row == 0 ? std::string("-") : std::string(kMonths[row - 1]);
}

void MonthYearPickerSource::DidSelectRow(int64_t row, int64_t component)
{
    if (component == kYearWheel)
        m_selectedYear = YearOnRow(row);
}

bool MonthYearPickerSource::CanConfirm(int64_t yearRow, int64_t monthRow) const
{
    // The month limit follows the year last passed to DidSelectRow, not yearRow, so report the
    // year row first.
    return YearOnRow(yearRow) != 0 && monthRow >= 1 && monthRow < NumberOfRows(kMonthWheel);
}
