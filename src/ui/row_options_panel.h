#pragma once

#include <utility>
#include <vector>

#include <QColor>
#include <QWidget>

#include "payslip/row_panel.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace levyline::ui {

class FigureLabel;

inline QColor colourOf(const payslip::Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The payment rows' options panel ("PicOptions"): the tab strip "Hours Rates" / "Salary", one
// frame of fields per tab, the value labels and OK, Cancel and Reset. It shows a RowPanel and
// hands it the user's edits; it is shown while the panel is open and hidden otherwise. The
// markers beside the payments grid call `RowPanel::open(row)` and take their colours from
// `RowPanel::markerColours(row)`.
class RowOptionsPanel final : public QWidget, private payslip::RowPanelObserver {
    Q_OBJECT

  public:
    // The widget takes the panel's listener for as long as it lives.
    explicit RowOptionsPanel(payslip::RowPanel& panel, QWidget* parent = nullptr);
    ~RowOptionsPanel() override;

    // Shows the panel as it stands.
    void refresh();

    QSize minimumSizeHint() const override;

  signals:
    // The widget has shown a change of the panel: opened, moved to another row, closed, or a
    // row's amount and kind written (the markers beside the rows show the kinds).
    void refreshed();

  private:
    void changed() override { refresh(); }
    QLineEdit* addField(QGridLayout* grid, int row, const QString& caption, const char* name,
                        payslip::RowPanel::Text field);

    payslip::RowPanel& panel_;
    QTabBar* tabs_ = nullptr;
    QGroupBox* hoursRates_ = nullptr;
    QGroupBox* salary_ = nullptr;
    FigureLabel* value_ = nullptr;
    FigureLabel* salaryValue_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::vector<std::pair<payslip::RowPanel::Text, QLineEdit*>> fields_;
};

}  // namespace levyline::ui
