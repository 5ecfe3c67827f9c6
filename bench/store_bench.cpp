// Storing and recalling one payslip on a database file, each store one transaction synced to the
// disk as the program does it; checking and listing ten thousand stored payslips.

#include <benchmark/benchmark.h>

#include <array>
#include <optional>

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "payslip/amounts.h"
#include "payslip/payslip_record.h"
#include "store/database.h"
#include "store/payslip_book.h"
#include "store/payslip_store.h"
#include "store/recall_list.h"
#include "store/sql.h"
#include "support/payslip_fixture.h"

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

// --- Ten thousand stored payslips ----------------------------------------------------------------

constexpr int kStoredPayslips = 10000;

// Message boxes that show nothing and answer OK, so that nothing waits for a click; the text last
// shown is kept to see that a run came to the verdict it should.
class NoMessages final : public payslip::Messages {
  public:
    void show(const QString& text, payslip::MessageIcon, const QString&) override { last = text; }
    bool confirm(const QString&) override { return true; }
    QString last;
};

// Payslip `index` of a payroll spread over the four tax years: a monthly salary, overtime at
// time and a half and every third month a bonus, as the row panel and the grid write them, with
// gross pay to date that the lines add up to. Surnames come in mixed letter case and the dates
// run out of their text order, so that every order of the list has work to do.
payslip::PayslipRecord storedPayslip(int index) {
    static const std::array<const char*, 12> surnames = {"Smith",    "jones",  "Taylor",   "brown",
                                                         "WILLIAMS", "Wilson", "johnson",  "Davies",
                                                         "Robinson", "wright", "Thompson", "evans"};
    payslip::PayslipRecord record = aPayslip();
    record.payments.clear();
    const QString surname =
        QString::fromLatin1(surnames[index % surnames.size()]) + QString::number(index % 97);
    record[PayslipColumn::Surname] = surname;
    record[PayslipColumn::Display_Name] = QStringLiteral("Mr J ") + surname;
    record[PayslipColumn::Ref_Number] = QStringLiteral("E") + QString::number(1000 + index % 500);
    const int year = (index / 12) % 4;
    const int month = index % 12 + 1;
    record[PayslipColumn::Tax_Year] =
        QStringLiteral("%1/%2").arg(5 + year, 2, 10, QChar(u'0')).arg(6 + year, 2, 10, QChar(u'0'));
    record[PayslipColumn::Period] = QString::number(month);
    const QDate paid = QDate(2005 + year, 4, 30).addMonths(month - 1);
    const QString dateFormat = QStringLiteral("dd/MM/yyyy");
    record[PayslipColumn::payslip_date] = paid.toString(dateFormat);
    record[PayslipColumn::Payment_Date] = paid.toString(dateFormat);
    record[PayslipColumn::Calc_Date] = paid.addDays(-(index % 5)).toString(dateFormat);

    const double salary = 1500 + (index % 200) * 12.5;
    const double hours = 4 + index % 10;
    const double overtime = hours * 9.5 * 1.5;
    const double bonus = month % 3 == 0 ? 250 : 0;
    payslip::PaymentLine salaryLine;
    salaryLine.Payment_Name = QStringLiteral("Salary");
    salaryLine.WagesValue = payslip::decimalText(salary);
    salaryLine.Salary = payslip::decimalText(salary * 12);
    salaryLine.days = QStringLiteral("21");
    salaryLine.Working_Days = QStringLiteral("260");
    salaryLine.Working_Hours = QStringLiteral("40.00");
    payslip::PaymentLine overtimeLine;
    overtimeLine.Payment_Name = QStringLiteral("Overtime");
    overtimeLine.Value = payslip::decimalText(overtime);
    overtimeLine.Hours_Units = payslip::decimalText(hours);
    overtimeLine.Rate = QStringLiteral("9.5");
    overtimeLine.Multiplier = QStringLiteral("1.5");
    record.payments = {salaryLine, overtimeLine};
    if (bonus != 0) {
        payslip::PaymentLine bonusLine;
        bonusLine.Payment_Name = QStringLiteral("Bonus");
        bonusLine.Value = payslip::decimalText(bonus);
        record.payments.push_back(bonusLine);
    }
    for (payslip::PaymentLine& line : record.payments) {
        line.NIable = QStringLiteral("Y");
        line.Taxable = QStringLiteral("Y");
        line.Penable = QStringLiteral("N");
    }
    const double broughtForward = (month - 1) * 1800.0;
    record[PayslipColumn::aGrossPay] = payslip::decimalText(broughtForward);
    record[PayslipColumn::Gross_Pay] =
        payslip::decimalText(broughtForward + salary + overtime + bonus);
    return record;
}

