// The Calc road: the engines of the tax year, the totals and brought-forward figures, PAYE with
// its refunds and the K-code limit, NI with its rebates, the cumulatives, net pay, the
// carried-forward figures and the P11 values.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "payslip/amounts.h"
#include "payslip/k_code_limit.h"
#include "payslip/netting.h"
#include "payslip/payslip.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

namespace {

constexpr const char* kCellSuffixes[] = {"_1a", "_1b", "_1c", "_1d", "_1e"};
constexpr P11 kCellValues[] = {P11::P111a, P11::P111b, P11::P111c, P11::P111d, P11::P111e};

const QString kTaxEngine = QStringLiteral("income tax engine");

bool hasCells(const QString& letter) {
    static const QStringList letters = {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs,
                                        u"F"_qs, u"G"_qs, u"J"_qs, u"L"_qs, u"S"_qs};
    return letters.contains(letter);
}

// The working figures of one calculation, summed in decimal as the amounts are kept.
struct Totals {
    formula::Decimal taxable;
    formula::Decimal niable;
    formula::Decimal payable;
    formula::Decimal beforeTax;
    formula::Decimal beforeNI;
};

// A total in pence, halves to the even penny.
formula::Decimal roundedToPence(const formula::Decimal& total) {
    return formula::roundDecimal(total, 2, formula::Rounding::HalfEven);
}

// The pay of the period on which its tax is worked: the taxable payments in pence less the
// deductions taken before tax.
formula::Decimal payForPeriod(const Totals& totals) {
    return roundedToPence(totals.taxable) - totals.beforeTax;
}

}  // namespace

int Payslip::advanceWeeksPaid() const {
    // Weeks paid in advance apply to weekly pay only; the choice is hidden for other pay.
    if (frequency() != PayFrequency::Weekly) return 0;
    // The list offers 0 to 9; a text set otherwise may hold any figure, which is kept within
    // the list: no count below nothing, none past the list's last.
    const double weeks = leadingNumber(text(Field::Adv));
    if (std::isnan(weeks)) return 0;
    const auto most = static_cast<double>(advanceWeeks().size() - 1);
    return static_cast<int>(std::clamp(weeks, 0.0, most));
}

// The rebates brought forward, read as every figure kept is (Calc waits while one cannot be
// counted).
void Payslip::loadBroughtForwardRebates() {
    data_.NI_Rebate = keptFigure(toDate(ToDate::NIRebate)[0]);
    data_.NI_Rebate_EE = keptFigure(toDate(ToDate::NIRebateEE)[0]);
}

// The figures of the cumulatives grid and the two rebates become the carried-forward figures.
void Payslip::takeCarriedForward() {
    for (const ShownPair& shown : kShownPairs) {
        data_.toDate[static_cast<int>(shown.pair)][1] = data_.cumulatives[shown.row];
    }
    data_.toDate[static_cast<int>(ToDate::NIRebate)][1] = decimalText(data_.NI_Rebate);
    data_.toDate[static_cast<int>(ToDate::NIRebateEE)][1] = decimalText(data_.NI_Rebate_EE);
}

bool Payslip::failCalculation(const QString& engine, const char* member) {
    return endCalculation(u"The payslip has not been calculated: the "_qs + engine +
                              u" gave no figure for "_qs + QString::fromLatin1(member) +
                              u". Check the payslip's figures and calculate again."_qs,
                          MessageIcon::Exclamation);
}

bool Payslip::endCalculation(const QString& message, MessageIcon icon) {
    calculationEnded_ = CalculationEnded{message, icon};
    return false;
}

bool Payslip::Calculate() {
    if (calculating_) return false;
    // The calculation works on the rows as the check before it netted them.
    const AmountsFound found = countAmounts();
    if (!validate(judge(found))) return false;
    // A calculation that cannot finish leaves the payslip as it found it, uncalculated.
    const PayslipData before = data_;
    calculating_ = true;
    const bool done = calculateOnce(found);
    calculating_ = false;
    if (done) return true;
    restore(before);
    Reset(ResetKind::ClearResults);
    ValidatePayslipInput();
    if (!netToGrossRunning_) tellCalculationEnded();
    return false;
}

void Payslip::tellCalculationEnded() {
    // Told over the payslip as it was, not over the figures of the calculation that ended.
    if (const std::optional<CalculationEnded> ended = std::exchange(calculationEnded_, {}))
        services_.messages.show(ended->message, ended->icon);
}

