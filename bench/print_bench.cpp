// One calculated payslip drawn to a PDF file in each layout, as Print does it where there is no
// printer: the snapshot of the payslip, the layout, and the page painted and written out.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "print/classic_layout.h"
#include "print/layout.h"
#include "print/modern_layout.h"
#include "print/painter_page.h"
#include "print/snapshot.h"
#include "print/standard_layout.h"
#include "support/payslip_fixture.h"

namespace levyline::print {
namespace {

// Discards every message: a failed print would show up as a missing file instead.
class NoMessages final : public payslip::Messages {
  public:
    void show(const QString&, payslip::MessageIcon, const QString&) override {}
    bool confirm(const QString&) override { return true; }
};

void enterRow(payslip::Payslip& p, payslip::Grid grid, int row, const QString& name,
              const QString& amount) {
    p.editName(grid, row, name);
    p.editFlag(grid, row, 1, true);
    p.editFlag(grid, row, 2, true);
    p.editAmount(grid, row, amount);
}

void printToPdf(benchmark::State& state, Layout layout) {
    payslip::PayslipHarness h;
    payslip::Payslip& p = h.payslip;
    p.start();
    p.setHeader(payslip::kEmployeeHeader);
    p.setText(payslip::Field::Period, QStringLiteral("1"));
    enterRow(p, payslip::Grid::Payments, 0, QStringLiteral("Basic Pay"), QStringLiteral("2000"));
    enterRow(p, payslip::Grid::Payments, 1, QStringLiteral("Overtime"), QStringLiteral("312.50"));
    enterRow(p, payslip::Grid::Deductions, 0, QStringLiteral("Union"), QStringLiteral("12.50"));
    if (!p.Calculate()) {
        state.SkipWithError("the payslip could not be calculated");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("payslip.pdf"));
    NoMessages messages;
    for (auto _ : state) {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF());
        PainterPage page(pdf);
        const bool printed =
            printPayslip(page, layout,
                         printSnapshot(p, h.settings, QStringLiteral("1"), std::nullopt), messages);
        if (!printed) {
            state.SkipWithError("the payslip was not printed");
            break;
        }
    }
}

BENCHMARK_CAPTURE(printToPdf, Modern, PrintModern)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(printToPdf, Classic, PrintClassic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(printToPdf, Standard, PrintStandard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace levyline::print

int main(int argc, char** argv) {
    // Fonts need a GUI application; no screen is needed to write a PDF.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
