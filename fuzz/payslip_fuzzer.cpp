// Drives a payslip with the real engines through a sequence of user actions, and stops the run
// (abort, with a line on stderr) when a calculation leaves a figure that is no number, or when
// calculating again at once changes the payslip.
//
// Input: one action a line, a verb and its argument after one blank:
//
//   setting KEY VALUE          a saved default (before the first other action: read at start-up)
//   Frequency|TaxYear|PayDate|Period|Code|Adv|NICode|Wks TEXT   the header field typed
//   leaveCode | Basis | Director | Method                       the code left, the clicks
//   Annual Y|N                 the director's annual basis
//   pay|deduct ROW name|enter|code|amount TEXT, or ROW flag 1|2 Y|N   a grid cell
//   cum ROW FIGURE | leaveCum | view 0|1                        the cumulatives grid
//   (the focus stays in the grid from a "cum" to the next other action, which leaves it first)
//   Next | New Y|N | Calc
//   NetToGross NET [TNPB [TITLE]]   Net to Gross: taxable, NI-able, pensionable, tax back
//
// A line that starts with no verb takes the verb its first byte picks, the rest of the line as
// the argument, so that any bytes make actions.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QLocale>
#include <QString>

#include "payslip/amounts.h"
#include "payslip/codes.h"
#include "payslip/engine_access.h"
#include "payslip/payslip.h"
#include "payslip/services.h"

// The fixed clock, the settings in memory and the other services the payslip tests use.
#include "support/payslip_fixture.h"

namespace {

using namespace levyline::payslip;

// Each run stays well under a second: a calculation runs three engines, Net to Gross up to a
// hundred calculations.
constexpr std::size_t kMaxInput = 4096;
constexpr int kMaxActions = 64;
constexpr int kMaxCalculations = 24;  // a checked Calc counts twice
constexpr int kMaxNetToGross = 1;
// qtext cuts every argument to this many UTF-16 code units after decoding, so a long line still
// yields a short field text; Net to Gross cuts its net pay further, to 12.
constexpr qsizetype kMaxArgument = 64;
// Amounts beyond this are left out: a few of them add up past the range of a double, and the
// sums then read as 0 (a known fault, not found again on every run).
constexpr double kLargestAmount = 1e15;

// Stands in for the message boxes: every shown or confirmed text is remembered for a failure
// report, and every confirmation gets the same answer, which a "New" action sets and which then
// holds for all later confirmations too.
class AnsweringMessages final : public Messages {
  public:
    // The icon and the optional second text are ignored; only the main text is kept.
    void show(const QString& text, MessageIcon, const QString& = {}) override { remember(text); }
    bool confirm(const QString& text) override {
        remember(text);
        return answer;
    }
    // At most 8 texts, oldest first, because remember drops the front before adding a ninth.
    std::vector<QString> seen;  // the last few, for a failure report
    bool answer = true;

