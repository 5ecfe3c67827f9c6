/*
 * Builds random payslip test cases from a seed, replays them against the payslip screen, and turns
 * each run into a flat record of keys and values. CaseMaker draws every choice from one Random and
 * appends PayslipActions in a fixed order: optional settings, Start, header fields, payment rows,
 * deduction rows, optional brought-forward cumulatives, Calc, then zero to three follow-ups.
 * runPayslipCase builds a Run, which holds in-memory services and the payslip, and applies each
 * action in turn. At every Calc, Next, New and net-to-gross step, and once at the end, it records
 * the answer, the messages shown since the last point, the whole model and both store snapshots.
 * describe prints the same actions as readable lines, one per action, under the case's seed.
 */
#include "payslip_cases.h"

#include <charconv>
#include <string_view>

#include <QString>

#include "engine_cases.h"
#include "payslip/payslip.h"
#include "payslip/payslip_record.h"
#include "support/payslip_fixture.h"

namespace levyline::differential {

namespace {

using payslip::Field;
using payslip::Grid;

// The stream of numbers of the payslip cases, apart from those of the engine cases.
constexpr std::uint64_t kPayslipStream = 2;

// Indexed by the int value of payslip::Field, both for the record keys in recordModel and for the
// text in actionText, so the order here must follow the Field enum; the static_assert below checks
// only the count.
constexpr std::string_view kFieldNames[] = {
    "Frequency", "TaxYear",    "PayDate",    "Period", "Code",          "Basis",           "Adv",
    "NICode",    "Dir",        "Wks",        "Method", "TotalPayments", "TotalDeductions", "NetPay",
    "PayeTax",   "EmployeeNI", "PayslipDate"};
// Adding a Field without adding its name here stops the build, instead of reading past the end of
// the array.
static_assert(std::size(kFieldNames) == payslip::kFieldCount);

// Indexed by the int value of Grid in actionText; any target outside 0 to 2 prints as "?".
constexpr std::string_view kGridNames[] = {"payments", "deductions", "cumulatives"};

// Titles from caseCodes, plus a lowercase "basic pay" that differs from the table's "Basic Pay"
// only in case.
constexpr std::string_view kPaymentCodes[] = {"Basic Pay",    "Overtime", "SSP",   "SMP",
                                              "*Car Benefit", "Expenses", "Bonus", "basic pay"};
// Free names for the Name and Enter steps: mostly titles that caseCodes does not define, plus a
// few it does and an empty name.
constexpr std::string_view kPaymentNames[] = {"Salary", "Bonus", "Commission",  "*Benefit in kind",
                                              "Tips",   "SSP",   "SMP",         "SPP",
                                              "SAP",    "Wages", "Holiday Pay", ""};
// All four titles containing "ension", including the lowercase "pension", count as pension schemes
// in deductions(), which then mostly leaves their amount untyped.
constexpr std::string_view kDeductionCodes[] = {"Pension",      "Fixed Pension", "Percent Pension",
                                                "AVC",          "Union",         "Give As You Earn",
                                                "Student Loan", "pension"};
// Free deduction names for the Name step, including titles that caseCodes also defines and an
// empty name.
constexpr std::string_view kDeductionNames[] = {
    "Union", "Loan", "Canteen", "Pension", "Charity", "Court Order", "Fixed Pension", ""};

// The code table every payslip case reads: payments, and deductions with three pension schemes
// (a percentage of pensionable pay, a fixed amount with a disregard, percentages with a
// percentage disregard).
payslip::MemoryCodeLists caseCodes() {
    using payslip::CodeDefinition;
    using payslip::CodeType;
    // Builds a plain code entry; taxable, niable and penable are passed as "Y" or "N" text, not as
    // booleans.
    auto code = [](const char* title, CodeType type, const char* taxable, const char* niable,
                   const char* penable) {
        CodeDefinition made;
        made.title = QString::fromUtf8(title);
        made.type = type;
        made.taxable = QString::fromUtf8(taxable);
        made.niable = QString::fromUtf8(niable);
        made.penable = QString::fromUtf8(penable);
        return made;
    };
    // Builds a pension-scheme deduction: taxable "Y", niable "N", marked as a scheme, with
    // employee and employer rates and a disregard, each followed by its unit text, "%" or "£".
    auto scheme = [&](const char* title, const char* penable, const char* ee, const char* eeType,
                      const char* er, const char* erType, const char* disregard,
                      const char* disregardType) {
        CodeDefinition made = code(title, CodeType::Deduction, "Y", "N", penable);
        made.pensScheam = QStringLiteral("Y");
        made.pensEE = QString::fromUtf8(ee);
        made.pensEEType = QString::fromUtf8(eeType);
        made.pensER = QString::fromUtf8(er);
        made.pensERType = QString::fromUtf8(erType);
        made.pensDisgard = QString::fromUtf8(disregard);
        made.pensDisgardType = QString::fromUtf8(disregardType);
        return made;
    };
    payslip::MemoryCodeLists codes;
    codes.add(code("Basic Pay", CodeType::Payment, "Y", "Y", "Y"));
    codes.add(code("Overtime", CodeType::Payment, "Y", "Y", "N"));
    codes.add(code("SSP", CodeType::Payment, "Y", "Y", "N"));
    codes.add(code("SMP", CodeType::Payment, "Y", "Y", "Y"));
    codes.add(code("*Car Benefit", CodeType::Payment, "Y", "N", "N"));
    codes.add(code("Expenses", CodeType::Payment, "N", "N", "N"));
    codes.add(code("Bonus", CodeType::Payment, "Y", "Y", "Y"));
    codes.add(scheme("Pension", "N", "5", "%", "3", "%", "0", "£"));
    // Only this scheme is itself marked pensionable, and only it has a fixed employee amount; its
    // disregard is £400.
    codes.add(scheme("Fixed Pension", "Y", "50", "£", "6", "%", "400", "£"));
    codes.add(scheme("Percent Pension", "N", "4.5", "%", "7", "%", "10", "%"));
    codes.add(code("AVC", CodeType::Deduction, "Y", "N", "Y"));
    codes.add(code("Union", CodeType::Deduction, "N", "N", "N"));
    codes.add(code("Give As You Earn", CodeType::Deduction, "Y", "N", "N"));
    codes.add(code("Student Loan", CodeType::Deduction, "N", "N", "N"));
    return codes;
}

// --- Making a case
// ---------------------------------------------------------------------------------

// An amount typed into a grid: mostly an everyday one, else any of the engine cases' amounts
// kept below the size at which a few of them would add up past the range of a double.
std::string gridAmount(Random& random, int low, int high) {
    // In 3 of 5 cases it returns pounds and pence between low and high. The other 2 of 5 go to the
    // engine cases' amountText, where low and high play no part.
    if (random.chance(3, 5)) return poundsAndPence(random, low, high);
    return amountText(random, random.chance(1, 10), 14);
}

// The four frequencies header() picks from. "Annual" and the lowercase "weekly" reach the screen
// only through header's 1-in-20 override.
const char* const kFrequencies[] = {"Weekly", "Fortnightly", "Lunar", "Monthly"};
// header() takes the first two digits as the start year, so "07/08" gives 2007.
const char* const kTaxYears[] = {"05/06", "06/07", "07/08", "08/09"};
// Each NI letter is padded with a trailing space to two characters; the malformed entries in
// header() drop or move that space.
const char* const kNiCodes[] = {"A ", "B ", "C ", "D ", "E ", "F ", "G ", "S ", "J ", "L ", "X "};

// A period of the frequency, mostly one the frequency takes, with the last periods of the year
// more often than their share.
std::string periodText(Random& random, std::string_view frequency) {
    // In 1 of 12 cases it returns a malformed or out-of-range period, whatever the frequency.
    if (random.chance(1, 12)) {
        static constexpr std::string_view kOdd[] = {"0", "13",  "57",    "55", "-1", "abc",
                                                    "",  "2.5", "1,000", "3 ", "53", "6.0"};
        return std::string(random.pick(kOdd));
    }
    // Weekly periods run 1 to 52, with "53" 1 time in 10.
    if (frequency == "Weekly")
        return random.chance(1, 10) ? "53" : std::to_string(random.between(1, 52));
    // Fortnightly periods are even numbers from 2 to 52, so a draw of 13 gives "26"; "54" comes 1
    // time in 8.
    if (frequency == "Fortnightly")
        return random.chance(1, 8) ? "54" : std::to_string(2 * random.between(1, 26));
    // Four-weekly periods are multiples of 4 from 4 to 52, and "56" comes 1 time in 8. For
    // example, a draw of 2 gives "8", the period that needs a pay date.
    if (frequency == "Lunar")
        return random.chance(1, 8) ? "56" : std::to_string(4 * random.between(1, 13));
    // Every frequency not matched exactly above, including "Annual" and the lowercase "weekly",
    // gets a monthly period from 1 to 12.
    return std::to_string(random.between(1, 12));
}

// The pay date of a period that needs one (month 2 or 6, four-weekly period 8): mostly a day of
// the period itself.
std::string payDateText(Random& random, int firstYear, std::string_view frequency,
                        std::string_view period) {
    // The default window covers day offsets 0 to 364 from the start of the tax year. It is
    // narrowed only for the three periods that need a date.
    int low = 0;
    int high = 364;
    if (frequency == "Lunar" && period == "8") {
        low = 28;  // tax weeks 5 to 8
        high = 55;
    } else if (frequency == "Monthly" && period == "2") {
        low = 30;  // 6 May to 5 June
        high = 60;
    } else if (frequency == "Monthly" && period == "6") {
        low = 153;  // 6 September to 5 October
        high = 182;
    }
    // One draw in ten gives any date in the tax year and one gives a malformed or out-of-window
    // text. The other eight give a date low to high days after the start of the year.
    switch (random.below(10)) {
        case 0:
            return dateInTaxYear(random, firstYear);
        case 1: {
            static constexpr std::string_view kOdd[] = {"",           "31/02/2008", "abc",
                                                        "2008-05-20", "20/05/08",   "18/05/2008"};
            return std::string(random.pick(kOdd));
        }
        default:
            return dateAfterYearStart(firstYear, random.between(low, high));
    }
}

// Call make only once per maker: actions pile up in made_ and netToGross_ stays set, so a second
// call would extend the first case. Every choice is drawn from random_ in program order, so
// moving, adding or removing a draw changes which case a given seed produces.
class CaseMaker {
  public:
    // The seed is kept in the case so that describe can print it.
    explicit CaseMaker(std::uint64_t seed) : random_(seed, kPayslipStream) { made_.seed = seed; }

