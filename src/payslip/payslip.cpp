#include "payslip/payslip.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "payslip/amounts.h"
#include "payslip/code_checks.h"
#include "payslip/defaults.h"
#include "payslip/netting.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

namespace {

const char16_t* const kCumulativeLabels[kCumulativeRows] = {
    u"Gross Pay",
    u"Tax.Gross",
    u"Tax Paid",
    u"Earn For NI",
    u"Nat Ins ER",
    u"Nat Ins EE",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"K Not Coll.",
    u"Pension EE",
};

int index(Field field) {
    return static_cast<int>(field);
}

}  // namespace

const QStringList& Payslip::frequencies() {
    return frequencyTexts();
}

const QStringList& Payslip::taxYears() {
    return taxYearTexts();
}

const QStringList& Payslip::advanceWeeks() {
    static const QStringList list = [] {
        QStringList weeks;
        for (int n = 0; n <= 9; ++n) weeks << QString::number(n) + u' ';
        return weeks;
    }();
    return list;
}

const QStringList& Payslip::niCodes() {
    return niCodeTexts();
}

Payslip::Payslip(PayslipServices services) : services_(services), calendar_(services.locale) {
    data_.fields[index(Field::Dir)] = QStringLiteral("N");
    data_.fields[index(Field::Method)] = QStringLiteral("Exact");
    for (int row = 0; row < kCumulativeRows; ++row) {
        data_.cumulativeLabels[row] = QString::fromUtf16(kCumulativeLabels[row]);
    }
}

