/*
 * Writes, rewrites, reads back and removes payslips held in three tables: one payslip row keyed by
 * Payslip_ID, and payment and deduction lines that carry the same id. A record's columns are bound
 * in the order of payslipFields(), with figures converted by storedCell and other cells bound as
 * text, and recall turns each cell back into text with cellText and recalledField. Store, update
 * and remove each begin a Transaction first and commit it last. An early return on any failure
 * therefore leaves that transaction uncommitted and returns the failure with the action's message
 * added by within().
 */
#include "store/payslip_store.h"

#include <QMetaType>
#include <QSqlQuery>
#include <QStringList>

#include "formula/number.h"
#include "payslip/amounts.h"
#include "store/schema.h"
#include "store/sql.h"

namespace levyline::store {
namespace {

using payslip::DeductionLine;
using payslip::PaymentLine;
using payslip::PayslipColumn;
using payslip::PayslipRecord;

// The index is cast unchecked; the loops here pass 0 up to kPayslipColumnCount - 1 and rely on
// field i of payslipFields() being column i.
PayslipColumn columnAt(int index) {
    return static_cast<PayslipColumn>(index);
}

// A count of 3 gives "?, ?, ?"; a count of 0 gives empty text.
QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The statements are made of the program's own field names only; every value is bound.
QString insertInto(const QString& table, const QStringList& fields) {
    // For fields A and B of table T this gives "INSERT INTO T (A, B) VALUES (?, ?)".
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, fields.join(QStringLiteral(", ")), placeholders(fields.size()));
}

// The id is the one value callers bind; linesOf appends its ORDER BY to this text.
QString selectFrom(const QString& table, const QStringList& fields) {
    return QStringLiteral("SELECT %1 FROM %2 WHERE Payslip_ID = ?")
        .arg(fields.join(QStringLiteral(", ")), table);
}

const QString kPayslips = QStringLiteral("tbl_Payslip");
const QString kPayments = QStringLiteral("tblPayments");
const QString kDeductions = QStringLiteral("tblDeductions");

// A figure is converted when bound; every other field is a text written unchanged.
QVariant boundField(const PayslipRecord& record, PayslipColumn column) {
    const QString& cell = record[column];
    return payslip::holdsFigure(column) ? storedCell(cell) : storedText(cell);
}

// The payslip's number and the doubles always read as a number: nothing stored reads as 0.
QString recalledField(const QVariant& stored, PayslipColumn column) {
    // An empty Integer or Double column reads as "0"; an empty text column stays empty.
    QString text = cellText(stored);
    const payslip::FieldForm form = payslip::columnForm(column);
    if (text.isEmpty() &&
        (form == payslip::FieldForm::Integer || form == payslip::FieldForm::Double)) {
        text = QStringLiteral("0");
    }
    return text;
}

// The fields after `Payslip_Number`, as bound: written by a store and rewritten by an update.
QVariantList payslipValues(const PayslipRecord& record) {
    QVariantList values;
    // Index 0, the number, is left out: store puts its new number in front, and update leaves the
    // number column as it is and appends the id.
    for (int index = 1; index < payslip::kPayslipColumnCount; ++index) {
        values << boundField(record, columnAt(index));
    }
    return values;
}

// The values of a line in the order of `paymentFields()` and `deductionFields()`.
QVariantList paymentValues(std::int32_t id, const PaymentLine& line) {
    // The id goes first as Payslip_ID. Value and WagesValue go through storedCell and the rest are
    // bound as text. recall rebuilds the line from cells 1 to 14 by these same positions, so the
    // order here must keep step with it.
    return {id,
            storedText(line.Payment_Name),
            storedCell(line.Value),
            storedCell(line.WagesValue),
            storedText(line.Salary),
            storedText(line.days),
            storedText(line.HOURS),
            storedText(line.Working_Days),
            storedText(line.Working_Hours),
            storedText(line.Hours_Units),
            storedText(line.Rate),
            storedText(line.Multiplier),
            storedText(line.NIable),
            storedText(line.Taxable),
            storedText(line.Penable)};
}

// Seven values; recall reads cells 1 to 6 back into a DeductionLine in this order.
QVariantList deductionValues(std::int32_t id, const DeductionLine& line) {
    return {id,
            storedText(line.Deduction_Name),
            storedCell(line.Value),
            storedText(line.Taxable),
            storedText(line.NIable),
            storedText(line.Penable),
            storedText(line.Pens)};
}

// All payments are written before any deduction. The first failed insert stops the writing and its
// failure is returned; lines already inserted are left to the caller's uncommitted transaction.
Done writeLines(const QSqlDatabase& database, std::int32_t id, const PayslipRecord& record) {
    const QString payment = insertInto(kPayments, paymentFields());
    for (const PaymentLine& line : record.payments) {
        const Result<QSqlQuery> written = runStatement(database, payment, paymentValues(id, line));
        if (!written) return written.failure();
    }
    const QString deduction = insertInto(kDeductions, deductionFields());
    for (const DeductionLine& line : record.deductions) {
        const Result<QSqlQuery> written =
            runStatement(database, deduction, deductionValues(id, line));
        if (!written) return written.failure();
    }
    return {};
}

// Payment lines are deleted first, then deduction lines. The number of rows deleted is not
// checked, so a payslip without lines passes.
Done removeLines(const QSqlDatabase& database, std::int32_t id) {
    for (const QString& table : {kPayments, kDeductions}) {
        const Result<QSqlQuery> removed = runStatement(
            database, QStringLiteral("DELETE FROM %1 WHERE Payslip_ID = ?").arg(table), {id});
        if (!removed) return removed.failure();
    }
    return {};
}

// Kind NotFound marks a payslip row that is missing: an update or removal that affected no row, or
// a recall that found none.
Failure notStored() {
    return Failure{Failure::Kind::NotFound, QStringLiteral("The payslip is no longer stored.")};
}

// The rows a query gives, each as its cells' texts.
Result<std::vector<QStringList>> rowsOf(QSqlQuery& query, qsizetype fields) {
    // Each row becomes `fields` texts by position through cellText, so a number comes back as
    // decimal text and a null as empty. A read failure discards the rows gathered so far.
    std::vector<QStringList> rows;
    const Done read = forEachRow(query, [&rows, fields](const QSqlQuery& row) {
        QStringList cells;
        for (qsizetype field = 0; field < fields; ++field) {
            cells << cellText(row.value(static_cast<int>(field)));
        }
        rows.push_back(std::move(cells));
    });
    if (!read) return read.failure();
    return rows;
}

Result<std::vector<QStringList>> linesOf(const QSqlDatabase& database, const QString& table,
                                         const QStringList& fields, std::int32_t id) {
    // Lines come back in the order they were written.
    Result<QSqlQuery> query =
        runStatement(database, selectFrom(table, fields) + QStringLiteral(" ORDER BY rowid"), {id});
    if (!query) return query.failure();
    return rowsOf(query.value(), fields.size());
}

}  // namespace

