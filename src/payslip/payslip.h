#pragma once

// The payslip on screen as one object without widgets, `Payslip`, and the values it is made of:
// the rows of the payments and deductions grids and their inputs (`GridRow`, `PaymentInputs`,
// `DeductionInputs`), the to-date pairs and P11 values, the header (`PayslipHeader`, `Field`) and
// `PayslipData`, all that a calculation reads and writes. A window shows it through
// `PayslipObserver`; messages, the clock, the clipboard, the settings, the code lists, the event
// loop and the engines reach it through `PayslipServices`.
//
// The members of `Payslip` are defined in four files:
// - payslip.cpp: start-up, the header fields and their checks (`ValidatePayslipInput`),
//   `NextPeriod`, `New` and `Reset`, the grids with their codes, rows and totals, the
//   cumulatives and their views, the amount checks and the stored payslip's number;
// - calculation.cpp: `Calculate`, the Calc road over the tax year's engines, pensions, the
//   totals, net pay and the figures carried forward;
// - net_to_gross.cpp: Net to Gross (`openNetToGross`, `RunNetToGross`);
// - payslip_record.cpp: `recall`, a stored payslip back on screen, beside `snapshot`, which takes
//   the record to store from the screen.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include "payslip/amounts.h"
#include "payslip/codes.h"
#include "payslip/engine_access.h"
#include "payslip/services.h"
#include "payslip/tax_calendar.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

struct PayslipRecord;
struct AmountsFound;

inline constexpr int kPaymentRows = 14;
inline constexpr int kDeductionRows = 11;
inline constexpr int kCumulativeRows = 14;
inline constexpr int kRowInputs = 14;  // per-row input arrays have 14 elements for both grids

// One row of the payments or deductions grid. Payments: name, taxable, NI-able, amount.
// Deductions: name, taken before tax, taken before NI, amount. The amount is the text as typed;
// a name beginning with "*" is a non-payable payment.
struct GridRow {
    QString name;
    bool flag1 = false;
    bool flag2 = false;
    QString amount;
    bool operator==(const GridRow&) const = default;
};

// How a payment row's amount was made: typed, from hours and rates, or from a salary.
enum class RowKind { Plain, HoursAndRates, Salary };

struct PaymentInputs {
    QString value;  // hours or units × rate × multiplier
    QString salary;
    QString days;
    QString hours;
    QString workingDays;
    QString workingHours;
    QString hoursUnits;
    QString rate;
    QString multiplier;
    QString wagesValue;  // worked out from the salary
    QString penable;     // "Y" when the row's payment is pensionable
    RowKind kind = RowKind::Plain;

    // A typed row again: the hours, rates and salary that made the amount are cleared; the
    // multiplier, the working days and hours (the row's standing terms) and the pension flag
    // stay.
    void makePlain() {
        rate.clear();
        hoursUnits.clear();
        value.clear();
        hours.clear();
        salary.clear();
        days.clear();
        wagesValue.clear();
        kind = RowKind::Plain;
    }
};

struct DeductionInputs {
    QString penable;  // "Y" when the deduction reduces pensionable pay
    QString pens;     // "Y" when the deduction is a pension-scheme contribution
};

// The twelve figures kept to date. Element 0 is brought forward (before this payslip), element 1
// carried forward (after it).
enum class ToDate {
    GrossPay,
    TaxGross,
    TaxPaid,
    EarnForNI,
    NatInsER,
    NatInsEE,
    EarnNICo,
    EENICo,
    NIRebate,
    NIRebateEE,
    KNotColl,
    PensionEE,
};
inline constexpr int kToDateCount = 12;
using ToDatePair = std::array<QString, 2>;
// The names the store keeps element 1 under ("Gross_Pay", ...) and element 0 ("aGrossPay", ...).
QString toDateName(ToDate pair);
// Kept beside toDateName so that both names of a pair are asked for the same way; the store
// itself reaches the columns through the column table.
QString toDateBroughtForwardName(ToDate pair);

// The 21 P11 values, in their order.
enum class P11 {
    P111a,
    P111b,
    P111c,
    P111d,
    P111e,
    P111f,
    P111g,
    P111h,
    P111i,
    P111j,
    P112,
    P113,
    P114a,
    P114b,
    P115,
    P116,
    P116a,
    P116b,
    P117,
    P118,
    P119,
};
inline constexpr int kP11Count = 21;
QString p11Name(P11 value);
// The column code of a P11 value on the P11 working sheet ("1a", "6b"), as messages name it.
QString p11Code(P11 value);

