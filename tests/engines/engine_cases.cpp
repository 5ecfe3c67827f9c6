/*
 * Builds seeded random test cases for the income tax, employee NI and director NI engine classes,
 * runs them, and prints them. makeEngineCase seeds a Random from the case seed on its own stream,
 * picks a class, fills its inputs through that family's settings builder, and then now and then
 * swaps a value for formula text, shuffles the inputs, adds stray properties, or plans a second
 * Run. runEngineCase creates the engine by class name, applies each input, runs it, and records
 * every property, the error flag and any new messages, repeating this for a second run when there
 * is one. describe prints the same steps plus a shell command for the first run. Every case
 * depends on the exact order of the random draws, so adding, removing or reordering a draw changes
 * every later case of a seed.
 */
#include "engine_cases.h"

#include <memory>
#include <string_view>

#include "engines/engine.h"
#include "formula/messages.h"

namespace levyline::differential {

namespace {

// The stream of numbers of the engine cases, apart from those of the payslip cases.
constexpr std::uint64_t kEngineStream = 1;

// Chooses which settings builder, and which lists of reference and stray names, a class's cases
// use.
enum class Family { IncomeTax, EmployeeNi, DirectorNi };

// One engine class: the name the engine factory takes, its family, and the calendar year its tax
// year starts in, from which dates from 6 April and the expected "yy/yy" tax year text are built.
struct EngineClass {
    std::string_view name;
    Family family;
    int firstYear;  // 2008 for 2008-09
};

// In a fixed order, apart from the factory's, so that the cases of a seed never move.
constexpr EngineClass kClasses[] = {
    {"TaxClass2005", Family::IncomeTax, 2005},  {"TaxClass2006", Family::IncomeTax, 2006},
    {"TaxClass2007", Family::IncomeTax, 2007},  {"TaxClass2008", Family::IncomeTax, 2008},
    {"NIClass2005", Family::EmployeeNi, 2005},  {"NIClass2006", Family::EmployeeNi, 2006},
    {"NIClass2007", Family::EmployeeNi, 2007},  {"NIClass2008", Family::EmployeeNi, 2008},
    {"NIDClass2005", Family::DirectorNi, 2005}, {"NIDClass2006", Family::DirectorNi, 2006},
    {"NIDClass2007", Family::DirectorNi, 2007}, {"NIDClass2008", Family::DirectorNi, 2008},
};

// A text from a weighted list: each entry is taken `weight` times in the total of the weights.
struct Weighted {
    int weight;
    std::string_view text;
};
// Sums the weights, rolls 0 to total minus one, then walks the list taking off each weight until
// the roll falls inside one. For {6,"A"},{3,"B"} the total is 9: rolls 0 to 5 give "A", and roll 7
// becomes 1 after taking off 6, which gives "B".
template <std::size_t count>
std::string weighted(Random& random, const Weighted (&items)[count]) {
    int total = 0;
    for (const Weighted& item : items) total += item.weight;
    int roll = random.between(0, total - 1);
    for (const Weighted& item : items) {
        if (roll < item.weight) return std::string(item.text);
        roll -= item.weight;
    }
    // Reached only if the roll is not below the total, which a roll from 0 to total minus one
    // never is.
    return std::string(items[count - 1].text);
}

// Each digit is drawn on its own, so leading zeros can occur, and a count of zero gives an empty
// text.
std::string digits(Random& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random.below(10));
    return text;
}

// A whole number of pounds of 1 to `maxDigits` digits, each length as likely as the others.
std::string pounds(Random& random, int maxDigits) {
    const int length = random.between(1, maxDigits);
    // The first digit is 1 to 9 unless the number has a single digit, so there is no leading zero,
    // but "0" itself can occur. With length 3, "7" then "04" gives "704".
    std::string text = std::to_string(random.between(length == 1 ? 0 : 1, 9));
    return text + digits(random, length - 1);
}

// Only ASCII capitals change. Other bytes, such as those of "ÀBC", stay as they are.
std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// --- Dates
// ----------------------------------------------------------------------------------------

bool isLeap(int year) {
    // Gregorian rule: 2008 and 2000 are leap years, 2100 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month is 1 to 12.
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}
struct Day {
    int year;
    int month;
    int day;
};
// Steps one day at a time from 6 April of firstYear. An offset of zero or less gives 6 April
// itself. From 6/4/2008, offset 364 gives 05/04/2009. For 2007, whose tax year holds 29 February
// 2008, offset 364 gives only 04/04/2008.
Day afterYearStart(int firstYear, int offset) {
    Day d{firstYear, 4, 6};
    for (; offset > 0; --offset) {
        if (++d.day > daysInMonth(d.year, d.month)) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
    }
    return d;
}
std::string twoDigits(int n) {
    // Pads 0 to 9 to two digits, e.g. 5 gives "05". Values of 10 and up are written as they are.
    return (n < 10 ? "0" : "") + std::to_string(n);
}
// Day/month/year, e.g. "05/04/2009".
std::string slashDate(const Day& d) {
    return twoDigits(d.day) + "/" + twoDigits(d.month) + "/" + std::to_string(d.year);
}
// e.g. "05 April 2009", with the day zero-padded as in the slash form.
std::string longDate(const Day& d) {
    static constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
    return twoDigits(d.day) + " " + std::string(kMonths[d.month - 1]) + " " +
           std::to_string(d.year);
}

// The payslip date an income tax engine is given: mostly a day of its own tax year.
std::string payslipDate(Random& random, int firstYear) {
    const Day inYear = afterYearStart(firstYear, random.between(0, 364));
    // inYear is drawn before the switch in every case, so the draws that follow keep the same
    // place whichever form wins. In 20 draws: 2 give the long form, 1 a day of a year up to two
    // either side, 1 a fixed odd text, and 16 a slash date in the class's own year.
    switch (random.below(20)) {
        case 0:
        case 1:
            return longDate(inYear);
        case 2: {
            // One draw a statement: the order in which a call's arguments are worked out is
            // the compiler's choice.
            const int year = firstYear + random.between(-2, 2);
            return slashDate(afterYearStart(year, random.between(0, 364)));
        }
        case 3: {
            static constexpr std::string_view kOdd[] = {
                "",           "31/02/2008",     "2008-06-30", "abc",
                "6/4/08",     "00/00/0000",     "05/04/2009", "06/04/2008",
                "32/13/2008", "{payslip_date}", "30/06/08",   " 30/06/2008"};
            return std::string(random.pick(kOdd));
        }
        default:
            return slashDate(inYear);
    }
}

// --- Texts of the inputs ------------------------------------------------------------------------

std::string taxYearText(Random& random, int firstYear) {
    // 17 times in 20 the class's own year, e.g. 2008 gives "08/09". Otherwise one of a list of
    // other years and badly formed texts.
    if (random.chance(17, 20))
        return twoDigits(firstYear % 100) + "/" + twoDigits(firstYear % 100 + 1);
    static constexpr std::string_view kOther[] = {"05/06", "06/07", "07/08", "08/09", "09/10",
                                                  "",      "2008",  "8/9",   "abc",   "08/09 "};
    return std::string(random.pick(kOther));
}

// The weights sum to 52, so "A" or "D" each come 6 times in 52, each other plain capital 3 times,
// and each odd form once.
std::string niLetter(Random& random) {
    static constexpr Weighted kLetters[] = {
        {6, "A"}, {3, "B"},  {3, "C"}, {6, "D"}, {3, "E"},   {3, "F"},  {3, "G"},  {3, "J"},
        {3, "L"}, {3, "S"},  {3, "X"}, {1, "a"}, {1, "d"},   {1, "A "}, {1, " D"}, {1, "Z"},
        {1, ""},  {1, "AB"}, {1, "{"}, {1, "("}, {1, "N/A"}, {1, "1"},  {1, "}"},  {1, "x"}};
    return weighted(random, kLetters);
}

// A figure an engine is given: mostly one of the size the payslip sends (from `low` to `high`
// pounds, with or without pence), now and then one on or beside an NI limit of some tax year,
// else any amount.
std::string figureText(Random& random, int low, int high) {
    static constexpr std::string_view kLimits[] = {
        "82",   "84",   "87",    "90",    "94",    "97",    "100",  "105",  "630",  "645",
        "670",  "770",  "356",   "364",   "377",   "390",   "408",  "420",  "435",  "453",
        "2730", "2795", "2903",  "3337",  "4264",  "4368",  "4524", "4680", "4895", "5035",
        "5225", "5435", "32760", "33540", "34840", "40040", "164",  "188",  "328",  "376"};
    // Of 20 draws, 2 give a limit form, 6 any amount from amountText, and 12 an amount from low to
    // high pounds.
    switch (random.below(20)) {
        case 0:
        case 1: {
            std::string limit(random.pick(kLimits));
            static constexpr std::string_view kBeside[] = {"", "", ".00", ".01", ".99", ".5"};
            const std::string_view beside = random.pick(kBeside);
            // ".99" is paired with the limit less one, so "84" becomes "83.99", a penny under.
            // ".01" gives a penny over, "" (listed twice) and ".00" give the limit itself, and
            // ".5" gives half a pound over.
            if (beside == ".99") limit = std::to_string(std::stoi(limit) - 1);
            return limit + std::string(beside);
        }
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            return amountText(random);
        default:
            return poundsAndPence(random, low, high);
    }
}

// An input the payslip always sets, but now and then left unset.
void maybeSet(Random& random, Settings& settings, std::string_view name, std::string value) {
    // The caller works out the value before this call, so its draws happen even when the input is
    // left unset, 1 time in 20.
    if (random.chance(19, 20)) settings.emplace_back(name, std::move(value));
}

void incomeTaxSettings(Random& random, int firstYear, Settings& settings) {
    // The weights sum to 55, so "0" comes 40 times in 55.
    static constexpr Weighted kPeriods[] = {{40, "0"},  {2, "53"}, {2, "54"}, {2, "56"}, {1, "1"},
                                            {1, "12"},  {1, "52"}, {1, "-1"}, {1, "99"}, {1, "1.5"},
                                            {1, "abc"}, {1, ""},   {1, "3"}};
    maybeSet(random, settings, "period_number", weighted(random, kPeriods));
    maybeSet(random, settings, "payslip_date", payslipDate(random, firstYear));
    maybeSet(random, settings, "tax_code", taxCodeText(random));
    maybeSet(random, settings, "RefYear", taxYearText(random, firstYear));
    static constexpr Weighted kCumulative[] = {{14, "Y"}, {5, "N"}, {1, ""}, {1, "y"}, {1, "X"}};
    const std::string cumulative = weighted(random, kCumulative);
    maybeSet(random, settings, "cumulative", cumulative);
    // Tests the drawn cumulative text, not whether it was set, so w1m1 follows a non-"Y" draw even
    // when cumulative itself was left unset. After "Y" it comes only 1 time in 10.
    if (cumulative != "Y" || random.chance(1, 10)) {
        static constexpr Weighted kWeekOne[] = {{6, "1"}, {2, "2"}, {2, "4"}, {1, ""}, {1, "W"}};
        maybeSet(random, settings, "w1m1", weighted(random, kWeekOne));
    }
    static constexpr Weighted kFrequencies[] = {{9, "M"}, {8, "W"}, {1, "F"},
                                                {1, "L"}, {1, "Y"}, {1, ""},
                                                {1, "m"}, {1, "w"}, {1, "Monthly"}};
    maybeSet(random, settings, "Frequency", weighted(random, kFrequencies));
    maybeSet(random, settings, "pay_for_period", figureText(random, 0, 8000));
    // pay_to_date follows a "Y" draw, and otherwise only 1 time in 10.
    if (cumulative == "Y" || random.chance(1, 10))
        maybeSet(random, settings, "pay_to_date", figureText(random, 0, 90000));
    maybeSet(random, settings, "tax_liability_year_to_date", figureText(random, 0, 20000));
}

void employeeNiSettings(Random& random, Settings& settings) {
    static constexpr Weighted kMethods[] = {{9, "Y"}, {9, "N"}, {1, "y"}, {1, ""}};
    // Only the exact text "Y" picks the table frequencies. "y", "N" and "" pick the wider exact
    // list.
    const std::string table = weighted(random, kMethods);
    maybeSet(random, settings, "IsTable", table);
    maybeSet(random, settings, "NI_Category", niLetter(random));
    static constexpr Weighted kTableFrequencies[] = {{10, "W"}, {10, "M"}, {1, "F"}, {1, "L"}};
    static constexpr Weighted kExactFrequencies[] = {{6, "W"},       {4, "F"}, {4, "L"}, {6, "M"},
                                                     {2, "Q"},       {1, "Y"}, {1, ""},  {1, "w"},
                                                     {1, "Monthly"}, {1, "X"}};
    // Only the chosen branch of the conditional is evaluated, so just one weighted draw is made.
    maybeSet(
        random, settings, "Frequency",
        table == "Y" ? weighted(random, kTableFrequencies) : weighted(random, kExactFrequencies));
    maybeSet(random, settings, "Gross_Pay_for_NI_purposes", figureText(random, 0, 4000));
}

void directorNiSettings(Random& random, Settings& settings) {
    static constexpr Weighted kMethods[] = {{9, "Y"}, {9, "N"}, {1, "y"}, {1, ""}};
    maybeSet(random, settings, "IsTable", weighted(random, kMethods));
    static constexpr Weighted kCounts[] = {{10, "1"}, {5, "2"},   {3, "3"}, {1, "0"},
                                           {1, "4"},  {1, "2.0"}, {1, ""},  {1, "abc"}};
    const std::string count = weighted(random, kCounts);
    // "2" and "3" give that many categories. Any other count text, including "0", "4" and "abc",
    // gives one.
    const int categories = count == "2" ? 2 : count == "3" ? 3 : 1;
    // 1 time in 8, three categories are set whatever the count says, so the count and the inputs
    // can disagree.
    const int set = random.chance(1, 8) ? 3 : categories;
    for (int i = 1; i <= set; ++i) {
        maybeSet(random, settings, "NI_Category_" + std::to_string(i), niLetter(random));
        maybeSet(random, settings, "Gross_Pay_for_NI_purposes_" + std::to_string(i),
                 figureText(random, 0, random.chance(1, 2) ? 6000 : 60000));
    }
    // The count is drawn before the category loop but set after it, so it lands after the
    // per-category inputs.
    maybeSet(random, settings, "cat_count", count);
    static constexpr Weighted kFrequencies[] = {{14, "Y"}, {2, "M"}, {2, "W"}, {1, ""}, {1, "L"}};
    maybeSet(random, settings, "Frequency", weighted(random, kFrequencies));
    static constexpr Weighted kAnnual[] = {{10, "Y"}, {6, "unset"}, {2, "N"}, {1, ""}, {1, "y"}};
    const std::string annual = weighted(random, kAnnual);
    // "unset" marks the case with no entry at all. This bypasses maybeSet, so no extra chance is
    // drawn.
    if (annual != "unset") settings.emplace_back("annual_basis", annual);
    std::string weeks = "0";
    // 3 draws in 20 give a fixed odd text. Otherwise a number from 1 to 53 comes 6 times in 17,
    // else weeks stays "0", so "0" comes 11 times in 20 overall.
    switch (random.below(20)) {
        case 0:
        case 1:
        case 2: {
            static constexpr std::string_view kOdd[] = {"0.0", "54",   "-1", "26.5", "abc",
                                                        "",    "53.5", "00", "1e1",  " 12 "};
            weeks = std::string(random.pick(kOdd));
            break;
        }
        default:
            if (random.chance(6, 17)) weeks = std::to_string(random.between(1, 53));
    }
    maybeSet(random, settings, "weeks_as_director", weeks);
}

// A value that reads as formula text: references to the class's variables in any letter case,
// alone or in arithmetic, doubled, unclosed, with blanks round them. Such values take the
// interpreter's slower roads, where a replaced value is read again.
std::string referenceText(Random& random, Family family) {
    static constexpr std::string_view kIncomeTax[] = {
        "{Pay_For_Period}",   "{PAY_TO_DATE}",   "{pay_to_date}",  "{Tax_Code}",
        "{tax_code_numeric}", "{Payslip_Date}",  "{payslip_date}", "{Frequency_Factor}",
        "{free_pay}",         "{period_number}", "{RefYear}",      "{TAX_LIABILITY}"};
    static constexpr std::string_view kEmployeeNi[] = {"{Gross_Pay_for_NI_purposes}",
                                                       "{gross_pay_for_ni_purposes}",
                                                       "{NI_Category}",
                                                       "{Stage_1_result}",
                                                       "{p1Value}",
                                                       "{Frequency}",
                                                       "{IsTable}",
                                                       "{STAGE_2_RESULT}"};
    static constexpr std::string_view kDirectorNi[] = {"{Gross_Pay_for_NI_purposes_1}",
                                                       "{GROSS_PAY_FOR_NI_PURPOSES_2}",
                                                       "{NI_Category_2}",
                                                       "{ni_category_1}",
                                                       "{cat_count}",
                                                       "{weeks_as_director}",
                                                       "{Annual_Earnings_Threshold}",
                                                       "{stage_1_result}"};
    std::string reference;
    switch (family) {
        case Family::IncomeTax:
            reference = random.pick(kIncomeTax);
            break;
        case Family::EmployeeNi:
            reference = random.pick(kEmployeeNi);
            break;
        case Family::DirectorNi:
            reference = random.pick(kDirectorNi);
            break;
    }
    // Ten shapes, one each. Case 5 drops the closing brace, e.g. "{RefYear}" becomes "{RefYear".
    // Case 8 appends a lower-case copy, e.g. "{Tax_Code}{tax_code}". Case 2 uses the
    // multiplication sign, which is not ASCII.
    switch (random.below(10)) {
        case 0:
            return reference + "+1";
        case 1:
            return "1+" + reference;
        case 2:
            return reference + "×2";
        case 3:
            return "(" + reference + ")";
        case 4:
            return "{" + reference;
        case 5:
            return reference.substr(0, reference.size() - 1);
        case 6:
            return reference + "}";
        case 7:
            return " " + reference + " ";
        case 8:
            return reference + lowerCase(reference);
        default:
            return reference;
    }
}

// Variables a caller never sets: working figures and limits the script reads, names in another
// letter case, and names that are no property at all.
void strayProperty(Random& random, Family family, Settings& settings) {
    static constexpr std::string_view kIncomeTax[] = {
        "frequency_factor", "tax_code_numeric", "free_pay",
        "threshold_1",      "result",           "go_to",
        "initialise",       "TAX_CODE",         "k_code_maxrate",
        "tax_code_letter",  "Rate_by_G",        "p1Value",
        "frequency"};
    static constexpr std::string_view kEmployeeNi[] = {"Stage_1_result",
                                                       "Annual_Upper_Earnings_Limit",
                                                       "weeks_months_in_tax_year",
                                                       "p1Value",
                                                       "Earnings_Frequency",
                                                       "Result",
                                                       "Stage_9_Temp",
                                                       "gross_pay_for_ni_purposes",
                                                       "D_1a",
                                                       "Value_1a",
                                                       "isTable"};
    static constexpr std::string_view kDirectorNi[] = {
        "cat_index",      "Annual_Earnings_Threshold",
        "Stage_9_Temp",   "weeks_months_in_Pay_Period",
        "Result",         "round_dec_up",
        "NI_CATEGORY_2",  "A_1e",
        "Stage_4_result", "Annual_Lower_Earnings_Limit"};
    std::string name;
    // 1 time in 8 the name is one no class has, or is empty. Otherwise it comes from the family's
    // list.
    if (random.chance(1, 8)) {
        name = random.chance(1, 2) ? "no_such_property" : "";
    } else {
        switch (family) {
            case Family::IncomeTax:
                name = random.pick(kIncomeTax);
                break;
            case Family::EmployeeNi:
                name = random.pick(kEmployeeNi);
                break;
            case Family::DirectorNi:
                name = random.pick(kDirectorNi);
                break;
        }
    }
    // The value is an amount, a tax code or formula text, each one time in three, and is always
    // appended, with no chance of being left unset.
    switch (random.below(3)) {
        case 0:
            settings.emplace_back(name, amountText(random));
            break;
        case 1:
            settings.emplace_back(name, taxCodeText(random));
            break;
        default:
            settings.emplace_back(name, referenceText(random, family));
    }
}

}  // namespace