  private:
    void remember(const QString& text) {
        if (seen.size() == 8) seen.erase(seen.begin());
        seen.push_back(text);
    }
};

// Builds a code from UTF-16 literals; the three flag texts are taxable, NI-able and pensionable in
// that order, and every other member keeps its default.
CodeDefinition code(const char16_t* title, CodeType type, const char16_t* taxable,
                    const char16_t* niable, const char16_t* penable) {
    CodeDefinition made;
    made.title = QString::fromUtf16(title);
    made.type = type;
    made.taxable = QString::fromUtf16(taxable);
    made.niable = QString::fromUtf16(niable);
    made.penable = QString::fromUtf16(penable);
    return made;
}

// The code list each Run starts with: five payment codes and five deduction codes, two of the
// deductions set up as pension schemes with employee and employer contributions.
MemoryCodeLists fuzzCodes() {
    MemoryCodeLists codes;
    codes.add(code(u"Basic Pay", CodeType::Payment, u"Y", u"Y", u"Y"));
    codes.add(code(u"Overtime", CodeType::Payment, u"Y", u"Y", u"N"));
    codes.add(code(u"SSP", CodeType::Payment, u"Y", u"Y", u"N"));
    codes.add(code(u"*Car Benefit", CodeType::Payment, u"Y", u"N", u"N"));
    codes.add(code(u"Expenses", CodeType::Payment, u"N", u"N", u"N"));
    CodeDefinition pension = code(u"Pension", CodeType::Deduction, u"Y", u"N", u"N");
    // The first scheme works in percentages (5 employee, 3 employer) with a disregard of 0, and
    // its own row is not pensionable.
    pension.pensScheam = QStringLiteral("Y");
    pension.pensEE = QStringLiteral("5");
    pension.pensEEType = QStringLiteral("%");
    pension.pensER = QStringLiteral("3");
    pension.pensERType = QStringLiteral("%");
    pension.pensDisgard = QStringLiteral("0");
    pension.pensDisgardType = QStringLiteral("£");
    codes.add(pension);
    // A scheme whose row also reduces pensionable pay, by its amount of the calculation before:
    // such a payslip changes when calculated again.
    CodeDefinition fixed = code(u"Fixed Pension", CodeType::Deduction, u"Y", u"N", u"Y");
    fixed.pensScheam = QStringLiteral("Y");
    fixed.pensEE = QStringLiteral("50");
    fixed.pensEEType = QStringLiteral("£");
    fixed.pensER = QStringLiteral("6");
    fixed.pensERType = QStringLiteral("%");
    fixed.pensDisgard = QStringLiteral("400");
    fixed.pensDisgardType = QStringLiteral("£");
    codes.add(fixed);
    // AVC is pensionable but carries no scheme settings, so it only adds a pensionable deduction.
    codes.add(code(u"AVC", CodeType::Deduction, u"Y", u"N", u"Y"));
    codes.add(code(u"Union", CodeType::Deduction, u"N", u"N", u"N"));
    codes.add(code(u"Give As You Earn", CodeType::Deduction, u"Y", u"N", u"N"));
    return codes;
}

// --- Failure reports --------------------------------------------------------------------------

struct Run {
    // Members are built in declaration order, and engines and payslip take the services declared
    // above them, so those must stay declared first.
    AnsweringMessages messages;
    FixedClock clock;
    RecordingClipboard clipboard;
    MemorySettings settings;
    MemoryCodeLists codes = fuzzCodes();
    CallbackPump events;
    StandardEngineFactory engines{messages};
    Payslip payslip{PayslipServices{messages, clock, clipboard, settings, codes, events, engines}};
    // One-based: it is raised before each action runs, so a failure names the action that caused
    // it.
    int line = 0;  // the action being worked
};

// Lets fail report the action number and recent messages; it points at the Run only while one
// input is being worked and is null otherwise, when fail reports action 0.
const Run* current = nullptr;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Writes the failing action, the reason and up to eight recent message texts to stderr, then
// aborts so that the fuzzer records the input as a crash.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "payslip_fuzzer: action %d: %s\n", current ? current->line : 0,
                 what.c_str());
    if (current) {
        for (const QString& message : current->messages.seen)
            std::fprintf(stderr, "payslip_fuzzer:   message shown: %s\n", utf8(message).c_str());
    }
    std::abort();
}

// --- Figures that must be numbers after a calculation ------------------------------------------

bool isFigure(const QString& text) {
    return moneyValue(text).has_value();  // finite numbers only
}

// Aborts with the field's name and the text it held, quoted.
void expectFigure(const std::string& name, const QString& text) {
    if (!isFigure(text)) fail(name + " is not a number after Calc: \"" + utf8(text) + "\"");
}

// An empty text passes; any other text must read as a figure.
void expectFigureOrNothing(const std::string& name, const QString& text) {
    if (!text.isEmpty()) expectFigure(name, text);
}

void expectFinite(const std::string& name, double value) {
    if (!std::isfinite(value)) fail(name + " is not a finite number after Calc");
}