// The cumulatives rows that hold figures.
enum CumulativeRow : int {
    kGrossPayRow = 0,
    kTaxGrossRow = 1,
    kTaxPaidRow = 2,
    kEarnForNIRow = 3,
    kNatInsERRow = 4,
    kNatInsEERow = 5,
    kKNotCollRow = 12,
    kPensionEERow = 13,
};

// The cumulatives rows that show a to-date pair, with the pair.
struct ShownPair {
    int row;
    ToDate pair;
};
inline constexpr ShownPair kShownPairs[] = {
    {kGrossPayRow, ToDate::GrossPay}, {kTaxGrossRow, ToDate::TaxGross},
    {kTaxPaidRow, ToDate::TaxPaid},   {kEarnForNIRow, ToDate::EarnForNI},
    {kNatInsERRow, ToDate::NatInsER}, {kNatInsEERow, ToDate::NatInsEE},
    {kKNotCollRow, ToDate::KNotColl}, {kPensionEERow, ToDate::PensionEE},
};
// The pairs whose brought-forward figure the user may type over, with their rows: every pair the
// grid shows but "K Not Coll.".
inline constexpr ShownPair kTypedOverPairs[] = {
    {kGrossPayRow, ToDate::GrossPay},   {kTaxGrossRow, ToDate::TaxGross},
    {kTaxPaidRow, ToDate::TaxPaid},     {kEarnForNIRow, ToDate::EarnForNI},
    {kNatInsERRow, ToDate::NatInsER},   {kNatInsEERow, ToDate::NatInsEE},
    {kPensionEERow, ToDate::PensionEE},
};

// Whether the user may correct the brought-forward figure of a cumulatives row: a row of
// kTypedOverPairs.
bool isEditableCumulativeRow(int row);

// A grid row as the code dialog opens it: the row's name and its ticks.
struct CodeDialogRow {
    QString title;
    bool taxable = false;
    bool niable = false;
    bool pensionable = false;
    bool pensionScheme = false;
};

struct PayslipHeader {
    QString Display_Name;
    QString Title;
    QString Initials;
    QString Surname;
    QString Ref_Number;
    QString NI_Number;
    QString Department;
    QString Payment_Date;
    QString Pay_Group;
};

// The texts of the payslip screen that the handlers read and write.
enum class Field {
    Frequency,  // "Weekly", "Fortnightly", "Lunar", "Monthly"
    TaxYear,    // "08/09" ... "05/06"
    PayDate,    // a ten-character day/month/year date
    Period,     // tax week or tax month
    Code,       // tax code
    Basis,      // "" cumulative, or "W1", "W2", "W4", "M1"
    Adv,        // "0 " ... "9 ": further weeks paid in advance
    NICode,     // category letter and a blank
    Dir,        // "N", "A", "P"
    Wks,        // weeks as a director
    Method,     // "Exact" or "Table"
    TotalPayments,
    TotalDeductions,
    NetPay,
    PayeTax,      // PAYE tax of the period
    EmployeeNI,   // employee NI of the period
    PayslipDate,  // the status bar's payslip date
};
inline constexpr int kFieldCount = 17;

enum class Grid { Payments, Deductions, Cumulatives };
// The rows of each grid.
inline constexpr int kGridRows[] = {kPaymentRows, kDeductionRows, kCumulativeRows};
constexpr int gridRows(Grid grid) {
    return kGridRows[static_cast<int>(grid)];
}
enum class Tab { P45Calculator, Payslip };

// What Reset clears.
enum class ResetKind {
    NewPayslip = 1,            // everything, then the saved defaults again
    ReloadBroughtForward = 2,  // the results, with the brought-forward figures shown again
    ClearResults = 3,          // the results only
};

// Which figures the cumulatives grid shows.
enum class CumulativesView { BroughtForward, CarriedForward };
// What the cumulatives grid and the two rebates hold in a view of the cumulatives.
struct CumulativesFigures {
    std::array<QString, kCumulativeRows> cumulatives;
    double NI_Rebate = 0;
    double NI_Rebate_EE = 0;
};
// The File menu tools that validation enables and disables.
enum class Tool { Next, NetToGross, Recall, Store, StoreAs, Remove, Print };
inline constexpr int kToolCount = 7;

