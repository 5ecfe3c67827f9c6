/*
 * Lists the stored payslips in a table model and acts on the one selected. Each listing reads all
 * rows of `tbl_Payslip` afresh in id order, lets an ordering function rearrange them, then swaps
 * them in with a model reset. Selecting a row keeps its id and number. Recall and Remove check
 * that this id is still stored, ask the user, and then either load the record onto the payslip or
 * delete it through the book and list the rest again. A failure at any step is shown to the user
 * as a critical message.
 */
#include "store/recall_list.h"

#include <algorithm>
#include <array>
#include <tuple>

#include <QSqlQuery>
#include <QStringList>

#include "store/sql.h"

namespace levyline::store {
namespace {

const QString kRecallQuestion = QStringLiteral(
    "Recalling this payslip will clear\r\nthe payslip on screen. Are\r\n"
    "you sure you wish to do this?");
const QString kRemoveQuestion = QStringLiteral("Are you sure you want to delete this payslip?");

const std::array<QString, kRecallColumns> kCaptions = {
    QStringLiteral("No."), QStringLiteral("Employee's Name"), QStringLiteral("Emp. Ref. No."),
    QStringLiteral("Payslip Date"), QStringLiteral("Calc. Date/Time")};

// A stored date, day/month/year, as a key that sorts by date; a date that does not read as one
// sorts before every date.
std::tuple<int, int, int> dateKey(const QString& text) {
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3) return {0, 0, 0};
    bool dayRead = false;
    bool monthRead = false;
    bool yearRead = false;
    const int day = parts[0].toInt(&dayRead);
    const int month = parts[1].toInt(&monthRead);
    // Only the first four characters of the year part are read, so a stamp with a time after it
    // still sorts by its day: "05/04/2008 10:30" gives {2008, 4, 5}. "5/4/08" reads year 8, and
    // the two-digit check below makes it 2008.
    int year = parts[2].left(4).trimmed().toInt(&yearRead);
    if (!dayRead || !monthRead || !yearRead) return {0, 0, 0};
    // A two-digit year is of this century: the tax years run from 2005 to 2009.
    if (parts[2].trimmed().size() == 2) year += 2000;
    return {year, month, day};
}

}  // namespace

RecallList::RecallList(QSqlDatabase database, PayslipStore& store, PayslipBook& book,
                       payslip::Payslip& payslip, payslip::Messages& messages, QObject* parent)
    : QAbstractTableModel(parent),
      database_(std::move(database)),
      store_(store),
      book_(book),
      payslip_(payslip),
      messages_(messages) {}

int RecallList::rowCount(const QModelIndex& parent) const {
    // The list is flat, so no row has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RecallList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRecallColumns;
}

QVariant RecallList::data(const QModelIndex& index, int role) const {
    // Every other role gets an empty value, which leaves colours, alignment and the like to the
    // view.
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const Row& row = rows_.at(static_cast<std::size_t>(index.row()));
    switch (static_cast<RecallColumn>(index.column())) {
        case RecallColumn::Number:
            return QString::number(row.number);
        case RecallColumn::Name:
            return row.name;
        case RecallColumn::Reference:
            return row.reference;
        case RecallColumn::PaymentDate:
            return row.paymentDate;
        case RecallColumn::CalculationDate:
            return row.calculationDate;
    }
    // Reached only for a column number outside the enum.
    return {};
}

QVariant RecallList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kRecallColumns) {
        // Vertical headers and other roles are left to the base class.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return kCaptions.at(static_cast<std::size_t>(section));
}

Result<std::vector<RecallList::Row>> RecallList::readRows() {
    // Id order is the order of storing; the stable sorts keep it among equal rows, and
    // `loadNewestFirst` reverses it.
    Result<QSqlQuery> query = runStatement(
        database_, QStringLiteral("SELECT Payslip_ID, Payslip_Number, Display_Name, Ref_Number, "
                                  "Payment_Date, Calc_Date, payslip_date, Surname "
                                  "FROM tbl_Payslip ORDER BY Payslip_ID"));
    if (!query) return query.failure();
    std::vector<Row> rows;
    // Fields are taken by position, in the order of the SELECT list; `sortDay` stays empty until a
    // sort by date fills it.
    const Done read = forEachRow(query.value(), [&rows](const QSqlQuery& q) {
        rows.push_back(Row{static_cast<std::int32_t>(q.value(0).toLongLong()),
                           static_cast<int>(q.value(1).toLongLong()),
                           q.value(2).toString(),
                           q.value(3).toString(),
                           q.value(4).toString(),
                           q.value(5).toString(),
                           q.value(6).toString(),
                           q.value(7).toString(),
                           {}});
    });
    // When a read breaks off half way, the rows read so far are dropped and the list on screen is
    // left unchanged.
    if (!read) return read.failure();
    return rows;
}

