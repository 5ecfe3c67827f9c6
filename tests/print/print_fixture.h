#pragma once

// What the printing tests share: a payslip with its services, messages that keep their icon and
// title, and the page that records what a layout draws.

#include <gtest/gtest.h>

#include "payslip_fixture.h"
#include "print/layout.h"
#include "print/snapshot.h"
#include "recording_page.h"
#include "support/qt_text.h"

namespace levyline::print {

struct ShownMessage {
    QString text;
    payslip::MessageIcon icon;
    QString title;
};

class TitledMessages final : public payslip::Messages {
  public:
    void show(const QString& text, payslip::MessageIcon icon, const QString& title) override {
        shown.push_back({text, icon, title});
    }
    bool confirm(const QString&) override { return true; }
    std::vector<ShownMessage> shown;
};

// A grid row with its name, both flags and its amount, entered as a user would.
inline void enterRow(payslip::Payslip& p, payslip::Grid grid, int row, const QString& name,
                     const QString& amount, bool flags = true) {
    p.editName(grid, row, name);
    p.editFlag(grid, row, 1, flags);
    p.editFlag(grid, row, 2, flags);
    p.editAmount(grid, row, amount);
}

// Month 1 of 2008-09 on 543L, category A.
inline void enterMonthOne(payslip::Payslip& p) {
    p.setText(payslip::Field::Frequency, u"Monthly"_qs);
    p.setText(payslip::Field::TaxYear, u"08/09"_qs);
    p.setText(payslip::Field::Period, u"1"_qs);
    p.setText(payslip::Field::Code, u"543L"_qs);
    p.setText(payslip::Field::NICode, u"A "_qs);
}

}  // namespace levyline::print
