// The Calc road: the engines of the tax year, the totals and brought-forward figures, PAYE with
// its refunds and the K-code limit, NI with its rebates, the cumulatives, net pay, the
// carried-forward figures and the P11 values.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "payslip/amounts.h"
#include "payslip/payslip.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

namespace {

// The statutory payments and the P11 value each one is added into.
struct Statutory {
    const char16_t* name;
    P11 value;
};
constexpr Statutory kStatutory[] = {
    {u"SSP", P11::P111f}, {u"SMP", P11::P111g}, {u"SPP", P11::P111h}, {u"SAP", P11::P111i}};

constexpr const char* kCellSuffixes[] = {"_1a", "_1b", "_1c", "_1d", "_1e"};
constexpr P11 kCellValues[] = {P11::P111a, P11::P111b, P11::P111c, P11::P111d, P11::P111e};

bool hasCells(const QString& letter) {
    static const QStringList letters = {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs,
                                        u"F"_qs, u"G"_qs, u"J"_qs, u"L"_qs, u"S"_qs};
    return letters.contains(letter);
}

// The working figures of one calculation.
struct Totals {
    double taxable = 0;
    double niable = 0;
    double payable = 0;
    double beforeTax = 0;
    double beforeNI = 0;
};

}  // namespace

int Payslip::advanceWeeksPaid() const {
    // Weeks paid in advance apply to weekly pay only; the choice is hidden for other pay.
    if (text(Field::Frequency) != u"Weekly") return 0;
    return static_cast<int>(leadingNumber(text(Field::Adv)));
}

QString Payslip::cADV(const QString& value) const {
    const int advance = advanceWeeksPaid();
    if (advance == 0) return value;
    return decimalText(leadingNumber(value) * (advance + 1));
}

void Payslip::loadBroughtForwardRebates() {
    auto broughtForward = [this](ToDate pair) {
        return moneyValue(u'0' + toDate(pair)[0]).value_or(leadingNumber(toDate(pair)[0]));
    };
    data_.NI_Rebate = broughtForward(ToDate::NIRebate);
    data_.NI_Rebate_EE = broughtForward(ToDate::NIRebateEE);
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
    services_.messages.show(u"The payslip has not been calculated: the "_qs + engine +
                                u" gave no figure for "_qs + QString::fromLatin1(member) +
                                u". Check the payslip's figures and calculate again."_qs,
                            MessageIcon::Exclamation);
    return false;
}

bool Payslip::Calculate() {
    if (calculating_ || !ValidatePayslipInput()) return false;
    // A calculation that cannot finish leaves the payslip as it found it, uncalculated.
    const PayslipData before = data_;
    calculating_ = true;
    const bool done = calculateOnce();
    calculating_ = false;
    if (done) return true;
    data_ = before;
    for (int field = 0; field < kFieldCount; ++field)
        observer_->fieldChanged(static_cast<Field>(field));
    for (Grid grid : {Grid::Payments, Grid::Deductions, Grid::Cumulatives})
        observer_->gridChanged(grid);
    Reset(ResetKind::ClearResults);
    ValidatePayslipInput();
    return false;
}