void Payslip::addObserver(PayslipObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void Payslip::removeObserver(PayslipObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Payslip::start() {
    LoadDefaults();
    Reset(ResetKind::NewPayslip);
    ValidatePayslipInput();
    if (p45Validate_) p45Validate_();
}

std::optional<PayFrequency> Payslip::frequency() const {
    return frequencyOf(text(Field::Frequency));
}

QString Payslip::setting(const QString& key) const {
    return readSetting(services_.settings, key);
}

// --- Fields and their handlers ------------------------------------------------------------------

void Payslip::setText(Field field, const QString& value) {
    setField(field, value);
}

void Payslip::setField(Field field, const QString& value, bool handle) {
    QString& current = data_.fields[index(field)];
    if (current == value) return;
    current = value;
    tell(&PayslipObserver::fieldChanged, field);
    if (handle) changed(field);
}

QString Payslip::basisForFrequency() const {
    const std::optional<PayFrequency> chosen = frequency();
    return chosen ? weekOneBasis(*chosen) : text(Field::Basis);
}

void Payslip::changed(Field field) {
    switch (field) {
        case Field::Frequency:
            if (!text(Field::Basis).isEmpty()) setField(Field::Basis, basisForFrequency());
            payslipDateStep(Field::Frequency);
            Reset(ResetKind::ReloadBroughtForward);
            ValidatePayslipInput();
            break;
        case Field::TaxYear: {
            ValidatePayslipInput();
            const QString code = standardTaxCode(text(Field::TaxYear));
            if (!code.isEmpty()) setField(Field::Code, code);
            payslipDateStep(Field::TaxYear);
            ValidatePayslipInput();
            Reset(ResetKind::ReloadBroughtForward);
            break;
        }
        case Field::Period:
            ValidatePayslipInput();
            payslipDateStep(Field::Period);
            Reset(ResetKind::ReloadBroughtForward);
            ValidatePayslipInput();
            break;
        case Field::PayDate:
            Reset(ResetKind::ReloadBroughtForward);
            ValidatePayslipInput();
            break;
        case Field::Code:
        case Field::Basis:
        case Field::Adv:
        case Field::NICode:
        case Field::Wks:
            ValidatePayslipInput();
            Reset(ResetKind::ReloadBroughtForward);
            break;
        case Field::NetPay:
            tell(&PayslipObserver::netToGrossProgress);
            ValidatePayslipInput();
            break;
        case Field::TotalPayments:
        case Field::TotalDeductions:
            tell(&PayslipObserver::netToGrossProgress);
            break;
        case Field::PayslipDate: {
            // The pay date, which becomes the payslip date, may be joined by "-" or ".".
            const QString& date = text(Field::PayslipDate);
            data_.payslipDated =
                calendar_.dateOf(date).isValid() || calendar_.payDateOf(date).isValid();
            break;
        }
        default:
            break;
    }
}

// The status bar's payslip date follows the period: the first day of its tax week or tax month.
void Payslip::payslipDateStep(Field cause) {
    const QString& period = text(Field::Period);
    if (period.isEmpty() || !isPlainNumber(period)) {
        setField(Field::PayslipDate,
                 cause == Field::Frequency ? QString() : QStringLiteral("Payslip Date:"));
        if (cause == Field::Period && data_.payDateVisible) {
            data_.payDateVisible = false;
            controlsChanged();
        }
        return;
    }
    const bool monthly = frequency() == PayFrequency::Monthly;
    if (cause != Field::Frequency) {
        const double value = leadingNumber(period);
        if (!(value > 0 && value <= (monthly ? 12 : 53))) return;
    }
    const int n = wholeNumber(period, locale());
    const QString year = u"20"_qs + text(Field::TaxYear).left(2);
    setField(Field::PayslipDate,
             monthly ? calendar_.MonthStartDate(n, year) : calendar_.WeekStartDate(n, year));
}

void Payslip::leaveCode() {
    setField(Field::Code, text(Field::Code).toUpper());
}

void Payslip::txtBasis_Click() {
    if (!text(Field::Basis).isEmpty()) {
        setField(Field::Basis, QString());
    } else {
        setField(Field::Basis, basisForFrequency());
    }
}

void Payslip::clickDirector() {
    const QString& status = text(Field::Dir);
    if (status == u"N") {
        setField(Field::Dir, QStringLiteral("A"), false);
        data_.wksEnabled = false;
        data_.directorBasisEnabled = true;
    } else if (status == u"A") {
        setField(Field::Dir, QStringLiteral("P"), false);
        data_.wksEnabled = true;
        data_.directorBasisEnabled = true;
    } else if (status == u"P") {
        setField(Field::Dir, QStringLiteral("N"), false);
        data_.wksEnabled = false;
        data_.directorBasisEnabled = false;
    }
    controlsChanged();
    ValidatePayslipInput();
    Reset(ResetKind::ReloadBroughtForward);
}

void Payslip::setDirectorBasis(bool annual) {
    if (data_.DirectorAnnual == annual) return;
    data_.DirectorAnnual = annual;
    // The NI of the period depends on the basis: results worked on the other basis go.
    Reset(ResetKind::ReloadBroughtForward);
    controlsChanged();
}

void Payslip::clickMethod() {
    setField(Field::Method,
             text(Field::Method) == u"Exact" ? QStringLiteral("Table") : QStringLiteral("Exact"),
             false);
    ValidatePayslipInput();
    Reset(ResetKind::ReloadBroughtForward);
}

void Payslip::setHeader(const PayslipHeader& header) {
    data_.header = header;
    data_.header.Display_Name = header.Title + u' ' + header.Initials + u' ' + header.Surname;
}

void Payslip::selectTab(Tab tab) {
    if (data_.tab == tab) return;
    data_.tab = tab;
    tell(&PayslipObserver::tabChanged, tab);
    if (tab == Tab::Payslip) {
        ValidatePayslipInput();
    } else if (p45Validate_) {
        p45Validate_();
    }
}

// --- Validation and the next period
// ---------------------------------------------------------------

// Next, Store, Store as and Print are offered only while the results on screen belong to the
// inputs on screen; Next, Store and Store as only while every figure they would take on or keep
// can be counted.
void Payslip::offerActions() {
    const bool calculated = data_.PayslipCalculated;
    const bool counted = calculated && figuresToDateCounted();
    for (Tool tool : {Tool::Next, Tool::Store, Tool::StoreAs}) {
        data_.toolEnabled[static_cast<int>(tool)] = counted;
    }
    data_.toolEnabled[static_cast<int>(Tool::Print)] = calculated;
    for (Tool tool : {Tool::NetToGross, Tool::Recall, Tool::Remove}) {
        data_.toolEnabled[static_cast<int>(tool)] = true;
    }
}

Payslip::CodeCheck Payslip::checkCode() {
    const QString& code = text(Field::Code);
    if (!codeChecked_ || codeChecked_->code != code) {
        codeChecked_ = CodeCheck{code, IsValidTaxCode(code), code.trimmed().toUpper() == u"D0"};
    }
    return *codeChecked_;
}

Payslip::PeriodCheck Payslip::checkPeriod() {
    const QString& period = text(Field::Period);
    const QString& frequencyText = text(Field::Frequency);
    if (!periodChecked_ || periodChecked_->period != period ||
        periodChecked_->frequency != frequencyText) {
        periodChecked_ = PeriodCheck{period, frequencyText, IsValidPeriod(period, frequencyText),
                                     leadingNumber(period)};
    }
    return *periodChecked_;
}

bool Payslip::ValidatePayslipInput() {
    return validate(judgeAmounts());
}

bool Payslip::validate(const AmountsVerdict& amounts) {
    bool result = true;
    const CodeCheck code = checkCode();
    if (code.valid) {
        data_.codeValid = true;
        // D0 is taxed on the week 1/month 1 basis.
        if (code.weekOneCode) setField(Field::Basis, basisForFrequency());
    } else {
        data_.codeValid = false;
        result = false;
    }

    const PeriodCheck checked = checkPeriod();
    data_.periodValid = checked.valid;
    if (!data_.periodValid) result = false;

    offerActions();
    const std::optional<PayFrequency> chosen = frequency();
    data_.advVisible = chosen == PayFrequency::Weekly;
    data_.BogeCondition = false;

    const double period = checked.number;
    const QString& payDate = text(Field::PayDate);
    const bool lunarEight = chosen == PayFrequency::Lunar && period == 8;
    data_.payDateVisible = periodTakesPayDate(chosen, period);
    data_.payDateProblem = data_.payDateVisible ? payDateProblem() : QString();
    data_.payDateValid = data_.payDateProblem.isEmpty();
    if (!data_.payDateValid) {
        result = false;
    } else if (data_.payDateVisible) {
        // The pay date decides which of the period's dated figures apply: four-weekly period 8
        // paid before 18 May takes the start-of-year parameters.
        if (lunarEight) {
            data_.BogeCondition = calendar_.payDateOf(payDate) <
                                  TaxCalendar::MayCutoffDate(text(Field::TaxYear).left(2));
        }
        setField(Field::PayslipDate, payDate);
    }

    data_.wksValid = text(Field::Dir) != u"P" || directorWeeks() > 0;
    if (!data_.wksValid) result = false;
    const QString& basis = text(Field::Basis);
    data_.basisValid =
        basis.isEmpty() ||
        std::any_of(kPayFrequencies.begin(), kPayFrequencies.end(),
                    [&basis](PayFrequency frequency) { return basis == weekOneBasis(frequency); });
    if (storedHeaderProblem()) result = false;
    headerValid_ = result;
    // An amount that cannot be counted would be calculated as nothing, and one too large to
    // work would give no figure: Calc waits until it is corrected or cleared.
    if (!amounts.calculable()) result = false;
    data_.calcEnabled = result;
    controlsChanged();
    // Told with Calc already off.
    tellTooLarge(amounts);
    return result;
}

AmountsFound Payslip::countAmounts() const {
    AmountsFound found = levyline::payslip::countAmounts(data_, &services_.codes, locale());
    // Only a recalled payslip can hold a figure to date that cannot be counted.
    if (!figuresToDateCounted() && figuresBeyondCorrection()) found.countable = false;
    return found;
}

Payslip::AmountsVerdict Payslip::judge(const AmountsFound& found) const {
    if (!found.countable) return {false, std::nullopt};
    return {true, figureTooLargeToWork(data_, found)};
}

Payslip::AmountsVerdict Payslip::judgeAmounts() const {
    // A calculation under way checked the amounts when it began; what it writes into the grids
    // are figures it worked out itself, which it checks as it makes them.
    if (calculating_) return {};
    return judge(countAmounts());
}

QString Payslip::workingLimit() {
    return u"The tax and NI tables work figures under "_qs + poundMoney(kWorkingLimit);
}

QString Payslip::tooLargeMessage(const QString& figure) {
    return u"The payslip cannot be calculated: "_qs + figure + u" is too large. "_qs +
           workingLimit() + u"; correct the figures to calculate."_qs;
}

void Payslip::tellTooLarge(const AmountsVerdict& amounts, bool show) {
    // While a cell cannot be counted, what was told of the figures stands.
    if (!amounts.countable) return;
    if (!amounts.tooLarge) {
        tooLargeTold_.clear();
        return;
    }
    if (*amounts.tooLarge == tooLargeTold_) return;
    tooLargeTold_ = *amounts.tooLarge;
    if (show) showTooLarge();
}

void Payslip::showTooLarge() {
    services_.messages.show(tooLargeMessage(tooLargeTold_), MessageIcon::Exclamation);
}

// An amount or figure changed without the header: Calc follows what the grids hold now.
void Payslip::checkAmounts() {
    const AmountsVerdict amounts = judgeAmounts();
    const bool enabled = amounts.calculable() && headerValid_;
    if (data_.calcEnabled != enabled) {
        data_.calcEnabled = enabled;
        controlsChanged();
    }
    tellTooLarge(amounts);
}

// Why the pay date on screen cannot be taken for the period: a date of another period would be
// taxed as that period.
QString Payslip::payDateProblem() const {
    return calendar_.payDateProblem(text(Field::PayDate), text(Field::Frequency),
                                    wholeNumber(text(Field::Period), locale()),
                                    text(Field::TaxYear));
}

std::optional<QString> Payslip::storedHeaderProblem() const {
    if (!data_.basisValid) {
        return u"its basis \""_qs + text(Field::Basis) +
               u"\" is none of W1, W2, W4 and M1. Click the basis to set it."_qs;
    }
    // The periods that run into the next year are dated by their week 53 alone.
    if (data_.periodValid && !data_.payslipDated &&
        !periodRunsIntoNextYear(periodChecked_->number)) {
        return u"its payslip date \""_qs + text(Field::PayslipDate) +
               u"\" is no date. Enter the period again to date it."_qs;
    }
    return std::nullopt;
}

// The weeks as a director typed for a director appointed in the year: a whole number from 1 to
// 53, else 0.
int Payslip::directorWeeks() const {
    const QString weeks = text(Field::Wks).trimmed();
    if (weeks.isEmpty() ||
        !std::all_of(weeks.begin(), weeks.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    const int n = weeks.size() > 2 ? 0 : weeks.toInt();
    return n >= 1 && n <= 53 ? n : 0;
}

void Payslip::NextPeriod() {
    if (!data_.PayslipCalculated || !figuresToDateCounted()) return;
    const int n = wholeNumber(text(Field::Period), locale());
    const std::optional<PayFrequency> chosen = frequency();
    if (!chosen) return;
    const int next = n + periodLength(*chosen);
    // Weekly pay reaches week 53, fortnightly 54 and four-weekly 56, the periods that end in the
    // next tax year; monthly pay month 12.
    int last = 12;
    switch (*chosen) {
        case PayFrequency::Weekly:
            last = 53;
            break;
        case PayFrequency::Fortnightly:
            last = 55;
            break;
        case PayFrequency::Lunar:
            last = 57;
            break;
        case PayFrequency::Monthly:
            break;
    }
    if (next > last) {
        services_.messages.show(QStringLiteral("Last tax period of tax year"));
        return;
    }
    // Pending only once the period has really moved on, so that the next calculation starts
    // from the figures carried forward and never adds a period twice.
    data_.NextPeriodPending = true;
    // The new period starts from the figures just carried forward, not from any figures the
    // grid showed for the period before.
    data_.CumulativesEdited = false;
    Reset(ResetKind::ClearResults);
    setField(Field::Period, QString::number(next));
    // The next period is a payslip not stored: the tab names no stored one.
    data_.CurrentPayslipID = 0;
    data_.CurrentPayslipNumber.clear();
    data_.payslipTabCaption = QStringLiteral("Payslip");
    CarryForward();
    data_.carriedForwardViewEnabled = false;
    selectCumulativesView(CumulativesView::BroughtForward);
    Reset(ResetKind::ReloadBroughtForward);
    // Calc is offered only when the new period's header is complete: a period that needs a
    // pay date needs one of its own.
    ValidatePayslipInput();
}

bool Payslip::New() {
    if (!services_.messages.confirm(u"Are you sure you wish to\r\nclear the current payslip?"_qs))
        return false;
    Reset(ResetKind::NewPayslip);
    data_.NextPeriodPending = false;
    data_.calcEnabled = true;
    ValidatePayslipInput();
    return true;
}

void Payslip::restore(const PayslipData& before) {
    data_ = before;
    for (int field = 0; field < kFieldCount; ++field)
        tell(&PayslipObserver::fieldChanged, static_cast<Field>(field));
    for (Grid grid : {Grid::Payments, Grid::Deductions, Grid::Cumulatives})
        tell(&PayslipObserver::gridChanged, grid);
}

void Payslip::CarryForward() {
    for (ToDatePair& pair : data_.toDate) pair[0] = pair[1];
}

// --- Reset and the defaults ---------------------------------------------------------------------

void Payslip::Reset(ResetKind kind, bool sayTooLarge) {
    // A figure the caller tells in its own words counts as told from the start, so that no step
    // below tells it again.
    if (!sayTooLarge) tellTooLarge(judgeAmounts(), false);
    // Brought-forward figures edited by hand survive: they are the user's.
    if (kind == ResetKind::ReloadBroughtForward && data_.CumulativesEdited)
        kind = ResetKind::ClearResults;
    if (kind == ResetKind::NewPayslip) {
        data_.CurrentPayslipID = 0;
        data_.CurrentPayslipNumber.clear();
        data_.NextPeriodPending = false;
        setField(Field::Period, QString());
        data_.header = PayslipHeader{};
        data_.payslipTabCaption = QStringLiteral("Payslip");
        setField(Field::Frequency, setting(u"Frequency"_qs));
        setField(Field::TaxYear, setting(u"TaxYear"_qs));
        setField(Field::Code, setting(u"TaxCode"_qs));
        setField(Field::Basis, setting(u"TaxBasis"_qs));
        setField(Field::NICode, setting(u"NICode"_qs));
        setField(Field::Method, setting(u"NIMethod"_qs), false);
        setField(Field::Adv, advanceWeeks().front());
        for (ToDatePair& pair : data_.toDate) pair = ToDatePair{};
        data_.figuresToDateCounted = true;
        selectCumulativesView(CumulativesView::BroughtForward);
        data_.payments.fill(GridRow{});
        data_.deductions.fill(GridRow{});
        data_.cumulatives.fill(QString());
        setField(Field::TotalPayments, QString());
        PaymentInputs fresh;
        fresh.workingDays = setting(u"WorkingDays"_qs);
        fresh.workingHours = setting(u"WorkingHours"_qs);
        fresh.multiplier = QStringLiteral("1");
        data_.paymentInputs.fill(fresh);
        data_.deductionInputs.fill(DeductionInputs{});
        data_.p11.fill(QString());
        LoadDefaults();
        tell(&PayslipObserver::payslipCleared);
        tell(&PayslipObserver::gridChanged, Grid::Payments);
        tell(&PayslipObserver::gridChanged, Grid::Deductions);
    }
    if (kind == ResetKind::NewPayslip || kind == ResetKind::ReloadBroughtForward) {
        for (const ShownPair& shown : kShownPairs) {
            data_.cumulatives[shown.row] = toDate(shown.pair)[0];
        }
        for (int row : {6, 7, 8}) data_.cumulatives[row].clear();
        data_.Pension_ER = 0;
        data_.NI_Rebate_EE = 0;
        data_.NI_Rebate = 0;
        tell(&PayslipObserver::gridChanged, Grid::Cumulatives);
    }
    if (kind == ResetKind::NewPayslip || kind == ResetKind::ReloadBroughtForward ||
        kind == ResetKind::ClearResults) {
        setField(Field::TotalDeductions, QString());
        setField(Field::NetPay, QString());
        setField(Field::PayeTax, QString());
        setField(Field::EmployeeNI, QString());
        selectCumulativesView(CumulativesView::BroughtForward);
    }
    data_.PayslipCalculated = false;
    const AmountsVerdict amounts = judgeAmounts();
    data_.calcEnabled = amounts.calculable() && headerValid_;
    offerActions();
    controlsChanged();
    tellTooLarge(amounts, sayTooLarge);
}

void Payslip::LoadDefaults() {
    if (setting(u"P45"_qs) == u"True") {
        selectTab(Tab::P45Calculator);
    } else if (setting(u"PayslipScreen"_qs) == u"True") {
        selectTab(Tab::Payslip);
    }
    if (p45LoadDefaults_) p45LoadDefaults_();
    setField(Field::Frequency, setting(u"Frequency"_qs));
    // The tax-year list is filled once; later defaults leave the year to the new payslip.
    if (!taxYearListFilled_) {
        taxYearListFilled_ = true;
        setField(Field::TaxYear, setting(u"TaxYear"_qs));
    }
    setField(Field::Code, setting(u"TaxCode"_qs));
    setField(Field::Basis, setting(u"TaxBasis"_qs));
    setField(Field::NICode, setting(u"NICode"_qs));
    setField(Field::Method, setting(u"NIMethod"_qs), false);
}

// --- Grids ---------------------------------------------------------------------------------------

GridRow& Payslip::row(Grid grid, int row) {
    return grid == Grid::Payments ? data_.payments.at(static_cast<std::size_t>(row))
                                  : data_.deductions.at(static_cast<std::size_t>(row));
}

namespace {

bool validRow(Grid grid, int row) {
    const int rows = grid == Grid::Payments ? kPaymentRows : kDeductionRows;
    return grid != Grid::Cumulatives && row >= 0 && row < rows;
}

}  // namespace

// After the user has edited any cell of a row. A payment row that had no name before the edit
// counts as taxable and NI-able; the results no longer belong to the inputs; the grid's total
// follows its content.
void Payslip::cellEdited(Grid grid, int r, bool wasNameless) {
    GridRow& edited = row(grid, r);
    if (grid == Grid::Payments && wasNameless) {
        edited.flag1 = true;
        edited.flag2 = true;
    }
    rowChanged(grid);
}

// A row's name, flags or amount changed by the user: the results go and the total follows.
void Payslip::rowChanged(Grid grid) {
    tell(&PayslipObserver::gridChanged, grid);
    Reset(ResetKind::ReloadBroughtForward);
    if (grid == Grid::Payments) {
        UpdateTotalPayments();
    } else {
        UpdateTotalDeductions();
    }
}

void Payslip::editName(Grid grid, int r, const QString& name) {
    if (!validRow(grid, r)) return;
    GridRow& edited = row(grid, r);
    // The same name again is no edit: the results still belong to the inputs.
    if (edited.name == name && !name.isEmpty()) return;
    const bool wasNameless = edited.name.isEmpty();
    edited.name = name;
    cellEdited(grid, r, wasNameless);
}

void Payslip::editFlag(Grid grid, int r, int column, bool set) {
    if (!validRow(grid, r) || (column != 1 && column != 2)) return;
    GridRow& edited = row(grid, r);
    bool& flag = column == 1 ? edited.flag1 : edited.flag2;
    if (flag == set && !edited.name.isEmpty()) return;
    flag = set;
    cellEdited(grid, r, edited.name.isEmpty());
}

void Payslip::editAmount(Grid grid, int r, const QString& amount) {
    if (!validRow(grid, r)) return;
    row(grid, r).amount = enteredAmount(amount, locale());
    // A typed amount replaces whatever the row panel worked out.
    if (grid == Grid::Payments) makePlainRow(r);
    cellEdited(grid, r, row(grid, r).name.isEmpty());
}

// A payment row whose amount was written other than by the row panel is a typed row again: the
// hours, rates and salary that no longer make its amount are cleared, as the panel's Reset
// clears them, so that nothing stored or printed later shows them.
void Payslip::makePlainRow(int r) {
    PaymentInputs& inputs = data_.paymentInputs[r];
    if (inputs.kind != RowKind::Plain) inputs.makePlain();
}

// The list of codes of a type; nothing when it cannot be read, which the user is told.
std::optional<std::vector<CodeDefinition>> Payslip::readCodeList(CodeType type) const {
    QString failure;
    auto list = services_.codes.readCodes(type, &failure);
    if (list) {
        codesUnreadableTold_ = false;
    } else {
        tellCodesUnreadable(failure);
    }
    return list;
}

void Payslip::tellCodesUnreadable(const QString& failure) const {
    // Every click on a name would say it again: once is enough until the codes can be read.
    if (codesUnreadableTold_) return;
    codesUnreadableTold_ = true;
    services_.messages.show(
        u"The payment and deduction codes cannot be read from the database. "_qs + failure,
        MessageIcon::Exclamation);
}

void Payslip::chooseCode(Grid grid, int r, const QString& title) {
    if (!validRow(grid, r) || title == u" Custom") return;
    const CodeType type = grid == Grid::Payments ? CodeType::Payment : CodeType::Deduction;
    const auto list = readCodeList(type);
    if (!list) return;
    chooseFrom(*list, grid, r, title);
}

void Payslip::chooseFrom(const std::vector<CodeDefinition>& list, Grid grid, int r,
                         const QString& title) {
    const std::optional<CodeDefinition> code = findCode(list, title, Qt::CaseInsensitive);
    const GridRow rowBefore = row(grid, r);
    const PaymentInputs paymentBefore = data_.paymentInputs[r];
    const DeductionInputs deductionBefore = data_.deductionInputs[r];
    auto set = [&code](QString CodeDefinition::*flag) { return code && isYes((*code).*flag); };
    auto yes = [&set](QString CodeDefinition::*flag) {
        return set(flag) ? QStringLiteral("Y") : QString();
    };
    GridRow& chosen = row(grid, r);
    chosen.flag1 = set(&CodeDefinition::taxable);
    chosen.flag2 = set(&CodeDefinition::niable);
    if (grid == Grid::Payments) {
        data_.paymentInputs[r].penable = yes(&CodeDefinition::penable);
    } else {
        data_.deductionInputs[r].penable = yes(&CodeDefinition::penable);
        data_.deductionInputs[r].pens = yes(&CodeDefinition::pensScheam);
    }
    // The row bears the code's own title, so that every later look-up finds it exactly.
    chosen.name = code ? code->title : title;
    const bool same = chosen == rowBefore &&
                      data_.paymentInputs[r].penable == paymentBefore.penable &&
                      data_.deductionInputs[r].penable == deductionBefore.penable &&
                      data_.deductionInputs[r].pens == deductionBefore.pens;
    // The row's own code chosen again, with nothing changed, leaves the results standing.
    if (same) {
        tell(&PayslipObserver::gridChanged, grid);
        return;
    }
    rowChanged(grid);
}

std::optional<QStringList> Payslip::codeTitles(Grid grid, QString& failure) const {
    const auto list = services_.codes.readCodes(
        grid == Grid::Payments ? CodeType::Payment : CodeType::Deduction, &failure);
    if (!list) return std::nullopt;
    codesUnreadableTold_ = false;
    QStringList titles;
    for (const CodeDefinition& code : *list) titles << code.title;
    return titles;
}

void Payslip::enterName(Grid grid, int r, const QString& name) {
    if (!validRow(grid, r)) return;
    // A stored code brings its flags; any other name is only the row's name.
    const CodeType type = grid == Grid::Payments ? CodeType::Payment : CodeType::Deduction;
    if (name == u" Custom") {
        editName(grid, r, name);
        return;
    }
    const auto list = readCodeList(type);
    if (!list) return;
    if (findCode(*list, name, Qt::CaseInsensitive)) {
        chooseFrom(*list, grid, r, name);
    } else {
        editName(grid, r, name);
    }
}

CodeDialogRow Payslip::openRowInCodeDialog(Grid grid, int r, bool custom) {
    CodeDialogRow shown;
    if (!validRow(grid, r)) return shown;
    const GridRow& opened = row(grid, r);
    shown.title = opened.name;
    shown.taxable = opened.flag1;
    shown.niable = opened.flag2;
    if (grid == Grid::Payments) {
        shown.pensionable = isYes(data_.paymentInputs[r].penable);
    } else {
        // The deduction's pension flags become those of the code that bears its name.
        DeductionInputs& inputs = data_.deductionInputs[r];
        inputs.penable = DeductionIsPensionable(opened.name);
        inputs.pens = DeductionIsPensionScheme(opened.name);
        shown.pensionable = isYes(inputs.penable);
        shown.pensionScheme = isYes(inputs.pens);
    }
    // Chosen as " Custom", the row shows no name while the dialog is open; its name is the
    // user's edit, so the results go.
    if (custom) {
        row(grid, r).name.clear();
        rowChanged(grid);
    }
    return shown;
}

void Payslip::insertRow(Grid grid, int r, const QString& title, bool flag1, bool flag2,
                        const QString& penable, const QString& pens) {
    if (!validRow(grid, r)) return;
    GridRow& inserted = row(grid, r);
    inserted.name = title;
    inserted.flag1 = flag1;
    inserted.flag2 = flag2;
    if (grid == Grid::Payments) {
        data_.paymentInputs[r].penable = penable;
    } else {
        data_.deductionInputs[r].penable = penable;
        data_.deductionInputs[r].pens = pens;
    }
    rowChanged(grid);
}

void Payslip::setRowAmount(int r, const QString& amount) {
    if (!validRow(Grid::Payments, r)) return;
    data_.payments[static_cast<std::size_t>(r)].amount = amount;
    tell(&PayslipObserver::gridChanged, Grid::Payments);
}

void Payslip::setPaymentInputs(int r, const PaymentInputs& inputs) {
    if (r < 0 || r >= kRowInputs) return;
    data_.paymentInputs[r] = inputs;
}

void Payslip::setDeductionInputs(int r, const DeductionInputs& inputs) {
    if (r < 0 || r >= kRowInputs) return;
    data_.deductionInputs[r] = inputs;
}

// The running totals net the rows as the calculation does, each pension row as it stands.
void Payslip::UpdateTotalPayments() {
    tell(&PayslipObserver::gridChanged, Grid::Payments);
    const RowsNetted rows = netRows(data_, nullptr, locale());
    setField(Field::TotalPayments, poundMoney(formula::doubleOf(rows.payments)));
}

void Payslip::UpdateTotalDeductions() {
    tell(&PayslipObserver::gridChanged, Grid::Deductions);
    formula::Decimal sum = netRows(data_, nullptr, locale()).deductions;
    for (Field field : {Field::PayeTax, Field::EmployeeNI}) {
        if (const auto figure = moneyValue(text(field))) sum += formula::decimalOf(*figure);
    }
    setField(Field::TotalDeductions, poundMoney(formula::doubleOf(sum)));
}

namespace {

// Whether the code of that title (letter case ignored) has the flag set ("Y").
bool codeFlag(const CodeLists& codes, CodeType type, const QString& title,
              QString CodeDefinition::*flag) {
    const auto code = findCode(codes.codes(type), title, Qt::CaseInsensitive);
    return code && isYes((*code).*flag);
}

QString yesOrEmpty(bool set) {
    return set ? QStringLiteral("Y") : QString();
}

}  // namespace

QString Payslip::DeductionIsPensionable(const QString& title) const {
    return yesOrEmpty(
        codeFlag(services_.codes, CodeType::Deduction, title, &CodeDefinition::penable));
}
QString Payslip::DeductionIsPensionScheme(const QString& title) const {
    return yesOrEmpty(
        codeFlag(services_.codes, CodeType::Deduction, title, &CodeDefinition::pensScheam));
}

// --- Cumulatives ---------------------------------------------------------------------------------

bool isEditableCumulativeRow(int row) {
    return std::any_of(std::begin(kTypedOverPairs), std::end(kTypedOverPairs),
                       [row](const ShownPair& pair) { return pair.row == row; });
}

void Payslip::editCumulative(int r, const QString& figure) {
    if (data_.cumulativesView != CumulativesView::BroughtForward || !isEditableCumulativeRow(r))
        return;
    // A figure typed as "1,000" is kept as 1000, the form every reader of the figures takes.
    QString entered = enteredAmount(figure, locale());
    // The same figure again is no edit: the results still belong to the inputs.
    if (data_.cumulatives[r] == entered) return;
    data_.cumulatives[r] = std::move(entered);
    tell(&PayslipObserver::gridChanged, Grid::Cumulatives);
    // Results worked on the figure before would be carried forward and stored beside the new one.
    if (data_.PayslipCalculated) {
        Reset(ResetKind::ClearResults);
        return;
    }
    checkAmounts();
}

void Payslip::leaveCumulatives() {
    if (data_.cumulativesView == CumulativesView::BroughtForward) data_.CumulativesEdited = true;
    tell(&PayslipObserver::gridChanged, Grid::Cumulatives);
}

void Payslip::selectCumulativesView(CumulativesView view) {
    if (view == CumulativesView::CarriedForward && !data_.carriedForwardViewEnabled) return;
    if (data_.cumulativesView == view) return;
    data_.cumulativesView = view;
    showView(view);
    controlsChanged();
}

void Payslip::showCarriedForward() {
    data_.cumulativesView = CumulativesView::CarriedForward;
    showView(CumulativesView::CarriedForward);
    controlsChanged();
}

CumulativesFigures Payslip::figuresOf(CumulativesView view) const {
    CumulativesFigures figures{data_.cumulatives, data_.NI_Rebate, data_.NI_Rebate_EE};
    const std::size_t k = view == CumulativesView::BroughtForward ? 0 : 1;
    for (const ShownPair& shown : kShownPairs)
        figures.cumulatives[shown.row] = toDate(shown.pair)[k];
    // An empty figure reads as 0.
    if (const auto figure = keptMoneyValue(toDate(ToDate::NIRebate)[k]))
        figures.NI_Rebate = *figure;
    if (const auto figure = keptMoneyValue(toDate(ToDate::NIRebateEE)[k]))
        figures.NI_Rebate_EE = *figure;
    return figures;
}

void Payslip::showView(CumulativesView view) {
    CumulativesFigures figures = figuresOf(view);
    data_.cumulatives = std::move(figures.cumulatives);
    data_.NI_Rebate = figures.NI_Rebate;
    data_.NI_Rebate_EE = figures.NI_Rebate_EE;
    tell(&PayslipObserver::gridChanged, Grid::Cumulatives);
    // Only the brought-forward figures are the user's to correct.
    checkAmounts();
}

std::optional<AmountProblem> Payslip::cellProblem(Grid grid, int r) const {
    if (grid == Grid::Cumulatives) {
        // Either view: the figures carried forward of a recalled payslip may be none.
        if (std::none_of(std::begin(kShownPairs), std::end(kShownPairs),
                         [r](const ShownPair& shown) { return shown.row == r; }))
            return std::nullopt;
        return amountProblem(data_.cumulatives[static_cast<std::size_t>(r)]);
    }
    if (!validRow(grid, r)) return std::nullopt;
    const auto& rows = grid == Grid::Payments ? data_.payments.data() : data_.deductions.data();
    return amountProblem(rows[r].amount);
}

bool Payslip::everyFigureToDateCounted() const {
    return std::none_of(data_.toDate.begin(), data_.toDate.end(), [](const ToDatePair& pair) {
        return amountProblem(pair[0]) || amountProblem(pair[1]);
    });
}

std::optional<QStringList> Payslip::figuresBeyondCorrection() const {
    // Typed over in the grid, or worked out again by Calc.
    auto correctable = [](ToDate pair, std::size_t side) {
        const std::span<const ShownPair> pairs =
            side == 0 ? std::span<const ShownPair>(kTypedOverPairs) : kShownPairs;
        return std::any_of(pairs.begin(), pairs.end(),
                           [pair](const ShownPair& shown) { return shown.pair == pair; });
    };
    QStringList named;
    for (int p = 0; p < kToDateCount; ++p) {
        const auto pair = static_cast<ToDate>(p);
        for (std::size_t side = 0; side < 2; ++side) {
            if (correctable(pair, side)) continue;
            const QString& figure = data_.toDate[p][side];
            const std::optional<AmountProblem> problem = amountProblem(figure);
            if (!problem) continue;
            named << (side == 0 ? toDateBroughtForwardName(pair) : toDateName(pair)) + u" \""_qs +
                         figure + u"\" "_qs +
                         (*problem == AmountProblem::TooLarge ? u"is too large"_qs
                                                              : u"is not an amount"_qs);
        }
    }
    if (named.isEmpty()) return std::nullopt;
    return named;
}

QString Payslip::tabCaptionOf(const QString& displayName, const QString& number) {
    return displayName + u" ["_qs + number + u']';
}

void Payslip::stored(std::int32_t id, const QString& number) {
    data_.CurrentPayslipID = id;
    data_.CurrentPayslipNumber = number;
    data_.payslipTabCaption = tabCaptionOf(data_.header.Display_Name, number);
    controlsChanged();
}

}  // namespace levyline::payslip
