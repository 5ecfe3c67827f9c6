#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include "store/failure.h"

namespace levyline::store {

// The version of the tables, kept in the file's header (`PRAGMA user_version`). Version 0 is the
// code table alone, as the first releases made it; version 1 adds the payslip tables. A file of a
// higher version than this program knows is refused, never written.
constexpr int kSchemaVersion = 1;

// The fields of the payslip table in the order in which a payslip is written, `Payslip_Number`
// first; `Payslip_ID`, the key the database hands out, is not among them.
const QStringList& payslipFields();
// The fields of the payment and deduction lines, in the order written, `Payslip_ID` first.
const QStringList& paymentFields();
const QStringList& deductionFields();

Result<int> schemaVersion(const QSqlDatabase& database);

// Brings the tables from `fromVersion` up to `kSchemaVersion` and records the new version. Runs
// inside the caller's transaction, so that a file is upgraded whole or not at all.
Done upgradeSchema(const QSqlDatabase& database, int fromVersion);

}  // namespace levyline::store