// Built once, on first call, in kClasses order. The function-local static is initialised once even
// with several threads, and the returned reference lasts for the whole program.
const std::vector<std::string>& engineCaseClasses() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const EngineClass& engineClass : kClasses) all.emplace_back(engineClass.name);
        return all;
    }();
    return names;
}

// Forms are weighted out of 81, with a number and a suffix the most common at 30. number() gives
// 100 to 1100 five times in 8, and 0 to 99, 1000 to 9999 or 10000 to 99999 once each.
std::string taxCodeText(Random& random, bool wellFormed) {
    static constexpr std::string_view kSuffixes[] = {"L", "P", "T", "V", "Y", "H", "J", "A"};
    auto number = [&random] {
        switch (random.below(8)) {
            case 0:
                return std::to_string(random.between(0, 99));
            case 1:
                return std::to_string(random.between(1000, 9999));
            case 2:
                return std::to_string(random.between(10000, 99999));
            default:
                return std::to_string(random.between(100, 1100));
        }
    };
    static constexpr Weighted kForms[] = {
        {30, "suffix"}, {10, "K"},    {4, "BR"},       {3, "D0"},     {3, "D1"},        {3, "NT"},
        {3, "0T"},      {8, "basis"}, {3, "Scottish"}, {2, "blanks"}, {12, "malformed"}};
    const std::string form = weighted(random, kForms);
    std::string code;
    if (form == "suffix") {
        code = number();
        code += random.pick(kSuffixes);
    } else if (form == "K") {
        code = "K" + std::to_string(random.between(1, 1500));
    } else if (form == "basis") {
        static constexpr std::string_view kMarkers[] = {" W1", " M1", "W1",   "M1",    " X",
                                                        "X",   "/1",  " wk1", " Week1"};
        code = number() + "L";
        code += random.pick(kMarkers);
    } else if (form == "Scottish") {
        code = "S" + number() + "L";
    } else if (form == "blanks") {
        code = " " + number() + "L ";
    } else if (form == "malformed") {
        static constexpr std::string_view kMalformed[] = {
            "K 500", "543.9L", "-5L", "L543",   "543",  "",
            "  ",    "K0",     "KL",  "BRX",    "D2",   "99999999999999999999L",
            "543LL", "5 43L",  "K-5", "K453.5", "1e3L", "{tax_code}",
            "(543L", "×",      "N/A", "0",      "L",    "K",
            "543L)", "B R",    "DO",  "N T",    "ÀBC",  "543L\t"};
        code = std::string(random.pick(kMalformed));
    } else {
        // "BR", "D0", "D1", "NT" and "0T" are used as the code itself.
        code = form;
    }
    // When well formed, malformed, basis and blanks forms are swapped for a fresh number plus "L".
    // The code already built is dropped, but its draws have still been made.
    if (wellFormed && (form == "malformed" || form == "basis" || form == "blanks"))
        return number() + "L";
    // Lower-casing happens only for codes that need not be well formed, 1 time in 8, and it also
    // draws nothing when wellFormed is true.
    if (!wellFormed && random.chance(1, 8)) code = lowerCase(code);
    return code;
}