bool Payslip::calculateOnce() {
    // --- The engines of the tax year: employee NI, income tax, director NI -------------------
    const auto year = engineYear(text(Field::TaxYear));
    if (!year) {
        services_.messages.show(
            u"The payslip has not been calculated: there are no tax tables for the tax year \""_qs +
                text(Field::TaxYear) + u"\"."_qs,
            MessageIcon::Exclamation);
        return false;
    }
    std::unique_ptr<CalcEngine> employeeNi = services_.engines.create("NIClass" + *year);
    std::unique_ptr<CalcEngine> tax = services_.engines.create("TaxClass" + *year);
    std::unique_ptr<CalcEngine> directorNi = services_.engines.create("NIDClass" + *year);
    if (!employeeNi || !tax || !directorNi) {
        services_.messages.show(
            u"The payslip has not been calculated: the engines of the tax year could not be created."_qs,
            MessageIcon::Critical);
        return false;
    }

    // --- Statutory payments -------------------------------------------------------------------
    for (const Statutory& statutory : kStatutory)
        data_.p11[static_cast<int>(statutory.value)].clear();
    UpdateTotalPayments();
    UpdateTotalDeductions();
    // An amount that is not a number counts as nothing, as in the grids' totals.
    auto amountOf = [](const QString& amount) { return moneyValue(amount).value_or(0.0); };
    for (const GridRow& payment : data_.payments) {
        if (payment.amount.isEmpty()) continue;
        for (const Statutory& statutory : kStatutory) {
            if (payment.name != QStringView(statutory.name)) continue;
            QString& value = data_.p11[static_cast<int>(statutory.value)];
            value = decimalText(leadingNumber(value) + amountOf(payment.amount));
        }
    }

    // --- Brought-forward figures --------------------------------------------------------------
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

    // --- Payment totals -----------------------------------------------------------------------
    const bool isDirector = text(Field::Dir) != u"N";
    Totals totals;
    for (const GridRow& payment : data_.payments) {
        if (payment.amount.isEmpty()) continue;
        const double amount = amountOf(payment.amount);
        if (payment.flag1) totals.taxable += amount;
        if (payment.flag2) totals.niable += amount;
        if (!payment.name.startsWith(u'*')) totals.payable += amount;
    }
    data_.p11[static_cast<int>(P11::P112)] = decimalText(totals.payable);

    if (!CalcPensionContributions()) return false;

    for (const GridRow& deduction : data_.deductions) {
        if (deduction.amount.isEmpty()) continue;
        const double amount = amountOf(deduction.amount);
        if (deduction.flag1) totals.beforeTax += amount;
        if (deduction.flag2) totals.beforeNI += amount;
    }

    // --- Income tax ---------------------------------------------------------------------------
    const QString& period = text(Field::Period);
    const double periodNumber = leadingNumber(period);
    const QString taxCode = text(Field::Code).trimmed().toUpper();
    const bool noTax = taxCode == u"NT";

    if (periodNumber == 8 && frequency() == PayFrequency::Lunar) data_.BogeCondition = true;
    if (data_.BogeCondition) tax->setBoge(true);
    if (periodNumber == 53 || periodNumber == 54 || periodNumber == 56) {
        // The last week of a year that runs over is taxed on the week 1 basis; the switch lasts
        // but clears nothing of this calculation.
        if (text(Field::Basis).isEmpty()) setField(Field::Basis, basisForFrequency(), false);
        tax->set("period_number", period);
        // Weeks 54 and 56 begin in the next tax year, whose parameters this year's engine has
        // not got: the period is taxed as at the first day of week 53, its first week.
        tax->set("payslip_date", calendar_.engineDateText(calendar_.WeekStartDate(
                                     53, u"20"_qs + text(Field::TaxYear).left(2))));
    } else {
        tax->set("period_number", u"0"_qs);
        tax->set("payslip_date", calendar_.engineDateText(text(Field::PayslipDate)));
    }
    tax->set("tax_code", taxCode);
    tax->set("RefYear", text(Field::TaxYear));
    const QString& basis = text(Field::Basis);
    const bool weekOne = !basis.isEmpty();
    if (weekOne) {
        tax->set("cumulative", u"N"_qs);
        tax->set("w1m1", basis.mid(1, 1));
    } else {
        tax->set("cumulative", u"Y"_qs);
    }
    tax->set("Frequency", frequency() == PayFrequency::Monthly ? u"M"_qs : u"W"_qs);
    if (!noTax) {
        tax->set("pay_for_period",
                 decimalDifference(penceHalfEven(totals.taxable), totals.beforeTax));
        if (!weekOne) {
            tax->set("pay_to_date", decimalText(leadingNumber(data_.cumulatives[kTaxGrossRow])));
        }
        tax->set("tax_liability_year_to_date",
                 decimalText(leadingNumber(data_.cumulatives[kTaxPaidRow])));
    }
    tax->Run();
    const QString taxEngine = u"income tax engine"_qs;
    if (tax->failed()) return failCalculation(taxEngine, "its calculation");
    for (const char* member : {"free_pay_for_period", "additional_pay_for_period"}) {
        if (!engineNumber(tax->get(member))) return failCalculation(taxEngine, member);
    }
    data_.p11[static_cast<int>(P11::P114a)] = tax->get("free_pay_for_period");
    data_.p11[static_cast<int>(P11::P114b)] = tax->get("additional_pay_for_period");

    // --- PAYE of the period -------------------------------------------------------------------
    const double broughtForwardTax = leadingNumber(toDate(ToDate::TaxPaid)[0]);
    double periodTax = 0;
    if (noTax) {
        periodTax = weekOne ? 0 : -broughtForwardTax;
    } else {
        const auto liability = engineNumber(tax->get("tax_liability"));
        if (!liability) return failCalculation(taxEngine, "tax_liability");
        const auto paidToDate = engineNumber(tax->get("tax_liability_year_to_date"));
        if (!paidToDate) return failCalculation(taxEngine, "tax_liability_year_to_date");
        const double paid = *paidToDate;
        if (weekOne) {
            periodTax = *liability > 0 ? *liability : 0;
        } else if (*liability < 0 && paid > *liability - paid) {
            periodTax = -paid;  // a refund never exceeds the tax paid to date
        } else {
            periodTax = std::abs(*liability) - broughtForwardTax;
        }
    }
    setField(Field::PayeTax, money(periodTax));
    data_.p11[static_cast<int>(P11::P117)] = text(Field::PayeTax);

    QString& grossRow = data_.cumulatives[kGrossPayRow];
    grossRow = decimalText(totals.payable + leadingNumber(grossRow));
    QString& taxGrossRow = data_.cumulatives[kTaxGrossRow];
    taxGrossRow = decimalText(leadingNumber(taxGrossRow) + totals.taxable - totals.beforeTax);

    // --- The K-code limit ---------------------------------------------------------------------
    QString& taxPaidRow = data_.cumulatives[kTaxPaidRow];
    const double taxPaidBroughtForward = leadingNumber(taxPaidRow);
    const QString letter = tax->get("tax_code_letter");
    if (letter != u"K") {
        taxPaidRow =
            decimalText(moneyValue(text(Field::PayeTax)).value_or(0) + taxPaidBroughtForward);
        data_.cumulatives[kKNotCollRow] = u"0"_qs;
        data_.p11[static_cast<int>(P11::P118)] = u"0"_qs;
        data_.p11[static_cast<int>(P11::P116a)].clear();
        data_.p11[static_cast<int>(P11::P116b)].clear();
    } else {
        const auto halfPay = engineNumber(tax->get("max_tax_deductible"));
        if (!halfPay) return failCalculation(taxEngine, "max_tax_deductible");
        // No more than half the pay may be taken: the limit is cut to whole pence, never
        // rounded up past it.
        const formula::Decimal limitPence = penceTowardZero(*halfPay);
        const QString maxText = decimalText(limitPence);
        const auto limit = engineNumber(maxText);
        const double due = moneyValue(text(Field::PayeTax)).value_or(0);
        const bool bothNegative = due < 0 && *limit < 0;
        const bool limited = bothNegative ? std::abs(due) > std::abs(*limit) : due > *limit;
        QString notCollected = u"0"_qs;
        if (limited) {
            setField(Field::PayeTax, money(*limit));
            // What the limit held back of this period's tax.
            notCollected = decimalDifference(formula::decimalOf(due),
                                             moneyValue(text(Field::PayeTax)).value_or(0));
        }
        taxPaidRow =
            decimalText(moneyValue(text(Field::PayeTax)).value_or(0) + taxPaidBroughtForward);
        data_.cumulatives[kKNotCollRow] = notCollected;
        data_.p11[static_cast<int>(P11::P116a)] = text(Field::PayeTax);
        data_.p11[static_cast<int>(P11::P116b)] = maxText;
        data_.p11[static_cast<int>(P11::P118)] = notCollected;
    }

    // --- NI -----------------------------------------------------------------------------------
    // A director off the annual basis is banded, period by period, against the limits of the pay
    // period, as an employee is: the director script only knows a month's share of the year,
    // and for a director appointed in the year it would band one period's pay against the
    // limits of the whole appointment. The last month of the year is always worked on the
    // annual basis.
    const QString& status = text(Field::Dir);
    const bool monthly = text(Field::Frequency) == u"Monthly";
    const bool periodBasisDirector =
        isDirector && !data_.DirectorAnnual &&
        ((status == u"A" && !monthly) || (status == u"P" && !(monthly && periodNumber == 12)));
    const bool useDirector = isDirector && !periodBasisDirector;
    CalcEngine& ni = useDirector ? *directorNi : *employeeNi;
    const QString niEngine = useDirector ? u"director NI engine"_qs : u"NI engine"_qs;
    const bool table = text(Field::Method) != u"Exact";
    const QString category = text(Field::NICode).trimmed();
    ni.set("IsTable", table ? u"Y"_qs : u"N"_qs);
    ni.set(useDirector ? "NI_Category_1" : "NI_Category", category);
    const QString& frequency = text(Field::Frequency);
    int frequencyMultiple = 1;
    if (table) {
        ni.set("Frequency", frequency == u"Monthly" ? u"M"_qs : u"W"_qs);
        if (frequency == u"Fortnightly") frequencyMultiple = 2;
        if (frequency == u"Lunar") frequencyMultiple = 4;
    } else {
        ni.set("Frequency", useDirector ? u"Y"_qs : frequency.left(1));
    }
    const int advance = advanceWeeksPaid();
    const formula::Decimal niBase = penceHalfEven(totals.niable);
    const double base = exactDifference(niBase, totals.beforeNI);
    const double gross = base / (advance + 1) / frequencyMultiple;
    const char* grossMember =
        useDirector ? "Gross_Pay_for_NI_purposes_1" : "Gross_Pay_for_NI_purposes";
    ni.set(grossMember, decimalText(gross));
    double employeeNIBroughtForward = 0;
    if (useDirector) {
        const bool annual = data_.DirectorAnnual || (periodNumber == 12 && frequency == u"Monthly");
        if (annual) {
            ni.set("annual_basis", u"Y"_qs);
            ni.set(grossMember, decimalText(totals.niable - totals.beforeNI +
                                            leadingNumber(data_.cumulatives[kEarnForNIRow])));
            employeeNIBroughtForward = leadingNumber(data_.cumulatives[kNatInsEERow]);
        }
        ni.set("cat_count", u"1"_qs);
        ni.set("weeks_as_director",
               status == u"P" ? QString::number(directorWeeks()) : u"0"_qs);
    }
    ni.Run();
    if (ni.failed()) return failCalculation(niEngine, "its calculation");
    // Category X pays no NI: nothing is added for the period, and on the annual basis the
    // figures to date stay as they were brought forward.
    const bool noContributions = !hasCells(category);
    if (noContributions) employeeNIBroughtForward = 0;
    const bool annualBasis =
        useDirector && !noContributions && directorNi->get("annual_basis") == u"Y";

    // Every NI figure was worked on a share of the pay (one week of several, or the weeks paid in
    // advance); it is scaled back up. Figures to date on the annual basis are never scaled.
    auto scaled = [&](const char* member) -> std::optional<double> {
        if (noContributions) return 0.0;
        const QString figure = ni.get(member);
        const auto toDate = engineNumber(figure);
        if (!toDate || annualBasis) return toDate;
        const auto value = engineNumber(cADV(figure));
        if (!value) return std::nullopt;
        return *value * frequencyMultiple;
    };
    double periodEmployeeNI = 0;
    for (int cell = 0; cell < 5; ++cell) {
        const std::string member = category.toStdString() + kCellSuffixes[cell];
        const auto value = scaled(member.c_str());
        if (!value) return failCalculation(niEngine, member.c_str());
        data_.p11[static_cast<int>(kCellValues[cell])] = decimalText(*value);
        if (cell == 4) periodEmployeeNI = *value;
    }

    setField(Field::EmployeeNI, money(periodEmployeeNI - employeeNIBroughtForward));
    QString& earnRow = data_.cumulatives[kEarnForNIRow];
    earnRow = decimalText(leadingNumber(earnRow) + totals.niable - totals.beforeNI);
    QString& employeeRow = data_.cumulatives[kNatInsEERow];
    employeeRow =
        decimalText(annualBasis ? periodEmployeeNI : leadingNumber(employeeRow) + periodEmployeeNI);

    // --- Rebates and employer NI --------------------------------------------------------------
    const auto employeeRebate = scaled("Stage_7_result");
    if (!employeeRebate) return failCalculation(niEngine, "Stage_7_result");
    const auto employerRebate = scaled("Stage_8_result");
    if (!employerRebate) return failCalculation(niEngine, "Stage_8_result");
    const auto employerNI = scaled("Stage_10_result");
    if (!employerNI) return failCalculation(niEngine, "Stage_10_result");
    QString& employerRow = data_.cumulatives[kNatInsERRow];
    if (annualBasis) {
        // The engine's figures are the year's to date: they replace the figures brought forward.
        data_.NI_Rebate_EE = *employeeRebate;
        data_.NI_Rebate = *employeeRebate + *employerRebate;
        employerRow = decimalText(*employerNI);
    } else {
        data_.NI_Rebate_EE += *employeeRebate;
        data_.NI_Rebate += *employeeRebate + *employerRebate;
        employerRow = decimalText(*employerNI + leadingNumber(employerRow));
    }

    // --- Totals and net pay -------------------------------------------------------------------
    observer_->gridChanged(Grid::Cumulatives);
    UpdateTotalDeductions();
    UpdateTotalPayments();
    const double payments = moneyValue(text(Field::TotalPayments)).value_or(0);
    const double deductions = moneyValue(text(Field::TotalDeductions)).value_or(0);
    setField(Field::NetPay, poundMoney(exactDifference(payments, deductions)));

    // --- Carried forward, flags and the P11 totals --------------------------------------------
    takeCarriedForward();

    data_.NextPeriodPending = false;
    data_.PayslipCalculated = true;
    ValidatePayslipInput();
    data_.carriedForwardViewEnabled = true;
    selectCumulativesView(CumulativesView::CarriedForward);

    data_.p11[static_cast<int>(P11::P113)] = data_.cumulatives[kGrossPayRow];
    data_.p11[static_cast<int>(P11::P115)] = data_.cumulatives[kTaxGrossRow];
    data_.p11[static_cast<int>(P11::P116)] = data_.cumulatives[kTaxPaidRow];
    data_.Calc_Date = calendar_.dateText(services_.clock.now().date());
    controlsChanged();
    return true;
}