// The payslip on screen, as one value: everything a calculation reads and writes, so that a
// calculation that cannot finish puts it back as it was.
struct PayslipData {
    std::array<GridRow, kPaymentRows> payments;
    std::array<GridRow, kDeductionRows> deductions;
    std::array<QString, kCumulativeRows> cumulativeLabels;
    std::array<QString, kCumulativeRows> cumulatives;  // the figure column, as text
    std::array<PaymentInputs, kRowInputs> paymentInputs;
    std::array<DeductionInputs, kRowInputs> deductionInputs;
    std::array<ToDatePair, kToDateCount> toDate;
    std::array<QString, kP11Count> p11;
    PayslipHeader header;
    std::array<QString, kFieldCount> fields;

    // The stored payslip on screen, last stored or recalled (0 for none), and its number as
    // the user knows it.
    std::int32_t CurrentPayslipID = 0;
    QString CurrentPayslipNumber;
    QString Calc_Date;

    bool NextPeriodPending = false;
    bool PayslipCalculated = false;
    bool DirectorAnnual = false;
    bool BogeCondition = false;
    bool CumulativesEdited = false;
    bool StopNetToGross = false;

    // What the Net to Gross dialog hands to its run.
    bool NetToGrossTaxBack = false;
    std::int32_t NetToGrossRow = 0;
    QString NetToGrossNIable;
    QString NetToGrossTaxable;
    QString NetToGrossPenable;
    QString NetToGrossTitle;
    double NetToGrossOtherPay = 0;

    double NI_Rebate_EE = 0;
    double NI_Rebate = 0;
    double Pension_ER = 0;

    // What the screen shows beside the texts.
    CumulativesView cumulativesView = CumulativesView::BroughtForward;
    bool carriedForwardViewEnabled = true;
    bool codeValid = true;
    // What a payslip stored by another hand may hold that cannot be worked, which the program
    // itself never sets: the basis is cumulative or the week 1/month 1 basis of a frequency, and
    // the payslip date is a date.
    bool basisValid = true;
    bool payslipDated = true;
    // Whether every figure to date can be counted. Only a stored payslip changed outside the
    // program brings back one that cannot; a calculation makes them all anew, each a figure.
    bool figuresToDateCounted = true;
    bool periodValid = true;
    bool payDateValid = true;
    // Why the pay date is marked, for its tool tip; empty while it is valid.
    QString payDateProblem;
    bool wksValid = true;
    bool payDateVisible = false;
    bool advVisible = false;
    bool calcEnabled = false;
    std::array<bool, kToolCount> toolEnabled{};
    bool wksEnabled = false;
    bool directorBasisEnabled = false;
    bool progressShown = false;
    int netToGrossPasses = 0;
    QString payslipTabCaption = QStringLiteral("Payslip");
    Tab tab = Tab::Payslip;
};

// What a window bound to the payslip repaints when told.
class PayslipObserver {
  public:
    virtual ~PayslipObserver() = default;
    virtual void fieldChanged(Field) {}
    virtual void gridChanged(Grid) {}
    // Marks, visibility and enabled states.
    virtual void controlsChanged() {}
    virtual void tabChanged(Tab) {}
    // One Net to Gross pass done, or the progress panel shown or hidden.
    virtual void netToGrossProgress() {}
    // A new payslip has been started (everything cleared).
    virtual void payslipCleared() {}
};

struct PayslipServices {
    Messages& messages;
    Clock& clock;
    Clipboard& clipboard;
    const Settings& settings;
    const CodeLists& codes;
    EventPump& events;
    EngineFactory& engines;
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
};

// What the Net to Gross dialog collects.
struct NetToGrossRequest {
    QString title = QStringLiteral("Basic Pay");
    bool taxable = true;
    bool niable = true;
    bool pensionable = true;
    bool taxBack = false;
    QString netPay;  // the wanted net pay as typed
};

// The payslip on screen and its handlers. One object lives for the whole run of the program;
// the window shows it and hands it the user's edits. A change of a field made here runs that
// field's change handling only when the value actually changes, as a user's edit would.
class Payslip {
  public:
    explicit Payslip(PayslipServices services);
    Payslip(const Payslip&) = delete;
    Payslip& operator=(const Payslip&) = delete;

    // The widgets that show the payslip; each is told of every change until it is removed.
    void addObserver(PayslipObserver* observer);
    void removeObserver(PayslipObserver* observer);

    // Start-up: the grid labels, the saved defaults, a new payslip and its validation.
    void start();

