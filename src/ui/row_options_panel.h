#pragma once

#include <functional>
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

inline QColor colourOf(const payslip::Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The payment rows' options panel ("PicOptions"): the tab strip "Hours Rates" / "Salary", one
// frame of fields per tab, the value labels and OK, Cancel and Reset. It shows a RowPanel and
// hands it the user's edits; it is shown while the panel is open and hidden otherwise. The
// markers beside the payments grid call `RowPanel::open(row)` and take their colours from
// `RowPanel::markerColours(row)`.
class RowOptionsPanel : public QWidget {
  public:
    // The widget takes the panel's listener for as long as it lives.
    explicit RowOptionsPanel(payslip::RowPanel& panel, QWidget* parent = nullptr);
    ~RowOptionsPanel() override;

    // Called after the widget has shown a change of the panel: opened, moved to another row,
    // closed, or a row's amount and kind written (repaint the markers and the bar then).
    void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

    // Shows the panel as it stands.
    void refresh();

  private:
    QLineEdit* addField(QGridLayout* grid, int row, const QString& caption, const char* name,
                        payslip::RowPanel::Text field);

    payslip::RowPanel& panel_;
    QTabBar* tabs_ = nullptr;
    QGroupBox* hoursRates_ = nullptr;
    QGroupBox* salary_ = nullptr;
    QLabel* value_ = nullptr;
    QLabel* salaryValue_ = nullptr;
    std::vector<std::pair<payslip::RowPanel::Text, QLineEdit*>> fields_;
    std::function<void()> onChanged_;
};

}  // namespace levyline::ui
