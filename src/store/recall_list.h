#pragma once

#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>

#include "payslip/payslip.h"
#include "payslip/services.h"
#include "store/failure.h"
#include "store/payslip_book.h"
#include "store/payslip_store.h"

namespace levyline::store {

// The orders the list offers; the user picks one, never types one.
enum class RecallSort {
    PayslipNumber,    // by number
    PayslipDate,      // by the payslip date of the period, not the payment date shown
    EmployeeName,     // by surname, whatever the letter case, not the name shown
    CalculationDate,  // by the day the payslip was worked out
};

enum class RecallColumn { Number, Name, Reference, PaymentDate, CalculationDate };
inline constexpr int kRecallColumns = 5;

// The stored payslips as a list to choose from: recall one onto the screen or remove one.
// Recall and Remove act on the selected payslip only while it is still stored.
class RecallList : public QAbstractTableModel {
    Q_OBJECT

  public:
    RecallList(QSqlDatabase database, PayslipStore& store, PayslipBook& book,
               payslip::Payslip& payslip, payslip::Messages& messages, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Every stored payslip, the most recently added first.
    Done loadNewestFirst();
    // Every stored payslip in the order chosen, ascending.
    Done sortBy(RecallSort sort);
    // Every stored payslip, the highest number first.
    Done loadByNumberDescending();

    // The row whose number is exactly the text typed, or -1: the text is compared as it
    // stands, so a quote or a pattern character matches nothing.
    int search(const QString& typed) const;

    // The row chosen in the list, -1 for none.
    void select(int row);
    std::int32_t selectedId() const { return selectedId_; }
    int selectedNumber() const { return selectedNumber_; }

    // Asks, then puts the selected payslip on screen: true when it was recalled.
    bool recallSelected();
    // Asks, then removes the selected payslip and lists the rest by number, highest first.
    // The payslip on screen, when it is the one removed, is cleared first. True when removed.
    bool removeSelected();

  signals:
    // The selection changed: its number, 0 for none.
    void selectionChanged(int number);

  private:
    struct Row {
        std::int32_t id = 0;
        int number = 0;
        QString name;
        QString reference;
        QString paymentDate;
        QString calculationDate;
        QString payslipDate;
        QString surname;
        // The date the list is sorted by, read once before a sort by date: year, month, day.
        std::tuple<int, int, int> sortDay;
    };

    Result<std::vector<Row>> readRows();
    // The stored payslips read afresh and put in the list in the order `order` gives them.
    Done show(const std::function<void(std::vector<Row>&)>& order);
    Done load(RecallSort sort, bool descending);
    // A selection of 0, or of a payslip no longer stored, matches nothing.
    bool selectionStored();
    void tell(const Failure& failure);

    QSqlDatabase database_;
    PayslipStore& store_;
    PayslipBook& book_;
    payslip::Payslip& payslip_;
    payslip::Messages& messages_;
    std::vector<Row> rows_;
    std::int32_t selectedId_ = 0;
    int selectedNumber_ = 0;
};

}  // namespace levyline::store