    const PayslipData& data() const { return data_; }
    const QString& text(Field field) const { return data_.fields[static_cast<int>(field)]; }
    const ToDatePair& toDate(ToDate pair) const { return data_.toDate[static_cast<int>(pair)]; }
    const QString& p11(P11 value) const { return data_.p11[static_cast<int>(value)]; }
    TaxCalendar& calendar() { return calendar_; }
    // Where the payslip's summaries are copied to.
    Clipboard& clipboard() const { return services_.clipboard; }
    const QLocale& locale() const { return services_.locale; }

    static const QStringList& frequencies();
    static const QStringList& taxYears();
    static const QStringList& advanceWeeks();
    static const QStringList& niCodes();
    // The chosen pay frequency; nothing when none is chosen.
    std::optional<PayFrequency> frequency() const;

    // --- Header -------------------------------------------------------------------------------
    void setText(Field field, const QString& text);
    void leaveCode();       // the tax code is upper-cased when the field is left
    void txtBasis_Click();  // cumulative to week 1/month 1 and back
    void clickDirector();   // N, A, P, N
    void setDirectorBasis(bool annual);
    void clickMethod();  // Exact, Table
    void setHeader(const PayslipHeader& header);
    void selectTab(Tab tab);
    bool ValidatePayslipInput();
    void NextPeriod();
    // The New button: asks, then starts a new payslip. False when the user cancelled.
    bool New();
    // Clears the payslip by kind. Reloading the brought-forward figures only clears the results
    // while they have been edited by hand. A figure then found too large to work is told unless
    // `sayTooLarge` is false, when the caller tells it in its own words (it counts as told).
    void Reset(ResetKind kind, bool sayTooLarge = true);
    // A stored payslip back on screen: a new payslip, then the record's inputs set in their order
    // as a user would set them, then its rows and figures written as they stand, calculated.
    // Made beside `snapshot` (payslip_record.cpp), which takes the record from the screen.
    void recall(const PayslipRecord& record);
    // The payslip on screen has been stored as `id` with this number: it is now the stored one,
    // which the next Store rewrites and the Payslip tab names.
    void stored(std::int32_t id, const QString& number);

    // --- Grids --------------------------------------------------------------------------------
    void editName(Grid grid, int row, const QString& name);
    void editFlag(Grid grid, int row, int column, bool set);
    void editAmount(Grid grid, int row, const QString& amount);
    // A code chosen from a grid's drop-down: the row takes its title and its flags ("Custom"
    // opens the code dialog: the window's part).
    void chooseCode(Grid grid, int row, const QString& title);
    // A name typed into a row: a stored code's title is chosen as that code, any other name is
    // only the row's name.
    void enterName(Grid grid, int row, const QString& name);
    // A row opened in the code dialog (by a right click, or chosen as " Custom"): what the dialog
    // shows. A deduction row takes the pension flags of the code that bears its name; a row
    // chosen as " Custom" shows no name while the dialog is open.
    CodeDialogRow openRowInCodeDialog(Grid grid, int row, bool custom);
    // A row filled by the code dialog: name, the two flags and the row's pension texts
    // ("Y" or "N"; `pens` for deductions only). The amount is not touched.
    void insertRow(Grid grid, int row, const QString& title, bool flag1, bool flag2,
                   const QString& penable, const QString& pens = {});
    // The row's name written as it stands, with no handling (the code dialog shows the row
    // without a name while it is open).
    // A payment row's amount written as it stands, with no handling (the row panel's OK, which
    // then brings the totals and the results up to date itself).
    void setRowAmount(int row, const QString& amount);
    void setPaymentInputs(int row, const PaymentInputs& inputs);
    void setDeductionInputs(int row, const DeductionInputs& inputs);
    void UpdateTotalPayments();
    void UpdateTotalDeductions();
    // The cumulatives grid: a typed figure, the focus leaving the grid, the B/F and C/F buttons.
    void editCumulative(int row, const QString& figure);
    void leaveCumulatives();
    void selectCumulativesView(CumulativesView view);
    // The carried-forward figures on screen even while the user cannot choose them (from Next
    // until the next Calc): a store and a recall show what they keep.
    void showCarriedForward();
    // The grid's figures and the rebates as the view would show them, the payslip left as it is.
    CumulativesFigures figuresOf(CumulativesView view) const;
    // Why the amount of a grid row, or a figure to date the cumulatives grid shows (in either
    // view), cannot be counted; nothing when it can, and nothing for the cumulatives rows that
    // show no figure to date. Calc is off while an amount or a figure brought forward that the
    // user may type over has a problem; Next, Store and Store as while any figure to date has.
    std::optional<AmountProblem> cellProblem(Grid grid, int row) const;