// A database file of ten thousand payslips, filled once for every benchmark that reads it. The
// store writes each payslip as it always does; only the fill runs without waiting for the disk
// after each one, which no reading benchmark depends on.
std::optional<QString> tenThousandPayslips() {
    static QTemporaryDir dir;
    static const std::optional<QString> path = []() -> std::optional<QString> {
        const QString file = dir.filePath(QStringLiteral("Levyline.db"));
        if (!Database::open(file, true).ok) return std::nullopt;
        bool filled =
            runStatement(Database::connection(), QStringLiteral("PRAGMA synchronous = OFF")).ok();
        {
            PayslipStore payslips(Database::connection());
            for (int index = 0; filled && index < kStoredPayslips; ++index) {
                filled = payslips.store(storedPayslip(index)).ok();
            }
        }
        Database::close();
        if (!filled) return std::nullopt;
        return file;
    }();
    return path;
}

// The payslip on screen, the store and the book over the ten thousand payslips, each run opening
// the file as the program opens it.
class StoredPayslips {
  public:
    explicit StoredPayslips(benchmark::State& state) {
        const std::optional<QString> path = tenThousandPayslips();
        if (!path || !Database::open(*path, false).ok) {
            state.SkipWithError("the ten thousand payslips could not be stored");
            return;
        }
        payslips.emplace(Database::connection());
        book.emplace(screen.payslip, *payslips, Database::connection(), messages);
    }
    StoredPayslips(const StoredPayslips&) = delete;
    StoredPayslips& operator=(const StoredPayslips&) = delete;
    ~StoredPayslips() {
        book.reset();
        payslips.reset();
        Database::close();
    }
    bool ready() const { return book.has_value(); }

    NoMessages messages;
    payslip::PayslipHarness screen;
    std::optional<PayslipStore> payslips;
    std::optional<PayslipBook> book;
};

void CheckTenThousandPayslips(benchmark::State& state) {
    StoredPayslips stored(state);
    if (!stored.ready()) return;
    for (auto _ : state) stored.book->CheckPayslips();
    // Every payslip's lines add up to its gross pay: the check read them all and found no fault.
    if (stored.messages.last != QStringLiteral("All Payslips are OK")) {
        state.SkipWithError("the check found payslips that do not add up");
    }
}
BENCHMARK(CheckTenThousandPayslips)->Unit(benchmark::kMillisecond);

void ListTenThousandPayslipsNewestFirst(benchmark::State& state) {
    StoredPayslips stored(state);
    if (!stored.ready()) return;
    RecallList list(Database::connection(), *stored.payslips, *stored.book, stored.screen.payslip,
                    stored.messages);
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.loadNewestFirst().ok());
        if (list.rowCount() != kStoredPayslips) {
            state.SkipWithError("the list does not hold every payslip");
            break;
        }
    }
}
BENCHMARK(ListTenThousandPayslipsNewestFirst)->Unit(benchmark::kMillisecond);

void SortTenThousandPayslips(benchmark::State& state, RecallSort sort) {
    StoredPayslips stored(state);
    if (!stored.ready()) return;
    RecallList list(Database::connection(), *stored.payslips, *stored.book, stored.screen.payslip,
                    stored.messages);
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.sortBy(sort).ok());
        if (list.rowCount() != kStoredPayslips) {
            state.SkipWithError("the list does not hold every payslip");
            break;
        }
    }
}
BENCHMARK_CAPTURE(SortTenThousandPayslips, ByNumber, RecallSort::PayslipNumber)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortTenThousandPayslips, ByPayslipDate, RecallSort::PayslipDate)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortTenThousandPayslips, ByEmployeeName, RecallSort::EmployeeName)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortTenThousandPayslips, ByCalculationDate, RecallSort::CalculationDate)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace levyline::store