    // Settings come before Start, so on replay they are already in the Run's settings when start
    // is called. Calc always follows the entry steps, so every case records at least one point
    // before the end.
    PayslipCase make() {
        if (random_.chance(1, 4)) settings();
        add({.step = PayslipStep::Start});
        header();
        payments();
        deductions();
        if (random_.chance(3, 10)) broughtForward();
        add({.step = PayslipStep::Calc});
        const int more = random_.between(0, 3);
        for (int i = 0; i < more; ++i) followUp();
        return made_;
    }

  private:
    // Actions are replayed in the order they are added here.
    void add(PayslipAction action) { made_.actions.push_back(std::move(action)); }
    // Stores the Field as its int value in target; act casts it back.
    void field(Field field, std::string text) {
        add({.step = PayslipStep::Field,
             .target = static_cast<int>(field),
             .text = std::move(text)});
    }

    // Appends 1 to 3 setting steps. The values include some that header never types, such as
    // "Annual", "09/10", "Z " and text that is not a number.
    void settings() {
        struct Key {
            std::string_view name;
            std::vector<std::string_view> values;
        };
        static const Key kKeys[] = {
            {"Frequency", {"Weekly", "Fortnightly", "Lunar", "Monthly", "Annual"}},
            {"TaxYear", {"05/06", "06/07", "07/08", "08/09", "09/10"}},
            {"TaxCode", {"BR", "K100", "603L", "0T", "D0", "NT", "543.9L"}},
            {"TaxBasis", {"", "W1", "M1", "W2", "W4", "X"}},
            {"NICode", {"A ", "D ", "C ", "X ", "Z "}},
            {"NIMethod", {"Exact", "Table", "exact"}},
            {"WorkingDays", {"260", "5", "abc"}},
            {"WorkingHours", {"40.00", "37.5", ""}},
        };
        // A key can be picked more than once; act writes through operator[], so the later value
        // wins.
        const int count = random_.between(1, 3);
        for (int i = 0; i < count; ++i) {
            const Key& key = random_.pick(kKeys);
            add({.step = PayslipStep::Setting,
                 .text = std::string(key.name),
                 .more = std::string(random_.pick(key.values))});
        }
    }