    // The titles of the grid's codes for its drop-down; nothing when the codes cannot be read,
    // with the reason in `failure` for `tellCodesUnreadable`.
    std::optional<QStringList> codeTitles(Grid grid, QString& failure) const;
    // Tells the user that the codes cannot be read, and why: once, until they can be read again.
    void tellCodesUnreadable(const QString& failure) const;

    // Pension flags of the deduction code of that title (letter case ignored): "Y" or "".
    QString DeductionIsPensionable(const QString& title) const;
    QString DeductionIsPensionScheme(const QString& title) const;

    // --- Calculation --------------------------------------------------------------------------
    // Works out the payslip. False, with the payslip as it was and not calculated, when the
    // header does not validate or an engine gives no figure.
    bool Calculate();

    // --- Net to Gross -------------------------------------------------------------------------
    // A click on the net pay: true when the dialog may open; otherwise the user is told why.
    bool openNetToGross();
    // The dialog's Calc: hands over the request and runs the loop. False when the run was
    // refused (one already running, or no row for the tax-back payment).
    bool RunNetToGross(const NetToGrossRequest& request);
    void stopNetToGross() { data_.StopNetToGross = true; }
    bool netToGrossRunning() const { return netToGrossRunning_; }

    // The P45 calculator shares the start-up defaults and the tab strip: its defaults are
    // applied with the payslip's, and switching to its tab validates it.
    void setP45Hooks(std::function<void()> loadDefaults, std::function<void()> validate) {
        p45LoadDefaults_ = std::move(loadDefaults);
        p45Validate_ = std::move(validate);
    }

  private:
    // The Payslip tab names a stored payslip: "Mr J Smith [12]".
    static QString tabCaptionOf(const QString& displayName, const QString& number);
    void setField(Field field, const QString& text, bool handle = true);
    void changed(Field field);
    void controlsChanged() { tell(&PayslipObserver::controlsChanged); }
    void payslipDateStep(Field cause);
    void LoadDefaults();
    QString setting(const QString& key) const;
    QString basisForFrequency() const;
    GridRow& row(Grid grid, int row);
    void cellEdited(Grid grid, int row, bool wasNameless);
    void rowChanged(Grid grid);
    void makePlainRow(int row);
    std::optional<std::vector<CodeDefinition>> readCodeList(CodeType type) const;
    void chooseFrom(const std::vector<CodeDefinition>& list, Grid grid, int row,
                    const QString& title);
    QString payDateProblem() const;
    // Why the basis or the payslip date of a stored payslip cannot be worked, in the user's words;
    // nothing when they can. The program itself only ever sets texts that can.
    std::optional<QString> storedHeaderProblem() const;
    int directorWeeks() const;
    void offerActions();
    // Whether every figure to date can be counted (PayslipData::figuresToDateCounted). While one
    // cannot, the payslip's figures are neither taken on by Next nor stored.
    bool figuresToDateCounted() const { return data_.figuresToDateCounted; }
    // The same, read from the figures themselves: when a stored payslip is recalled.
    bool everyFigureToDateCounted() const;
    // The figures to date that cannot be counted and that the user can put right neither by
    // typing over them (the brought-forward figures of kTypedOverPairs) nor by Calc, which works
    // out again the carried-forward figures the grid shows: each named by its column with its
    // text and why ("aNIRebate \"12abc\" is not an amount"); nothing when there is none. Calc
    // waits while one stands.
    std::optional<QStringList> figuresBeyondCorrection() const;
    void loadBroughtForwardRebates();
    void takeCarriedForward();
    bool failCalculation(const QString& engine, const char* member);
    // Ends the calculation under way with what the user is to be told, once the payslip is as it
    // was before it; false.
    bool endCalculation(const QString& message, MessageIcon icon);
    int advanceWeeksPaid() const;
    void showView(CumulativesView view);
    void CarryForward();
    // The payslip put back as it was, every field and grid shown again.
    void restore(const PayslipData& before);
    // Whether Calc can work the amounts: every one counted, and no figure too large to work (its
    // name in `tooLarge`).
    struct AmountsVerdict {
        bool countable = true;
        std::optional<QString> tooLarge;
        bool calculable() const { return countable && !tooLarge; }
    };
    // The amounts as the check counts them: the rows netted as the calculation will take them,
    // pension contributions included, and the figures brought forward.
    AmountsFound countAmounts() const;
    // The amounts counted, judged; nothing is judged while a calculation is under way.
    AmountsVerdict judge(const AmountsFound& found) const;
    AmountsVerdict judgeAmounts() const;
    // ValidatePayslipInput with the amounts already judged.
    bool validate(const AmountsVerdict& amounts);
    // The limit of the figures worked, in the words of the messages that name it.
    static QString workingLimit();
    // What the user is told of a figure too large to work, named as `figure`.
    static QString tooLargeMessage(const QString& figure);
    // Tells the user of a figure found too large to work: once, while it stays the one found.
    // Unless `show`, it is only taken as told.
    void tellTooLarge(const AmountsVerdict& amounts, bool show = true);
    // The message naming tooLargeTold_; made apart from the check, which runs at each change.
    [[gnu::noinline]] void showTooLarge();
    void checkAmounts();