// The working figures and engines of one calculation, passed from each step to the next.
struct Payslip::Calculation {
    explicit Calculation(const AmountsFound& counted) : found(counted) {}

    // The rows netted and the figures brought forward, as the check before the calculation
    // counted them, the pension contributions worked out among the rows.
    const AmountsFound& found;
    std::unique_ptr<CalcEngine> employeeNi;
    std::unique_ptr<CalcEngine> tax;
    std::unique_ptr<CalcEngine> directorNi;
    Totals totals;
    double periodNumber = 0;
    bool noTax = false;    // the tax code "NT"
    bool weekOne = false;  // a week 1/month 1 basis
    // The NI engine that works the period: the director's or the employee's.
    CalcEngine* ni = nullptr;
    QString niEngine;
    bool useDirector = false;
    // NI worked on one week of a longer period is scaled back up by this.
    int frequencyMultiple = 1;
    // Further weeks paid in advance (weekly pay only).
    int advance = 0;
    // Category X: no contributions at all.
    bool noContributions = false;
    // A director's figures worked on the annual basis are the year's to date.
    bool annualBasis = false;
    formula::Decimal employeeNIBroughtForward;
    // The number text of the figure being handed to an engine, its storage kept from one figure
    // to the next.
    formula::Text figureText;

    void setFigure(CalcEngine& engine, const char* member, double value) {
        writeNumberText(value, figureText);
        engine.setText(member, figureText);
    }
    void setFigure(CalcEngine& engine, const char* member, const formula::Decimal& value) {
        formula::writeNumberText(value, figureText);
        engine.setText(member, figureText);
    }
};

using formula::decimalOf;

bool Payslip::calculateOnce(const AmountsFound& found) {
    Calculation run(found);
    if (!createEngines(run)) return false;
    addStatutoryPayments(run);
    bringForward();
    totalPayments(run);
    if (!CalcPensionContributions(run)) return false;
    totalDeductions(run);
    if (!runIncomeTax(run)) return false;
    if (!payeOfThePeriod(run)) return false;
    if (!limitKCodeTax(run)) return false;
    if (!runNI(run)) return false;
    if (!rebatesAndEmployerNI(run)) return false;
    if (!totalsAndNetPay(run)) return false;
    p11ToDate();
    if (const auto figure = madeFigureTooLarge()) return refuseTooLarge(*figure);
    finishCalculation();
    return true;
}

bool Payslip::refuseTooLarge(const QString& figure) {
    return endCalculation(tooLargeMessage(figure), MessageIcon::Exclamation);
}

// The engines of the tax year: employee NI, income tax, director NI.
bool Payslip::createEngines(Calculation& run) {
    const auto year = engineYear(text(Field::TaxYear));
    if (!year) {
        return endCalculation(
            u"The payslip has not been calculated: there are no tax tables for the tax year \""_qs +
                text(Field::TaxYear) + u"\"."_qs,
            MessageIcon::Exclamation);
    }
    run.employeeNi = services_.engines.create("NIClass" + *year);
    run.tax = services_.engines.create("TaxClass" + *year);
    run.directorNi = services_.engines.create("NIDClass" + *year);
    if (!run.employeeNi || !run.tax || !run.directorNi) {
        return endCalculation(
            u"The payslip has not been calculated: the engines of the tax year could not be "
            u"created."_qs,
            MessageIcon::Critical);
    }
    return true;
}

// Statutory payments: each is added into its P11 value.
void Payslip::addStatutoryPayments(const Calculation& run) {
    for (std::size_t s = 0; s < std::size(kStatutoryPayments); ++s) {
        const std::optional<formula::Decimal>& paid = run.found.rows.statutory[s];
        QString& value = data_.p11[static_cast<int>(kStatutoryPayments[s].value)];
        if (paid) {
            value = decimalText(*paid);
        } else {
            value.clear();
        }
    }
}

// Brought-forward figures.
void Payslip::bringForward() {
    if (data_.CumulativesEdited) {
        // The figures typed into the grid become the brought-forward (and carried-forward)
        // figures, also when they were corrected just after moving to this period; the rebates,
        // which the grid does not show, keep their brought-forward values.
        Reset(ResetKind::ClearResults);
        data_.Pension_ER = 0;  // the period's own figure, worked out again below
        loadBroughtForwardRebates();
        takeCarriedForward();
        CarryForward();
        data_.CumulativesEdited = false;
    } else {
        // Just after the advance to this period the brought-forward figures are loaded already.
        if (!data_.NextPeriodPending) Reset(ResetKind::ReloadBroughtForward);
        // This period's rebates are added to the rebates brought forward.
        loadBroughtForwardRebates();
    }
}

