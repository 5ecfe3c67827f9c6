// A whole payslip calculation and a Net to Gross run, each with the real engines created anew
// for every calculation, as the program does.

#include <benchmark/benchmark.h>

#include "payslip_fixture.h"

namespace levyline::payslip {
namespace {

// A typical monthly payslip: salary, overtime, a pension scheme and a before-tax deduction.
void fillMonthly(PayslipHarness& h) {
    h.codes.add({.title = "Pension",
                 .type = CodeType::Deduction,
                 .taxable = "Y",
                 .niable = "N",
                 .penable = "N",
                 .pensScheam = "Y",
                 .pensEE = "5",
                 .pensEEType = "%",
                 .pensER = "6",
                 .pensERType = "%",
                 .pensDisgard = "0",
                 .pensDisgardType = "£"});
    Payslip& p = h.payslip;
    p.start();
    p.setText(Field::Period, "3");
    p.editName(Grid::Payments, 0, "Salary");
    p.editAmount(Grid::Payments, 0, "2000.00");
    p.editName(Grid::Payments, 1, "Overtime");
    p.editAmount(Grid::Payments, 1, "245.50");
    p.chooseCode(Grid::Deductions, 0, "Pension");
    p.editAmount(Grid::Deductions, 0, "0");
    p.setPaymentInputs(0, [&] {
        PaymentInputs inputs = p.data().paymentInputs[0];
        inputs.penable = "Y";
        return inputs;
    }());
    p.editName(Grid::Deductions, 1, "Union");
    p.editAmount(Grid::Deductions, 1, "12.00");
}

void BM_MonthlyCalc(benchmark::State& state) {
    PayslipHarness h;
    fillMonthly(h);
    for (auto _ : state) {
        const bool done = h.payslip.Calculate();
        benchmark::DoNotOptimize(done);
    }
}
BENCHMARK(BM_MonthlyCalc)->Unit(benchmark::kMicrosecond);

void BM_NetToGross1500(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<PayslipHarness>();
        h->payslip.start();
        h->payslip.setText(Field::Period, "3");
        state.ResumeTiming();
        NetToGrossRequest request;
        request.netPay = "1500.00";
        h->payslip.RunNetToGross(request);
        state.counters["passes"] = h->payslip.data().netToGrossPasses;
        state.PauseTiming();
        h.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NetToGross1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace levyline::payslip