// An empty cell is bound as a null of type Double. A plain decimal is bound as the number
// leadingNumber reads from it, and any other text is bound as storedText gives it.
QVariant storedCell(const QString& cell) {
    if (cell.isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    if (formula::isPlainDecimal(cell.toStdU32String())) return payslip::leadingNumber(cell);
    return storedText(cell);
}

QString cellText(const QVariant& stored) {
    if (stored.isNull()) return {};
    switch (stored.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
            return payslip::decimalText(stored.toDouble());
        default:
            return stored.toString();
    }
}

Result<StoredPayslip> PayslipStore::store(const PayslipRecord& record) {
    const QString what = QStringLiteral("The payslip could not be stored");
    Result<Transaction> transaction = Transaction::begin(database_);
    if (!transaction) return transaction.failure().within(what);

    // Numbers compare as numbers, so 10 follows 9; the last number removed is given again.
    Result<QSqlQuery> highest = runStatement(
        database_, QStringLiteral("SELECT COALESCE(MAX(Payslip_Number), 0) + 1 FROM tbl_Payslip"));
    if (!highest) return highest.failure().within(what);
    // On an empty table the query gives 0 + 1, so the first payslip is number 1; with numbers 1, 2
    // and 5 stored, the next is 6.
    const Result<bool> found = nextRow(highest.value());
    if (!found) return found.failure().within(what);
    StoredPayslip stored;
    stored.Payslip_Number = static_cast<std::int32_t>(highest.value().value(0).toLongLong());
    // The number query is finished before the insert runs on the same database.
    highest.value().finish();

    // The new number fills the first field, and the record's columns from index 1 fill the rest,
    // all in payslipFields() order.
    QVariantList values{stored.Payslip_Number};
    values << payslipValues(record);
    const Result<QSqlQuery> written =
        runStatement(database_, insertInto(kPayslips, payslipFields()), values);
    if (!written) return written.failure().within(what);
    // The lines are keyed by the new row's id as the driver reports it.
    stored.Payslip_ID = static_cast<std::int32_t>(written.value().lastInsertId().toLongLong());

    const Done lines = writeLines(database_, stored.Payslip_ID, record);
    if (!lines) return lines.failure().within(what);
    // The number and id are returned only once the commit succeeds; PayslipBook then makes the
    // payslip on screen name this id.
    const Done committed = transaction.value().commit();
    if (!committed) return committed.failure().within(what);
    return stored;
}

Done PayslipStore::update(std::int32_t id, const PayslipRecord& record) {
    const QString what = QStringLiteral("The payslip could not be updated");
    Result<Transaction> transaction = Transaction::begin(database_);
    if (!transaction) return transaction.failure().within(what);

    // The number is given once, by the store, and never rewritten.
    QStringList assignments;
    // Every field but the first is assigned; fields N, A and B give "A = ?, B = ?".
    for (qsizetype index = 1; index < payslipFields().size(); ++index) {
        assignments << payslipFields().at(index) + QStringLiteral(" = ?");
    }
    QVariantList values = payslipValues(record);
    // The id binds the WHERE placeholder, which comes after the assignments.
    values << id;
    const Result<QSqlQuery> rewritten =
        runStatement(database_,
                     QStringLiteral("UPDATE tbl_Payslip SET %1 WHERE Payslip_ID = ?")
                         .arg(assignments.join(QStringLiteral(", "))),
                     values);
    if (!rewritten) return rewritten.failure().within(what);
    // No row changed means the payslip is no longer stored; its lines are then not touched.
    if (rewritten.value().numRowsAffected() < 1) return notStored().within(what);

    // Lines are replaced whole: every old line of the id is deleted and the record's lines are
    // inserted, so a line dropped on screen goes and the stored order follows the record.
    const Done removed = removeLines(database_, id);
    if (!removed) return removed.failure().within(what);
    const Done lines = writeLines(database_, id, record);
    if (!lines) return lines.failure().within(what);
    const Done committed = transaction.value().commit();
    if (!committed) return committed.failure().within(what);
    return {};
}

Result<PayslipRecord> PayslipStore::recall(std::int32_t id) {
    const QString what = QStringLiteral("The payslip could not be recalled");
    Result<QSqlQuery> header =
        runStatement(database_, selectFrom(kPayslips, payslipFields()), {id});
    if (!header) return header.failure().within(what);
    const Result<bool> found = nextRow(header.value());
    if (!found) return found.failure().within(what);
    // A missing row is a NotFound failure, never an empty record.
    if (!found.value()) return notStored().within(what);

    PayslipRecord record;
    record.Payslip_ID = id;
    // Field i of the row fills column i, read through recalledField.
    for (int index = 0; index < payslip::kPayslipColumnCount; ++index) {
        const PayslipColumn column = columnAt(index);
        record[column] = recalledField(header.value().value(index), column);
    }
    // The header query is finished before the line queries run.
    header.value().finish();

    const Result<std::vector<QStringList>> payments =
        linesOf(database_, kPayments, paymentFields(), id);
    if (!payments) return payments.failure().within(what);
    for (const QStringList& cells : payments.value()) {
        // Cell 0 is the payslip's id.
        record.payments.push_back(PaymentLine{cells[1], cells[2], cells[3], cells[4], cells[5],
                                              cells[6], cells[7], cells[8], cells[9], cells[10],
                                              cells[11], cells[12], cells[13], cells[14]});
    }
    const Result<std::vector<QStringList>> deductions =
        linesOf(database_, kDeductions, deductionFields(), id);
    if (!deductions) return deductions.failure().within(what);
    for (const QStringList& cells : deductions.value()) {
        // Cell 0 is the payslip's id here too.
        record.deductions.push_back(
            DeductionLine{cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]});
    }
    return record;
}