// Runs after each accepted Calc and after a Net to Gross that ends calculated; the first figure
// that fails aborts the run.
void checkFigures(const PayslipData& d) {
    // Fields are named by their enum number, for instance "field 3", since no field names are at
    // hand here.
    for (Field field : {Field::TotalPayments, Field::TotalDeductions, Field::NetPay, Field::PayeTax,
                        Field::EmployeeNI})
        expectFigure("field " + std::to_string(static_cast<int>(field)),
                     d.fields[static_cast<int>(field)]);

    // These seven cumulative rows must always hold a figure; empty does not pass.
    for (int row : {kGrossPayRow, kTaxGrossRow, kTaxPaidRow, kEarnForNIRow, kNatInsERRow,
                    kNatInsEERow, kKNotCollRow})
        expectFigure("cumulatives row " + std::to_string(row), d.cumulatives[row]);
    // The pension figure is worked only on a payslip with a scheme; otherwise it is the figure
    // brought forward as it was typed.
    const QString& pensionBroughtForward = d.toDate[static_cast<int>(ToDate::PensionEE)][0];
    // A pension cumulative still equal to the typed brought-forward text is not checked, so typing
    // "abc" there and calculating without a scheme does not abort.
    if (d.cumulatives[kPensionEERow] != pensionBroughtForward)
        expectFigureOrNothing("cumulatives row 13", d.cumulatives[kPensionEERow]);

    // Each carried-forward figure may be empty; the pension one is also let pass when it is still
    // the brought-forward text.
    for (int pair = 0; pair < kToDateCount; ++pair) {
        const QString& carried = d.toDate[pair][1];
        const std::string name = utf8(toDateName(static_cast<ToDate>(pair)));
        if (static_cast<ToDate>(pair) == ToDate::PensionEE) {
            if (carried != pensionBroughtForward) expectFigureOrNothing(name, carried);
        } else {
            expectFigureOrNothing(name, carried);
        }
    }
    // These nine carried-forward figures must be present as numbers, not merely empty or numeric.
    for (ToDate pair :
         {ToDate::GrossPay, ToDate::TaxGross, ToDate::TaxPaid, ToDate::EarnForNI, ToDate::NatInsER,
          ToDate::NatInsEE, ToDate::NIRebate, ToDate::NIRebateEE, ToDate::KNotColl})
        expectFigure(utf8(toDateName(pair)), d.toDate[static_cast<int>(pair)][1]);

    // Statutory payment lines may be empty, the K-code lines must be all empty or all filled, and
    // every other P11 value must be a figure.
    for (int value = 0; value < kP11Count; ++value) {
        const P11 p11 = static_cast<P11>(value);
        const std::string name = utf8(p11Name(p11));
        const QString& text = d.p11[value];
        switch (p11) {
            case P11::P111f:
            case P11::P111g:
            case P11::P111h:
            case P11::P111i:
            case P11::P111j:
            case P11::P119:
                expectFigureOrNothing(name, text);  // statutory payments, when there are any
                break;
            // P116a needs only to be empty or a figure; its agreement with the other two is
            // checked from their side.
            case P11::P116a:
                expectFigureOrNothing(name, text);
                break;
            case P11::P116b:
            case P11::P118:
                // The K-code limit, the tax before it and what it held back: all for a K code,
                // none otherwise.
                if (text.isEmpty() != d.p11[static_cast<int>(P11::P116a)].isEmpty())
                    fail("P116a and " + name + " disagree: \"" +
                         utf8(d.p11[static_cast<int>(P11::P116a)]) + "\", \"" + utf8(text) + "\"");
                expectFigureOrNothing(name, text);
                break;
            default:
                expectFigure(name, text);
        }
    }

    // Only rows marked as scheme rows must end with a numeric amount; other deduction amounts are
    // not checked.
    for (int row = 0; row < kDeductionRows; ++row) {
        if (d.deductionInputs[row].pens == u"Y")
            expectFigure("pension deduction row " + std::to_string(row), d.deductions[row].amount);
    }
    // The plain number members must be finite; NaN or infinity aborts.
    expectFinite("NI_Rebate", d.NI_Rebate);
    expectFinite("NI_Rebate_EE", d.NI_Rebate_EE);
    expectFinite("Pension_ER", d.Pension_ER);
    expectFinite("NetToGrossOtherPay", d.NetToGrossOtherPay);
}

// --- The payslip unchanged by a second calculation ---------------------------------------------

