// The payslip cases of the differential check against their kept hashes: whole payslips with the
// real engines, calculated, taken on and worked back from a net pay, must show exactly the
// fields, P11 values, stored texts and messages they showed when the golden file was made. A
// difference names the case's actions; run
// `levyline-differential --kind payslip --from SEED --count 1 --show` on two builds to see it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "differential.h"
#include "payslip_cases.h"

namespace levyline::differential {
namespace {

TEST(PayslipDifferential, EveryPayslipCaseGivesItsKeptHash) {
    std::size_t badLine = 0;
    const auto golden = readGoldenLines(LEVYLINE_DIFFERENTIAL_GOLDEN, CaseKind::Payslip, &badLine);
    ASSERT_TRUE(golden) << LEVYLINE_DIFFERENTIAL_GOLDEN << " cannot be read (line " << badLine
                        << ")";
    const std::vector<GoldenLine>& lines = *golden;
    ASSERT_EQ(lines.size(), kGoldenPayslipCases) << "the golden file holds another sample";

    std::vector<std::string> differences;
    std::uint64_t expectedSeed = 1;
    for (const GoldenLine& line : lines) {
        ASSERT_EQ(line.seed, expectedSeed++) << "the golden file's payslip seeds are out of order";
        const PayslipCase payslipCase = makePayslipCase(line.seed);
        const Record record = runPayslipCase(payslipCase);
        if (record.hash() == line.hash) continue;
        std::ostringstream report;
        report << "kept " << hashText(line.hash) << ", now " << hashText(record.hash()) << "\n"
               << describe(payslipCase);
        differences.push_back(report.str());
    }
    EXPECT_EQ(differences.size(), 0u)
        << differences.size() << " of " << lines.size() << " payslip cases differ";
    for (std::size_t i = 0; i < differences.size() && i < 5; ++i) ADD_FAILURE() << differences[i];
}

}  // namespace
}  // namespace levyline::differential
