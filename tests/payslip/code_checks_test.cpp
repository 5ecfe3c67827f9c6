#include <gtest/gtest.h>

#include "payslip/code_checks.h"

namespace levyline::payslip {
namespace {

TEST(TaxCodeCheck, AcceptsTheCodesOfTheTaxTables) {
    for (const char* code : {"543L", "543l", "S543L", "543SL", "BR", "br", "NT", "D0", "d0", "K453",
                             "k453", "K01", "0T", "1000Y", "1V", "2P", "3H", "4J", "5A"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(IsValidTaxCode(QString::fromUtf8(code)));
    }
}

TEST(TaxCodeCheck, RefusesEverythingElse) {
    // A K code of no amount ("K0", "K00") is refused; S is no part of a code and disappears
    // first.
    for (const char* code :
         {"K00",  "K0.0", "SK00", "",      "S",      "K0",     "k0",    "SK0",
          "D1",   "D00",  "D",    "B",     "BRX",    "N",      "NT1",   "543",
          "543M", "L",    "K",    "543LL", "K4.5.3", "1,000L", "£543L", "1e3L"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(IsValidTaxCode(QString::fromUtf8(code)));
    }
}

// The number of a tax code is digits only. A blank inside, a sign or a decimal point used to
// pass and the code was then worked as another one: "K 500" without the 50% limit, "543.9L" as
// 5439L, "K-5" and "K0.5" as 5L, "-5L" as 5L. Blanks before and after the code are trimmed.
TEST(TaxCodeCheck, NumberThatIsNotPlainDigitsIsRefused) {
    struct Case {
        const char* code;
        bool valid;
    } cases[] = {
        {"K 500", false}, {"K500", true},   {"543.9L", false},  {"5439L", true},
        {"K-5", false},   {"K+5", false},   {"K0.5", false},    {"K5.", false},
        {"-5L", false},   {"+5L", false},   {"-453L", false},   {".5L", false},
        {"5 43L", false}, {"543 L", false}, {"S 543L", false},  {"D 0", false},
        {"B R", false},   {"N T", false},   {"K\t5", false},    {" 543L", true},
        {"543L ", true},  {" K500 ", true}, {" br ", true},     {"\tNT", true},
        {" D0", true},    {" S543L", true}, {" K 500 ", false}, {"  ", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string("[") + row.code + "]");
        EXPECT_EQ(IsValidTaxCode(QString::fromUtf8(row.code)), row.valid);
    }
}

TEST(PeriodCheck, EachFrequencyHasItsOwnPeriods) {
    struct Case {
        const char* period;
        const char* frequency;
        bool valid;
    } cases[] = {
        {"53", "Weekly", true},
        {"54", "Weekly", false},
        {"2.5", "Weekly", true},
        {"54", "Fortnightly", true},
        {"52", "Fortnightly", true},
        {"53", "Fortnightly", false},
        {"55", "Fortnightly", false},
        {"2.5", "Fortnightly", false},
        {"56", "Lunar", true},
        {"8", "Lunar", true},
        {"57", "Lunar", false},
        {"58", "Lunar", false},
        {"6", "Lunar", false},
        {"12", "Monthly", true},
        {"13", "Monthly", false},
        {"2.5", "Monthly", true},
        {"0", "Weekly", false},
        {"-4", "Lunar", false},
        {"0", "Monthly", false},
        {"2 ", "Fortnightly", true},
        {" 7", "Weekly", true},
        {"5", "weekly", false},
        {"5", "", false},
        {"", "Weekly", false},
        {"1,0", "Weekly", false},
        {"1e1", "Weekly", false},
        {"5a", "Weekly", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.period) + " " + row.frequency);
        EXPECT_EQ(IsValidPeriod(QString::fromUtf8(row.period), QString::fromUtf8(row.frequency)),
                  row.valid);
    }
}

// A period below 1 (".5", "0.5") passed the check, since it is above 0, and then failed inside
// the engine, which counts tax weeks and months from 1. Weekly and monthly periods of 1 or more
// may still be fractions.
TEST(PeriodCheck, PeriodBelowOneIsRefused) {
    struct Case {
        const char* period;
        const char* frequency;
        bool valid;
    } cases[] = {
        {".5", "Weekly", false},       {"0.5", "Weekly", false},    {"0.99", "Weekly", false},
        {"1", "Weekly", true},         {"1.0", "Weekly", true},     {"1.5", "Weekly", true},
        {"52.5", "Weekly", true},      {".5", "Monthly", false},    {"0.5", "Monthly", false},
        {"0.999", "Monthly", false},   {"1", "Monthly", true},      {"11.5", "Monthly", true},
        {"0.5", "Fortnightly", false}, {"1", "Fortnightly", false}, {"2", "Fortnightly", true},
        {"0.5", "Lunar", false},       {"2", "Lunar", false},       {"4", "Lunar", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.period) + " " + row.frequency);
        EXPECT_EQ(IsValidPeriod(QString::fromUtf8(row.period), QString::fromUtf8(row.frequency)),
                  row.valid);
    }
}

TEST(PlainNumber, BlanksSignDigitsAndOnePointOnly) {
    for (const char* text : {"5", " 5 ", "-5", "+5", "5.", ".5", "0.25"})
        EXPECT_TRUE(isPlainNumber(QString::fromUtf8(text))) << text;
    for (const char* text : {"", " ", ".", "-", "5..", "1.2.3", "1,000", "£5", "5e2", "- 5"})
        EXPECT_FALSE(isPlainNumber(QString::fromUtf8(text))) << text;
}

}  // namespace
}  // namespace levyline::payslip