    void header() {
        // In 1 of 20 cases the frequency becomes "Annual" or the lowercase "weekly"; periodText
        // then falls back to monthly periods.
        std::string frequency = random_.pick(kFrequencies);
        if (random_.chance(1, 20)) frequency = random_.chance(1, 2) ? "Annual" : "weekly";
        std::string taxYear = random_.pick(kTaxYears);
        if (random_.chance(1, 25)) taxYear = random_.chance(1, 2) ? "09/10" : "";
        // For the 5-character years such as "09/10", this gives 2000 + 9 = 2009. The empty year
        // falls back to 2008.
        firstYear_ = taxYear.size() == 5 ? 2000 + std::stoi(taxYear.substr(0, 2)) : 2008;
        // TaxYear and Frequency are each left untyped 1 time in 10, while firstYear_ and the
        // period still follow the drawn values.
        if (random_.chance(9, 10)) field(Field::TaxYear, taxYear);
        if (random_.chance(9, 10)) field(Field::Frequency, frequency);
        // The period is always typed, even when it is malformed.
        const std::string period = periodText(random_, frequency);
        field(Field::Period, period);
        // These are the same three cases that narrow the window in payDateText; any other period
        // gets a pay date only 1 time in 8, from the whole-year window.
        const bool needsDate = (frequency == "Lunar" && period == "8") ||
                               (frequency == "Monthly" && (period == "2" || period == "6"));
        if (needsDate || random_.chance(1, 8))
            field(Field::PayDate, payDateText(random_, firstYear_, frequency, period));
        if (random_.chance(3, 4)) {
            std::string code = taxCodeText(random_, random_.chance(9, 10));
            field(Field::Code, code);
            // Half the typed codes are followed by leaving the field.
            if (random_.chance(1, 2)) add({.step = PayslipStep::LeaveCode});
        }
        // Gives 0 clicks with 7/10, 1 click with 3/10 × 5/6 = 1/4, and 2 clicks with 3/10 × 1/6 =
        // 1/20.
        const int basisClicks = random_.chance(7, 10) ? 0 : random_.chance(5, 6) ? 1 : 2;
        for (int i = 0; i < basisClicks; ++i) add({.step = PayslipStep::Basis});
        // The advance field is only typed for the exact "Weekly", with two-character values, some
        // of them malformed.
        if (frequency == "Weekly" && random_.chance(3, 20)) {
            static constexpr std::string_view kAdvance[] = {"1 ", "2 ", "3 ", "4 ",
                                                            "9 ", "0 ", "10", "x "};
            field(Field::Adv, std::string(random_.pick(kAdvance)));
        }
        // The NI code is typed 17 times in 20: half from the full list, half A or D. Then 1 in 12
        // of those is swapped for a malformed letter.
        if (random_.chance(17, 20)) {
            std::string letter = random_.chance(1, 2) ? random_.pick(kNiCodes)
                                                      : (random_.chance(1, 2) ? "A " : "D ");
            if (random_.chance(1, 12)) {
                static constexpr std::string_view kOdd[] = {"A", "d ", "Z ", "", "X", " C"};
                letter = random_.pick(kOdd);
            }
            field(Field::NICode, letter);
        }
        const int directorClicks = random_.chance(7, 10) ? 0 : random_.between(1, 3);
        for (int i = 0; i < directorClicks; ++i) add({.step = PayslipStep::Director});
        // Wks is typed only after exactly two director clicks: mostly 1 to 53, and 1 time in 6 a
        // malformed or out-of-range text.
        if (directorClicks == 2) {  // appointed in the year
            static constexpr std::string_view kOdd[] = {"0", "54", "abc", "", "1.5", "053"};
            field(Field::Wks, random_.chance(5, 6) ? std::to_string(random_.between(1, 53))
                                                   : std::string(random_.pick(kOdd)));
        }
        // The annual basis is set only after at least one director click.
        if (directorClicks > 0 && random_.chance(1, 2))
            add({.step = PayslipStep::Annual, .yes = random_.chance(1, 2)});
        if (random_.chance(3, 10)) add({.step = PayslipStep::Method});
        if (random_.chance(1, 5)) {
            static constexpr std::string_view kSurnames[] = {
                "Smith", "O'Brien", "Ørsted", "Jones-Lloyd", "", "A very long surname indeed"};
            // The surname is drawn here and the reference is "R" followed by 1 to 99999. act fills
            // in every other header field with fixed values.
            add({.step = PayslipStep::Header,
                 .text = std::string(random_.pick(kSurnames)),
                 .more = "R" + std::to_string(random_.between(1, 99999))});
        }
    }