// Payment totals by their flags, as the rows were netted; a name beginning with "*" is not paid.
void Payslip::totalPayments(Calculation& run) {
    const RowsNetted& rows = run.found.rows;
    run.totals.taxable = rows.taxable;
    run.totals.niable = rows.niable;
    run.totals.payable = rows.payments;
}

// Deduction totals, the pension contributions worked out included: taken before tax, taken
// before NI. The pay of the period on the P11 is the pay on which its tax is worked: the taxable
// payments less the deductions taken before tax.
void Payslip::totalDeductions(Calculation& run) {
    const RowsNetted& rows = run.found.rows;
    run.totals.beforeTax = rows.beforeTax;
    run.totals.beforeNI = rows.beforeNI;
    data_.p11[static_cast<int>(P11::P112)] = decimalText(payForPeriod(run.totals));
}

// Income tax: the engine's inputs, its run and the free and additional pay of the period.
bool Payslip::runIncomeTax(Calculation& run) {
    CalcEngine& tax = *run.tax;
    const QString& period = text(Field::Period);
    run.periodNumber = leadingNumber(period);
    const QString taxCode = text(Field::Code).trimmed().toUpper();
    run.noTax = taxCode == u"NT";

    if (run.periodNumber == 8 && frequency() == PayFrequency::Lunar) data_.BogeCondition = true;
    if (data_.BogeCondition) tax.setBoge(true);
    if (periodRunsIntoNextYear(run.periodNumber)) {
        // The last week of a year that runs over is taxed on the week 1 basis; the switch lasts
        // but clears nothing of this calculation.
        if (text(Field::Basis).isEmpty()) setField(Field::Basis, basisForFrequency(), false);
        tax.set("period_number", period);
        // Weeks 54 and 56 begin in the next tax year, whose parameters this year's engine has
        // not got: the period is taxed as at the first day of week 53, its first week.
        tax.set("payslip_date", calendar_.engineDateText(calendar_.WeekStartDate(
                                    53, u"20"_qs + text(Field::TaxYear).left(2))));
    } else {
        tax.set("period_number", u"0"_qs);
        tax.set("payslip_date", calendar_.engineDateText(text(Field::PayslipDate)));
    }
    tax.set("tax_code", taxCode);
    tax.set("RefYear", text(Field::TaxYear));
    const QString& basis = text(Field::Basis);
    run.weekOne = !basis.isEmpty();
    if (run.weekOne) {
        tax.set("cumulative", u"N"_qs);
        tax.set("w1m1", basis.mid(1, 1));
    } else {
        tax.set("cumulative", u"Y"_qs);
    }
    tax.set("Frequency", frequency() == PayFrequency::Monthly ? u"M"_qs : u"W"_qs);
    if (!run.noTax) {
        run.setFigure(tax, "pay_for_period", payForPeriod(run.totals));
        if (!run.weekOne) {
            run.setFigure(tax, "pay_to_date", keptFigure(data_.cumulatives[kTaxGrossRow]));
        }
        run.setFigure(tax, "tax_liability_year_to_date",
                      keptFigure(data_.cumulatives[kTaxPaidRow]));
    }
    tax.Run();
    if (tax.failed()) return failCalculation(kTaxEngine, "its calculation");
    const QString freePay = tax.get("free_pay_for_period");
    if (!engineNumber(freePay)) return failCalculation(kTaxEngine, "free_pay_for_period");
    const QString additionalPay = tax.get("additional_pay_for_period");
    if (!engineNumber(additionalPay))
        return failCalculation(kTaxEngine, "additional_pay_for_period");
    data_.p11[static_cast<int>(P11::P114a)] = freePay;
    data_.p11[static_cast<int>(P11::P114b)] = additionalPay;
    return true;
}

