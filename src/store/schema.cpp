#include "store/schema.h"

#include <span>

#include "payslip/payslip_record.h"
#include "store/sql.h"

namespace levyline::store {
namespace {

// How a field is declared. SQLite converts a bound value to the declared type's affinity: a TEXT
// field would turn a bound number into text and a NUMERIC one would turn the text "007" into 7,
// so the fields that take a number or a text as the grid holds it, and the money amounts, are
// declared with no type at all and keep whatever is bound, as it was bound.
using Form = payslip::FieldForm;

struct Field {
    const char* name;
    Form form;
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

QString declaration(const QString& name, Form form) {
    switch (form) {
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
    for (const Field& field : fields) {
        list << declaration(QString::fromLatin1(field.name), field.form);
    }
    return list.join(QStringLiteral(", "));
}

// The payslip table's fields come from its columns, in the order written.
QString payslipDeclarations() {
    QStringList list;
    for (int index = 0; index < payslip::kPayslipColumnCount; ++index) {
        const auto column = static_cast<payslip::PayslipColumn>(index);
        list << declaration(payslip::columnName(column), payslip::columnForm(column));
    }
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
            payslipDeclarations() + u')',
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
