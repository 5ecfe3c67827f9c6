/*
 * Qt table models that show the payslip's payments, deductions and cumulatives grids, reading the
 * payslip's data on every call and passing each edit back to the payslip's handlers. RowsModel
 * picks payments or deductions by its grid and shows a name, two check flags and an amount.
 * CumulativesModel shows labels and figures and lets a figure be typed only where editable()
 * agrees. Both build their amount cells through amountCell. setData emits nothing itself, so
 * refresh, which marks the whole grid changed, is how a view learns that the payslip's data moved.
 */
#include "ui/grid_models.h"

#include <optional>

#include <QBrush>
#include <QColor>
#include <QFont>

#include "payslip/amounts.h"
#include "ui/screen_parts.h"

namespace levyline::ui {

using payslip::Grid;

namespace {

// An amount or figure cell: shown formatted, or as typed on yellow with a tip that says why it
// cannot be counted. `problemOf` gives the cell's problem; it is asked only by the roles that
// show it, as a view asks for every role of every cell at each paint.
template <typename ProblemOf>
QVariant amountCell(const QString& kept, ProblemOf problemOf, int role) {
    // Each role is answered on its own, so the problem lambda runs only for the background, the
    // tooltip and the display of text that is not an amount.
    switch (role) {
        case Qt::DisplayRole: {
            // "#,###,##0.00" for an amount; a cell with a problem never reads as one.
            if (const auto value = payslip::moneyValue(kept)) return payslip::money(*value);
            // Text that is neither an amount nor flagged shows empty. Text with a problem is shown
            // as typed: "12x" appears raw, while "1234.5" shows as 1,234.50.
            return problemOf() ? kept : QString();
        }
        case Qt::EditRole:
            // Editing starts from the kept text, not the formatted one, so opening an editor adds
            // no separators to what is stored.
            return kept;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (problemOf()) return QBrush(kInvalidInput);
            return {};
        case Qt::ToolTipRole:
            if (const auto problem = problemOf()) return payslip::amountProblemTip(*problem);
            return {};
        default:
            return {};
    }
}

}  // namespace

// --- Payments and deductions --------------------------------------------------------------------

RowsModel::RowsModel(payslip::Payslip& payslip, Grid grid, QObject* parent)
    : QAbstractTableModel(parent), payslip_(payslip), grid_(grid) {}

int RowsModel::rowCount(const QModelIndex& parent) const {
    // A child index has no rows, which keeps the model flat.
    if (parent.isValid()) return 0;
    return payslip::gridRows(grid_);
}

int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

const payslip::GridRow& RowsModel::row(int r) const {
    const auto& data = payslip_.data();
    // at() checks the index, so a row count larger than the data vector throws rather than reading
    // past it.
    return grid_ == Grid::Payments ? data.payments.at(static_cast<std::size_t>(r))
                                   : data.deductions.at(static_cast<std::size_t>(r));
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const payslip::GridRow& shown = row(index.row());
    switch (index.column()) {
        case kName:
            if (role == Qt::DisplayRole || role == Qt::EditRole) return shown.name;
            if (role == Qt::ToolTipRole)
                return QStringLiteral("Right click on a row to edit or change a definition");
            if (role == Qt::FontRole) {
                // Long names are drawn smaller so that they fit the column.
                QFont font;
                // A name of 18 characters or more is drawn at 7 points and a shorter one at 8; a
                // 20-character title gets 7.
                font.setPointSizeF(shown.name.size() >= 18 ? 7 : 8);
                return font;
            }
            break;
        case kFlag1:
        case kFlag2:
            if (role == Qt::CheckStateRole) {
                // The two flag columns share one branch, and the column picks flag1 or flag2.
                const bool set = index.column() == kFlag1 ? shown.flag1 : shown.flag2;
                return set ? Qt::Checked : Qt::Unchecked;
            }
            break;
        case kAmount:
            // The lambda captures the index by reference and is called only inside amountCell, for
            // the roles that need the problem.
            return amountCell(
                shown.amount, [&] { return payslip_.cellProblem(grid_, index.row()); }, role);
        default:
            break;
    }
    return {};
}

bool RowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    switch (index.column()) {
        case kName:
            // Each column takes only its own role, so a check-state write to the name or amount
            // column is refused.
            if (role != Qt::EditRole) return false;
            payslip_.enterName(grid_, index.row(), value.toString());
            return true;
        case kFlag1:
        case kFlag2:
            if (role != Qt::CheckStateRole) return false;
            // The column number itself is passed, which is how the payslip tells the two flags
            // apart.
            payslip_.editFlag(grid_, index.row(), index.column(),
                              value.value<Qt::CheckState>() == Qt::Checked);
            return true;
        case kAmount:
            if (role != Qt::EditRole) return false;
            payslip_.editAmount(grid_, index.row(), value.toString());
            return true;
        default:
            return false;
    }
}

