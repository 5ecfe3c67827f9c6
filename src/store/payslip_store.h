#pragma once

#include <cstdint>

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "payslip/payslip_record.h"
#include "store/failure.h"

namespace levyline::store {

// A payslip's key and the number shown to the user, as the store gave them.
struct StoredPayslip {
    std::int32_t Payslip_ID = 0;
    std::int32_t Payslip_Number = 0;
};

// The payslip tables: each payslip is one row of `tbl_Payslip` and its payment and deduction
// lines. Every store, update and removal is one transaction, so that a failure on any step
// leaves the file as it was and uses up no number.
class PayslipStore {
  public:
    explicit PayslipStore(QSqlDatabase database) : database_(std::move(database)) {}
    // The connection the payslips are kept on, for the readers of the whole table.
    const QSqlDatabase& database() const { return database_; }

    // Writes a new payslip with the next number: one more than the highest number stored, 1 for
    // an empty table, so the number of a removed last payslip is given again. The record's own
    // `Payslip_ID` and `Payslip_Number` are not read.
    Result<StoredPayslip> store(const payslip::PayslipRecord& record);
    // Rewrites the stored payslip `id` and replaces its lines; its number stays. A payslip that
    // is no longer stored is never written again: that is a `NotFound` failure.
    Done update(std::int32_t id, const payslip::PayslipRecord& record);
    // The stored payslip with its lines in the order written.
    Result<payslip::PayslipRecord> recall(std::int32_t id);
    // Removes the payslip and its lines; `NotFound` when it is not stored.
    Done remove(std::int32_t id);
    Result<bool> exists(std::int32_t id);

  private:
    QSqlDatabase database_;
};

// A grid cell as it is bound: a plain decimal ("1250.5", " -3 ") as its number, an empty cell as
// NULL, any other text ("N/A", "1,250.00") as a text.
QVariant storedCell(const QString& cell);
// A stored cell as the payslip holds it: a number as its plain decimal text with "." as the
// point whatever the locale, NULL as the empty text, a text as it stands.
QString cellText(const QVariant& stored);

}  // namespace levyline::store