// PAYE of the period: the liability to date less the tax brought forward, a refund never more
// than the tax paid to date; gross pay and taxable gross to date.
bool Payslip::payeOfThePeriod(Calculation& run) {
    CalcEngine& tax = *run.tax;
    const formula::Decimal broughtForwardTax = keptDecimal(toDate(ToDate::TaxPaid)[0]);
    formula::Decimal periodTax;
    if (run.noTax) {
        if (!run.weekOne) periodTax = -broughtForwardTax;
    } else {
        const auto liability = engineNumber(tax.getText("tax_liability"));
        if (!liability) return failCalculation(kTaxEngine, "tax_liability");
        const auto paidToDate = engineNumber(tax.getText("tax_liability_year_to_date"));
        if (!paidToDate) return failCalculation(kTaxEngine, "tax_liability_year_to_date");
        const double paid = *paidToDate;
        if (run.weekOne) {
            if (*liability > 0) periodTax = decimalOf(*liability);
        } else if (*liability < 0 && paid > *liability - paid) {
            periodTax = -decimalOf(paid);  // a refund never exceeds the tax paid to date
        } else {
            periodTax = decimalOf(std::abs(*liability)) - broughtForwardTax;
        }
    }
    setField(Field::PayeTax, money(formula::doubleOf(periodTax)));

    QString& grossRow = data_.cumulatives[kGrossPayRow];
    grossRow = decimalText(run.totals.payable + keptDecimal(grossRow));
    QString& taxGrossRow = data_.cumulatives[kTaxGrossRow];
    taxGrossRow = decimalText(keptDecimal(taxGrossRow) + run.totals.taxable - run.totals.beforeTax);
    return true;
}

// The K-code limit: no more than half the pay may be taken; what it holds back is not collected.
// The P11 figures of the tax: the tax due to date (column 6), the period's tax before the limit
// (6a), the limit (6b), the tax taken (7) and what the limit held back (8); 6a, 6b and 8 are
// for K codes alone.
bool Payslip::limitKCodeTax(Calculation& run) {
    CalcEngine& tax = *run.tax;
    auto p11 = [this](P11 value) -> QString& { return data_.p11[static_cast<int>(value)]; };
    QString& taxPaidRow = data_.cumulatives[kTaxPaidRow];
    const formula::Decimal taxPaidBroughtForward = keptDecimal(taxPaidRow);
    const QString taxBeforeLimit = text(Field::PayeTax);
    const double due = moneyValue(taxBeforeLimit).value_or(0);
    p11(P11::P116) = decimalText(decimalOf(due) + taxPaidBroughtForward);
    const QString letter = tax.get("tax_code_letter");
    if (letter != u"K") {
        taxPaidRow = p11(P11::P116);
        data_.cumulatives[kKNotCollRow] = u"0"_qs;
        p11(P11::P116a).clear();
        p11(P11::P116b).clear();
        p11(P11::P117) = taxBeforeLimit;
        p11(P11::P118).clear();
        return true;
    }
    const auto halfPay = engineNumber(tax.getText("max_tax_deductible"));
    if (!halfPay) return failCalculation(kTaxEngine, "max_tax_deductible");
    const KCodeLimit limit = kCodeLimit(*halfPay);
    QString notCollected = u"0"_qs;
    if (overKCodeLimit(due, limit)) {
        setField(Field::PayeTax, money(limit.amount));
        // What the limit held back of this period's tax.
        notCollected = decimalDifference(formula::decimalOf(due),
                                         moneyValue(text(Field::PayeTax)).value_or(0));
    }
    taxPaidRow = decimalText(keptDecimal(text(Field::PayeTax)) + taxPaidBroughtForward);
    data_.cumulatives[kKNotCollRow] = notCollected;
    p11(P11::P116a) = taxBeforeLimit;
    p11(P11::P116b) = decimalText(limit.pence);
    p11(P11::P117) = text(Field::PayeTax);
    p11(P11::P118) = notCollected;
    return true;
}