std::string shown(const QString& text) {
    // The shown overloads format both values for a "changed" report; same picks the one for its
    // value type.
    return "\"" + utf8(text) + "\"";
}
std::string shown(bool value) {
    return value ? "true" : "false";
}
std::string shown(int value) {
    return std::to_string(value);
}
std::string shown(double value) {
    char buffer[32];
    // %.17g prints enough digits to tell any two different doubles apart in the report.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}
std::string shown(RowKind value) {
    return std::to_string(static_cast<int>(value));
}
std::string shown(Tab value) {
    return std::to_string(static_cast<int>(value));
}
std::string shown(CumulativesView value) {
    return value == CumulativesView::BroughtForward ? "brought forward" : "carried forward";
}

// Compares with == only, so a NaN double never equals itself and reads as changed.
template <typename Value>
void same(const std::string& name, const Value& first, const Value& second) {
    if (!(first == second))
        fail("a second Calc changed " + name + ": " + shown(first) + " became " + shown(second));
}

// Builds names such as "payments[3]".
std::string at(const char* name, int index) {
    return std::string(name) + "[" + std::to_string(index) + "]";
}

void sameGridRow(const std::string& name, const GridRow& a, const GridRow& b) {
    same(name + ".name", a.name, b.name);
    same(name + ".flag1", a.flag1, b.flag1);
    same(name + ".flag2", a.flag2, b.flag2);
    same(name + ".amount", a.amount, b.amount);
}

void samePaymentInputs(const std::string& name, const PaymentInputs& a, const PaymentInputs& b) {
    same(name + ".value", a.value, b.value);
    same(name + ".salary", a.salary, b.salary);
    same(name + ".days", a.days, b.days);
    same(name + ".hours", a.hours, b.hours);
    same(name + ".workingDays", a.workingDays, b.workingDays);
    same(name + ".workingHours", a.workingHours, b.workingHours);
    same(name + ".hoursUnits", a.hoursUnits, b.hoursUnits);
    same(name + ".rate", a.rate, b.rate);
    same(name + ".multiplier", a.multiplier, b.multiplier);
    same(name + ".wagesValue", a.wagesValue, b.wagesValue);
    same(name + ".penable", a.penable, b.penable);
    same(name + ".kind", a.kind, b.kind);
}

// Everything of the payslip but the date of the calculation.
void sameData(const PayslipData& a, const PayslipData& b) {
    // Field by field, so the report names the first member that differs; the order of checks
    // decides which one is named when several change.
    for (int r = 0; r < kPaymentRows; ++r)
        sameGridRow(at("payments", r), a.payments[r], b.payments[r]);
    for (int r = 0; r < kDeductionRows; ++r)
        sameGridRow(at("deductions", r), a.deductions[r], b.deductions[r]);
    for (int r = 0; r < kCumulativeRows; ++r) {
        same(at("cumulativeLabels", r), a.cumulativeLabels[r], b.cumulativeLabels[r]);
        same(at("cumulatives", r), a.cumulatives[r], b.cumulatives[r]);
    }
    // For deduction inputs only the two pension flags are compared.
    for (int r = 0; r < kRowInputs; ++r) {
        samePaymentInputs(at("paymentInputs", r), a.paymentInputs[r], b.paymentInputs[r]);
        same(at("deductionInputs", r) + ".penable", a.deductionInputs[r].penable,
             b.deductionInputs[r].penable);
        same(at("deductionInputs", r) + ".pens", a.deductionInputs[r].pens,
             b.deductionInputs[r].pens);
    }
    // Both columns of every to-date pair, under their brought-forward and carried-forward names.
    for (int k = 0; k < kToDateCount; ++k) {
        same(utf8(toDateBroughtForwardName(static_cast<ToDate>(k))), a.toDate[k][0],
             b.toDate[k][0]);
        same(utf8(toDateName(static_cast<ToDate>(k))), a.toDate[k][1], b.toDate[k][1]);
    }
    for (int v = 0; v < kP11Count; ++v)
        same(utf8(p11Name(static_cast<P11>(v))), a.p11[v], b.p11[v]);
    same("header.Display_Name", a.header.Display_Name, b.header.Display_Name);
    same("header.Title", a.header.Title, b.header.Title);
    same("header.Initials", a.header.Initials, b.header.Initials);
    same("header.Surname", a.header.Surname, b.header.Surname);
    same("header.Ref_Number", a.header.Ref_Number, b.header.Ref_Number);
    same("header.NI_Number", a.header.NI_Number, b.header.NI_Number);
    same("header.Department", a.header.Department, b.header.Department);
    same("header.Payment_Date", a.header.Payment_Date, b.header.Payment_Date);
    same("header.Pay_Group", a.header.Pay_Group, b.header.Pay_Group);
    for (int f = 0; f < kFieldCount; ++f) same(at("fields", f), a.fields[f], b.fields[f]);

    // These two are cast to int so that shown(int) can print them.
    same("CurrentPayslipID", int(a.CurrentPayslipID), int(b.CurrentPayslipID));
    same("NextPeriodPending", a.NextPeriodPending, b.NextPeriodPending);
    same("PayslipCalculated", a.PayslipCalculated, b.PayslipCalculated);
    same("DirectorAnnual", a.DirectorAnnual, b.DirectorAnnual);
    same("BogeCondition", a.BogeCondition, b.BogeCondition);
    same("CumulativesEdited", a.CumulativesEdited, b.CumulativesEdited);
    same("StopNetToGross", a.StopNetToGross, b.StopNetToGross);
    same("NetToGrossTaxBack", a.NetToGrossTaxBack, b.NetToGrossTaxBack);
    same("NetToGrossRow", int(a.NetToGrossRow), int(b.NetToGrossRow));
    same("NetToGrossNIable", a.NetToGrossNIable, b.NetToGrossNIable);
    same("NetToGrossTaxable", a.NetToGrossTaxable, b.NetToGrossTaxable);
    same("NetToGrossPenable", a.NetToGrossPenable, b.NetToGrossPenable);
    same("NetToGrossTitle", a.NetToGrossTitle, b.NetToGrossTitle);
    same("NetToGrossOtherPay", a.NetToGrossOtherPay, b.NetToGrossOtherPay);
    same("NI_Rebate_EE", a.NI_Rebate_EE, b.NI_Rebate_EE);
    same("NI_Rebate", a.NI_Rebate, b.NI_Rebate);
    same("Pension_ER", a.Pension_ER, b.Pension_ER);
    same("cumulativesView", a.cumulativesView, b.cumulativesView);
    same("carriedForwardViewEnabled", a.carriedForwardViewEnabled, b.carriedForwardViewEnabled);
    same("codeValid", a.codeValid, b.codeValid);
    same("periodValid", a.periodValid, b.periodValid);
    same("payDateValid", a.payDateValid, b.payDateValid);
    same("payDateProblem", a.payDateProblem, b.payDateProblem);
    same("wksValid", a.wksValid, b.wksValid);
    same("payDateVisible", a.payDateVisible, b.payDateVisible);
    same("advVisible", a.advVisible, b.advVisible);
    same("calcEnabled", a.calcEnabled, b.calcEnabled);
    for (int t = 0; t < kToolCount; ++t)
        same(at("toolEnabled", t), a.toolEnabled[t], b.toolEnabled[t]);
    same("wksEnabled", a.wksEnabled, b.wksEnabled);
    same("directorBasisEnabled", a.directorBasisEnabled, b.directorBasisEnabled);
    same("progressShown", a.progressShown, b.progressShown);
    same("netToGrossPasses", a.netToGrossPasses, b.netToGrossPasses);
    same("payslipTabCaption", a.payslipTabCaption, b.payslipTabCaption);
    same("tab", a.tab, b.tab);
}

// --- Actions -----------------------------------------------------------------------------------

enum class Verb {
    // Its order needs not match kVerbs; kVerbs maps each name to its verb.
    Setting,
    Frequency,
    TaxYear,
    PayDate,
    Period,
    Code,
    LeaveCode,
    Basis,
    Adv,
    NICode,
    Director,
    Annual,
    Wks,
    Method,
    Pay,
    Deduct,
    Cumulative,
    LeaveCumulatives,
    View,
    Next,
    New,
    NetToGross,
    Calc,
};

struct VerbName {
    std::string_view name;
    Verb verb;
};

// The order here decides which verb a byte picks: 'a' is 97, 97 % 23 is 5, so a line starting "a"
// with no known verb acts as Code.
constexpr VerbName kVerbs[] = {
    {"setting", Verb::Setting},
    {"Frequency", Verb::Frequency},
    {"TaxYear", Verb::TaxYear},
    {"PayDate", Verb::PayDate},
    {"Period", Verb::Period},
    {"Code", Verb::Code},
    {"leaveCode", Verb::LeaveCode},
    {"Basis", Verb::Basis},
    {"Adv", Verb::Adv},
    {"NICode", Verb::NICode},
    {"Director", Verb::Director},
    {"Annual", Verb::Annual},
    {"Wks", Verb::Wks},
    {"Method", Verb::Method},
    {"pay", Verb::Pay},
    {"deduct", Verb::Deduct},
    {"cum", Verb::Cumulative},
    {"leaveCum", Verb::LeaveCumulatives},
    {"view", Verb::View},
    {"Next", Verb::Next},
    {"New", Verb::New},
    {"NetToGross", Verb::NetToGross},
    {"Calc", Verb::Calc},
};
constexpr std::size_t kVerbCount = sizeof kVerbs / sizeof kVerbs[0];

// Listed in the same order as kCellActions, since cell turns a match's index straight into this
// enum.
enum class CellAction { Name, Enter, Code, Flag, Amount };
constexpr std::string_view kCellActions[] = {"name", "enter", "code", "flag", "amount"};

// The words of an argument, taken one at a time from the front.
class Words {
  public:
    // Holds only a view, so the argument text must outlive the Words.
    explicit Words(std::string_view text) : rest_(text) {}
    // Returns up to the first blank and drops that blank; with no blank it returns all that is
    // left and leaves nothing, and two blanks in a row give an empty word. "3 amount 12.50" gives
    // "3", then "amount", leaving "12.50".
    std::string_view next() {
        const std::size_t blank = rest_.find(' ');
        const std::string_view word = rest_.substr(0, blank);
        rest_ = blank == std::string_view::npos ? std::string_view() : rest_.substr(blank + 1);
        return word;
    }
    std::string_view rest() const { return rest_; }

  private:
    std::string_view rest_;
};

// Decodes the bytes as UTF-8, then cuts to kMaxArgument units.
QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).left(kMaxArgument);
}