// Forms are weighted out of 83. When malformed is false, the malformed share folds into plain.
// longDigits caps the length of the long form.
std::string amountText(Random& random, bool malformed, int longDigits) {
    static constexpr Weighted kForms[] = {{45, "plain"}, {8, "zero"}, {8, "negative"},  {5, "odd"},
                                          {4, "large"},  {3, "long"}, {10, "malformed"}};
    std::string form = weighted(random, kForms);
    if (!malformed && form == "malformed") form = "plain";
    // 1 draw in 20 gives 3 to 6 decimals and 2 give one decimal. Otherwise, 7 times in 13 there
    // are no pence, else two decimal places.
    auto pence = [&random] {
        switch (random.below(20)) {
            case 0:
                return "." + digits(random, random.between(3, 6));
            case 1:
            case 2:
                return "." + digits(random, 1);
            default:
                return random.chance(7, 13) ? std::string() : "." + digits(random, 2);
        }
    };
    // The pounds are drawn before the pence, in statements of their own: the order in which the
    // operands of "+" are worked out is the compiler's choice.
    if (form == "plain" || form == "negative" || form == "large") {
        // Large amounts have up to 12 digits of pounds, plain and negative ones up to 7. Negative
        // ones carry a leading "-".
        std::string text = form == "negative" ? "-" : "";
        text += pounds(random, form == "large" ? 12 : 7);
        return text + pence();
    }
    if (form == "zero") {
        static constexpr std::string_view kZeros[] = {"0", "0.00", "0.0", "-0", ".0", "0.", "00"};
        return std::string(random.pick(kZeros));
    }
    if (form == "odd") {
        static constexpr std::string_view kOdd[] = {"1234.5678", "0.005",  ".5",     "5.",
                                                    "0.0001",    "99.995", "100.50", "0.01"};
        return std::string(random.pick(kOdd));
    }
    if (form == "long") {
        // "9" followed by between 11 and longDigits minus one digits, so 12 to longDigits digits
        // in all. A third of them get 1 to 20 decimals.
        std::string text = "9" + digits(random, random.between(12, longDigits) - 1);
        if (random.chance(1, 3)) text += "." + digits(random, random.between(1, 20));
        return text;
    }
    static constexpr std::string_view kMalformed[] = {
        "1,000",  "",     "abc", "1e5", "1E5",   "£100",      " 100 ", "100 ",
        "1.2.3",  "--5",  "+5",  "N/A", "12abc", "1 000",     "0x10",  "{pay_to_date}",
        "(5)",    "5×2",  "inf", "nan", "1d2",   "2,345.67",  "-",     ".",
        "1.5e-3", "+0.5", "5-",  "((",  "}",     "1000.00.00"};
    return std::string(random.pick(kMalformed));
}

