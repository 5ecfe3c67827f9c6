#include "store/schema.h"

#include <span>

#include "payslip/payslip_record.h"
#include "store/sql.h"

namespace levyline::store {
namespace {

// The fields this version writes a payment or deduction line to, reads it from and looks for
// when it opens a file, in the order written: today's lists, not the tables as version 1 made
// them, which `kVersionOneTables` keeps.
constexpr const char* kPaymentFields[] = {
    "Payslip_ID", "Payment_Name", "Value",        "WagesValue",    "Salary",
    "days",       "HOURS",        "Working_Days", "Working_Hours", "Hours_Units",
    "Rate",       "Multiplier",   "NIable",       "Taxable",       "Penable",
};

constexpr const char* kDeductionFields[] = {
    "Payslip_ID", "Deduction_Name", "Value", "Taxable", "NIable", "Penable", "Pens",
};

QStringList names(std::span<const char* const> fields) {
    QStringList list;
    for (const char* field : fields) list << QString::fromLatin1(field);
    return list;
}

// Version 0 to 1: the payslip tables, in the words version 1 made them, which every file of
// version 1 holds; a later version changes them only by its own step from the version before,
// so they stay as they are here whatever the payslip's column table becomes.
//
// How a field is declared: SQLite converts a bound value to the declared type's affinity, so a
// TEXT field would turn a bound number into text and a NUMERIC one would turn the text "007" into
// 7. The fields that take a number or a text as the grid holds it, and the money amounts, are
// declared with no type at all and keep whatever is bound, as it was bound. `Value` and
// `WagesValue` take a money amount, or the grid's amount as it is held; a line's amount goes into
// exactly one of them and the other stays NULL, so neither has a default. `Payslip_ID` is
// AUTOINCREMENT so that the id of a removed payslip is never handed out again; a payslip's lines
// are found by its id.
constexpr const char* kVersionOneTables[] = {
    "CREATE TABLE tbl_Payslip (Payslip_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Payslip_Number INTEGER NOT NULL, Display_Name TEXT, Title TEXT, Initials TEXT, "
    "Surname TEXT, Ref_Number TEXT, NI_Number TEXT, Department TEXT, Payment_Date TEXT, "
    "Calc_Date TEXT, payslip_date TEXT, Pay_Group TEXT, Frequency TEXT, Tax_Year TEXT, "
    "Period TEXT, Code TEXT, Basis TEXT, NI_Code TEXT, Dir TEXT, Display_Methord TEXT, "
    "PAYE_Tax TEXT, National_Ins TEXT, NI_Rebate_EE REAL, Gross_Pay, aGrossPay TEXT, Tax_Gross, "
    "Tax_Payed, Earn_For_NI, Nat_Ins_ER, Nat_Ins_EE, Earn_NI_Co, EE_NI_Co, NI_Rebate REAL, "
    "K_Not_Coll, Pension_EE, Pension_ER REAL, aTaxGross TEXT, aTaxPaid TEXT, aEarnForNI TEXT, "
    "aNatInsER TEXT, aNatInsEE TEXT, aEarnNICo TEXT, aEENICo TEXT, aNIRebate TEXT, "
    "aNI_Rebate_EE TEXT, aKNotColl TEXT, aEEPention TEXT, P111a TEXT, P111b TEXT, P111c TEXT, "
    "P111d TEXT, P111e TEXT, P111f TEXT, P111g TEXT, P111h TEXT, P111i TEXT, P111j TEXT, "
    "P112 TEXT, P113 TEXT, P114a TEXT, P114b TEXT, P115 TEXT, P116 TEXT, P116a TEXT, P116b TEXT, "
    "P117 TEXT, P118 TEXT, P119 TEXT)",
    "CREATE UNIQUE INDEX tbl_Payslip_Payslip_Number ON tbl_Payslip (Payslip_Number)",
    "CREATE TABLE tblPayments (Payslip_ID INTEGER NOT NULL, Payment_Name, Value, WagesValue, "
    "Salary TEXT, days TEXT, HOURS TEXT, Working_Days TEXT, Working_Hours TEXT, "
    "Hours_Units TEXT, Rate TEXT, Multiplier TEXT, NIable TEXT, Taxable TEXT, Penable TEXT)",
    "CREATE INDEX tblPayments_Payslip_ID ON tblPayments (Payslip_ID)",
    "CREATE TABLE tblDeductions (Payslip_ID INTEGER NOT NULL, Deduction_Name, Value, "
    "Taxable TEXT, NIable TEXT, Penable TEXT, Pens TEXT)",
    "CREATE INDEX tblDeductions_Payslip_ID ON tblDeductions (Payslip_ID)",
};

}  // namespace

const QStringList& payslipFields() {
    static const QStringList fields = [] {
        QStringList list;
        for (int index = 0; index < payslip::kPayslipColumnCount; ++index) {
            list << payslip::columnName(static_cast<payslip::PayslipColumn>(index));
        }
        return list;
    }();
    return fields;
}

const QStringList& paymentFields() {
    static const QStringList fields = names(kPaymentFields);
    return fields;
}

const QStringList& deductionFields() {
    static const QStringList fields = names(kDeductionFields);
    return fields;
}

Result<int> schemaVersion(const QSqlDatabase& database) {
    Result<QSqlQuery> query = runStatement(database, QStringLiteral("PRAGMA user_version"));
    if (!query) return query.failure();
    const Result<bool> row = nextRow(query.value());
    if (!row) return row.failure();
    if (!row.value()) return 0;
    return query.value().value(0).toInt();
}

Done upgradeSchema(const QSqlDatabase& database, int fromVersion) {
    if (fromVersion < 1) {
        for (const char* statement : kVersionOneTables) {
            const Result<QSqlQuery> done = runStatement(database, QString::fromLatin1(statement));
            if (!done) return done.failure();
        }
    }
    // A pragma takes no bound value; the version is this program's own constant.
    const Result<QSqlQuery> recorded =
        runStatement(database, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    if (!recorded) return recorded.failure();
    return {};
}

}  // namespace levyline::store