// A row as typed ("3", "-1"), or one the word's first byte picks: -1 to 15, so that rows beyond
// the grids are asked for too.
int rowOf(std::string_view word) {
    // Up to three characters, an optional minus sign then digits: "12" gives 12, "-1" gives -1,
    // "999" gives 999. Otherwise the first byte picks: "abc" is 97 % 17 - 1 = 11, "1234" is 49 %
    // 17 - 1 = 14.
    if (!word.empty() && word.size() <= 3) {
        bool digits = true;
        int value = 0;
        for (const char c : word.substr(word.front() == '-' ? 1 : 0)) {
            if (c < '0' || c > '9') digits = false;
            // The value is built even from non-digits; the digits flag then discards it.
            value = value * 10 + (c - '0');
        }
        // A lone "-" passes the digit loop with nothing to read, so it is turned away here.
        if (digits && word != "-") return word.front() == '-' ? -value : value;
    }
    // An empty word gives row 0.
    return word.empty() ? 0 : static_cast<unsigned char>(word.front()) % 17 - 1;
}

// An amount counts as too large when any of three readings exceeds kLargestAmount in size; a
// reading that gives nothing counts as 0, and NaN fails the comparison and so counts as too large.
bool tooLarge(const QString& amount) {
    for (const double figure : {strictNumber(amount, kUnitedKingdom).value_or(0),
                                moneyValue(amount).value_or(0), leadingNumber(amount)}) {
        if (!(std::fabs(figure) <= kLargestAmount)) return true;
    }
    return false;
}

