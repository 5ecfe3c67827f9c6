#pragma once

#include <gtest/gtest.h>

#include <optional>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "store/database.h"
#include "store/payslip_book.h"
#include "store/payslip_store.h"
#include "store/sql.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::store {

inline const payslip::PayslipHeader& kHeader = payslip::kEmployeeHeader;

// A line of a grid, named, taxable and NIable, of this amount.
inline void addRow(payslip::Payslip& p, payslip::Grid grid, int row, const QString& name,
                   const QString& amount) {
    p.editName(grid, row, name);
    p.editFlag(grid, row, 1, true);
    p.editFlag(grid, row, 2, true);
    p.editAmount(grid, row, amount);
}

// Month 1 of 2008-09 (6 April to 5 May 2008) on 543L, category A, with `pay` of basic pay.
inline void enterMonthOne(payslip::Payslip& p, const QString& pay = u"2000"_qs) {
    p.setText(payslip::Field::Frequency, u"Monthly"_qs);
    p.setText(payslip::Field::TaxYear, u"08/09"_qs);
    p.setText(payslip::Field::Period, u"1"_qs);
    p.setText(payslip::Field::Code, u"543L"_qs);
    p.setText(payslip::Field::NICode, u"A "_qs);
    addRow(p, payslip::Grid::Payments, 0, u"Basic Pay"_qs, pay);
}

// A database file of the test's own, with the payslip store and book over it.
class BookFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const OpenResult opened = Database::open(dir.filePath(u"Levyline.db"_qs), true);
        ASSERT_TRUE(opened.ok) << opened.message.toStdString();
        payslips.emplace(Database::connection());
        book.emplace(h.payslip, *payslips, Database::connection(), h.messages);
    }
    void TearDown() override {
        book.reset();
        payslips.reset();
        Database::close();
    }

    // The first field of the first row a statement gives, or null for none.
    static QVariant single(const QString& statement, const QVariantList& values = {}) {
        Result<QSqlQuery> query = runStatement(Database::connection(), statement, values);
        EXPECT_TRUE(query.ok()) << query.failure().message.toStdString();
        if (!query) return {};
        const Result<bool> row = nextRow(query.value());
        return row && row.value() ? query.value().value(0) : QVariant();
    }
    static int count(const QString& table) {
        return single(u"SELECT COUNT(*) FROM "_qs + table).toInt();
    }

    QTemporaryDir dir;
    payslip::PayslipHarness h;
    std::optional<PayslipStore> payslips;
    std::optional<PayslipBook> book;
};

}  // namespace levyline::store
