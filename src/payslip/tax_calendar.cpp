/*
 * Works out tax-year weeks and months for payslip pay dates. Dates are written and read in the
 * order of the locale's short date form, always with '/' between fields, while the engine is
 * handed dd/MM/yyyy. Tax years start on 6 April; weeks count in sevens from it and months from
 * each 6th. TaxCalendar keeps one-entry caches in mutable members. After WeekNumberOfDate or
 * MonthNumberOfDate it also keeps the first and last day of the period found, which CalendarPick
 * reads back to show spans and to decide whether the picked period fits the frequency.
 */
#include "payslip/tax_calendar.h"

#include "formula/number.h"
#include "payslip/code_checks.h"
#include "payslip/formula_text.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

namespace {

// The figure at the start of the text, truncated toward zero; no leading figure, or one a million
// or more either way, gives 0.
int leadingWholeNumber(const QString& text) {
    const double value = formula::leadingNumber(FormulaTextView(text).view()).value_or(0.0);
    return value > -1e6 && value < 1e6 ? static_cast<int>(value) : 0;
}

// 6 April of 2000 plus the date's last two year digits, or of the year before when that lies
// after the date.
QDate taxYearStartOf(QDate date) {
    // Example: for 1 March 2008, 6 April 2008 lies after it, so the start is 6 April 2007.
    QDate start(2000 + date.year() % 100, 4, 6);
    if (start > date) start = start.addYears(-1);
    return start;
}

// The English month names, whatever the locale calls the months; their first three letters are
// the abbreviations.
QString monthName(QDate date) {
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    return QString::fromLatin1(kMonths[date.month() - 1]);
}

// "6 May 2008".
QString longDate(QDate date) {
    if (!date.isValid()) return QString();
    return QString::number(date.day()) + u' ' + monthName(date) + u' ' +
           QString::number(date.year());
}

// "6-Apr".
QString dayAndMonth(QDate date) {
    if (!date.isValid()) return QString();
    return QString::number(date.day()) + u'-' + monthName(date).left(3);
}

}  // namespace

QString spanText(QDate first, QDate last) {
    return dayAndMonth(first) + u" - "_qs + dayAndMonth(last);
}

// Example: "03/02/2001" gives dd/MM/yyyy and "2/3/01" gives MM/dd/yyyy. Fields are always joined
// with '/', whatever separator the locale uses, and anything short of three distinct fields falls
// back to dd/MM/yyyy.
QString ShortDatePattern(const QLocale& locale) {
    // 3 February 2001 written the locale's short way shows where it puts the day, the month and
    // the year: the first field that reads 3 is the day, 2 the month, 1 or 2001 the year.
    const QString sample = locale.toString(QDate(2001, 2, 3), QLocale::ShortFormat);
    QStringList order;
    QString digits;
    auto field = [&] {
        if (digits.isEmpty()) return;
        const int value = digits.toInt();
        if (value == 3)
            order << u"dd"_qs;
        else if (value == 2)
            order << u"MM"_qs;
        else if (value == 1 || value == 2001)
            order << u"yyyy"_qs;
        digits.clear();
    };
    for (const QChar c : sample) {
        if (c.isDigit()) {
            digits += c;
        } else {
            field();
        }
    }
    field();
    order.removeDuplicates();
    if (order.size() != 3) return u"dd/MM/yyyy"_qs;
    return order.join(u'/');
}

// The read pattern drops the leading-zero forms, so "3/2/2001" is read as well as "03/02/2001".
TaxCalendar::TaxCalendar(const QLocale& locale)
    : pattern_(ShortDatePattern(locale)),
      readPattern_(QString(pattern_).replace(u"dd"_qs, u"d"_qs).replace(u"MM"_qs, u"M"_qs)) {}

QString TaxCalendar::dateText(QDate date) const {
    // The last date written is answered without formatting again; an invalid date is formatted
    // each time.
    if (!date.isValid() || date != writtenDate_) {
        writtenText_ = date.toString(pattern_);
        writtenDate_ = date;
    }
    return writtenText_;
}

QDate TaxCalendar::dateOf(const QString& text) const {
    return QDate::fromString(text.trimmed(), readPattern_);
}

QDate TaxCalendar::payDateOf(const QString& text) const {
    // Only a ten-character text is a pay date; dashes and dots are read as slashes, so
    // "06-05-2008" reads like "06/05/2008".
    if (text.size() != 10) return {};
    QString date = text;
    date.replace(u'-', u'/').replace(u'.', u'/');
    return dateOf(date);
}

QString TaxCalendar::engineDateText(const QString& text) const {
    // A date written the locale's way becomes dd/MM/yyyy for the engine; text that reads as no
    // date goes through unchanged. The last input is cached as in dateText.
    if (text.isEmpty() || text != engineDateInput_) {
        const QDate date = dateOf(text);
        engineDateOutput_ = date.isValid() ? date.toString(u"dd/MM/yyyy"_qs) : text;
        engineDateInput_ = text;
    }
    return engineDateOutput_;
}

int TaxCalendar::WeekNumberOfDate(const QString& text) {
    const QDate date = dateOf(text);
    if (!date.isValid()) return 0;
    const QDate start = taxYearStartOf(date);
    // Week 1 is the seven days from 6 April: 20 April 2008 is 14 days on, so it is week 3, running
    // 20 to 26 April. The bounds are kept for WeekStart and WeekEnd.
    const qint64 days = start.daysTo(date);
    const int week = days < 0 ? 0 : static_cast<int>(days / 7) + 1;
    const QDate first = start.addDays(7 * (week - 1));
    weekStart_ = dateText(first);
    weekEnd_ = dateText(first.addDays(6));
    return week;
}

