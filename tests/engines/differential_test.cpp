// The engine cases of the differential check against their kept hashes: every engine class, its
// inputs as the payslip sends them and as it never does, must give exactly the properties and
// messages it gave when the golden file was made. A difference names the case's inputs; run
// `levyline-differential --kind engine --from SEED --count 1 --show` on two builds to see it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "differential.h"
#include "engine_cases.h"
#include "engines/engine.h"

namespace levyline::differential {
namespace {

TEST(EngineDifferential, CasesAreMadeForEveryEngineClass) {
    auto known = engines::engineClassNames();
    auto made = engineCaseClasses();
    std::sort(known.begin(), known.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, known);
}

TEST(EngineDifferential, EveryEngineCaseGivesItsKeptHash) {
    std::size_t badLine = 0;
    const auto golden = readGoldenLines(LEVYLINE_DIFFERENTIAL_GOLDEN, CaseKind::Engine, &badLine);
    ASSERT_TRUE(golden) << LEVYLINE_DIFFERENTIAL_GOLDEN << " cannot be read (line " << badLine
                        << ")";
    const std::vector<GoldenLine>& lines = *golden;
    ASSERT_EQ(lines.size(), kGoldenEngineCases) << "the golden file holds another sample";

    std::map<std::string, int> casesOfClass;
    std::vector<std::string> differences;
    std::uint64_t expectedSeed = 1;
    for (const GoldenLine& line : lines) {
        ASSERT_EQ(line.seed, expectedSeed++) << "the golden file's engine seeds are out of order";
        const EngineCase engineCase = makeEngineCase(line.seed);
        ++casesOfClass[engineCase.className];
        const Record record = runEngineCase(engineCase);
        if (record.hash() == line.hash) continue;
        std::ostringstream report;
        report << "kept " << hashText(line.hash) << ", now " << hashText(record.hash()) << "\n"
               << describe(engineCase);
        // The whole record of the first difference, to compare with an older build's --show.
        if (differences.empty()) report << "now:\n" << record.text();
        differences.push_back(report.str());
    }
    for (const std::string& name : engines::engineClassNames())
        EXPECT_GE(casesOfClass[name], 100) << "too few cases of " << name;

    EXPECT_EQ(differences.size(), 0u)
        << differences.size() << " of " << lines.size() << " engine cases differ";
    for (std::size_t i = 0; i < differences.size() && i < 5; ++i) ADD_FAILURE() << differences[i];
}

}  // namespace
}  // namespace levyline::differential