std::string poundsAndPence(Random& random, int low, int high) {
    // A whole number of pounds from low to high. Two times in 3 it gets two-digit pence, e.g. 7
    // pence gives ".07".
    std::string text = std::to_string(random.between(low, high));
    if (random.chance(2, 3)) {
        const int pence = random.between(0, 99);
        text += (pence < 10 ? ".0" : ".") + std::to_string(pence);
    }
    return text;
}

std::string dateAfterYearStart(int firstYear, int offset) {
    return slashDate(afterYearStart(firstYear, offset));
}

std::string dateInTaxYear(Random& random, int firstYear) {
    return dateAfterYearStart(firstYear, random.between(0, 364));
}

EngineCase makeEngineCase(std::uint64_t seed) {
    // The separate stream keeps these cases from sharing numbers with the payslip cases of the
    // same seed.
    Random random(seed, kEngineStream);
    // The first draw picks the class, so a seed's class depends on the order of kClasses.
    const EngineClass& engineClass = random.pick(kClasses);
    EngineCase made;
    made.seed = seed;
    made.className = engineClass.name;
    // Left unset three times in 4. Otherwise set to true or false, half each.
    if (random.chance(1, 4)) made.boge = random.chance(1, 2);

    // Kept as a lambda so a second run can draw a fresh set of inputs with the same family and
    // year.
    auto inputs = [&](Settings& settings) {
        switch (engineClass.family) {
            case Family::IncomeTax:
                incomeTaxSettings(random, engineClass.firstYear, settings);
                break;
            case Family::EmployeeNi:
                employeeNiSettings(random, settings);
                break;
            case Family::DirectorNi:
                directorNiSettings(random, settings);
                break;
        }
    };
    inputs(made.settings);
    // Now and then an input that reads as formula text.
    for (auto& [name, value] : made.settings)
        if (random.chance(1, 40)) value = referenceText(random, engineClass.family);
    // Now and then in another order than the payslip's.
    if (random.chance(1, 8)) {
        // Fisher–Yates shuffle: each element from the last down to the second swaps with one at or
        // before it.
        for (std::size_t i = made.settings.size(); i > 1; --i)
            std::swap(made.settings[i - 1], made.settings[random.below(i)]);
    }
    // Stray properties are added after the shuffle, so they always come after the family's inputs.
    if (random.chance(1, 6)) {
        const int strays = random.between(1, 3);
        for (int i = 0; i < strays; ++i) strayProperty(random, engineClass.family, made.settings);
    }
    // The same engine run again with some inputs changed: nothing of the first Run may stay.
    if (random.chance(1, 8)) {
        // A full fresh set of inputs is drawn, then 1 to 3 of them are picked with replacement, so
        // an input can repeat. If every input was left unset, the placeholder keeps the second run
        // from being empty, so runEngineCase still runs twice.
        Settings again;
        inputs(again);
        const int changes = random.between(1, 3);
        for (int i = 0; i < changes && !again.empty(); ++i)
            made.secondRun.push_back(again[random.below(again.size())]);
        if (made.secondRun.empty()) made.secondRun.emplace_back("no_such_property", "");
    }
    return made;
}