int TaxCalendar::MonthNumberOfDate(QDate date) {
    if (!date.isValid()) return 0;
    const QDate start = taxYearStartOf(date);
    if (start > date) return 0;
    // The 6th of every month from the start to the date, both included, begins a tax month.
    const int months = (date.year() - start.year()) * 12 + date.month() - start.month() +
                       (date.day() >= 6 ? 1 : 0);
    const QDate first = date.day() >= 6 ? QDate(date.year(), date.month(), 6)
                                        : QDate(date.year(), date.month(), 6).addMonths(-1);
    monthStart_ = dateText(first);
    monthEnd_ = dateText(first.addMonths(1).addDays(-1));
    return months;
}

QString TaxCalendar::WeekStartDate(int n, const QString& year) const {
    // A period below 1 cannot be counted up to: there is no such week.
    if (n < 1) return QString();
    // Example: n = 3 and year "2008" give 6 April plus 14 days, which is 20 April 2008.
    return dateText(QDate(leadingWholeNumber(year), 4, 6).addDays(7LL * (n - 1)));
}

QString TaxCalendar::MonthStartDate(int n, const QString& year) const {
    if (n < 1) return QString();
    return dateText(QDate(leadingWholeNumber(year), 4, 6).addMonths(n - 1));
}

// yy is the two-digit year: "08" gives 18 May 2008, and in TaxYearStartDate 6 April 2008.
QDate TaxCalendar::MayCutoffDate(const QString& yy) {
    return QDate(2000 + leadingWholeNumber(yy), 5, 18);
}

QDate TaxCalendar::TaxYearStartDate(const QString& yy) {
    return QDate(2000 + leadingWholeNumber(yy), 4, 6);
}

QString TaxCalendar::payDateProblem(const QString& payDate, const QString& frequency, int n,
                                    const QString& taxYear) const {
    const QDate date = payDateOf(payDate);
    // The text must itself contain a slash, so a dashed or dotted date that payDateOf reads is
    // still refused. The message shows the pattern lower-cased, such as "dd/mm/yyyy".
    if (!date.isValid() || !payDate.contains(u'/'))
        return u"The pay date must be a date written "_qs + pattern_.toLower();
    const Span span = PeriodDates(frequency, n, taxYear);
    if (span.contains(date)) return QString();
    return u"The pay date must lie in the tax period: "_qs + longDate(span.first) + u" to "_qs +
           longDate(span.last);
}

TaxCalendar::Span TaxCalendar::PeriodDates(const QString& frequency, int n,
                                           const QString& taxYear) {
    // Only these four tax years have period dates; "07/08" is index 2, so its year starts on 6
    // April 2007.
    static const QStringList years = {u"05/06"_qs, u"06/07"_qs, u"07/08"_qs, u"08/09"_qs};
    const qsizetype year = years.indexOf(taxYear);
    if (n < 1 || year < 0) return {};
    const QDate start(2005 + static_cast<int>(year), 4, 6);
    const std::optional<PayFrequency> chosen = frequencyOf(frequency);
    if (!chosen) return {};
    if (*chosen == PayFrequency::Monthly) {
        const QDate first = start.addMonths(n - 1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    // For a week-based frequency, period n names the last week it covers. With a length of 2 and n
    // = 4 in 08/09, last is 6 April + 27 days = 3 May 2008 and first is 20 April. An n below the
    // length gives an empty span.
    const int weeks = periodLength(*chosen);
    if (n < weeks) return {};
    const QDate last = start.addDays(7LL * n - 1);
    return {last.addDays(-7LL * weeks + 1), last};
}

// A frequency not among frequencyTexts has no period number, so no pick fits it; "Monthly" counts
// tax months, and any other known frequency counts tax weeks.
CalendarPick::CalendarPick(const QString& frequency)
    : frequency_(frequency),
      periodNumber_(!frequencyTexts().contains(frequency) ? PeriodNumber::None
                    : frequency == u"Monthly"             ? PeriodNumber::Month
                                                          : PeriodNumber::Week) {}

void CalendarPick::pick(QDate date) {
    // The date goes through its text because WeekNumberOfDate reads text. Both calls also leave
    // the period bounds in the calendar, which the spans below read back.
    week_ = calendar_.WeekNumberOfDate(calendar_.dateText(date));
    month_ = calendar_.MonthNumberOfDate(date);
    weekSpan_ =
        spanText(calendar_.dateOf(calendar_.WeekStart()), calendar_.dateOf(calendar_.WeekEnd()));
    // A date that has no tax month leaves the month found last.
    monthSpan_ =
        spanText(calendar_.dateOf(calendar_.MonthStart()), calendar_.dateOf(calendar_.MonthEnd()));
    switch (periodNumber_) {
        case PeriodNumber::Week:
            fits_ = IsValidPeriod(QString::number(week_), frequency_);
            break;
        case PeriodNumber::Month:
            fits_ = IsValidPeriod(QString::number(month_), frequency_);
            break;
        case PeriodNumber::None:
            fits_ = false;
            break;
    }
}

QString CalendarPick::period() const {
    // Empty unless the last pick's number is a valid period for the frequency.
    if (!fits_) return QString();
    return QString::number(periodNumber_ == PeriodNumber::Month ? month_ : week_);
}

}  // namespace levyline::payslip