// NI: the engine's inputs and run, the five P11 cells of the category and the employee NI of
// the period.
bool Payslip::runNI(Calculation& run) {
    // A director off the annual basis is banded, period by period, against the limits of the pay
    // period, as an employee is: the director script only knows a month's share of the year,
    // and for a director appointed in the year it would band one period's pay against the
    // limits of the whole appointment. The year's last payment puts the year's NI right on the
    // annual basis: month 12, and the payment whose weeks reach tax week 52 (its own and those
    // paid in advance) and any period after it (weekly 53, fortnightly 54, four-weekly 56). The
    // annual basis takes only what the year still owes: a nil week 52 after a payment in
    // advance into it takes nothing more.
    const QString& status = text(Field::Dir);
    const bool isDirector = status != u"N";
    const bool monthly = frequency() == PayFrequency::Monthly;
    run.advance = advanceWeeksPaid();
    const bool yearEnd = monthly ? run.periodNumber == 12 : run.periodNumber + run.advance >= 52;
    const bool periodBasisDirector = isDirector && !data_.DirectorAnnual && !yearEnd &&
                                     ((status == u"A" && !monthly) || status == u"P");
    run.useDirector = isDirector && !periodBasisDirector;
    run.ni = run.useDirector ? run.directorNi.get() : run.employeeNi.get();
    run.niEngine = run.useDirector ? u"director NI engine"_qs : u"NI engine"_qs;
    CalcEngine& ni = *run.ni;
    const bool table = text(Field::Method) != u"Exact";
    const QString category = text(Field::NICode).trimmed();
    ni.set("IsTable", table ? u"Y"_qs : u"N"_qs);
    ni.set(run.useDirector ? "NI_Category_1" : "NI_Category", category);
    const QString& frequencyText = text(Field::Frequency);
    if (table) {
        ni.set("Frequency", monthly ? u"M"_qs : u"W"_qs);
        // The table is of weekly or monthly figures: a longer period is worked a week at a time.
        if (const auto chosen = frequency()) run.frequencyMultiple = periodLength(*chosen);
    } else {
        ni.set("Frequency", run.useDirector ? u"Y"_qs : frequencyText.left(1));
    }
    // The pay is worked a share at a time: one week of a longer period, or of the weeks paid.
    const formula::Decimal base = roundedToPence(run.totals.niable) - run.totals.beforeNI;
    const int shares = (run.advance + 1) * run.frequencyMultiple;
    const char* grossMember =
        run.useDirector ? "Gross_Pay_for_NI_purposes_1" : "Gross_Pay_for_NI_purposes";
    run.setFigure(ni, grossMember, formula::quotientOf(base, decimalOf(shares)));
    // The NI-able pay to date: what is brought forward and the period's.
    QString& earnRow = data_.cumulatives[kEarnForNIRow];
    const formula::Decimal earnedToDate =
        run.totals.niable - run.totals.beforeNI + keptDecimal(earnRow);
    if (run.useDirector) {
        if (data_.DirectorAnnual || yearEnd) {
            ni.set("annual_basis", u"Y"_qs);
            run.setFigure(ni, grossMember, earnedToDate);
            run.employeeNIBroughtForward = keptDecimal(data_.cumulatives[kNatInsEERow]);
        }
        ni.set("cat_count", u"1"_qs);
        ni.set("weeks_as_director", status == u"P" ? QString::number(directorWeeks()) : u"0"_qs);
    }
    ni.Run();
    if (ni.failed()) return failCalculation(run.niEngine, "its calculation");
    // Category X pays no NI: nothing is added for the period, and on the annual basis the
    // figures to date stay as they were brought forward.
    run.noContributions = !hasCells(category);
    if (run.noContributions) run.employeeNIBroughtForward = {};
    run.annualBasis =
        run.useDirector && !run.noContributions && run.directorNi->get("annual_basis") == u"Y";

    formula::Decimal periodEmployeeNI;
    const std::string categoryName = category.toStdString();
    for (int cell = 0; cell < 5; ++cell) {
        const std::string member = categoryName + kCellSuffixes[cell];
        const auto value = scaledNI(run, member.c_str());
        if (!value) return failCalculation(run.niEngine, member.c_str());
        data_.p11[static_cast<int>(kCellValues[cell])] = decimalText(*value);
        if (cell == 4) periodEmployeeNI = decimalOf(*value);
    }

    setField(Field::EmployeeNI,
             money(formula::doubleOf(periodEmployeeNI - run.employeeNIBroughtForward)));
    earnRow = decimalText(earnedToDate);
    QString& employeeRow = data_.cumulatives[kNatInsEERow];
    employeeRow = decimalText(run.annualBasis ? periodEmployeeNI
                                              : keptDecimal(employeeRow) + periodEmployeeNI);
    return true;
}