Done RecallList::show(const std::function<void(std::vector<Row>&)>& order) {
    Result<std::vector<Row>> rows = readRows();
    if (!rows) {
        // A failed read is shown here and also returned, and the model keeps its previous rows.
        const Failure failure =
            rows.failure().within(QStringLiteral("The payslips could not be listed"));
        tell(failure);
        return failure;
    }
    // The rows are ordered before the reset begins, so a view never sees them part sorted. The
    // reset leaves `selectedId_` as it was.
    order(rows.value());
    beginResetModel();
    rows_ = std::move(rows.value());
    endResetModel();
    return {};
}

Done RecallList::load(RecallSort sort, bool descending) {
    // Read by id, so payslips that sort alike keep the order they were stored in.
    const auto before = [sort](const Row& a, const Row& b) {
        switch (sort) {
            case RecallSort::PayslipNumber:
                return a.number < b.number;
            case RecallSort::PayslipDate:
            case RecallSort::CalculationDate:
                return a.sortDay < b.sortDay;
            case RecallSort::EmployeeName:
                return QString::compare(a.surname, b.surname, Qt::CaseInsensitive) < 0;
        }
        return false;
    };
    return show([&before, sort, descending](std::vector<Row>& list) {
        // Each date key is worked out once per row, before sorting, not on every comparison.
        if (sort == RecallSort::PayslipDate || sort == RecallSort::CalculationDate) {
            for (Row& row : list) {
                row.sortDay = dateKey(sort == RecallSort::PayslipDate ? row.payslipDate
                                                                      : row.calculationDate);
            }
        }
        if (descending) {
            std::stable_sort(list.begin(), list.end(),
                             [&before](const Row& a, const Row& b) { return before(b, a); });
        } else {
            std::stable_sort(list.begin(), list.end(), before);
        }
    });
}

Done RecallList::loadNewestFirst() {
    // The ids are reversed, so the highest id comes first; AUTOINCREMENT never hands out a removed
    // id again, so that is the payslip added last.
    return show([](std::vector<Row>& list) { std::reverse(list.begin(), list.end()); });
}

Done RecallList::sortBy(RecallSort sort) {
    return load(sort, false);
}

Done RecallList::loadByNumberDescending() {
    return load(RecallSort::PayslipNumber, true);
}

int RecallList::search(const QString& typed) const {
    // The number is compared as `QString::number` writes it, so "07" does not find payslip 7. The
    // first matching row wins.
    if (typed.isEmpty()) return -1;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (QString::number(rows_[row].number) == typed) return static_cast<int>(row);
    }
    return -1;
}

void RecallList::select(int row) {
    // A row out of range, -1 included, clears the selection to 0. The signal is sent even when
    // nothing changed.
    if (row >= 0 && row < rowCount()) {
        const Row& chosen = rows_.at(static_cast<std::size_t>(row));
        selectedId_ = chosen.id;
        selectedNumber_ = chosen.number;
    } else {
        selectedId_ = 0;
        selectedNumber_ = 0;
    }
    emit selectionChanged(selectedNumber_);
}

bool RecallList::selectionStored() {
    if (selectedId_ == 0) return false;
    const Result<bool> stored = store_.exists(selectedId_);
    // A failed check is shown and counts as not stored.
    if (!stored) {
        tell(stored.failure());
        return false;
    }
    return stored.value();
}

bool RecallList::recallSelected() {
    if (!selectionStored()) return false;
    if (!messages_.confirm(kRecallQuestion)) return false;
    const std::int32_t id = selectedId_;
    Result<payslip::PayslipRecord> record = store_.recall(id);
    if (!record) {
        tell(record.failure());
        return false;
    }
    // The recall clears the screen to a new payslip before the stored one goes on it.
    payslip_.recall(record.value());
    return true;
}

bool RecallList::removeSelected() {
    if (!selectionStored()) return false;
    if (!messages_.confirm(kRemoveQuestion)) return false;
    const std::int32_t id = selectedId_;
    // The screen never goes on showing a payslip that is gone.
    if (id == payslip_.data().CurrentPayslipID) payslip_.Reset(payslip::ResetKind::NewPayslip);
    const bool removed = book_.DeleteRecord(id);
    // The removed row is gone, so the selection is cleared and views are told 0.
    select(-1);
    (void)loadByNumberDescending();
    return removed;
}

void RecallList::tell(const Failure& failure) {
    messages_.show(failure.message, payslip::MessageIcon::Critical);
}

}  // namespace levyline::store
