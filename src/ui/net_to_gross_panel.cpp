/*
 * Shows the progress of a Net to Gross run and lets the user stop it. Three label rows follow the
 * payslip's total payments, total deductions and net pay as those fields change, and a count row
 * shows the passes at each progress notification. The Stop button asks the payslip to stop the
 * run. The panel observes the payslip from construction until it is destroyed.
 */
#include "ui/net_to_gross_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/screen_parts.h"

namespace levyline::ui {

using payslip::Field;

NetToGrossPanel::NetToGrossPanel(payslip::Payslip& payslip, QWidget* parent)
    : QWidget(parent), payslip_(payslip) {
    setObjectName(QStringLiteral("picProgress"));
    auto* grid = new QGridLayout(this);
    // Each line puts a caption in column 0 and an empty, named, right-aligned value label in
    // column 1, and returns the value label.
    auto line = [&](int r, const QString& text, const char* name) {
        grid->addWidget(caption(text, this), r, 0);
        auto* value = caption(QString(), this, name);
        value->setAlignment(Qt::AlignRight);
        grid->addWidget(value, r, 1);
        return value;
    };
    lblCount_ = line(0, QStringLiteral("Calculations"), "lblCount");
    lblTotalPayments_ = line(1, QStringLiteral("Total Payments"), "lblTotalPayments");
    lblTotalDeductions_ = line(2, QStringLiteral("Total Deductions"), "lblTotalDeductions");
    lblTotalNet_ = line(3, QStringLiteral("Total Net:"), "lblTotalNet");
    auto* stop = new QPushButton(QStringLiteral("Stop"), this);
    stop->setObjectName(QStringLiteral("cmdStop"));
    connect(stop, &QPushButton::clicked, this, [this] { payslip_.stopNetToGross(); });
    grid->addWidget(stop, 4, 1);
    // The empty column and row take all spare space, holding the grid at the top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);
    payslip_.addObserver(this);
}

NetToGrossPanel::~NetToGrossPanel() {
    payslip_.removeObserver(this);
}

void NetToGrossPanel::fieldChanged(Field field) {
    switch (field) {
        case Field::TotalPayments:
            lblTotalPayments_->setText(payslip_.text(field));
            break;
        case Field::TotalDeductions:
            lblTotalDeductions_->setText(payslip_.text(field));
            break;
        case Field::NetPay:
            lblTotalNet_->setText(payslip_.text(field));
            break;
        // Every other field is ignored, because the panel shows only these three.
        default:
            break;
    }
}

void NetToGrossPanel::netToGrossProgress() {
    lblCount_->setText(QString::number(payslip_.data().netToGrossPasses));
}

}  // namespace levyline::ui