// Every NI figure was worked on a share of the pay (one week of several, or the weeks paid in
// advance); it is scaled back up. Figures to date on the annual basis are never scaled.
std::optional<double> Payslip::scaledNI(const Calculation& run, const char* member) const {
    if (run.noContributions) return 0.0;
    const formula::Text figure = run.ni->getText(member);
    const auto toDate = engineNumber(figure);
    if (!toDate || run.annualBasis) return toDate;
    // The figure's leading number times the weeks paid in advance and one, taken to 15
    // significant digits as an engine writes it.
    const double value =
        run.advance == 0 ? *toDate
                         : formula::doubleOf(formula::decimalOf(
                               formula::leadingNumber(figure).value_or(0.0) * (run.advance + 1)));
    return value * run.frequencyMultiple;
}

// Rebates and employer NI.
bool Payslip::rebatesAndEmployerNI(Calculation& run) {
    const auto employeeRebate = scaledNI(run, "Stage_7_result");
    if (!employeeRebate) return failCalculation(run.niEngine, "Stage_7_result");
    const auto employerRebate = scaledNI(run, "Stage_8_result");
    if (!employerRebate) return failCalculation(run.niEngine, "Stage_8_result");
    const auto employerNI = scaledNI(run, "Stage_10_result");
    if (!employerNI) return failCalculation(run.niEngine, "Stage_10_result");
    QString& employerRow = data_.cumulatives[kNatInsERRow];
    if (run.annualBasis) {
        // The engine's figures are the year's to date: they replace the figures brought forward.
        data_.NI_Rebate_EE = *employeeRebate;
        data_.NI_Rebate =
            formula::doubleOf(decimalOf(*employeeRebate) + decimalOf(*employerRebate));
        employerRow = decimalText(*employerNI);
    } else {
        data_.NI_Rebate_EE =
            formula::doubleOf(decimalOf(data_.NI_Rebate_EE) + decimalOf(*employeeRebate));
        data_.NI_Rebate = formula::doubleOf(
            decimalOf(data_.NI_Rebate) + decimalOf(*employeeRebate) + decimalOf(*employerRebate));
        employerRow = decimalText(decimalOf(*employerNI) + keptDecimal(employerRow));
    }
    return true;
}

// Totals and net pay: the rows as netted, the deductions with the tax and NI of the period, each
// to the penny as its box shows it. Each figure is tested against the working limit before it is
// written: one past it would be a figure no table works, and the calculation ends without it.
bool Payslip::totalsAndNetPay(const Calculation& run) {
    const RowsNetted& rows = run.found.rows;
    tell(&PayslipObserver::gridChanged, Grid::Cumulatives);
    tell(&PayslipObserver::gridChanged, Grid::Deductions);
    tell(&PayslipObserver::gridChanged, Grid::Payments);
    auto shown = [this](Field field) -> std::optional<formula::Decimal> {
        const auto figure = moneyValue(text(field));
        if (figure && withinWorkingLimit(*figure)) return decimalOf(*figure);
        return std::nullopt;
    };
    const auto tax = shown(Field::PayeTax);
    if (!tax) return refuseTooLarge(u"PAYE Tax"_qs);
    const auto employeeNI = shown(Field::EmployeeNI);
    if (!employeeNI) return refuseTooLarge(u"National Ins."_qs);
    auto inPence = [](const formula::Decimal& figure) {
        return formula::roundDecimal(figure, 2, formula::Rounding::HalfAwayFromZero);
    };
    const formula::Decimal payments = inPence(rows.payments);
    if (!withinWorkingLimit(payments)) return refuseTooLarge(u"Total Payments"_qs);
    const formula::Decimal deductions = inPence(rows.deductions + *tax + *employeeNI);
    if (!withinWorkingLimit(deductions)) return refuseTooLarge(u"Total Deductions"_qs);
    const formula::Decimal netPay = payments - deductions;
    if (!withinWorkingLimit(netPay)) return refuseTooLarge(u"Net Pay"_qs);
    setField(Field::TotalDeductions, poundMoney(formula::doubleOf(deductions)));
    setField(Field::TotalPayments, poundMoney(formula::doubleOf(payments)));
    setField(Field::NetPay, poundMoney(formula::doubleOf(netPay)));
    return true;
}

