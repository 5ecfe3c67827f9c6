// A whole payslip calculation and a Net to Gross run, each with the real engines created anew
// for every calculation, as the program does.

#include <benchmark/benchmark.h>

#include <tuple>

#include "payslip/amounts.h"
#include "support/payslip_fixture.h"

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
    // Both payments are taxable and NI-able, ticked as a user ticks them.
    for (const auto& [row, name, amount] :
         {std::tuple{0, "Salary", "2000.00"}, std::tuple{1, "Overtime", "245.50"}}) {
        p.editName(Grid::Payments, row, name);
        p.editFlag(Grid::Payments, row, 1, true);
        p.editFlag(Grid::Payments, row, 2, true);
        p.editAmount(Grid::Payments, row, amount);
    }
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
    // A payslip that pays no tax or NI would measure half a calculation.
    if (!h.payslip.Calculate() || moneyValue(h.payslip.text(Field::PayeTax)).value_or(0) <= 0 ||
        moneyValue(h.payslip.text(Field::EmployeeNI)).value_or(0) <= 0) {
        state.SkipWithError("the payslip is not a taxed one");
        return;
    }
    for (auto _ : state) {
        const bool done = h.payslip.Calculate();
        benchmark::DoNotOptimize(done);
    }
    state.counters["paye"] = moneyValue(h.payslip.text(Field::PayeTax)).value_or(0);
}
BENCHMARK(BM_MonthlyCalc)->Unit(benchmark::kMicrosecond);

// The same calculation of a monthly payslip with one payment row, and with every payment and
// deduction row filled: their difference over the further rows is what each filled row costs.
void fillRows(PayslipHarness& h, int payments, int deductions) {
    Payslip& p = h.payslip;
    p.start();
    p.setText(Field::Period, "3");
    for (int row = 0; row < payments; ++row) {
        p.editName(Grid::Payments, row, QStringLiteral("Pay %1").arg(row));
        p.editFlag(Grid::Payments, row, 1, true);
        p.editFlag(Grid::Payments, row, 2, true);
        p.editAmount(Grid::Payments, row, QStringLiteral("%1.25").arg(2000 + row));
    }
    for (int row = 0; row < deductions; ++row) {
        p.editName(Grid::Deductions, row, QStringLiteral("Deduction %1").arg(row));
        p.editAmount(Grid::Deductions, row, QStringLiteral("%1.50").arg(10 + row));
    }
}

void calculateRepeatedly(benchmark::State& state, PayslipHarness& h) {
    if (!h.payslip.Calculate() || moneyValue(h.payslip.text(Field::PayeTax)).value_or(0) <= 0) {
        state.SkipWithError("the payslip is not a taxed one");
        return;
    }
    for (auto _ : state) {
        const bool done = h.payslip.Calculate();
        benchmark::DoNotOptimize(done);
    }
}

void BM_MonthlyCalcOneRow(benchmark::State& state) {
    PayslipHarness h;
    fillRows(h, 1, 0);
    calculateRepeatedly(state, h);
}
BENCHMARK(BM_MonthlyCalcOneRow)->Unit(benchmark::kMicrosecond);

void BM_MonthlyCalcEveryRow(benchmark::State& state) {
    PayslipHarness h;
    fillRows(h, kPaymentRows, kDeductionRows);
    calculateRepeatedly(state, h);
}
BENCHMARK(BM_MonthlyCalcEveryRow)->Unit(benchmark::kMicrosecond);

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
