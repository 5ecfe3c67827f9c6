#include "ui/calendar_dialog.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/screen_parts.h"

namespace levyline::ui {

using payslip::Field;
using payslip::PeriodNumber;

CalendarDialog::CalendarDialog(payslip::Payslip& payslip, const payslip::Clock& clock,
                               QWidget* parent)
    : QDialog(parent), payslip_(payslip), clock_(clock), pick_(payslip.text(Field::Frequency)) {
    setObjectName(u"frmCalender"_qs);
    setWindowTitle(u"Calendar"_qs);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    calendar_ = named(new QCalendarWidget(this), u"Calendar1"_qs);
    // A date is placed in its tax year by its last two year digits, so the dates to pick are
    // those of this century.
    calendar_->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    // The calendar's own week numbers count from January and would be taken for tax weeks.
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    weekNumber_ = named(new QLabel(u"0"_qs, this), u"lblWeek"_qs);
    weekSpan_ = named(new QLabel(u"-"_qs, this), u"lblWeekSpan"_qs);
    monthNumber_ = named(new QLabel(u"0"_qs, this), u"lblMonth"_qs);
    monthSpan_ = named(new QLabel(u"-"_qs, this), u"lblMothSpan"_qs);
    auto* figures = new QGridLayout;
    figures->addWidget(named(new QLabel(u"Week Number: "_qs, this), u"Label1"_qs), 0, 0);
    figures->addWidget(weekNumber_, 0, 1);
    figures->addWidget(weekSpan_, 0, 2);
    figures->addWidget(named(new QLabel(u"Month Number: "_qs, this), u"Label3"_qs), 1, 0);
    figures->addWidget(monthNumber_, 1, 1);
    figures->addWidget(monthSpan_, 1, 2);
    figures->setColumnStretch(2, 1);
    // The number labels keep one width whatever they show, so the spans never move.
    const int numberWidth = fontMetrics().horizontalAdvance(u"000"_qs) + 8;
    for (QLabel* number : {weekNumber_, monthNumber_}) {
        number->setAlignment(Qt::AlignCenter);
        number->setMinimumWidth(numberWidth);
    }

    todayButton_ = named(new QPushButton(u"Today"_qs, this), u"cmdReset"_qs);
    okButton_ = named(new QPushButton(u"OK"_qs, this), u"smdOK"_qs);
    cancelButton_ = named(new QPushButton(u"Cancel"_qs, this), u"cmdCalcel"_qs);
    todayButton_->setAutoDefault(false);
    cancelButton_->setAutoDefault(false);
    okButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(todayButton_);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);
    top->addWidget(calendar_);
    top->addLayout(figures);
    top->addLayout(buttons);

    calendar_->setSelectedDate(clock_.now().date());
    showFigures();
    connect(calendar_, &QCalendarWidget::selectionChanged, this, &CalendarDialog::showFigures);
    connect(todayButton_, &QPushButton::clicked, this, &CalendarDialog::today);
    connect(okButton_, &QPushButton::clicked, this, &CalendarDialog::ok);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void CalendarDialog::showFigures() {
    pick_.pick(calendar_->selectedDate());
    weekNumber_->setText(QString::number(pick_.week()));
    monthNumber_->setText(QString::number(pick_.month()));
    weekSpan_->setText(pick_.weekSpan());
    monthSpan_->setText(pick_.monthSpan());
    // Only the number that the frequency takes is marked, as input is: yellow when it is no
    // period of that frequency, else on the window colour of valid input rather than the
    // dialog's own. With no frequency neither changes.
    const QString valid = u"background-color: palette(base);"_qs;
    if (pick_.periodNumber() == PeriodNumber::Week) markInvalid(weekNumber_, !pick_.fits(), valid);
    if (pick_.periodNumber() == PeriodNumber::Month)
        markInvalid(monthNumber_, !pick_.fits(), valid);
    okButton_->setEnabled(pick_.fits());
}

void CalendarDialog::today() {
    // An unchanged date shows the figures it already shows.
    calendar_->setSelectedDate(clock_.now().date());
}

void CalendarDialog::ok() {
    if (!pick_.fits()) return;
    payslip_.setText(Field::Period, pick_.period());
    accept();
}

}  // namespace levyline::ui