    // Picks the grid row for an entry. In 1 of 100 draws it returns -1 or rows, one past the last
    // row. Otherwise, 1 time in 20 it returns any valid row, which may overwrite an earlier entry.
    // Otherwise it returns next. rows must be at least 1.
    int row(int next, int rows) {
        if (random_.chance(1, 100)) return random_.chance(1, 2) ? -1 : rows;
        if (random_.chance(1, 20)) return random_.between(0, rows - 1);
        return next;
    }

    void payments() {
        // Each case has 1 to 5 payment rows.
        const int count = random_.between(1, 5);
        for (int i = 0; i < count; ++i) {
            const int r = row(i, payslip::kPaymentRows);
            const int target = static_cast<int>(Grid::Payments);
            // Draws 0 to 4 choose a code from the table (1/2), draws 5 and 6 type and enter a name
            // (1/5), and draws 7 to 9 edit a free name and set its flags (3/10).
            const auto how = random_.below(10);
            if (how < 5) {
                add({.step = PayslipStep::Code,
                     .target = target,
                     .row = r,
                     .text = std::string(random_.pick(kPaymentCodes))});
            } else if (how < 7) {
                add({.step = PayslipStep::Enter,
                     .target = target,
                     .row = r,
                     .text = std::string(random_.chance(1, 2) ? random_.pick(kPaymentCodes)
                                                              : random_.pick(kPaymentNames))});
            } else {
                add({.step = PayslipStep::Name,
                     .target = target,
                     .row = r,
                     .text = std::string(random_.pick(kPaymentNames))});
                // With 17 and 16 out of 20, a named payment has flag 1 set 85% of the time and
                // flag 2 set 80% of the time.
                flags(target, r, 17, 16);
            }
            // An amount is typed 19 times in 20. The first row allows up to 6000 pounds and later
            // rows up to 1500.
            if (random_.chance(19, 20))
                add({.step = PayslipStep::Amount,
                     .target = target,
                     .row = r,
                     .text = gridAmount(random_, 50, i == 0 ? 6000 : 1500)});
            // This step carries no target; act applies it to paymentInputs and skips any row
            // outside 0 to kRowInputs - 1.
            if (random_.chance(1, 4))
                add({.step = PayslipStep::Pensionable, .row = r, .yes = random_.chance(4, 5)});
        }
    }

    // first and second are chances out of 20, since yes means below(20) is less than them. Columns
    // 1 and 2 are always written. In 1 of 30 cases column 0 or column 3 is also set to yes.
    void flags(int target, int r, int first, int second) {
        add({.step = PayslipStep::Flag,
             .target = target,
             .row = r,
             .column = 1,
             .yes = random_.below(20) < static_cast<std::uint64_t>(first)});
        add({.step = PayslipStep::Flag,
             .target = target,
             .row = r,
             .column = 2,
             .yes = random_.below(20) < static_cast<std::uint64_t>(second)});
        if (random_.chance(1, 30))
            add({.step = PayslipStep::Flag,
                 .target = target,
                 .row = r,
                 .column = random_.chance(1, 2) ? 0 : 3,
                 .yes = true});
    }

    void deductions() {
        // A case may have no deductions at all.
        const int count = random_.between(0, 4);
        for (int i = 0; i < count; ++i) {
            const int r = row(i, payslip::kDeductionRows);
            const int target = static_cast<int>(Grid::Deductions);
            if (random_.chance(3, 5)) {
                const std::string title(random_.pick(kDeductionCodes));
                add({.step = PayslipStep::Code, .target = target, .row = r, .text = title});
                // The substring test matches all four pension titles, the lowercase "pension"
                // included.
                const bool scheme = title.find("ension") != std::string::npos;
                // A scheme row gets an amount only 1 time in 3, and then always "0". Any other
                // coded row always gets 1 to 400 pounds.
                if (!scheme || random_.chance(1, 3))
                    add({.step = PayslipStep::Amount,
                         .target = target,
                         .row = r,
                         .text = scheme ? "0" : gridAmount(random_, 1, 400)});
            } else {
                add({.step = PayslipStep::Name,
                     .target = target,
                     .row = r,
                     .text = std::string(random_.pick(kDeductionNames))});
                // With 6 and 3 out of 20, free-named deductions set flag 1 30% of the time and
                // flag 2 15% of the time.
                flags(target, r, 6, 3);
                add({.step = PayslipStep::Amount,
                     .target = target,
                     .row = r,
                     .text = gridAmount(random_, 1, 400)});
            }
        }
    }

    void broughtForward() {
        // Rows 0, 1 and 2 appear twice each, so each has 2 chances in 12. Rows 3, 4, 5, 6, 12 and
        // 13 have 1 chance each, and rows 7 to 11 are never picked.
        static constexpr int kRows[] = {0, 1, 2, 3, 4, 5, 13, 0, 1, 2, 6, 12};
        const int count = random_.between(1, 5);
        for (int i = 0; i < count; ++i) {
            add({.step = PayslipStep::Cumulative,
                 .row = random_.pick(kRows),
                 .text = gridAmount(random_, 0, 40000)});
        }
        // Leaving the cumulatives is skipped 1 time in 10, so some calculations run without that
        // step.
        if (random_.chance(9, 10)) add({.step = PayslipStep::LeaveCumulatives});
    }

