#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "formula/number.h"
#include "payslip/amounts.h"

namespace levyline::payslip {
namespace {

const QLocale kUnitedKingdom(QLocale::English, QLocale::UnitedKingdom);
const QLocale kGermany(QLocale::German, QLocale::Germany);

TEST(Amounts, MoneyPicturesRoundHalvesAwayFromZeroAndAlwaysGroup) {
    struct Case {
        double value;
        const char* plain;
        const char* pound;
    } cases[] = {
        {0, "0.00", "£0.00"},
        {1234.5, "1,234.50", "£1,234.50"},
        {-20, "-20.00", "-£20.00"},
        {0.005, "0.01", "£0.01"},
        {-0.005, "-0.01", "-£0.01"},
        {-0.004, "0.00", "£0.00"},
        {2.675, "2.68", "£2.68"},  // 2.675 is held a shade below; the 15-digit form rounds up
        {1234567.891, "1,234,567.89", "£1,234,567.89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(money(c.value), QString::fromUtf8(c.plain));
        EXPECT_EQ(poundMoney(c.value), QString::fromUtf8(c.pound));
    }
}

TEST(Amounts, StrictNumberTakesThePoundSignAndTheLocalesSeparators) {
    struct Case {
        const char* text;
        std::optional<double> uk;
    } cases[] = {
        {"1,234.00", 1234},  {" 12.5 ", 12.5},        {"£1,500.00", 1500},   {"-£5", -5},
        {"1e3", 1000},       {"", std::nullopt},      {"  ", std::nullopt},  {"12a", std::nullopt},
        {"£", std::nullopt}, {"1,2,3", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"£ 5", 5},                                   // a blank after the pound sign is no harm
        {"£-5", -5},         {"-£-5", std::nullopt},  // one sign, before or after the pound sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strictNumber(QString::fromUtf8(c.text), kUnitedKingdom), c.uk);
    }
    EXPECT_EQ(strictNumber(u"1.234,5"_qs, kGermany), 1234.5);
    // The payslip's own reading takes the same heads.
    EXPECT_EQ(moneyValue(u"£ 5"_qs), 5);
    EXPECT_EQ(moneyValue(u"£-5"_qs), -5);
}

// Two amounts of 1e308 summed to infinity, which the money pictures show as 0.00: PAYE, NI and
// net pay of nothing on a payslip of a huge pay. A figure no payslip holds to the penny is no
// amount, as a text that is no number is none.
TEST(Amounts, AmountsPastWhatAPayslipHoldsSummedPastTheRangeOfADouble) {
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const struct {
        const char* text;
        bool amount;
    } cases[] = {{"9999999999999.99", true},
                 {"-9999999999999.99", true},
                 {"1e13", false},
                 {"-1e13", false},
                 {"1e308", false},
                 {"1E+400", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(strictNumber(text, uk).has_value(), row.amount);
        EXPECT_EQ(moneyValue(text).has_value(), row.amount);
    }
}

// "12abc", "0x10" or an amount past any real pay emptied its cell and counted as nothing, and
// the payslip was calculated without it. Each now says why it cannot be counted.
TEST(Amounts, AmountThatCannotBeCountedSaysWhy) {
    using P = AmountProblem;
    const struct {
        const char* text;
        std::optional<AmountProblem> problem;
    } cases[] = {
        {"", std::nullopt},          {"   ", std::nullopt},
        {"1234.5", std::nullopt},    {"1,234.50", std::nullopt},
        {"1E-05", std::nullopt},     {"-20.5", std::nullopt},
        {"£1,200.00", std::nullopt}, {"9999999999999.99", std::nullopt},
        {"12abc", P::NotANumber},    {"0x10", P::NotANumber},
        {"1,2OO", P::NotANumber},    {"1.2.3", P::NotANumber},
        {"inf", P::NotANumber},      {"99999999999999", P::TooLarge},
        {"-1e13", P::TooLarge},      {"1e15", P::TooLarge},
        {"5e13", P::TooLarge},       {"1E+400", P::TooLarge},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(amountProblem(QString::fromUtf8(row.text)), row.problem);
    }
}

// "4,0,0,0" was shown as 4,000.00 and passed the check while the calculation took it as 4;
// "1.234,50" counted as 1.23. A comma stands only between groups of three digits of the whole
// part; a text laid out otherwise is no amount, read the same by every reader.
TEST(Amounts, CommasOnlyGroupThousandsInThrees) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"4,0,0,0", std::nullopt},
        {"1,000,00", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1,,000", std::nullopt},
        {"12,", std::nullopt},
        {"1.234,50", std::nullopt},
        {",123", std::nullopt},
        {"1234,567", std::nullopt},
        {".5,000", std::nullopt},
        {"£1,23", std::nullopt},
        {"1£2", std::nullopt},
        {"££5", std::nullopt},
        {"12\t", std::nullopt},  // only blanks stand around an amount
        {"\n12", std::nullopt},
        {"1,234.50", 1234.5},
        {"1234.5", 1234.5},
        {"1e3", 1000},
        {"£12", 12},
        {"-£12", -12},
        {" 12 ", 12},
        {".5", 0.5},
        {"5.", 5},
        {"1,234,567.891", 1234567.891},
        {"-1,000", -1000},
        {"£1,000,000", 1e6},
        {"999", 999},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(moneyValue(text), row.value);
        EXPECT_EQ(amountProblem(text).has_value(), !row.value.has_value());
        if (!row.value) {
            EXPECT_EQ(amountProblem(text), AmountProblem::NotANumber);
        }
        EXPECT_EQ(keptFigure(text), row.value.value_or(0));
        EXPECT_EQ(strictNumber(text, kUnitedKingdom), row.value);
    }
    EXPECT_EQ(keptMoneyValue(u"  "_qs), 0);
    EXPECT_EQ(strictNumber(u"1.2.3,5"_qs, kGermany), std::nullopt);
    EXPECT_EQ(strictNumber(u"1.234.567,5"_qs, kGermany), 1234567.5);
}

// "2359.765" typed was kept as typed: shown £2,359.77 and worked as 2,359.76. A typed amount is
// kept to the penny, a half penny away from zero, so that one figure is shown, worked and stored.
TEST(Amounts, TypedAmountIsKeptToThePenny) {
    const struct {
        const char* typed;
        QLocale locale;
        const char* kept;
    } cases[] = {
        {"2359.765", kUnitedKingdom, "2359.77"},
        {"-2359.765", kUnitedKingdom, "-2359.77"},
        {"1.005", kUnitedKingdom, "1.01"},  // held a shade below the half penny
        {"2359.7649", kUnitedKingdom, "2359.76"},
        {"-0.004", kUnitedKingdom, "0"},
        {"999999999999.995", kUnitedKingdom, "1000000000000"},
        {"£1,234.5", kUnitedKingdom, "1234.5"},
        {"1e-3", kUnitedKingdom, "0"},
        {"1.234,565", kGermany, "1234.57"},
        {"1,234.565", kGermany, "1234.57"},  // the payslip's own money text
        {"12abc", kUnitedKingdom, "12abc"},
        {"1,2,3", kUnitedKingdom, "1,2,3"},
        {"", kUnitedKingdom, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(enteredAmount(QString::fromUtf8(c.typed), c.locale), QString::fromUtf8(c.kept));
    }
}

// "100000000.0049999" typed or recalled was kept as 100,000,000.01 and "999999999999.9949999" as
// 1,000,000,000,000.00, which the calculation refuses: the text was read as a double, its 15
// significant digits rounded to the penny. An amount of any length is rounded on its own digits.
TEST(Amounts, LongAmountIsKeptToThePennyFromItsDigitsNotItsDouble) {
    const struct {
        const char* text;
        QLocale locale;
        const char* entered;
        const char* recalled;  // nullptr: as entered
    } cases[] = {
        {"100000000.0049999", kUnitedKingdom, "100000000", nullptr},
        {"-100000000.0049999", kUnitedKingdom, "-100000000", nullptr},
        {"1.0049999999999999", kUnitedKingdom, "1", nullptr},
        {"-1.0049999999999999", kUnitedKingdom, "-1", nullptr},
        {"999999999999.9949999", kUnitedKingdom, "999999999999.99", nullptr},
        {"-999999999999.9949999", kUnitedKingdom, "-999999999999.99", nullptr},
        {"2359.765", kUnitedKingdom, "2359.77", nullptr},
        {"-2359.765", kUnitedKingdom, "-2359.77", nullptr},
        // Exactly half a penny goes away from nothing however many digits follow it.
        {"100000000.00500000000000000000", kUnitedKingdom, "100000000.01", nullptr},
        {"-100000000.005", kUnitedKingdom, "-100000000.01", nullptr},
        {"100000000.0050000000000000001", kUnitedKingdom, "100000000.01", nullptr},
        {"0.0049999999999999999999", kUnitedKingdom, "0", nullptr},
        {"-0.0049999999999999999999", kUnitedKingdom, "0", nullptr},
        {"+£1,000,000.0049999999", kUnitedKingdom, "1000000", nullptr},
        {" -£1,000,000.0050000001 ", kUnitedKingdom, "-1000000.01", nullptr},
        // An exponent shifts the digits before they are rounded.
        {"0.010049999999999999e2", kUnitedKingdom, "1", nullptr},
        {"100.49999999999999999E-2", kUnitedKingdom, "1", nullptr},
        {"-1.0049999e+2", kUnitedKingdom, "-100.5", nullptr},
        // The locale's separators are read when typed; a stored figure is a money text.
        {"100.000.000,0049999", kGermany, "100000000", "100.000.000,0049999"},
        {"-1,0049999999999999", kGermany, "-1", "-1,0049999999999999"},
        {"100,49999999999999999e-2", kGermany, "1", "100,49999999999999999e-2"},
        {"1,000.0049999999999", kGermany, "1000", nullptr},
        // Past the limit, or no amount, it stays as it is.
        {"9999999999999.9999999", kUnitedKingdom, "9999999999999.9999999", nullptr},
        {"1.0049999999999999x", kUnitedKingdom, "1.0049999999999999x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(enteredAmount(text, c.locale), QString::fromUtf8(c.entered));
        EXPECT_EQ(recalledAmount(text), QString::fromUtf8(c.recalled ? c.recalled : c.entered));
    }
    // Below the limit as typed, at it once taken to the penny: kept so, and marked too large.
    EXPECT_EQ(enteredAmount(u"9999999999999.995"_qs, kUnitedKingdom), u"10000000000000"_qs);
    EXPECT_EQ(amountProblem(u"10000000000000"_qs), AmountProblem::TooLarge);
}

// A pension scheme's figure was read strict, else by its leading number: "abc" and "1e400" were
// taken as 0, "5,5" as 5 and "1e13" as ten million million. What the code dialog is typed as a
// figure reads as before; anything else is named as no figure or too large.
TEST(Amounts, SchemeFigureIsAFigureAsTypedOrSaysWhyNot) {
    constexpr auto kNone = std::nullopt;
    struct Case {
        const char* text;
        double uk;
        std::optional<AmountProblem> problem;
        std::optional<double> germany;  // where "," is the decimal point; nothing: no figure
    } cases[] = {
        {"", 0, kNone, 0},
        {"  ", 0, kNone, 0},
        {"5", 5, kNone, 5},
        {"5 ", 5, kNone, 5},
        {"\t5\n", 5, kNone, 5},
        {"5%", 5, kNone, 5},
        {"2.5 %", 2.5, kNone, kNone},
        {"£100", 100, kNone, 100},
        {"1,000.50", 1000.5, kNone, kNone},
        {"-3", -3, kNone, -3},
        {"999999999999.99", 999999999999.99, kNone, kNone},
        {"abc", 0, AmountProblem::NotANumber, kNone},
        {"5,5", 0, AmountProblem::NotANumber, 5.5},
        {"%", 0, AmountProblem::NotANumber, kNone},
        {"5%%", 0, AmountProblem::NotANumber, kNone},
        {"5 per cent", 0, AmountProblem::NotANumber, kNone},
        {"1000000000000", 0, AmountProblem::TooLarge, kNone},
        {"1e13", 0, AmountProblem::TooLarge, kNone},
        {"1e400", 0, AmountProblem::TooLarge, kNone},
        {"-1E+16", 0, AmountProblem::TooLarge, kNone},
        // Words a reading of doubles takes for figures are no figures, not too large ones.
        {"nan", 0, AmountProblem::NotANumber, kNone},
        {"inf", 0, AmountProblem::NotANumber, kNone},
        {"-inf%", 0, AmountProblem::NotANumber, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SchemeFigureRead uk = schemeFigure(QString::fromUtf8(c.text), kUnitedKingdom);
        EXPECT_EQ(uk.problem, c.problem);
        EXPECT_EQ(formula::doubleOf(uk.figure), c.uk);
        const SchemeFigureRead germany = schemeFigure(QString::fromUtf8(c.text), kGermany);
        EXPECT_EQ(germany.problem.has_value(), !c.germany.has_value());
        EXPECT_EQ(formula::doubleOf(germany.figure), c.germany.value_or(0));
    }
}

// A rate is taken as typed, every digit of it, whatever a double would make of it.
TEST(Amounts, SchemeFigureKeepsEveryDigitTyped) {
    struct Case {
        const char* text;
        std::uint64_t mantissa;
        int exponent;
    } cases[] = {
        {"3.3333", 33333, -4},   {"3.333333333333333333%", 3333333333333333333u, -18},
        {"£1,234.5", 12345, -1}, {"50.453", 50453, -3},
        {"1e-5", 1, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SchemeFigureRead read = schemeFigure(QString::fromUtf8(c.text), kUnitedKingdom);
        ASSERT_FALSE(read.problem);
        EXPECT_EQ(read.figure.mantissa, c.mantissa);
        EXPECT_EQ(read.figure.exponent, c.exponent);
    }
}

TEST(Amounts, LeadingAndWholeNumbers) {
    EXPECT_EQ(leadingNumber(u"12.5 "_qs), 12.5);
    EXPECT_EQ(leadingNumber(u"1,234.00"_qs), 1);
    EXPECT_EQ(leadingNumber(u""_qs), 0);
    EXPECT_EQ(leadingNumber(u"£5"_qs), 0);
    struct Case {
        const char* text;
        int whole;
    } cases[] = {{"0.5", 0}, {"1.5", 2}, {"2.5", 2}, {"-2.5", -2},
                 {"53", 53}, {"x", 0},   {"1e20", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wholeNumber(QString::fromUtf8(c.text), kUnitedKingdom), c.whole);
    }
}

TEST(Amounts, DecimalDifferenceIsExact) {
    struct Case {
        double a;
        double b;
        const char* text;
    } cases[] = {
        {1000.01, 0.1, "999.91"},
        {0.3, 0.1, "0.2"},  // 0.3 − 0.1 in binary is 0.19999999999999998
        {100, 100, "0"},
        {1500, 1234.5678, "265.4322"},
        {-5, 0.25, "-5.25"},
        {1e-30, 1e30, "-1E+30"},  // beyond the exact range: the nearest double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalDifference(formula::decimalOf(c.a), c.b), QString::fromUtf8(c.text));
    }
}

TEST(Amounts, EngineAndShownMoneyFiguresIgnoreTheLocale) {
    EXPECT_EQ(engineNumber(u"123.45"_qs), 123.45);
    EXPECT_EQ(engineNumber(u"1E-05"_qs), 1e-05);
    EXPECT_EQ(engineNumber(u"N/A"_qs), std::nullopt);
    EXPECT_EQ(moneyValue(u"£1,200.00"_qs), 1200);
    EXPECT_EQ(moneyValue(u"-£20.00"_qs), -20);
    EXPECT_EQ(moneyValue(u"£1,200.00 "_qs), 1200);
    EXPECT_EQ(moneyValue(u"abc"_qs), std::nullopt);
}

// A money text is its number with the pound sign and the thousands separators left out: what the
// engines' reading gives for that number, bit for bit, whatever the digits, the grouping, the
// decimals or the blanks around it, and however far past what a double holds exactly.
TEST(Amounts, MoneyTextReadsAsItsNumberWithoutPoundSignAndSeparators) {
    std::mt19937 random(2008);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 20000; ++i) {
        QString text(pick(3) == 0 ? pick(3) : 0, u' ');
        if (pick(3) == 0) text += pick(2) == 0 ? u'-' : u'+';
        if (pick(2) == 0) text += u'£';
        const int whole = pick(20);
        const bool grouped = whole > 3 && pick(2) == 0;
        for (int d = 0; d < whole; ++d) {
            if (grouped && d > 0 && (whole - d) % 3 == 0) text += u',';
            text += QChar(u'0' + (d == 0 && pick(4) != 0 ? 1 + pick(9) : pick(10)));
        }
        if (whole == 0 || pick(2) == 0) {
            text += u'.';
            for (int d = whole == 0 ? 1 + pick(24) : pick(25); d > 0; --d)
                text += QChar(u'0' + pick(10));
        }
        if (pick(3) == 0) text += QString(1 + pick(2), u' ');
        SCOPED_TRACE(text.toStdString());

        QString number = text;
        number.remove(u'£');
        number.remove(u',');
        std::optional<double> expected = formula::readNumber(number.toStdU32String());
        ASSERT_TRUE(expected.has_value());
        if (!(std::abs(*expected) < 1e13)) expected.reset();  // no amount
        const std::optional<double> read = moneyValue(text);
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (read) {
            EXPECT_EQ(std::memcmp(&*read, &*expected, sizeof(double)), 0) << *read;
        }
    }
}

}  // namespace
}  // namespace levyline::payslip
