#pragma once

#include <QDialog>

#include "payslip/payslip.h"
#include "payslip/services.h"
#include "payslip/tax_calendar.h"

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace levyline::ui {

// Finds the tax period of a date: the user picks a date and sees its tax week and tax month
// with their spans; OK puts the number that fits the payslip's pay frequency into its period,
// which then runs the period's own handling. Opens on today's date; make one for each opening
// and exec() it.
class CalendarDialog final : public QDialog {
  public:
    CalendarDialog(payslip::Payslip& payslip, const payslip::Clock& clock,
                   QWidget* parent = nullptr);

  private:
    void showFigures();
    void today();
    void ok();

    payslip::Payslip& payslip_;
    const payslip::Clock& clock_;
    payslip::CalendarPick pick_;

    QCalendarWidget* calendar_;
    QLabel* weekNumber_;
    QLabel* weekSpan_;
    QLabel* monthNumber_;
    QLabel* monthSpan_;
    QPushButton* todayButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace levyline::ui
