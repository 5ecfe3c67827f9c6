#pragma once

#include <QAbstractTableModel>

#include "payslip/payslip.h"

namespace levyline::ui {

// The payments or deductions grid over the payslip's rows: the name, the two flags as ticks and
// the amount, shown "#,###,##0.00" (empty when it is no number) and kept as typed. Edits go to
// the payslip, which runs the grid's cell handling.
class RowsModel final : public QAbstractTableModel {
  public:
    enum Column { kName = 0, kFlag1 = 1, kFlag2 = 2, kAmount = 3, kColumnCount = 4 };

    RowsModel(payslip::Payslip& payslip, payslip::Grid grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The payslip's rows changed: show them again.
    void refresh();
    payslip::Grid grid() const { return grid_; }

  private:
    const payslip::GridRow& row(int r) const;

    payslip::Payslip& payslip_;
    payslip::Grid grid_;
};

// The cumulatives grid: the row labels and the figures of the view chosen (brought forward or
// carried forward). Only the brought-forward figures of rows 0 to 5 and 13 can be typed over; a
// figure typed with thousands separators is kept as its decimal text.
class CumulativesModel final : public QAbstractTableModel {
  public:
    enum Column { kLabel = 0, kFigure = 1, kColumnCount = 2 };

    explicit CumulativesModel(payslip::Payslip& payslip, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void refresh();

  private:
    bool editable(int row) const;

    payslip::Payslip& payslip_;
};

}  // namespace levyline::ui
