/*
 * Checks the print module's money formatting, copy-count parsing and 16-bit position arithmetic
 * against tables of inputs and the exact texts or failures each must give. Every row runs under
 * SCOPED_TRACE with its name, so a failed expectation names its case. The tables pin down what
 * FormatMoney, copiesOf, position16 and add16 must keep doing.
 */
#include <gtest/gtest.h>

#include "print/format.h"
#include "support/qt_text.h"

namespace levyline::print {
namespace {

// Texts that read as a number are regrouped with two decimals and rounded half away from zero, so
// 2.345 gives 2.35 and -2.345 gives -2.35. Any other text comes back unchanged, including a figure
// too large such as 1E20 and a code with a trailing blank. A negative that rounds to 0.00 loses
// its sign.
TEST(FormatMoney, FiguresAreGroupedAndRoundedHalfAwayFromZeroAndOtherTextsStayAsTheyStand) {
    struct Case {
        const char* name;
        const char* value;
        bool pound;
        const char* printed;
    } cases[] = {
        {"plain amount", "1234.5", false, "1,234.50"},
        {"pound", "1234.5", true, "£1,234.50"},
        {"millions", "1234567.891", false, "1,234,567.89"},
        {"half a penny up", "2.345", false, "2.35"},
        {"half a penny down, negative", "-2.345", false, "-2.35"},
        {"negative pound before the sign", "-20", true, "-£20.00"},
        {"under a penny", "0.004", false, "0.00"},
        {"negative under a penny has no sign", "-0.004", true, "£0.00"},
        {"money text of the window", "£3,708.50", false, "3,708.50"},
        {"money text negative", "-£20.00", true, "-£20.00"},
        {"engine figure", "1E-05", false, "0.00"},
        {"period", "12", false, "12.00"},
        {"blanks around", " 7 ", false, "7.00"},
        {"empty", "", true, ""},
        {"tax code", "543L", false, "543L"},
        {"NI category keeps its blank", "A ", false, "A "},
        {"NI number", "AB123456C", false, "AB123456C"},
        {"no figure", "N/A", true, "N/A"},
        {"too large for an amount", "1E20", false, "1E20"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatMoney(qs(row.value), row.pound), qs(row.printed));
    }
}

// The numeric overload gives the same text as the string one: -1500.125 rounds away from zero to
// -£1,500.13.
TEST(FormatMoney, NumbersPrintAsTheirTexts) {
    EXPECT_EQ(FormatMoney(-1500.125, true), qs("-£1,500.13"));
    EXPECT_EQ(FormatMoney(0.0, false), qs("0.00"));
}

// Copy counts are read with UK grouping and rounded half to even, so 2.5 gives 2 and 3.5 gives 4.
// Anything above 32767 is Overflow, and empty text or letters are NotANumber.
TEST(CopiesOf, WholeNumbersInTheLocaleTheRestFailsAsTheLayoutsMust) {
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    struct Case {
        const char* name;
        const char* text;
        std::optional<int> copies;
        PrintFailure::Kind failure;
    } cases[] = {
        {"one", "1", 1, {}},
        {"hundred", "100", 100, {}},
        {"half to even down", "2.5", 2, {}},
        {"half to even up", "3.5", 4, {}},
        {"grouped", "1,000", 1000, {}},
        {"letters", "two", std::nullopt, PrintFailure::Kind::NotANumber},
        {"empty", "", std::nullopt, PrintFailure::Kind::NotANumber},
        {"past 16 bits", "32768", std::nullopt, PrintFailure::Kind::Overflow},
        {"16-bit top", "32767", 32767, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<int> copies = copiesOf(qs(row.text), uk);
        ASSERT_EQ(copies.ok(), row.copies.has_value());
        if (row.copies) {
            EXPECT_EQ(copies.value(), *row.copies);
        } else {
            EXPECT_EQ(copies.failure().kind, row.failure);
        }
    }
    // The descriptions are the texts shown to the user, so they are pinned as well as the kinds.
    EXPECT_EQ(copiesOf(qs("x"), uk).failure().description, qs("Type mismatch"));
    EXPECT_EQ(copiesOf(qs("40000"), uk).failure().description, qs("Overflow"));
}

TEST(Position16, RoundsHalvesToEvenAndOverflowsPastTheRange) {
    EXPECT_EQ(position16(10550.5).value(), 10550);
    EXPECT_EQ(position16(10551.5).value(), 10552);
    EXPECT_EQ(position16(-32768).value(), -32768);
    // 32767.5 rounds to the even 32768, one past the top, so it fails.
    EXPECT_FALSE(position16(32767.5).ok());
    // 31500 + 1590 is 33090, past 32767, while 10550 + 4995 stays in range.
    EXPECT_EQ(add16(31500, 1590).failure().kind, PrintFailure::Kind::Overflow);
    EXPECT_EQ(add16(10550, 4995).value(), 15545);
}

}  // namespace
}  // namespace levyline::print