Record runEngineCase(const EngineCase& engineCase) {
    Record record;
    formula::RecordingMessageSink messages;
    const auto engine = engines::createEngine(engineCase.className, messages);
    // An unknown class name gives a record with only this entry, and nothing is run.
    if (!engine) {
        record.add("no engine", engineCase.className);
        return record;
    }
    // The result of setBoge is recorded as a flag, before any input is set.
    if (engineCase.boge) record.addFlag("setBoge", engine->setBoge(*engineCase.boge));
    // Counts messages already recorded. The sink is shared by both runs, so the second run adds
    // only the messages it produced.
    std::size_t shown = 0;
    auto run = [&](const Settings& settings) {
        for (const auto& [name, value] : settings)
            if (!engine->set(name, value)) record.add("refused", name);
        engine->Run();
        // Every property is recorded after each run, so the second run's record shows any value
        // left over from the first run.
        for (const auto& [name, value] : engine->properties()) record.add(name, value);
        record.addFlag("ErrorFlag", engine->interpreter().ErrorFlag());
        for (; shown < messages.messages.size(); ++shown)
            record.add("message", formula::messageText(messages.messages[shown]));
    };
    run(engineCase.settings);
    if (!engineCase.secondRun.empty()) {
        // Marks where the second run's entries begin.
        record.add("Run", "again");
        run(engineCase.secondRun);
    }
    return record;
}