// --- Pension contributions ---------------------------------------------------------------------

// False, the user told why, when the pension schemes cannot be read.
bool Payslip::CalcPensionContributions() {
    auto amountOf = [](const QString& amount) { return moneyValue(amount).value_or(0.0); };
    double pensionablePay = 0;
    for (int r = 0; r < kPaymentRows; ++r) {
        const GridRow& payment = data_.payments[r];
        if (data_.paymentInputs[r].penable == u"Y" && !payment.amount.isEmpty())
            pensionablePay += amountOf(payment.amount);
    }
    for (int r = 0; r < kDeductionRows; ++r) {
        const GridRow& deduction = data_.deductions[r];
        if (data_.deductionInputs[r].penable == u"Y" && !deduction.amount.isEmpty())
            pensionablePay -= amountOf(deduction.amount);
    }

    // The code list is read only when the payslip has a pension scheme.
    std::optional<std::vector<CodeDefinition>> schemes;
    for (int r = 0; r < kDeductionRows; ++r) {
        if (data_.deductionInputs[r].pens != u"Y") continue;
        if (!schemes) {
            QString failure;
            schemes = services_.codes.readCodes(CodeType::Deduction, &failure);
            if (!schemes) {
                services_.messages.show(
                    u"The payslip has not been calculated: its pension scheme cannot be read from the database. "_qs +
                        failure,
                    MessageIcon::Exclamation);
                return false;
            }
        }
        double employee = 0;
        double employer = 0;
        // The scheme is the code that bears the row's name, as every look-up of a code finds it.
        if (const auto code = findCode(*schemes, data_.deductions[r].name, Qt::CaseInsensitive)) {
            auto figure = [this](const QString& text) {
                return strictNumber(text, locale()).value_or(leadingNumber(text));
            };
            auto isAmount = [](const QString& type) { return type == u"£"; };
            const double disregardFigure = figure(code->pensDisgard);
            const double disregard = isAmount(code->pensDisgardType)
                                         ? disregardFigure
                                         : pensionablePay * disregardFigure / 100;
            const double ee = figure(code->pensEE);
            const double er = figure(code->pensER);
            employee = isAmount(code->pensEEType) ? ee - disregard
                                                  : (pensionablePay - disregard) * ee / 100;
            employer = isAmount(code->pensERType) ? er - disregard
                                                  : (pensionablePay - disregard) * er / 100;
        }
        data_.Pension_ER = employer;
        data_.deductions[r].amount = decimalText(employee);
        QString& pensionRow = data_.cumulatives[kPensionEERow];
        pensionRow = decimalText(leadingNumber(pensionRow) + employee);
    }
    if (schemes) {
        observer_->gridChanged(Grid::Deductions);
        observer_->gridChanged(Grid::Cumulatives);
    }
    return true;
}

}  // namespace levyline::payslip