// Only the first character matters, so "yes", "Y" and "1" all mean yes.
bool yes(std::string_view word) {
    return !word.empty() && (word.front() == 'Y' || word.front() == 'y' || word.front() == '1');
}

// Turns each line into payslip calls, keeping whether the payslip has started, whether the focus
// is in the cumulatives grid, and how much of the Calc and Net to Gross allowances is used.
class Driver {
  public:
    explicit Driver(Run& run) : run_(run), p_(run.payslip) {}

    void act(std::string_view line) {
        // The caller passes only non-empty lines, so front() is safe; the fallback argument is
        // everything after the first byte, blank or not.
        Verb verb = kVerbs[static_cast<unsigned char>(line.front()) % kVerbCount].verb;
        std::string_view argument = line.substr(1);
        const std::string_view first = line.substr(0, line.find(' '));
        // An exact match of the first word overrides the byte's pick; the argument then starts
        // after the blank, or is empty when the line is only the verb.
        for (const VerbName& known : kVerbs) {
            if (known.name == first) {
                verb = known.verb;
                argument =
                    line.size() > first.size() ? line.substr(first.size() + 1) : std::string_view();
            }
        }
        // A setting starts nothing and does not leave the cumulatives grid; the key is the first
        // word, and the value is the rest, blanks included.
        if (verb == Verb::Setting) {
            Words words(argument);
            const QString key = qtext(words.next());
            run_.settings.values[key] = qtext(words.rest());
            return;
        }
        // start runs once, at the first action that is not a setting, so settings given before it
        // are in place when it runs.
        if (!started_) {
            started_ = true;
            p_.start();
        }
        // As in the window, any other action takes the focus out of the cumulatives grid.
        if (verb != Verb::Cumulative && inCumulatives_) {
            inCumulatives_ = false;
            p_.leaveCumulatives();
        }
        const QString text = qtext(argument);
        switch (verb) {
            case Verb::Setting:
                break;
            case Verb::Frequency:
                p_.setText(Field::Frequency, text);
                break;
            case Verb::TaxYear:
                p_.setText(Field::TaxYear, text);
                break;
            case Verb::PayDate:
                p_.setText(Field::PayDate, text);
                break;
            case Verb::Period:
                p_.setText(Field::Period, text);
                break;
            case Verb::Code:
                p_.setText(Field::Code, text);
                break;
            case Verb::LeaveCode:
                p_.leaveCode();
                break;
            case Verb::Basis:
                p_.txtBasis_Click();
                break;
            case Verb::Adv:
                p_.setText(Field::Adv, text);
                break;
            case Verb::NICode:
                p_.setText(Field::NICode, text);
                break;
            case Verb::Director:
                p_.clickDirector();
                break;
            case Verb::Annual:
                // Reads the raw argument, so only its first character counts.
                p_.setDirectorBasis(yes(argument));
                break;
            case Verb::Wks:
                p_.setText(Field::Wks, text);
                break;
            case Verb::Method:
                p_.clickMethod();
                break;
            case Verb::Pay:
                cell(Grid::Payments, argument);
                break;
            case Verb::Deduct:
                cell(Grid::Deductions, argument);
                break;
            case Verb::Cumulative: {
                Words words(argument);
                const int row = rowOf(words.next());
                const QString figure = qtext(words.rest());
                // A figure that is too large is not typed, yet the focus still counts as in the
                // grid.
                if (!tooLarge(figure)) p_.editCumulative(row, figure);
                inCumulatives_ = true;
                break;
            }
            case Verb::LeaveCumulatives:
                p_.leaveCumulatives();
                break;
            case Verb::View:
                // "view 0" the brought-forward figures, "view 1" the carried-forward ones.
                switch (rowOf(argument)) {
                    case 0:
                        p_.selectCumulativesView(CumulativesView::BroughtForward);
                        break;
                    case 1:
                        p_.selectCumulativesView(CumulativesView::CarriedForward);
                        break;
                    default:
                        break;
                }
                break;
            case Verb::Next:
                p_.NextPeriod();
                break;
            case Verb::New:
                // An empty argument answers yes; "New N" makes this and every later confirmation
                // answer no.
                run_.messages.answer = argument.empty() || yes(argument);
                p_.New();
                break;
            case Verb::NetToGross:
                netToGross(argument);
                break;
            case Verb::Calc:
                calculate();
                break;
        }
    }