    void followUp() {
        // Draws 0 to 6 (7/20) move to the next period, draws 7 to 9 change a payment amount, 10
        // and 11 run net to gross, 12 and 13 change the method, NI code or tax code, 14 switches
        // the view, 15 starts a new payslip, and 16 to 19 only calculate.
        const auto what = random_.below(20);
        if (what < 7) {
            add({.step = PayslipStep::Next});
            if (random_.chance(1, 2))
                add({.step = PayslipStep::Amount,
                     .target = static_cast<int>(Grid::Payments),
                     .row = random_.between(0, 2),
                     .text = gridAmount(random_, 50, 6000)});
            add({.step = PayslipStep::Calc});
        } else if (what < 10) {
            add({.step = PayslipStep::Amount,
                 .target = static_cast<int>(Grid::Payments),
                 .row = random_.between(0, 5),
                 .text = gridAmount(random_, 50, 6000)});
            add({.step = PayslipStep::Calc});
        } else if (what < 12 && !netToGross_) {
            netToGross_ = true;
            netToGross();
        } else if (what < 14) {
            switch (random_.below(3)) {
                case 0:
                    add({.step = PayslipStep::Method});
                    break;
                case 1:
                    field(Field::NICode, random_.pick(kNiCodes));
                    break;
                default:
                    field(Field::Code, taxCodeText(random_, true));
            }
            add({.step = PayslipStep::Calc});
        } else if (what < 15) {
            // No Calc follows the view switch, so its effect appears only at the next recording
            // point.
            add({.step = PayslipStep::View, .yes = random_.chance(1, 2)});
        } else if (what < 16) {
            // yes is the answer act gives to any confirm that New raises.
            add({.step = PayslipStep::New, .yes = random_.chance(4, 5)});
            // The new payslip always gets a monthly period, whatever frequency the header typed.
            field(Field::Period, periodText(random_, "Monthly"));
            add({.step = PayslipStep::Code,
                 .target = static_cast<int>(Grid::Payments),
                 .row = 0,
                 .text = "Basic Pay"});
            add({.step = PayslipStep::Amount,
                 .target = static_cast<int>(Grid::Payments),
                 .row = 0,
                 .text = gridAmount(random_, 50, 6000)});
            add({.step = PayslipStep::Calc});
        } else {
            add({.step = PayslipStep::Calc});
        }
    }

    void netToGross() {
        std::string net;
        // One draw in ten types a malformed, zero or tiny net pay. The rest type 50 to 6000
        // pounds.
        switch (random_.below(10)) {
            case 0: {
                static constexpr std::string_view kOdd[] = {"abc",   "",    "-100", "1,500.00",
                                                            "£1500", "1e3", "0",    "0.01"};
                net = random_.pick(kOdd);
                break;
            }
            default:
                net = poundsAndPence(random_, 50, 6000);
        }
        // Bits 1, 2, 4 and 8 mean taxable, NI-able, pensionable and tax back, as act decodes them.
        // The default 7 sets the first three. In 1 of 5 cases it is replaced by any value from 0
        // to 7; for example, 5 means taxable and pensionable. Independently, in 1 of 5 cases tax
        // back is added.
        int flags = 7;
        if (random_.chance(1, 5)) flags = static_cast<int>(random_.below(8));
        if (random_.chance(1, 5)) flags |= 8;
        // The flags travel in the column member and the payment title in more: "Grossed Up" 1 time
        // in 5, otherwise "Basic Pay".
        add({.step = PayslipStep::NetToGross,
             .column = flags,
             .text = net,
             .more = random_.chance(1, 5) ? "Grossed Up" : "Basic Pay"});
    }

