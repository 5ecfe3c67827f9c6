#include "store/payslip_book.h"

#include <map>
#include <optional>

#include <QSqlQuery>

#include "payslip/amounts.h"
#include "payslip/payslip_record.h"
#include "store/sql.h"

namespace levyline::store {
namespace {

using payslip::MessageIcon;
using payslip::PayslipColumn;
using payslip::PayslipRecord;
using payslip::StoreKind;

const QString kWrongFigures =
    QStringLiteral("Error saving payslip, figurs may not be corect on recall.");
const QString kAllPayslipsOK = QStringLiteral("All Payslips are OK");
const QString kNotStored =
    QStringLiteral("The payslip on screen is no longer stored, so it was not updated.");

// A non-payable payment ("*" before its name) is left out of gross pay, and so out of the sums
// that are checked against it.
bool isPayable(const QString& name) {
    return !name.startsWith(u'*');
}

// A figure to four decimal places, as the store compares money; nothing beyond the range.
std::optional<std::int64_t> fourPlaces(double value) {
    const std::optional<formula::Fixed> fixed = payslip::fixedOf(value);
    if (!fixed) return std::nullopt;
    return fixed->raw();
}

// The period's gross pay of a stored payslip: its gross pay to date less that brought forward,
// each read as the calculation reads a kept figure.
double periodGrossPay(const QString& toDate, const QString& broughtForward) {
    return formula::doubleOf(payslip::keptDecimal(toDate) - payslip::keptDecimal(broughtForward));
}

}  // namespace

bool PayslipBook::headerComplete() const {
    const payslip::PayslipHeader& header = payslip_.data().header;
    // A text of blanks counts as filled.
    for (const QString* entry : {&header.Title, &header.Initials, &header.Surname,
                                 &header.Ref_Number, &header.NI_Number, &header.Payment_Date}) {
        if (entry->isEmpty()) return false;
    }
    return true;
}

void PayslipBook::tell(const Failure& failure) {
    messages_.show(failure.message, MessageIcon::Critical);
}

void PayslipBook::checkGrossPay(const PayslipRecord& record) {
    const double period =
        periodGrossPay(record[PayslipColumn::Gross_Pay], record[PayslipColumn::aGrossPay]);
    formula::Decimal lines;
    for (const payslip::PaymentLine& line : record.payments) {
        if (isPayable(line.Payment_Name)) lines += payslip::keptDecimal(line.amount());
    }
    if (fourPlaces(period) != fourPlaces(formula::doubleOf(lines))) {
        messages_.show(kWrongFigures, MessageIcon::Critical);
    }
}

void PayslipBook::written(std::int32_t id, const QString& number, const PayslipRecord& record) {
    payslip_.stored(id, number);
    payslip_.UpdateTotalPayments();
    payslip_.UpdateTotalDeductions();
    checkGrossPay(record);
}

BookOutcome PayslipBook::StorePayslip(StoreRequests& requests) {
    if (!headerComplete()) {
        requests.StoreRequested = true;
        return BookOutcome::InformationNeeded;
    }
    payslip_.showCarriedForward();
    const PayslipRecord record = payslip::snapshot(payslip_, StoreKind::Store);
    const Result<StoredPayslip> stored = store_.store(record);
    if (!stored) {
        tell(stored.failure());
        return BookOutcome::NotWritten;
    }
    written(stored.value().Payslip_ID, QString::number(stored.value().Payslip_Number), record);
    messages_.show(QStringLiteral("the current payslip has been\r\nstored as Payslip No: ") +
                   QString::number(stored.value().Payslip_Number));
    return BookOutcome::Written;
}

BookOutcome PayslipBook::UpdatePayslip(StoreRequests& requests) {
    // The payslip last stored or recalled, so that "Store as" then "Store" rewrites the copy.
    const std::int32_t target = payslip_.data().CurrentPayslipID;
    if (!headerComplete() || target == 0) {
        requests.UpdateRequested = true;
        return BookOutcome::InformationNeeded;
    }
    payslip_.showCarriedForward();

    // Never a payslip that has been removed meanwhile.
    const Result<bool> found = store_.exists(target);
    if (!found) {
        tell(found.failure().within(QStringLiteral("The payslip could not be updated")));
        return BookOutcome::NotWritten;
    }
    if (!found.value()) {
        messages_.show(kNotStored, MessageIcon::Critical);
        return BookOutcome::NotWritten;
    }

    const PayslipRecord record = payslip::snapshot(payslip_, StoreKind::Update);
    const Done updated = store_.update(target, record);
    if (!updated) {
        tell(updated.failure());
        return BookOutcome::NotWritten;
    }
    // The details may have changed with the update: the tab names the payslip anew.
    written(target, payslip_.data().CurrentPayslipNumber, record);
    return BookOutcome::Written;
}

bool PayslipBook::DeleteRecord(std::int32_t Payslip_ID) {
    const Done removed = store_.remove(Payslip_ID);
    if (!removed) {
        tell(removed.failure());
        return false;
    }
    return true;
}

void PayslipBook::CheckPayslips() {
    const QString what = QStringLiteral("The payslips could not be checked");
    // The period's gross pay of every payslip's payment lines, read in one pass.
    std::map<std::int32_t, formula::Decimal> lineSums;
    {
        Result<QSqlQuery> lines = runStatement(
            database_,
            QStringLiteral("SELECT Payslip_ID, Payment_Name, Value, WagesValue FROM tblPayments "
                           "ORDER BY Payslip_ID, rowid"));
        if (!lines) return tell(lines.failure().within(what));
        const Done summed = forEachRow(lines.value(), [&lineSums](const QSqlQuery& query) {
            if (!isPayable(cellText(query.value(1)))) return;
            // A salary line keeps its amount in `WagesValue`, any other in `Value`.
            const QString wages = cellText(query.value(3));
            const QString amount = wages.isEmpty() ? cellText(query.value(2)) : wages;
            lineSums[static_cast<std::int32_t>(query.value(0).toLongLong())] +=
                payslip::keptDecimal(amount);
        });
        if (!summed) return tell(summed.failure().within(what));
    }

    Result<QSqlQuery> payslips = runStatement(
        database_, QStringLiteral("SELECT Payslip_ID, Payslip_Number, Gross_Pay, aGrossPay "
                                  "FROM tbl_Payslip ORDER BY Payslip_ID"));
    if (!payslips) return tell(payslips.failure().within(what));
    QString wrong;
    const Done checked = forEachRow(payslips.value(), [&lineSums, &wrong](const QSqlQuery& query) {
        const auto id = static_cast<std::int32_t>(query.value(0).toLongLong());
        const double period = periodGrossPay(cellText(query.value(2)), cellText(query.value(3)));
        const auto sum = lineSums.find(id);
        const formula::Decimal lines = sum == lineSums.end() ? formula::Decimal{} : sum->second;
        const formula::Decimal gross = formula::decimalOf(period);
        if (formula::doubleOf(gross) != formula::doubleOf(lines)) {
            formula::Decimal difference = lines - gross;
            difference.negative = false;
            wrong += QStringLiteral("Payslip ") + cellText(query.value(1)) +
                     QStringLiteral(" is wrong! by ") + payslip::decimalText(difference) +
                     QStringLiteral("\r\n");
        }
    });
    if (!checked) return tell(checked.failure().within(what));
    if (wrong.isEmpty()) {
        messages_.show(kAllPayslipsOK);
    } else {
        messages_.show(wrong, MessageIcon::Critical);
    }
}

}  // namespace levyline::store
