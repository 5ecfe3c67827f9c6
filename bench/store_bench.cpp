// Storing and recalling one payslip on a database file, each store one transaction synced to the
// disk as the program does it.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "payslip/payslip_record.h"
#include "store/database.h"
#include "store/payslip_store.h"

namespace levyline::store {
namespace {

using payslip::PayslipColumn;

// A monthly payslip of a salary, overtime and a bonus less a pension and a union fee.
payslip::PayslipRecord aPayslip() {
    payslip::PayslipRecord record;
    for (int index = 0; index < payslip::kPayslipColumnCount; ++index) {
        record[static_cast<PayslipColumn>(index)] = QStringLiteral("1234.56");
    }
    record[PayslipColumn::Surname] = QStringLiteral("Smith");
    record[PayslipColumn::Frequency] = QStringLiteral("Monthly");
    for (const char* name : {"Salary", "Overtime", "Bonus"}) {
        record.payments.push_back({QString::fromLatin1(name),
                                   QStringLiteral("500"),
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   {},
                                   QStringLiteral("Y"),
                                   QStringLiteral("Y"),
                                   QStringLiteral("N")});
    }
    for (const char* name : {"Pension", "Union"}) {
        record.deductions.push_back({QString::fromLatin1(name), QStringLiteral("25.5"),
                                     QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N"),
                                     QStringLiteral("N")});
    }
    return record;
}

void StoreOnePayslip(benchmark::State& state) {
    QTemporaryDir dir;
    if (!Database::open(dir.filePath(QStringLiteral("Levyline.db")), true).ok) {
        state.SkipWithError("the database could not be opened");
        return;
    }
    {
        PayslipStore payslips(Database::connection());
        const payslip::PayslipRecord record = aPayslip();
        for (auto _ : state) benchmark::DoNotOptimize(payslips.store(record).ok());
    }
    Database::close();
}
BENCHMARK(StoreOnePayslip)->Unit(benchmark::kMillisecond);

void RecallOnePayslip(benchmark::State& state) {
    QTemporaryDir dir;
    if (!Database::open(dir.filePath(QStringLiteral("Levyline.db")), true).ok) {
        state.SkipWithError("the database could not be opened");
        return;
    }
    {
        PayslipStore payslips(Database::connection());
        const Result<StoredPayslip> stored = payslips.store(aPayslip());
        if (!stored) {
            state.SkipWithError("the payslip could not be stored");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(payslips.recall(stored.value().Payslip_ID).ok());
        }
    }
    Database::close();
}
BENCHMARK(RecallOnePayslip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace levyline::store