    Random random_;
    PayslipCase made_;
    // Stays 2008 until header sets it; it is used only for pay dates.
    int firstYear_ = 2008;
    bool netToGross_ = false;
};

// --- Running a case
// -------------------------------------------------------------------------------

QString qtext(const std::string& text) {
    // Passing the length keeps the whole string, embedded nulls included.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// std::to_chars writes the shortest text that reads back as the same double, independent of
// locale; 0.1 gives "0.1".
std::string number(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Every message box in order: its icon, title and text, and each question with its answer.
class LoggedMessages final : public payslip::Messages {
  public:
    // Logs "icon|title|text", with the icon written as its int value.
    void show(const QString& text, payslip::MessageIcon icon, const QString& title) override {
        shown.push_back(std::to_string(static_cast<int>(icon)) + "|" + utf8(title) + "|" +
                        utf8(text));
    }
    // Logs the question with the answer given, then returns that answer.
    bool confirm(const QString& text) override {
        shown.push_back("confirm|" + std::string(answer ? "OK" : "Cancel") + "|" + utf8(text));
        return answer;
    }
    std::vector<std::string> shown;
    // Starts as true, so every confirm outside a New step is answered OK.
    bool answer = true;
};

// Writes every part of the model under a fixed key and in a fixed order. Adding, renaming or
// reordering a line changes the records, so they no longer match ones kept earlier.
void recordModel(Record& record, const payslip::PayslipData& d) {
    using payslip::P11;
    using payslip::ToDate;
    // Makes indexed keys such as "payments[3]".
    auto at = [](std::string_view name, int index) {
        return std::string(name) + "[" + std::to_string(index) + "]";
    };
    for (int r = 0; r < payslip::kPaymentRows; ++r) {
        const payslip::GridRow& row = d.payments[r];
        const std::string name = at("payments", r);
        record.add(name + ".name", utf8(row.name));
        record.addFlag(name + ".flag1", row.flag1);
        record.addFlag(name + ".flag2", row.flag2);
        record.add(name + ".amount", utf8(row.amount));
    }
    for (int r = 0; r < payslip::kDeductionRows; ++r) {
        const payslip::GridRow& row = d.deductions[r];
        const std::string name = at("deductions", r);
        record.add(name + ".name", utf8(row.name));
        record.addFlag(name + ".flag1", row.flag1);
        record.addFlag(name + ".flag2", row.flag2);
        record.add(name + ".amount", utf8(row.amount));
    }
    for (int r = 0; r < payslip::kCumulativeRows; ++r) {
        record.add(at("cumulativeLabels", r), utf8(d.cumulativeLabels[r]));
        record.add(at("cumulatives", r), utf8(d.cumulatives[r]));
    }
    // paymentInputs and deductionInputs share the kRowInputs index, so both are written in the
    // same loop.
    for (int r = 0; r < payslip::kRowInputs; ++r) {
        const payslip::PaymentInputs& in = d.paymentInputs[r];
        const std::string name = at("paymentInputs", r);
        // Pairs each key suffix with a pointer to its QString member, so one statement writes them
        // all.
        for (const auto& [member, text] : {std::pair{".value", &in.value},
                                           {".salary", &in.salary},
                                           {".days", &in.days},
                                           {".hours", &in.hours},
                                           {".workingDays", &in.workingDays},
                                           {".workingHours", &in.workingHours},
                                           {".hoursUnits", &in.hoursUnits},
                                           {".rate", &in.rate},
                                           {".multiplier", &in.multiplier},
                                           {".wagesValue", &in.wagesValue},
                                           {".penable", &in.penable}})
            record.add(name + member, utf8(*text));
        record.add(name + ".kind", std::to_string(static_cast<int>(in.kind)));
        record.add(at("deductionInputs", r) + ".penable", utf8(d.deductionInputs[r].penable));
        record.add(at("deductionInputs", r) + ".pens", utf8(d.deductionInputs[r].pens));
    }
    // Each to-date value has two slots: slot 0 goes under its brought-forward name and slot 1
    // under its own name.
    for (int k = 0; k < payslip::kToDateCount; ++k) {
        record.add(utf8(payslip::toDateBroughtForwardName(static_cast<ToDate>(k))),
                   utf8(d.toDate[k][0]));
        record.add(utf8(payslip::toDateName(static_cast<ToDate>(k))), utf8(d.toDate[k][1]));
    }
    for (int v = 0; v < payslip::kP11Count; ++v)
        record.add(utf8(payslip::p11Name(static_cast<P11>(v))), utf8(d.p11[v]));
    const payslip::PayslipHeader& h = d.header;
    for (const auto& [member, text] : {std::pair{"header.Display_Name", &h.Display_Name},
                                       {"header.Title", &h.Title},
                                       {"header.Initials", &h.Initials},
                                       {"header.Surname", &h.Surname},
                                       {"header.Ref_Number", &h.Ref_Number},
                                       {"header.NI_Number", &h.NI_Number},
                                       {"header.Department", &h.Department},
                                       {"header.Payment_Date", &h.Payment_Date},
                                       {"header.Pay_Group", &h.Pay_Group}})
        record.add(member, utf8(*text));
    // Field keys come from kFieldNames, which relies on that array following the Field enum.
    for (int f = 0; f < payslip::kFieldCount; ++f) record.add(kFieldNames[f], utf8(d.fields[f]));

    record.add("CurrentPayslipID", std::to_string(d.CurrentPayslipID));
    // The kept sample was made while the payslip also held the two store requests, never set by
    // a calculation: they stay in the record as they always were.
    record.addFlag("StoreRequested", false);
    record.addFlag("UpdateRequested", false);
    record.add("Calc_Date", utf8(d.Calc_Date));
    record.addFlag("NextPeriodPending", d.NextPeriodPending);
    record.addFlag("PayslipCalculated", d.PayslipCalculated);
    record.addFlag("DirectorAnnual", d.DirectorAnnual);
    record.addFlag("BogeCondition", d.BogeCondition);
    record.addFlag("CumulativesEdited", d.CumulativesEdited);
    record.addFlag("StopNetToGross", d.StopNetToGross);
    record.addFlag("NetToGrossTaxBack", d.NetToGrossTaxBack);
    record.add("NetToGrossRow", std::to_string(d.NetToGrossRow));
    record.add("NetToGrossNIable", utf8(d.NetToGrossNIable));
    record.add("NetToGrossTaxable", utf8(d.NetToGrossTaxable));
    record.add("NetToGrossPenable", utf8(d.NetToGrossPenable));
    record.add("NetToGrossTitle", utf8(d.NetToGrossTitle));
    // Doubles go through number(), so their text is the shortest round-trip form.
    record.add("NetToGrossOtherPay", number(d.NetToGrossOtherPay));
    record.add("NI_Rebate_EE", number(d.NI_Rebate_EE));
    record.add("NI_Rebate", number(d.NI_Rebate));
    record.add("Pension_ER", number(d.Pension_ER));
    record.add("cumulativesView", std::to_string(static_cast<int>(d.cumulativesView)));
    record.addFlag("carriedForwardViewEnabled", d.carriedForwardViewEnabled);
    record.addFlag("codeValid", d.codeValid);
    record.addFlag("periodValid", d.periodValid);
    record.addFlag("payDateValid", d.payDateValid);
    record.add("payDateProblem", utf8(d.payDateProblem));
    record.addFlag("wksValid", d.wksValid);
    record.addFlag("payDateVisible", d.payDateVisible);
    record.addFlag("advVisible", d.advVisible);
    record.addFlag("calcEnabled", d.calcEnabled);
    for (int t = 0; t < payslip::kToolCount; ++t)
        record.addFlag(at("toolEnabled", t), d.toolEnabled[t]);
    record.addFlag("wksEnabled", d.wksEnabled);
    record.addFlag("directorBasisEnabled", d.directorBasisEnabled);
    record.addFlag("progressShown", d.progressShown);
    record.add("netToGrossPasses", std::to_string(d.netToGrossPasses));
    record.add("payslipTabCaption", utf8(d.payslipTabCaption));
    record.add("tab", std::to_string(static_cast<int>(d.tab)));
}

// Every key is prefixed with kind and a dot, such as "store." The number of payment and deduction
// lines varies with the snapshot, so the set of keys varies too.
void recordStored(Record& record, const payslip::PayslipRecord& stored, std::string_view kind) {
    const std::string prefix = std::string(kind) + ".";
    record.add(prefix + "Payslip_ID", std::to_string(stored.Payslip_ID));
    for (int c = 0; c < payslip::kPayslipColumnCount; ++c)
        record.add(prefix + utf8(payslip::columnName(static_cast<payslip::PayslipColumn>(c))),
                   utf8(stored.fields[static_cast<std::size_t>(c)]));
    for (std::size_t i = 0; i < stored.payments.size(); ++i) {
        const payslip::PaymentLine& line = stored.payments[i];
        const std::string name = prefix + "payment[" + std::to_string(i) + "].";
        for (const auto& [member, text] : {std::pair{"Payment_Name", &line.Payment_Name},
                                           {"Value", &line.Value},
                                           {"WagesValue", &line.WagesValue},
                                           {"Salary", &line.Salary},
                                           {"days", &line.days},
                                           {"HOURS", &line.HOURS},
                                           {"Working_Days", &line.Working_Days},
                                           {"Working_Hours", &line.Working_Hours},
                                           {"Hours_Units", &line.Hours_Units},
                                           {"Rate", &line.Rate},
                                           {"Multiplier", &line.Multiplier},
                                           {"NIable", &line.NIable},
                                           {"Taxable", &line.Taxable},
                                           {"Penable", &line.Penable}})
            record.add(name + member, utf8(*text));
    }
    for (std::size_t i = 0; i < stored.deductions.size(); ++i) {
        const payslip::DeductionLine& line = stored.deductions[i];
        const std::string name = prefix + "deduction[" + std::to_string(i) + "].";
        for (const auto& [member, text] : {std::pair{"Deduction_Name", &line.Deduction_Name},
                                           {"Value", &line.Value},
                                           {"Taxable", &line.Taxable},
                                           {"NIable", &line.NIable},
                                           {"Penable", &line.Penable},
                                           {"Pens", &line.Pens}})
            record.add(name + member, utf8(*text));
    }
}

// One payslip with the real engines and services that keep everything fixed: the clock, the
// United Kingdom locale, the settings and the code table in memory.
struct Run {
    LoggedMessages messages;
    payslip::FixedClock clock;
    payslip::RecordingClipboard clipboard;
    payslip::MemorySettings settings;
    // Each Run gets its own copy of the code table.
    payslip::MemoryCodeLists codes = caseCodes();
    payslip::CallbackPump events;
    payslip::StandardEngineFactory engines{messages};
    // Members are built in the order they are declared, and screen takes every service above it by
    // reference. The services must therefore stay declared before screen.
    payslip::Payslip screen{payslip::PayslipServices{messages, clock, clipboard, settings, codes,
                                                     events, engines, payslip::kUnitedKingdom}};
    // Index of the first logged message not yet written to the record.
    std::size_t shown = 0;

    // What a step answered, the messages since the last point, the whole payslip.
    void point(Record& record, std::string_view step, std::string_view answer) {
        record.add(step, answer);
        // Moving shown forward means each message is written once, at the first point after it
        // appeared.
        for (; shown < messages.shown.size(); ++shown) record.add("message", messages.shown[shown]);
        recordModel(record, screen.data());
        // Both snapshot kinds are recorded at every point, whether or not the step stored
        // anything.
        recordStored(record, payslip::snapshot(screen, payslip::StoreKind::Store), "store");
        recordStored(record, payslip::snapshot(screen, payslip::StoreKind::Update), "update");
    }
    void point(Record& record, std::string_view step, bool answer) {
        point(record, step, std::string_view(answer ? "true" : "false"));
    }

    void act(const PayslipAction& action, Record& record) {
        payslip::Payslip& p = screen;
        // Only the grid steps use this cast; for other steps target need not name a grid.
        const auto grid = static_cast<Grid>(action.target);
        switch (action.step) {
            case PayslipStep::Setting:
                // This only changes the in-memory settings; the payslip sees the value when it
                // reads settings, for example after Start.
                settings.values[qtext(action.text)] = qtext(action.more);
                break;
            case PayslipStep::Start:
                p.start();
                break;
            case PayslipStep::Field:
                p.setText(static_cast<Field>(action.target), qtext(action.text));
                break;
            case PayslipStep::LeaveCode:
                p.leaveCode();
                break;
            case PayslipStep::Basis:
                p.txtBasis_Click();
                break;
            case PayslipStep::Director:
                p.clickDirector();
                break;
            case PayslipStep::Annual:
                p.setDirectorBasis(action.yes);
                break;
            case PayslipStep::Method:
                p.clickMethod();
                break;
            case PayslipStep::Header: {
                payslip::PayslipHeader header;
                header.Title = QStringLiteral("Mr");
                header.Initials = QStringLiteral("J K");
                header.Surname = qtext(action.text);
                header.Ref_Number = qtext(action.more);
                header.NI_Number = QStringLiteral("AB123456C");
                header.Department = QStringLiteral("Accounts");
                header.Payment_Date = QStringLiteral("30/06/2008");
                header.Pay_Group = QStringLiteral("Monthly staff");
                p.setHeader(header);
                break;
            }
            case PayslipStep::Name:
                p.editName(grid, action.row, qtext(action.text));
                break;
            case PayslipStep::Enter:
                p.enterName(grid, action.row, qtext(action.text));
                break;
            case PayslipStep::Code:
                p.chooseCode(grid, action.row, qtext(action.text));
                break;
            case PayslipStep::Flag:
                p.editFlag(grid, action.row, action.column, action.yes);
                break;
            case PayslipStep::Amount:
                p.editAmount(grid, action.row, qtext(action.text));
                break;
            case PayslipStep::Pensionable:
                // Rows outside 0 to kRowInputs - 1, such as the -1 that row() can give, are
                // skipped without a call. Otherwise it copies the row's current inputs and changes
                // only penable.
                if (action.row >= 0 && action.row < payslip::kRowInputs) {
                    payslip::PaymentInputs inputs = p.data().paymentInputs[action.row];
                    inputs.penable = action.yes ? QStringLiteral("Y") : QStringLiteral("N");
                    p.setPaymentInputs(action.row, inputs);
                }
                break;
            case PayslipStep::Cumulative:
                p.editCumulative(action.row, qtext(action.text));
                break;
            case PayslipStep::LeaveCumulatives:
                p.leaveCumulatives();
                break;
            case PayslipStep::View:
                p.selectCumulativesView(action.yes ? payslip::CumulativesView::CarriedForward
                                                   : payslip::CumulativesView::BroughtForward);
                break;
            case PayslipStep::Calc:
                // Calc records the bool that Calculate returns as "true" or "false".
                point(record, "Calc", p.Calculate());
                break;
            case PayslipStep::Next:
                p.NextPeriod();
                // NextPeriod returns nothing that is recorded, so the point gets an empty answer.
                point(record, "Next", std::string_view());
                break;
            case PayslipStep::New:
                // The answer applies only to this New step and is set back to true afterwards.
                messages.answer = action.yes;
                point(record, "New", p.New());
                messages.answer = true;
                break;
            case PayslipStep::NetToGross: {
                payslip::NetToGrossRequest request;
                request.netPay = qtext(action.text);
                request.title = qtext(action.more);
                request.taxable = (action.column & 1) != 0;
                request.niable = (action.column & 2) != 0;
                request.pensionable = (action.column & 4) != 0;
                request.taxBack = (action.column & 8) != 0;
                // The opening result is recorded as its own flag. Because of &&, RunNetToGross is
                // only called when the screen opened, and a refused open records false.
                const bool opened = p.openNetToGross();
                record.addFlag("openNetToGross", opened);
                point(record, "RunNetToGross", opened && p.RunNetToGross(request));
                break;
            }
        }
    }
};

std::string actionText(const PayslipAction& a) {
    // Steps with no grid, or a target outside 0 to 2, print "?" in place of the grid name.
    const std::string grid =
        a.target >= 0 && a.target < 3 ? std::string(kGridNames[a.target]) : "?";
    const std::string row = std::to_string(a.row);
    const std::string yes = a.yes ? "yes" : "no";
    auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    switch (a.step) {
        case PayslipStep::Setting:
            return "setting " + a.text + " = " + quoted(a.more);
        case PayslipStep::Start:
            return "start";
        case PayslipStep::Field:
            return std::string(kFieldNames[a.target]) + " = " + quoted(a.text);
        case PayslipStep::LeaveCode:
            return "leave the tax code";
        case PayslipStep::Basis:
            return "click the basis";
        case PayslipStep::Director:
            return "click the director status";
        case PayslipStep::Annual:
            return "director's annual basis " + yes;
        case PayslipStep::Method:
            return "click the NI method";
        case PayslipStep::Header:
            return "employee " + quoted(a.text) + " reference " + quoted(a.more);
        case PayslipStep::Name:
            return grid + " row " + row + " name " + quoted(a.text);
        case PayslipStep::Enter:
            return grid + " row " + row + " enter " + quoted(a.text);
        case PayslipStep::Code:
            return grid + " row " + row + " code " + quoted(a.text);
        case PayslipStep::Flag:
            // The column is printed as a number; for Flag steps it is the grid column, 0 to 3.
            return grid + " row " + row + " flag " + std::to_string(a.column) + " " + yes;
        case PayslipStep::Amount:
            return grid + " row " + row + " amount " + quoted(a.text);
        case PayslipStep::Pensionable:
            return "payments row " + row + " pensionable " + yes;
        case PayslipStep::Cumulative:
            return "cumulatives row " + row + " brought forward " + quoted(a.text);
        case PayslipStep::LeaveCumulatives:
            return "leave the cumulatives";
        case PayslipStep::View:
            return std::string("view ") + (a.yes ? "carried forward" : "brought forward");
        case PayslipStep::Calc:
            return "Calc";
        case PayslipStep::Next:
            return "Next";
        case PayslipStep::New:
            return "New, answered " + yes;
        case PayslipStep::NetToGross:
            return "Net to Gross " + quoted(a.text) + " title " + quoted(a.more) +
                   ((a.column & 1) ? " taxable" : "") + ((a.column & 2) ? " NI-able" : "") +
                   ((a.column & 4) ? " pensionable" : "") + ((a.column & 8) ? " tax back" : "");
    }
    // Reached only for a step value that no case above matches.
    return "?";
}

}  // namespace

// Each case gets a fresh maker, so it depends only on its own seed.
PayslipCase makePayslipCase(std::uint64_t seed) {
    return CaseMaker(seed).make();
}

// A fresh Run per case keeps messages, settings and the payslip from carrying over from one case
// to the next. The final "end" point records the state after the last action, even when that
// action does not record itself.
Record runPayslipCase(const PayslipCase& payslipCase) {
    Record record;
    Run run;
    for (const PayslipAction& action : payslipCase.actions) run.act(action, record);
    run.point(record, "end", std::string_view());
    return record;
}

// The first line names the seed; each action follows on its own indented line, in replay order.
std::string describe(const PayslipCase& payslipCase) {
    std::string text = "payslip case " + std::to_string(payslipCase.seed) + ":\n";
    for (const PayslipAction& action : payslipCase.actions)
        text += "  " + actionText(action) + "\n";
    return text;
}

}  // namespace levyline::differential
