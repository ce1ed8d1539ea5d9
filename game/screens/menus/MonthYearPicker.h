#pragma once

// What the two wheels of the birth-month picker offer, from today's month and year: the year
// wheel holds the hundred years before this one and this one, with a placeholder row ("-") just
// before 2006; the month wheel holds a placeholder row and the twelve months, or only the months
// up to this one when this year is chosen. Nothing is chosen until the player turns both wheels
// off their placeholders: only then may the answer be confirmed.

#include <cstdint>
#include <string>

class MonthYearPickerSource {
public:
    static constexpr int64_t kYearWheel = 0;
    static constexpr int64_t kMonthWheel = 1;
    static constexpr int64_t kHyphenBeforeYear = 2006;

    // Today's month (1 to 12) and year.
    MonthYearPickerSource(int64_t currentMonth, int64_t currentYear);

    int64_t NumberOfComponents() const { return 2; }
    int64_t NumberOfRows(int64_t component) const;
    // "-" for a placeholder row, else the year ("%ld") or the month's short name; "" for a row or
    // wheel that does not exist.
    std::string TitleForRow(int64_t row, int64_t component) const;
    // The year a row of the year wheel shows; 0 for the placeholder and rows that do not exist.
    int64_t YearOnRow(int64_t row) const;
    // A row chosen: a year's row becomes the chosen year (0 for the placeholder), which changes
    // the month wheel's rows.
    void DidSelectRow(int64_t row, int64_t component);
    // Whether an answer may be confirmed with the wheels on these rows.
    bool CanConfirm(int64_t yearRow, int64_t monthRow) const;

    int64_t CurrentMonth() const { return m_currentMonth; }
    int64_t CurrentYear() const { return m_currentYear; }
    int64_t SelectedYear() const { return m_selectedYear; }
    int64_t CalendarStartYear() const { return m_calendarStartYear; }
    int64_t HyphenYearRow() const { return m_hyphenYearRow; }

private:
    int64_t m_currentMonth;
    int64_t m_currentYear;
    int64_t m_selectedYear = 0;
    int64_t m_calendarStartYear;
    int64_t m_hyphenYearRow;
};
