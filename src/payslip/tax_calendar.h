#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace levyline::payslip {

// The order in which the locale writes day, month and year, as a pattern of "dd", "MM" and
// "yyyy" joined by "/" ("dd/MM/yyyy" in the United Kingdom, "MM/dd/yyyy" in the United States);
// "dd/MM/yyyy" when the locale's short date does not show three such fields. Dates kept as text
// are written with it, so that they always have four-digit years.
QString ShortDatePattern(const QLocale& locale);

// The payslip's tax calendar. A tax year runs from 6 April to 5 April; tax week n starts
// 7 × (n − 1) days after 6 April (week 53 runs on into the next tax year, and so do weeks 54 and
// 56, the last fortnightly and four-weekly periods); tax month n runs from the 6th of the month
// n − 1 months after April to the 5th of the next. A year given as two digits is 2000 plus them.
// Dates kept as text are written and read in the order of ShortDatePattern.
class TaxCalendar {
  public:
    explicit TaxCalendar(const QLocale& locale = QLocale());

    // The tax week of a date text, and the first and last day of that week in WeekStart() and
    // WeekEnd(). A text that is no date gives 0 and changes nothing.
    int WeekNumberOfDate(const QString& date);
    // The tax month of a date, and its first and last day in MonthStart() and MonthEnd() when
    // the month is 1 or more.
    int MonthNumberOfDate(QDate date);

    // The first day of tax week n (tax month n) of the tax year starting on 6 April of `year`
    // (four digits, as "2008"); the empty text for n below 1.
    QString WeekStartDate(int n, const QString& year) const;
    QString MonthStartDate(int n, const QString& year) const;

    // 18 May and 6 April of the year 2000 + yy, the leading number of the text.
    static QDate MayCutoffDate(const QString& yy);
    static QDate TaxYearStartDate(const QString& yy);

    // The first and last day of pay period n of a frequency ("Weekly", "Fortnightly", "Lunar",
    // "Monthly") in the tax year "05/06" ... "08/09": tax week n; for fortnightly pay weeks n − 1
    // and n; for four-weekly pay weeks n − 3 to n; tax month n. Invalid dates for a period below 1
    // or a frequency or tax year that is none of these.
    struct Span {
        QDate first;
        QDate last;
        bool contains(QDate date) const {
            return first.isValid() && date.isValid() && date >= first && date <= last;
        }
    };
    static Span PeriodDates(const QString& frequency, int n, const QString& taxYear);

    // Why a pay date typed for pay period n cannot be taken, or the empty text when it can: it
    // must be a ten-character date joined by "/" in the locale's order and lie within the period
    // itself, since the date decides which of the period's dated figures apply.
    QString payDateProblem(const QString& payDate, const QString& frequency, int n,
                           const QString& taxYear) const;

    const QString& WeekStart() const { return weekStart_; }
    const QString& WeekEnd() const { return weekEnd_; }
    const QString& MonthStart() const { return monthStart_; }
    const QString& MonthEnd() const { return monthEnd_; }

    QString dateText(QDate date) const;
    QDate dateOf(const QString& text) const;
    // A pay date as the header and the P45 take it: ten characters, day, month and year in the
    // locale's order, joined by "/", "-" or "."; an invalid date for anything else.
    QDate payDateOf(const QString& text) const;
    // A date text of the payslip as the engines read it, day/month/year ("06/04/2008"), whatever
    // the locale's order; a text that is no date is handed on as it stands.
    QString engineDateText(const QString& text) const;

  private:
    QString pattern_;
    QString readPattern_;
    // The last date written and the last text made for the engines, kept: reading and writing
    // a date by its pattern is slow, and a payslip works with the same dates calculation after
    // calculation.
    mutable QDate writtenDate_;
    mutable QString writtenText_;
    mutable QString engineDateInput_;
    mutable QString engineDateOutput_;
    QString weekStart_;
    QString weekEnd_;
    QString monthStart_;
    QString monthEnd_;
};

// The first and last day of a span written "d-mmm - d-mmm" ("6-Apr - 12-Apr"), with the English
// month abbreviations whatever the locale calls the months; an invalid date shows as nothing.
QString spanText(QDate first, QDate last);

// Which number of a picked date a pay frequency takes as its period.
enum class PeriodNumber {
    None,   // no frequency chosen
    Week,   // weekly, fortnightly and four-weekly pay: the tax week
    Month,  // monthly pay: the tax month
};

// A date picked on the calendar: its tax week and tax month with the span of each, and the
// period it gives a payslip of one pay frequency. Fortnightly and four-weekly periods are
// numbered by their last week, so only dates in an even week, or in a week that is a multiple
// of 4, give such a period.
class CalendarPick {
  public:
    // `frequency` is the payslip's pay frequency ("Weekly", "Fortnightly", "Lunar",
    // "Monthly"); any other text is no frequency.
    explicit CalendarPick(const QString& frequency);

    void pick(QDate date);

    int week() const { return week_; }
    const QString& weekSpan() const { return weekSpan_; }
    int month() const { return month_; }
    const QString& monthSpan() const { return monthSpan_; }

    PeriodNumber periodNumber() const { return periodNumber_; }
    // Whether the number that the frequency takes is one of its periods.
    bool fits() const { return fits_; }
    // The period that the picked date gives the payslip: the week or the month number as text,
    // empty when it does not fit.
    QString period() const;

  private:
    TaxCalendar calendar_;
    QString frequency_;
    PeriodNumber periodNumber_;
    int week_ = 0;
    QString weekSpan_ = QStringLiteral("-");
    int month_ = 0;
    QString monthSpan_ = QStringLiteral("-");
    bool fits_ = false;
};

}  // namespace levyline::payslip
