#pragma once

#include <cstdint>

#include <QSqlDatabase>
#include <QString>

#include "payslip/payslip.h"
#include "payslip/services.h"
#include "store/payslip_store.h"

namespace levyline::store {

// What a store or an update of the payslip on screen came to.
enum class BookOutcome {
    Written,            // the payslip is in the database
    InformationNeeded,  // the header lacks an entry (or no stored payslip is on screen): the
                        // request waits for the information dialog, nothing was written
    NotWritten,         // the user has been told why nothing was written
};

// A store or an update of the payslip on screen that waits for the employee's details: the
// information dialog's OK carries it out, one per OK, the update first. Whoever opens that dialog
// keeps the requests for as long as the program runs, so a request that a cancelled dialog left
// waiting is carried out by the next OK, however that dialog was opened.
struct StoreRequests {
    bool StoreRequested = false;
    bool UpdateRequested = false;
};

// The payslip on screen and the payslips stored: store, update, remove and check. Every failure
// is told to the user and confirms nothing; the database stays as it was.
class PayslipBook {
  public:
    PayslipBook(payslip::Payslip& payslip, PayslipStore& store, QSqlDatabase database,
                payslip::Messages& messages)
        : payslip_(payslip), store_(store), database_(std::move(database)), messages_(messages) {}

    // Writes the payslip on screen as a new payslip with the next number and confirms it. The
    // payslip on screen is then the stored one (`CurrentPayslipID`), so the next Store rewrites
    // it rather than storing the same period twice. While the header lacks an entry nothing is
    // written and the store waits in `requests` for the information dialog.
    BookOutcome StorePayslip(StoreRequests& requests);
    // Rewrites the payslip last stored or recalled (`CurrentPayslipID`), keeping its number; a
    // payslip that is no longer stored is never written again. Without a complete header or a
    // stored payslip on screen the update waits in `requests`, as a store does.
    BookOutcome UpdatePayslip(StoreRequests& requests);
    // Removes a stored payslip and its lines; which payslip is on screen does not change.
    bool DeleteRecord(std::int32_t Payslip_ID);
    // Checks every stored payslip: its payment lines must add up to its gross pay of the period.
    void CheckPayslips();

  private:
    bool headerComplete() const;
    // Warns when the payment lines written do not add up to the period's gross pay.
    void checkGrossPay(const payslip::PayslipRecord& record);
    // After a store or an update: the payslip names its stored copy, its totals are shown again
    // and the record's gross pay is checked against its lines.
    void written(std::int32_t id, const QString& number, const payslip::PayslipRecord& record);
    void tell(const Failure& failure);

    payslip::Payslip& payslip_;
    PayslipStore& store_;
    QSqlDatabase database_;
    payslip::Messages& messages_;
};

}  // namespace levyline::store