Done PayslipStore::remove(std::int32_t id) {
    const QString what = QStringLiteral("The payslip could not be removed");
    Result<Transaction> transaction = Transaction::begin(database_);
    if (!transaction) return transaction.failure().within(what);
    // Lines are deleted before the payslip row. If the row was already gone, the removal fails as
    // NotFound after deleting its lines, and nothing is committed.
    const Done lines = removeLines(database_, id);
    if (!lines) return lines.failure().within(what);
    const Result<QSqlQuery> removed = runStatement(
        database_, QStringLiteral("DELETE FROM tbl_Payslip WHERE Payslip_ID = ?"), {id});
    if (!removed) return removed.failure().within(what);
    if (removed.value().numRowsAffected() < 1) return notStored().within(what);
    const Done committed = transaction.value().commit();
    if (!committed) return committed.failure().within(what);
    return {};
}

Result<bool> PayslipStore::exists(std::int32_t id) {
    Result<QSqlQuery> query = runStatement(
        database_, QStringLiteral("SELECT 1 FROM tbl_Payslip WHERE Payslip_ID = ?"), {id});
    if (!query) return query.failure();
    // A row found gives true and none gives false. A query failure is returned without an added
    // message; UpdatePayslip adds its own.
    return nextRow(query.value());
}

}  // namespace levyline::store