// The P11 figures of the taxable pay to date: that pay, and that less the free pay and with the
// additional pay to date.
void Payslip::p11ToDate() {
    const QString& taxableToDate = data_.cumulatives[kTaxGrossRow];
    data_.p11[static_cast<int>(P11::P113)] = taxableToDate;
    const double freePay = engineNumber(data_.p11[static_cast<int>(P11::P114a)]).value_or(0);
    const double additionalPay = engineNumber(data_.p11[static_cast<int>(P11::P114b)]).value_or(0);
    data_.p11[static_cast<int>(P11::P115)] = decimalDifference(
        formula::decimalOf(exactDifference(keptFigure(taxableToDate), freePay)), -additionalPay);
}

namespace {

// Whether a figure the calculation wrote is a figure under the working limit (an empty text is
// none, as before any calculation). A plain decimal ("-1234.5") is told by its digits before the
// point; any other text is read as a money text.
bool writtenWithinLimit(const QString& text) {
    if (text.isEmpty()) return true;
    const QChar* at = text.constData();
    const QChar* const end = at + text.size();
    if (*at == u'-') ++at;
    int whole = 0;
    bool point = false;
    for (; at != end; ++at) {
        if (at->unicode() >= u'0' && at->unicode() <= u'9') {
            if (!point) ++whole;
        } else if (*at == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    constexpr int kWholeDigits = 12;  // below kWorkingLimit
    if (at == end && whole >= 1 && whole <= kWholeDigits) return true;
    const auto figure = moneyValue(text);
    return figure && withinWorkingLimit(*figure);
}

}  // namespace

std::optional<QString> Payslip::madeFigureTooLarge() const {
    auto within = writtenWithinLimit;
    for (const ShownPair& shown : kShownPairs) {
        if (!within(data_.cumulatives[shown.row]))
            return data_.cumulativeLabels[shown.row] + u" C/F"_qs;
    }
    if (!withinWorkingLimit(data_.NI_Rebate)) return u"NI Rebate C/F"_qs;
    if (!withinWorkingLimit(data_.NI_Rebate_EE)) return u"NI Rebate EE C/F"_qs;
    for (int value = 0; value < kP11Count; ++value) {
        if (!within(data_.p11[value])) return u"P11 column "_qs + p11Code(static_cast<P11>(value));
    }
    return std::nullopt;
}

// Carried forward, flags and the P11 totals; the date of the calculation.
void Payslip::finishCalculation() {
    takeCarriedForward();

    data_.NextPeriodPending = false;
    data_.PayslipCalculated = true;
    // Every figure to date is now one the calculation made or counted.
    data_.figuresToDateCounted = true;
    ValidatePayslipInput();
    data_.carriedForwardViewEnabled = true;
    selectCumulativesView(CumulativesView::CarriedForward);
    data_.Calc_Date = calendar_.dateText(services_.clock.now().date());
    controlsChanged();
}

// --- Pension contributions ---------------------------------------------------------------------

// The contributions the check before the calculation worked out, written into their rows; false,
// the user told why, when the pension schemes could not be read or a scheme's figure is none or
// too large to work.
bool Payslip::CalcPensionContributions(Calculation& run) {
    const RowsNetted& rows = run.found.rows;
    if (const std::optional<PensionFailure>& failed = rows.pensionFailure) {
        if (!failed->problem) {
            return endCalculation(
                u"The payslip has not been calculated: its pension scheme cannot be read from the "
                u"database. "_qs +
                    failed->failure,
                MessageIcon::Exclamation);
        }
        if (*failed->problem == AmountProblem::TooLarge) return refuseTooLarge(failed->figure);
        return endCalculation(
            u"The payslip cannot be calculated: "_qs + failed->figure +
                u" is not a number. Type figures only in the scheme, such as 5, 2.5% or 100.00, or "
                u"clear it."_qs,
            MessageIcon::Exclamation);
    }
    bool any = false;
    for (int r = 0; r < kDeductionRows; ++r) {
        const std::optional<Contribution>& contribution = rows.contributions[r];
        if (!contribution) continue;
        any = true;
        data_.Pension_ER = formula::doubleOf(contribution->employer);
        data_.deductions[r].amount = decimalText(contribution->employee);
        QString& pensionRow = data_.cumulatives[kPensionEERow];
        pensionRow = decimalText(keptDecimal(pensionRow) + contribution->employee);
    }
    if (any) {
        tell(&PayslipObserver::gridChanged, Grid::Deductions);
        tell(&PayslipObserver::gridChanged, Grid::Cumulatives);
    }
    return true;
}

}  // namespace levyline::payslip
