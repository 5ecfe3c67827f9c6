// levyline-differential: runs the cases of the differential check (tests/engines/engine_cases.h,
// tests/payslip/payslip_cases.h) and prints one line a case, "KIND SEED HASH", so that two
// builds can be compared case by case (scripts/compare_builds.sh).
//
//   levyline-differential [--kind engine|payslip|all] [--from SEED] [--count N]
//   levyline-differential --kind payslip --from 17 --count 1 --show
//       the case's inputs and its whole record, one output a line, to diff two builds' views
//   levyline-differential --write-golden tests/data/differential_golden.txt
//       makes the golden file of the tests anew from the code as it stands: engine seeds 1 to
//       kGoldenEngineCases, then payslip seeds 1 to kGoldenPayslipCases. Only for a deliberate
//       change of what the program works out or shows, in the same commit as that change; the
//       tests never write it.
//
// --kind all (the default) runs COUNT engine cases, then COUNT payslip cases, from SEED.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "differential.h"
#include "engine_cases.h"
#include "payslip_cases.h"

namespace {

using namespace levyline::differential;

int usage(const std::string& problem) {
    std::cerr << "levyline-differential: " << problem << "\n"
              << "usage: levyline-differential [--kind engine|payslip|all] [--from SEED] "
                 "[--count N] [--show]\n"
              << "       levyline-differential --write-golden FILE\n";
    return 2;
}

bool wholeNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

Record runCase(CaseKind kind, std::uint64_t seed, std::string* description) {
    if (kind == CaseKind::Engine) {
        const EngineCase engineCase = makeEngineCase(seed);
        if (description) *description = describe(engineCase);
        return runEngineCase(engineCase);
    }
    const PayslipCase payslipCase = makePayslipCase(seed);
    if (description) *description = describe(payslipCase);
    return runPayslipCase(payslipCase);
}

int writeGolden(const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return usage("cannot write " + path);
    for (const auto& [kind, count] : {std::pair{CaseKind::Engine, kGoldenEngineCases},
                                      std::pair{CaseKind::Payslip, kGoldenPayslipCases}}) {
        for (std::uint64_t seed = 1; seed <= count; ++seed)
            file << goldenText({kind, seed, runCase(kind, seed, nullptr).hash()}) << "\n";
    }
    file.close();
    if (!file) return usage("cannot write " + path);
    std::cerr << "levyline-differential: wrote " << kGoldenEngineCases << " engine and "
              << kGoldenPayslipCases << " payslip cases to " << path << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string kind = "all";
    std::uint64_t from = 1;
    std::uint64_t count = 1000;
    bool show = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--show") {
            show = true;
        } else if (option == "--write-golden" && hasValue) {
            return writeGolden(argv[++i]);
        } else if (option == "--kind" && hasValue) {
            kind = argv[++i];
            if (kind != "all" && !kindOf(kind)) return usage("unknown kind " + kind);
        } else if (option == "--from" && hasValue) {
            if (!wholeNumber(argv[++i], from)) return usage("--from takes a whole number");
        } else if (option == "--count" && hasValue) {
            if (!wholeNumber(argv[++i], count)) return usage("--count takes a whole number");
        } else {
            return usage("unknown argument " + std::string(option));
        }
    }
    std::string out;
    for (const CaseKind each : {CaseKind::Engine, CaseKind::Payslip}) {
        if (kind != "all" && kindOf(kind) != each) continue;
        for (std::uint64_t seed = from; seed < from + count; ++seed) {
            std::string description;
            const Record record = runCase(each, seed, show ? &description : nullptr);
            out = goldenText({each, seed, record.hash()}) + "\n";
            if (show) out += description + record.text();
            std::fwrite(out.data(), 1, out.size(), stdout);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