  private:
    // The argument is a row, an action word, then the text; an unknown action word picks by its
    // first byte, so "zz" is 122 % 5 = 2, Code.
    void cell(Grid grid, std::string_view argument) {
        Words words(argument);
        const int row = rowOf(words.next());
        const std::string_view actionWord = words.next();
        auto action = static_cast<CellAction>(
            actionWord.empty() ? 0 : static_cast<unsigned char>(actionWord.front()) % 5);
        for (std::size_t i = 0; i < 5; ++i)
            if (kCellActions[i] == actionWord) action = static_cast<CellAction>(i);
        const QString text = qtext(words.rest());
        switch (action) {
            case CellAction::Name:
                p_.editName(grid, row, text);
                break;
            case CellAction::Enter:
                p_.enterName(grid, row, text);
                break;
            case CellAction::Code:
                p_.chooseCode(grid, row, text);
                break;
            case CellAction::Flag: {
                // A flag reads its column and Y/N from the words after the action, for instance "2
                // flag 1 Y" sets column 1 of row 2; the text read above is then not used.
                const int column = rowOf(words.next());
                p_.editFlag(grid, row, column, yes(words.next()));
                break;
            }
            case CellAction::Amount:
                if (!tooLarge(text)) p_.editAmount(grid, row, text);
                break;
        }
    }