Qt::ItemFlags RowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Flag cells are checkable but not editable, so a view toggles them through CheckStateRole;
    // name and amount cells open an editor instead.
    if (index.column() == kFlag1 || index.column() == kFlag2) return base | Qt::ItemIsUserCheckable;
    return base | Qt::ItemIsEditable;
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const headings[] = {"Title", "T", "N", "£ Value"};
    // A section outside 0 to 3 returns nothing rather than indexing past the headings.
    if (section < 0 || section >= kColumnCount) return {};
    return QString::fromUtf8(headings[section]);
}

void RowsModel::refresh() {
    // One signal covers the whole grid, so every cell is asked again whatever changed.
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

// --- Cumulatives --------------------------------------------------------------------------------

CumulativesModel::CumulativesModel(payslip::Payslip& payslip, QObject* parent)
    : QAbstractTableModel(parent), payslip_(payslip) {}

int CumulativesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : payslip::kCumulativeRows;
}

int CumulativesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

bool CumulativesModel::editable(int r) const {
    // A figure can be typed over only on an editable row while the brought-forward view is shown;
    // in the carried-forward view every row is read-only.
    return payslip::isEditableCumulativeRow(r) &&
           payslip_.data().cumulativesView == payslip::CumulativesView::BroughtForward;
}

QVariant CumulativesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto r = static_cast<std::size_t>(index.row());
    const auto& data = payslip_.data();
    if (index.column() == kLabel) {
        if (role == Qt::DisplayRole) return data.cumulativeLabels.at(r);
        return {};
    }
    // This one lambda serves both the background test below and amountCell.
    auto problemOf = [&] { return payslip_.cellProblem(payslip::Grid::Cumulatives, index.row()); };
    // The rows without a figure of their own, and K Not Coll., are never typed over; a figure
    // marked there shows its mark.
    if (role == Qt::BackgroundRole && !payslip::isEditableCumulativeRow(index.row()) &&
        !problemOf())
        return QBrush(QColor(0x80, 0xDA, 0xE1));
    // Editable rows, and fixed rows that have a problem, get amountCell's own background, so a
    // problem's mark outranks the fixed colour.
    return amountCell(data.cumulatives.at(r), problemOf, role);
}

bool CumulativesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the figure column takes text, and only as EditRole.
    if (!index.isValid() || index.column() != kFigure || role != Qt::EditRole) return false;
    if (!editable(index.row())) return false;
    payslip_.editCumulative(index.row(), value.toString());
    return true;
}

Qt::ItemFlags CumulativesModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The editable flag uses the same test as setData, so a view opens no editor where the write
    // would be refused.
    if (index.column() == kFigure && editable(index.row())) flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant CumulativesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == kLabel) return QStringLiteral("Year to Date");
    if (section == kFigure) return QStringLiteral("£ Value");
    return {};
}

void CumulativesModel::refresh() {
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

}  // namespace levyline::ui