namespace {

// A text for a POSIX shell: in single quotes, a single quote written as '\''.
std::string quoted(const std::string& text) {
    // e.g. it's becomes 'it'\''s'.
    std::string result = "'";
    for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

}  // namespace

// Lists the steps the case takes, then a shell command that repeats only the first run. That
// command adds Boge=True only when boge is true, so a setBoge(false) case is left out of the
// command.
std::string describe(const EngineCase& engineCase) {
    std::string text =
        "engine case " + std::to_string(engineCase.seed) + ": " + engineCase.className + "\n";
    if (engineCase.boge)
        text += "  setBoge(" + std::string(*engineCase.boge ? "true" : "false") + ")\n";
    for (const auto& [name, value] : engineCase.settings)
        text += "  set " + name + " = " + quoted(value) + "\n";
    text += "  Run\n";
    for (const auto& [name, value] : engineCase.secondRun)
        text += "  set " + name + " = " + quoted(value) + "\n";
    if (!engineCase.secondRun.empty()) text += "  Run\n";
    text += "  first Run: levyline-engine " + engineCase.className;
    if (engineCase.boge && *engineCase.boge) text += " Boge=True";
    for (const auto& [name, value] : engineCase.settings) text += " " + quoted(name + "=" + value);
    return text + "\n";
}

}  // namespace levyline::differential
