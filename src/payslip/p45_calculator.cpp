#include "payslip/p45_calculator.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <QDate>

#include "formula/number.h"
#include "payslip/amounts.h"
#include "payslip/code_checks.h"
#include "payslip/defaults.h"
#include "payslip/k_code_limit.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

namespace {

using Field = P45Calculator::Field;

// A figure as the comparison with the tax paid takes it: rounded to pence as the money picture
// rounds, in four-decimal fixed point.
std::optional<formula::Fixed> inPence(double value) {
    return formula::Fixed::fromOperandText(formula::numberText(penceHalfAway(value)));
}

// The week that ends a year of 53 weeks, and the fortnight and four weeks that end with it: no
// table works them to date, so they are worked on their own.
bool lastPeriodOfYear(double period) {
    return period == 53 || period == 54 || period == 56;
}

// A sum of whole pence as the comparison message writes it: pounds and two decimals, no
// thousands separator ("32.40", "1234.00", "0.05").
QString plainPounds(const formula::Fixed& pence) {
    const std::int64_t hundredths = pence.raw() / (formula::Fixed::kScale / 100);
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Tells the observer once when the outermost operation ends, however many operations it ran.
class P45Calculator::Notice {
  public:
    explicit Notice(P45Calculator& calculator) : calculator_(calculator) { ++calculator_.notices_; }
    ~Notice() {
        if (--calculator_.notices_ == 0 && calculator_.observer_) calculator_.observer_->changed();
    }
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

  private:
    P45Calculator& calculator_;
};

P45Calculator::P45Calculator(P45Services services)
    : services_(std::move(services)), calendar_(services_.locale) {}

QString P45Calculator::standardTaxCode(const QString& taxYear) {
    return payslip::standardTaxCode(taxYear);
}

QString P45Calculator::infoText() {
    return QStringLiteral(
        "Note: Week 53, 54 and 56 are calculated on W1/2/4 basis!\r\n"
        "\r\n"
        "When calculating the last week for weekly (53), fortnightly (54) and lunar (56)\r\n"
        "Calculate up to week 52 separately, note the tax and then calculate the last week on its "
        "own and add the two tax values together.\r\n");
}

bool P45Calculator::infoVisible() const {
    const double period = leadingNumber(texts_[index(Field::Period)]);
    return lastPeriodOfYear(period);
}

QString P45Calculator::taxNumberCaption() const {
    switch (frequency_) {
        case PayFrequency::Weekly:
            return QStringLiteral("Tax Week No.");
        case PayFrequency::Fortnightly:
        case PayFrequency::Lunar:
            return QStringLiteral("Tax Period No.");
        case PayFrequency::Monthly:
            break;
    }
    return QStringLiteral("Tax Month No.");
}

// A total as the user typed it in the locale's format, or as the money picture wrote it when the
// field was left.
std::optional<double> P45Calculator::figure(Field field) const {
    const QString& text = texts_[index(field)];
    if (const auto typed = strictNumber(text, services_.locale)) return typed;
    return moneyValue(text);
}

void P45Calculator::setText(Field field, const QString& text) {
    Notice notice(*this);
    const QString value = field == Field::Period ? text.left(2) : text;
    if (texts_[index(field)] == value) return;
    texts_[index(field)] = value;
    inputChanged();
    if (field == Field::Period) UpdateP45DateSpan();
    ValidateP45Input();
}

void P45Calculator::leave(Field field) {
    Notice notice(*this);
    if (field == Field::TaxCode) {
        setText(field, texts_[index(field)].toUpper());
    } else if (field == Field::TotalPay || field == Field::TotalTax) {
        if (const std::optional<double> value = figure(field)) setText(field, money(*value));
    }
}

void P45Calculator::chooseFrequency(PayFrequency frequency) {
    Notice notice(*this);
    if (frequency != frequency_) inputChanged();
    frequency_ = frequency;
    frequencyChosen();
}

void P45Calculator::selectFrequency(PayFrequency frequency) {
    if (frequency == frequency_) return;
    frequency_ = frequency;
    inputChanged();
    frequencyChosen();
}

void P45Calculator::inputChanged() {
    // A result stands only beside the inputs it was worked from.
    result_.clear();
}

void P45Calculator::selectSavedFrequency() {
    const std::optional<PayFrequency> saved =
        frequencyOf(readSetting(services_.settings, QStringLiteral("P45Frequency")));
    if (saved) selectFrequency(*saved);
}

void P45Calculator::frequencyChosen() {
    UpdateP45DateSpan();
    ValidateP45Input();
}

void P45Calculator::chooseTaxYear(const QString& taxYear) {
    Notice notice(*this);
    if (!taxYears_.contains(taxYear)) return;
    if (taxYear != taxYear_) inputChanged();
    taxYear_ = taxYear;
    taxYearChosen();
}

void P45Calculator::selectTaxYear(const QString& taxYear) {
    if (!taxYears_.contains(taxYear) || taxYear == taxYear_) return;
    taxYear_ = taxYear;
    inputChanged();
    taxYearChosen();
}

void P45Calculator::taxYearChosen() {
    setText(Field::TaxCode, standardTaxCode(taxYear_));
    UpdateP45DateSpan();
    ValidateP45Input();
}

void P45Calculator::loadDefaults() {
    Notice notice(*this);
    selectSavedFrequency();
    // The list is filled once; later a new payslip leaves the year as the user chose it.
    if (taxYears_.isEmpty()) {
        taxYears_ = taxYearTexts();
        selectTaxYear(readSetting(services_.settings, QStringLiteral("P45TaxYear")));
    }
    setText(Field::TaxCode, readSetting(services_.settings, QStringLiteral("P45TaxCode")));
}

void P45Calculator::New() {
    Notice notice(*this);
    selectSavedFrequency();
    selectTaxYear(readSetting(services_.settings, QStringLiteral("P45TaxYear")));
    setText(Field::TaxCode, readSetting(services_.settings, QStringLiteral("P45TaxCode")));
    result_.clear();
    setText(Field::TotalPay, QString());
    setText(Field::TotalTax, QString());
    setText(Field::Period, QString());
    ValidateP45Input();
}

bool P45Calculator::ValidateP45Input() {
    Notice notice(*this);
    const QLocale& locale = services_.locale;
    const QString& taxTotal = texts_[index(Field::TotalTax)];
    marks_[index(Field::TaxCode)] = !IsValidTaxCode(texts_[index(Field::TaxCode)]);
    marks_[index(Field::TotalPay)] = !isNumeric(texts_[index(Field::TotalPay)], locale);
    // The tax already paid is optional: a stray text is marked but blocks nothing.
    marks_[index(Field::TotalTax)] = !taxTotal.isEmpty() && !isNumeric(taxTotal, locale);
    marks_[index(Field::Period)] =
        !IsValidPeriod(texts_[index(Field::Period)], frequencyText(frequency_));
    bool valid = !marks_[index(Field::TaxCode)] && !marks_[index(Field::TotalPay)] &&
                 !marks_[index(Field::Period)];

    bogeCondition_ = false;
    const double period = leadingNumber(texts_[index(Field::Period)]);
    const bool lunarEight = frequency_ == PayFrequency::Lunar && period == 8;
    payDateVisible_ = periodTakesPayDate(frequency_, period);
    const QString& payDate = texts_[index(Field::PayDate)];
    payDateProblem_.clear();
    if (payDateVisible_) {
        UpdateP45DateSpan();
        payDateProblem_ = calendar_.payDateProblem(payDate, frequencyText(frequency_),
                                                   static_cast<int>(period), taxYear_);
        if (!payDateProblem_.isEmpty()) {
            valid = false;
        } else if (lunarEight) {
            bogeCondition_ =
                calendar_.payDateOf(payDate) < TaxCalendar::MayCutoffDate(taxYear_.left(2));
        }
    }
    marks_[index(Field::PayDate)] = !payDateProblem_.isEmpty();

    if (valid) UpdateP45DateSpan();
    calculateEnabled_ = valid;
    return valid;
}

void P45Calculator::UpdateP45DateSpan() {
    Notice notice(*this);
    const QString& periodText = texts_[index(Field::Period)];
    dateSpanVisible_ = !periodText.isEmpty();
    // A period without a span of its own (above 52, a month above 12) shows none rather than
    // the span of the period shown before it.
    dateSpan_.clear();
    const double period = leadingNumber(periodText);
    if (!(period > 0) || taxYear_.isEmpty()) return;
    // A period such as .5 rounds to 0: there is no week or month of that number.
    const int n = wholeNumber(periodText, services_.locale);
    if (n < 1) return;
    const QString year = QStringLiteral("20") + taxYear_.left(2);
    const auto span = [this](const QString& first, const QString& last) {
        return spanText(calendar_.dateOf(first), calendar_.dateOf(last));
    };

    if (frequency_ == PayFrequency::Monthly) {
        if (period > 12) return;
        const QString start = calendar_.MonthStartDate(n, year);
        calendar_.MonthNumberOfDate(calendar_.dateOf(start));
        dateSpan_ = span(calendar_.MonthStart(), calendar_.MonthEnd());
        if (period == 2 || period == 6) {
            // The pay date decides the tables of these months; the span shows only until it is
            // typed.
            payslipDate_ = texts_[index(Field::PayDate)];
            dateSpanVisible_ = payslipDate_.isEmpty();
        } else {
            payslipDate_ = start;
        }
        return;
    }

    if (frequency_ == PayFrequency::Monthly) return;
    const int weeks = periodLength(frequency_);
    // The last period of a year (week 53, fortnightly 54, four-weekly 56) runs on into the next
    // tax year: the span stays as it was, and the engine gets the first day of week 53, the last
    // week that starts in this tax year (weeks 54 and 56 start in the next, whose parameters
    // this year's engine has not got).
    if (period > 52) {
        payslipDate_ = calendar_.WeekStartDate(53, year);
        return;
    }
    const QString lastWeek = calendar_.WeekStartDate(n, year);
    calendar_.WeekNumberOfDate(calendar_.WeekStartDate(std::max(1, n - weeks + 1), year));
    const QString first = calendar_.WeekStart();
    calendar_.WeekNumberOfDate(lastWeek);
    dateSpan_ = span(first, calendar_.WeekEnd());
    if (frequency_ == PayFrequency::Lunar && period == 8) {
        const QString& payDate = texts_[index(Field::PayDate)];
        if (calendar_.payDateOf(payDate).isValid()) payslipDate_ = payDate;
    } else {
        payslipDate_ = lastWeek;
    }
}

void P45Calculator::Calculate() {
    Notice notice(*this);
    if (!calculateEnabled_ || taxYear_.isEmpty()) return;
    const std::optional<double> pay = figure(Field::TotalPay);
    if (!pay) return;

    // Every calculation makes the tax year's three engines, as the payslip does; only the income
    // tax engine is used here.
    const std::optional<std::string> engineYearText = engineYear(taxYear_);
    if (!engineYearText) return;
    const std::string& year = *engineYearText;
    EngineFactory& engines = services_.engines;
    [[maybe_unused]] const std::unique_ptr<CalcEngine> ni = engines.create("NIClass" + year);
    const std::unique_ptr<CalcEngine> tax = engines.create("TaxClass" + year);
    [[maybe_unused]] const std::unique_ptr<CalcEngine> director = engines.create("NIDClass" + year);
    if (!tax) return;

    const QString& periodText = texts_[index(Field::Period)];
    const double period = leadingNumber(periodText);
    const bool onItsOwn = lastPeriodOfYear(period);
    tax->set("period_number", onItsOwn ? decimalText(period) : QStringLiteral("0"));
    tax->set("payslip_date", calendar_.engineDateText(payslipDate_));
    if (onItsOwn) {
        // The last week (53), fortnight (54) and four weeks (56) run on into the next tax year
        // and are taxed on their own, as on a payslip, on the week 1 basis of one, two and four
        // weeks (W1, W2, W4).
        tax->set("cumulative", QStringLiteral("N"));
        tax->set("w1m1", weekOneBasis(frequency_).mid(1, 1));
    }
    // The code as the payslip hands it on: a blank or a small letter would be worked as some
    // other code.
    const QString taxCode = texts_[index(Field::TaxCode)].trimmed().toUpper();
    tax->set("tax_code", taxCode);
    switch (frequency_) {
        case PayFrequency::Weekly:
        case PayFrequency::Fortnightly:
            tax->set("Frequency", QStringLiteral("W"));
            break;
        case PayFrequency::Lunar:
            if (period == 8) bogeCondition_ = true;
            if (bogeCondition_) tax->setBoge(true);
            tax->set("Frequency", QStringLiteral("W"));
            break;
        case PayFrequency::Monthly:
            tax->set("Frequency", QStringLiteral("M"));
            break;
    }
    tax->set("RefYear", taxYear_);
    tax->set("pay_for_period", decimalText(*pay));
    tax->set("pay_to_date", QStringLiteral("0"));

    if (taxCode == u"NT") {
        result_ = poundMoney(0);
    } else {
        tax->Run();
        const std::optional<double> liability = engineNumber(tax->get("tax_liability"));
        // The engine has already told the user why it could not work the figure out.
        if (tax->failed() || !liability) {
            result_.clear();
            return;
        }
        if (*liability > 0) {
            result_ = poundMoney(*liability);
        } else {
            result_ = poundMoney(0);
            tax->set("tax_liability", QStringLiteral("0"));
        }
        // A K code may not take more than half the pay: the limit is shown instead.
        const std::optional<double> halfPay = engineNumber(tax->get("max_tax_deductible"));
        const std::optional<double> charged = engineNumber(tax->get("tax_liability"));
        if (tax->get("tax_code_letter") == u"K" && halfPay && charged) {
            const KCodeLimit limit = kCodeLimit(*halfPay);
            if (overKCodeLimit(*charged, limit)) result_ = money(limit.amount);
        }
    }

    const std::optional<double> paid = figure(Field::TotalTax);
    const std::optional<double> shown = moneyValue(result_);
    if (texts_[index(Field::TotalTax)].isEmpty() || !paid || !shown) return;
    const std::optional<formula::Fixed> calculated = inPence(*shown);
    const std::optional<formula::Fixed> taxPaid = inPence(*paid);
    if (!calculated || !taxPaid || calculated->raw() == taxPaid->raw()) return;
    const bool higher = calculated->raw() > taxPaid->raw();
    const std::optional<formula::Fixed> difference =
        higher ? subtract(*calculated, *taxPaid) : subtract(*taxPaid, *calculated);
    if (!difference) return;
    // The result is on show behind the message.
    if (observer_) observer_->changed();
    services_.messages.show(QStringLiteral("The calculated result is £") +
                            plainPounds(*difference) +
                            (higher ? QStringLiteral(" Higher") : QStringLiteral(" Lower")));
}

void P45Calculator::CopyP45() {
    Notice notice(*this);
    // Both amounts as money with the pound sign when they are numbers, as they stand otherwise
    // (an empty result before the first calculation stays empty).
    const auto pounds = [](const QString& text, std::optional<double> value) {
        return value ? poundMoney(*value) : text;
    };
    const QStringList lines = {
        QStringLiteral("Tax Year: ") + taxYear_,
        QStringLiteral("Frequency: ") + frequencyText(frequency_),
        QStringLiteral("Period: ") + texts_[index(Field::Period)],
        QStringLiteral("Tax Code: ") + texts_[index(Field::TaxCode)],
        QStringLiteral("Total Pay to Date: ") +
            pounds(texts_[index(Field::TotalPay)], figure(Field::TotalPay)),
        QString(),
        QStringLiteral("Amount Due: ") + pounds(result_, moneyValue(result_)),
    };
    services_.clipboard.setText(lines.join(QStringLiteral("\r\n")));
}

}  // namespace levyline::payslip
