#include "store/schema.h"

#include <span>

#include "store/sql.h"

namespace levyline::store {
namespace {

// How a field holds its value. SQLite converts a bound value to the declared type's affinity:
// a TEXT field would turn a bound number into text and a NUMERIC one would turn the text "007"
// into 7, so the fields that take a number or a text as the grid holds it, and the money amounts,
// are declared with no type at all and keep whatever is bound, as it was bound.
enum class Form {
    Text,     // a text, written unchanged
    Double,   // a floating-point number
    Integer,  // a whole number
    AsHeld,   // a number or a text, kept as bound
};

struct Field {
    const char* name;
    Form form;
};

constexpr Field kPayslipFields[] = {
    {"Payslip_Number", Form::Integer},
    {"Display_Name", Form::Text},
    {"Title", Form::Text},
    {"Initials", Form::Text},
    {"Surname", Form::Text},
    {"Ref_Number", Form::Text},
    {"NI_Number", Form::Text},
    {"Department", Form::Text},
    {"Payment_Date", Form::Text},
    {"Calc_Date", Form::Text},
    {"payslip_date", Form::Text},
    {"Pay_Group", Form::Text},
    {"Frequency", Form::Text},
    {"Tax_Year", Form::Text},
    {"Period", Form::Text},
    {"Code", Form::Text},
    {"Basis", Form::Text},
    {"NI_Code", Form::Text},
    {"Dir", Form::Text},
    {"Display_Methord", Form::Text},
    {"PAYE_Tax", Form::Text},
    {"National_Ins", Form::Text},
    {"NI_Rebate_EE", Form::Double},
    {"Gross_Pay", Form::AsHeld},
    {"aGrossPay", Form::Text},
    {"Tax_Gross", Form::AsHeld},
    {"Tax_Payed", Form::AsHeld},
    {"Earn_For_NI", Form::AsHeld},
    {"Nat_Ins_ER", Form::AsHeld},
    {"Nat_Ins_EE", Form::AsHeld},
    {"Earn_NI_Co", Form::AsHeld},
    {"EE_NI_Co", Form::AsHeld},
    {"NI_Rebate", Form::Double},
    {"K_Not_Coll", Form::AsHeld},
    {"Pension_EE", Form::AsHeld},
    {"Pension_ER", Form::Double},
    {"aTaxGross", Form::Text},
    {"aTaxPaid", Form::Text},
    {"aEarnForNI", Form::Text},
    {"aNatInsER", Form::Text},
    {"aNatInsEE", Form::Text},
    {"aEarnNICo", Form::Text},
    {"aEENICo", Form::Text},
    {"aNIRebate", Form::Text},
    {"aNI_Rebate_EE", Form::Text},
    {"aKNotColl", Form::Text},
    {"aEEPention", Form::Text},
    {"P111a", Form::Text},
    {"P111b", Form::Text},
    {"P111c", Form::Text},
    {"P111d", Form::Text},
    {"P111e", Form::Text},
    {"P111f", Form::Text},
    {"P111g", Form::Text},
    {"P111h", Form::Text},
    {"P111i", Form::Text},
    {"P111j", Form::Text},
    {"P112", Form::Text},
    {"P113", Form::Text},
    {"P114a", Form::Text},
    {"P114b", Form::Text},
    {"P115", Form::Text},
    {"P116", Form::Text},
    {"P116a", Form::Text},
    {"P116b", Form::Text},
    {"P117", Form::Text},
    {"P118", Form::Text},
    {"P119", Form::Text},
};

// `Value` and `WagesValue` take a money amount, or the grid's amount as it is held; a line's
// amount goes into exactly one of them and the other stays NULL, so neither has a default.
constexpr Field kPaymentFields[] = {
    {"Payslip_ID", Form::Integer}, {"Payment_Name", Form::AsHeld}, {"Value", Form::AsHeld},
    {"WagesValue", Form::AsHeld},  {"Salary", Form::Text},         {"days", Form::Text},
    {"HOURS", Form::Text},         {"Working_Days", Form::Text},   {"Working_Hours", Form::Text},
    {"Hours_Units", Form::Text},   {"Rate", Form::Text},           {"Multiplier", Form::Text},
    {"NIable", Form::Text},        {"Taxable", Form::Text},        {"Penable", Form::Text},
};

constexpr Field kDeductionFields[] = {
    {"Payslip_ID", Form::Integer}, {"Deduction_Name", Form::AsHeld}, {"Value", Form::AsHeld},
    {"Taxable", Form::Text},       {"NIable", Form::Text},           {"Penable", Form::Text},
    {"Pens", Form::Text},
};

QString declaration(const Field& field) {
    const QString name = QString::fromLatin1(field.name);
    switch (field.form) {
        case Form::Text:
            return name + QStringLiteral(" TEXT");
        case Form::Double:
            return name + QStringLiteral(" REAL");
        case Form::Integer:
            return name + QStringLiteral(" INTEGER NOT NULL");
        case Form::AsHeld:
            break;
    }
    return name;
}

QString declarations(std::span<const Field> fields) {
    QStringList list;
    for (const Field& field : fields) list << declaration(field);
    return list.join(QStringLiteral(", "));
}

QStringList names(std::span<const Field> fields) {
    QStringList list;
    for (const Field& field : fields) list << QString::fromLatin1(field.name);
    return list;
}

// Version 0 to 1: the payslip tables. `Payslip_ID` is AUTOINCREMENT so that the id of a removed
// payslip is never handed out again; a payslip's lines are found by its id.
QStringList payslipTables() {
    return {
        QStringLiteral("CREATE TABLE tbl_Payslip (Payslip_ID INTEGER PRIMARY KEY AUTOINCREMENT, ") +
            declarations(kPayslipFields) + u')',
        QStringLiteral("CREATE UNIQUE INDEX tbl_Payslip_Payslip_Number "
                       "ON tbl_Payslip (Payslip_Number)"),
        QStringLiteral("CREATE TABLE tblPayments (") + declarations(kPaymentFields) + u')',
        QStringLiteral("CREATE INDEX tblPayments_Payslip_ID ON tblPayments (Payslip_ID)"),
        QStringLiteral("CREATE TABLE tblDeductions (") + declarations(kDeductionFields) + u')',
        QStringLiteral("CREATE INDEX tblDeductions_Payslip_ID ON tblDeductions (Payslip_ID)"),
    };
}

}  // namespace

const QStringList& payslipFields() {
    static const QStringList fields = names(kPayslipFields);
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
        for (const QString& statement : payslipTables()) {
            const Result<QSqlQuery> done = runStatement(database, statement);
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