    void calculate() {
        // Two are counted before calculating, so a refused Calc uses its share too, and at most 12
        // Calc actions run per input.
        if (calculations_ + 2 > kMaxCalculations) return;
        calculations_ += 2;
        // False when the payslip refuses to calculate; nothing is checked then.
        const bool done = p_.Calculate();
        if (tracing()) trace(done);
        if (!done) return;
        checkFigures(p_.data());
        // The copy taken after the first calculation is compared with the state after the second,
        // which must be accepted.
        const PayslipData once = p_.data();
        if (!p_.Calculate()) fail("a second Calc at once was refused");
        // Payslips with such a scheme row are left out of the comparison, since they may change
        // legitimately.
        if (!schemeReducesPensionablePay(once)) sameData(once, p_.data());
    }

    // A pension-scheme row that also reduces pensionable pay counts with the amount it had
    // before the calculation, so a second calculation may give the scheme other figures.
    static bool schemeReducesPensionablePay(const PayslipData& d) {
        // True as soon as one deduction row is a scheme row, pensionable and holding an amount.
        for (int row = 0; row < kDeductionRows; ++row) {
            const DeductionInputs& inputs = d.deductionInputs[row];
            if (inputs.pens == u"Y" && inputs.penable == u"Y" &&
                !d.deductions[row].amount.isEmpty())
                return true;
        }
        return false;
    }

    // The allowance is counted before anything is read, so a net pay that is too large or a
    // refused opening still uses the single run.
    void netToGross(std::string_view argument) {
        if (netToGrossRuns_ >= kMaxNetToGross) return;
        ++netToGrossRuns_;
        Words words(argument);
        NetToGrossRequest request;
        request.netPay = qtext(words.next()).left(12);
        if (tooLarge(request.netPay)) return;
        // The letters may be anywhere in the second word: "500 TN" asks for taxable and NI-able,
        // not pensionable and no tax back; with no second word the request keeps its defaults.
        const std::string_view flags = words.next();
        if (!flags.empty()) {
            request.taxable = flags.find('T') != std::string_view::npos;
            request.niable = flags.find('N') != std::string_view::npos;
            request.pensionable = flags.find('P') != std::string_view::npos;
            request.taxBack = flags.find('B') != std::string_view::npos;
        }
        // The title is all the words after the flags, blanks kept.
        if (!words.rest().empty()) request.title = qtext(words.rest());
        if (!p_.openNetToGross()) return;
        // A run that was refused leaves the payslip as it was, its cumulatives perhaps shown
        // brought forward; a run that was made ends with a calculation, or with none.
        if (p_.RunNetToGross(request) && p_.data().PayslipCalculated) checkFigures(p_.data());
    }

    // LEVYLINE_FUZZ_TRACE=1 shows each calculation's main figures, to read what an input does.
    static bool tracing() {
        // Only the variable's presence counts, read once per process.
        static const bool on = std::getenv("LEVYLINE_FUZZ_TRACE") != nullptr;
        return on;
    }
    // Writes period, tax, NI and net pay and the tax paid to date, or, for a refusal, the last
    // message shown.
    void trace(bool done) const {
        std::string line = "action " + std::to_string(run_.line) + ": Calc ";
        if (done) {
            for (Field field : {Field::Period, Field::PayeTax, Field::EmployeeNI, Field::NetPay})
                line += " " + utf8(p_.text(field));
            line += " | tax paid to date " + utf8(p_.data().cumulatives[kTaxPaidRow]);
        } else {
            line += "refused";
            if (!run_.messages.seen.empty()) line += ": " + utf8(run_.messages.seen.back());
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    Run& run_;
    Payslip& p_;
    bool started_ = false;
    bool inCumulatives_ = false;  // the focus is in the cumulatives grid
    // Raised by two per attempted Calc, compared against kMaxCalculations.
    int calculations_ = 0;
    int netToGrossRuns_ = 0;
};

}  // namespace

// Splits the input at newlines, drops a trailing carriage return and skips empty lines; only
// non-empty lines count towards kMaxActions.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A fresh Run per input, so no payslip or setting carries over from one input to the next.
    Run run;
    current = &run;
    Driver driver(run);
    std::size_t start = 0;
    // The <= lets the text after the last newline be read; when the input ends in a newline, that
    // last piece is empty and skipped.
    while (start <= input.size() && run.line < kMaxActions) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        if (line.empty()) continue;
        ++run.line;
        driver.act(line);
    }
    // Cleared before run is destroyed, so fail never reads a Run that is gone.
    current = nullptr;
    return 0;
}