    // One calculation, step by step in its order.
    struct Calculation;
    bool calculateOnce(const AmountsFound& found);
    bool createEngines(Calculation& run);
    void addStatutoryPayments(const Calculation& run);
    void bringForward();
    void totalPayments(Calculation& run);
    bool CalcPensionContributions(Calculation& run);
    // A figure the calculation made refused, the user told; false.
    bool refuseTooLarge(const QString& figure);
    void totalDeductions(Calculation& run);
    bool runIncomeTax(Calculation& run);
    bool payeOfThePeriod(Calculation& run);
    bool limitKCodeTax(Calculation& run);
    bool runNI(Calculation& run);
    std::optional<double> scaledNI(const Calculation& run, const char* member) const;
    bool rebatesAndEmployerNI(Calculation& run);
    bool totalsAndNetPay(const Calculation& run);
    void p11ToDate();
    // The first figure the calculation made that it may not show, carry or store: one at or past
    // the working limit, or a text that is no figure.
    std::optional<QString> madeFigureTooLarge() const;
    void finishCalculation();
    // Tells why the calculation ended, once, over the payslip put back. A calculation of a Net to
    // Gross pass leaves that to the run, which tells it over the payslip it leaves.
    void tellCalculationEnded();
    // The passes of a Net to Gross run, until the net pay wanted is matched, the run is stopped
    // or the pass limit is reached: true, the payslip of the last pass left. A pass that cannot be
    // calculated ends the run on the payslip of the pass before, or `before` when none was
    // calculated: false, why kept for tellCalculationEnded.
    bool Net2Gross(double wanted, const PayslipData& before);

    PayslipServices services_;
    TaxCalendar calendar_;
    PayslipData data_;
    template <typename... Parameters, typename... Arguments>
    void tell(void (PayslipObserver::*change)(Parameters...), Arguments... arguments) {
        // A copy: an observer may go while it is told. The few a window has are copied onto the
        // stack.
        const QVarLengthArray<PayslipObserver*, 8> observers(observers_.begin(), observers_.end());
        for (PayslipObserver* observer : observers) (observer->*change)(arguments...);
    }

    std::vector<PayslipObserver*> observers_;
    // What validation found of the texts it checked last: it checks the same header texts over
    // and over, and each finding depends on those texts alone.
    struct CodeCheck {
        QString code;
        bool valid = false;
        bool weekOneCode = false;  // D0, taxed on the week 1/month 1 basis
    };
    struct PeriodCheck {
        QString period;
        QString frequency;
        bool valid = false;
        double number = 0;  // the period's leading number
    };
    CodeCheck checkCode();
    PeriodCheck checkPeriod();
    std::optional<CodeCheck> codeChecked_;
    std::optional<PeriodCheck> periodChecked_;
    // What the last validation found of the header; Calc also needs every amount readable.
    bool headerValid_ = false;
    bool taxYearListFilled_ = false;
    bool netToGrossRunning_ = false;
    bool calculating_ = false;
    // The figure last found too large to work, told once when it was found.
    QString tooLargeTold_;
    // Why the calculation under way ended, told once the payslip is put back.
    struct CalculationEnded {
        QString message;
        MessageIcon icon = MessageIcon::None;
    };
    std::optional<CalculationEnded> calculationEnded_;
    mutable bool codesUnreadableTold_ = false;
    std::function<void()> p45LoadDefaults_;
    std::function<void()> p45Validate_;
};

}  // namespace levyline::payslip
