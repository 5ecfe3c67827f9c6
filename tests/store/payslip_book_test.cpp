// The payslip on screen stored, rewritten, removed and checked on a database file: the numbers,
// which payslip an update rewrites, the gross-pay check and its texts, and every failure told
// with nothing confirmed.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "payslip/payslip_record.h"
#include "payslip/row_panel.h"
#include "store/database.h"
#include "store/payslip_book.h"
#include "store/payslip_store.h"
#include "store/sql.h"
#include "support/book_fixture.h"
#include "support/file_size_limit.h"
#include "support/qt_text.h"
#include "support/side_connection.h"

namespace levyline::store {
namespace {

using payslip::CumulativesView;
using payslip::Field;
using payslip::Grid;
using payslip::Payslip;
using payslip::PayslipColumn;
using payslip::PayslipHarness;
using payslip::PayslipRecord;
using payslip::StoreKind;

const QString kWrongFigures = u"Error saving payslip, figurs may not be corect on recall."_qs;
const QString kAllOK = u"All Payslips are OK"_qs;

QString confirmation(int number) {
    return u"the current payslip has been\r\nstored as Payslip No: "_qs + QString::number(number);
}

// Month 1 of 2008-09: `pay` of basic pay less a 12.50 deduction, worked out by the real engines.
void calculate(PayslipHarness& h, const QString& pay = u"2000"_qs) {
    Payslip& p = h.payslip;
    p.start();
    p.setHeader(kHeader);
    enterMonthOne(p, pay);
    addRow(p, Grid::Deductions, 0, u"Union"_qs, u"12.50"_qs);
    ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
    h.messages.shown.clear();
}

payslip::PaymentLine paymentLine(const QString& name, const QString& value,
                                 const QString& wages = {}) {
    payslip::PaymentLine line;
    line.Payment_Name = name;
    line.Value = value;
    line.WagesValue = wages;
    return line;
}

// A stored payslip of 1000 brought forward and `carried` carried forward, with these lines.
PayslipRecord checkedPayslip(const QString& carried, std::vector<payslip::PaymentLine> lines) {
    PayslipRecord record;
    record[PayslipColumn::aGrossPay] = u"1000"_qs;
    record[PayslipColumn::Gross_Pay] = carried;
    record.payments = std::move(lines);
    return record;
}

class PayslipBookTest : public BookFixture {
  protected:
    // The store or update that waits for the information dialog.
    StoreRequests requests;
    void TearDown() override {
        BookFixture::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    static std::int32_t idOf(int number) {
        return single(u"SELECT Payslip_ID FROM tbl_Payslip WHERE Payslip_Number = ?"_qs, {number})
            .toInt();
    }
    // The stored payslip numbered `number` put on screen in `into`, as the recall list does.
    PayslipRecord recallInto(PayslipHarness& into, int number) {
        const Result<PayslipRecord> recalled = payslips->recall(idOf(number));
        EXPECT_TRUE(recalled.ok()) << recalled.failure().message.toStdString();
        if (!recalled) return {};
        into.payslip.recall(recalled.value());
        return recalled.value();
    }
    // Payslip 1 stored again as `stored`, then columns of it set in the file by SQL (`set`, as
    // "aNIRebate = '12abc'"), as another program could.
    void storeAgainSetting(const PayslipRecord& stored, const char* set) {
        ASSERT_TRUE(payslips->update(idOf(1), stored).ok());
        ASSERT_TRUE(runStatement(Database::connection(), u"UPDATE tbl_Payslip SET "_qs +
                                                             QString::fromUtf8(set) +
                                                             u" WHERE Payslip_Number = 1"_qs)
                        .ok());
    }
    QString storedPay(int number) {
        return single(
                   u"SELECT p.Value FROM tblPayments p JOIN tbl_Payslip s "
                   "ON p.Payslip_ID = s.Payslip_ID WHERE s.Payslip_Number = ?"_qs,
                   {number})
            .toString();
    }
};

TEST_F(PayslipBookTest, ACalculatedPayslipIsStoredConfirmedAndRecalledAsItWas) {
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    EXPECT_EQ(h.messages.shown, QStringList{confirmation(1)});
    EXPECT_EQ(h.payslip.data().cumulativesView, CumulativesView::CarriedForward);

    PayslipHarness again;
    again.payslip.start();
    const PayslipRecord recalled = recallInto(again, 1);
    for (const Field field : {Field::NetPay, Field::TotalPayments, Field::TotalDeductions,
                              Field::PayeTax, Field::EmployeeNI}) {
        EXPECT_EQ(again.payslip.text(field), h.payslip.text(field));
    }
    PayslipRecord expected = payslip::snapshot(h.payslip, StoreKind::Store);
    expected.Payslip_ID = recalled.Payslip_ID;
    expected[PayslipColumn::Payslip_Number] = u"1"_qs;
    for (int index = 0; index < payslip::kPayslipColumnCount; ++index) {
        const auto column = static_cast<PayslipColumn>(index);
        SCOPED_TRACE(payslip::columnName(column).toStdString());
        EXPECT_EQ(recalled[column], expected[column]);
    }
    EXPECT_EQ(recalled.payments, expected.payments);
    EXPECT_EQ(recalled.deductions, expected.deductions);
    EXPECT_TRUE(again.messages.shown.isEmpty());
}

// As "Store as" stores it: a new payslip each time, the last one then on screen.
TEST_F(PayslipBookTest, StoringTheSamePayslipAsNewAgainGivesTheNextNumberEachTime) {
    calculate(h);
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        h.messages.shown.clear();
        ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
        EXPECT_EQ(h.messages.shown, QStringList{confirmation(number)});
        EXPECT_EQ(h.payslip.data().CurrentPayslipID, idOf(number));
    }
    EXPECT_EQ(count(u"tbl_Payslip"_qs), 3);
    EXPECT_EQ(count(u"tblPayments"_qs), 3);
}

// A second Store stored the period again under a new number. Stored, the payslip on screen is
// the stored one: the tab names it, the print offers its number and the next update rewrites it.
TEST_F(PayslipBookTest, AStoredPayslipIsTheOneOnScreenAndTheNextUpdateRewritesIt) {
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    EXPECT_EQ(h.payslip.data().CurrentPayslipID, idOf(1));
    EXPECT_EQ(h.payslip.data().CurrentPayslipNumber, u"1"_qs);
    EXPECT_EQ(h.payslip.data().payslipTabCaption, u"Mr J Smith [1]"_qs);

    h.payslip.editAmount(Grid::Payments, 0, u"2100"_qs);
    ASSERT_TRUE(h.payslip.Calculate());
    h.messages.shown.clear();
    ASSERT_EQ(book->UpdatePayslip(requests), BookOutcome::Written);
    EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_EQ(count(u"tbl_Payslip"_qs), 1);
    EXPECT_EQ(storedPay(1), u"2100"_qs);

    // The next period is a payslip not yet stored.
    h.payslip.NextPeriod();
    EXPECT_EQ(h.payslip.data().CurrentPayslipID, 0);
    EXPECT_TRUE(h.payslip.data().CurrentPayslipNumber.isEmpty());
}

TEST_F(PayslipBookTest, AMissingHeaderEntryWaitsForTheInformationDialogAndWritesNothing) {
    calculate(h);
    payslip::PayslipHeader header = kHeader;
    header.Ref_Number.clear();
    h.payslip.setHeader(header);
    EXPECT_EQ(book->StorePayslip(requests), BookOutcome::InformationNeeded);
    EXPECT_TRUE(requests.StoreRequested);
    // No stored payslip on screen: an update waits for the dialog too.
    h.payslip.setHeader(kHeader);
    EXPECT_EQ(book->UpdatePayslip(requests), BookOutcome::InformationNeeded);
    EXPECT_TRUE(requests.UpdateRequested);
    EXPECT_EQ(count(u"tbl_Payslip"_qs), 0);
    EXPECT_TRUE(h.messages.shown.isEmpty());
}

TEST_F(PayslipBookTest, AnUpdateRewritesTheRecalledPayslipUnderItsNumberWithoutConfirming) {
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    h.payslip.Reset(payslip::ResetKind::NewPayslip);
    h.messages.shown.clear();

    recallInto(h, 1);
    h.payslip.editAmount(Grid::Payments, 0, u"2100"_qs);
    ASSERT_TRUE(h.payslip.Calculate());
    h.messages.shown.clear();
    ASSERT_EQ(book->UpdatePayslip(requests), BookOutcome::Written);
    EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
    EXPECT_EQ(storedPay(1), u"2100"_qs);
    EXPECT_EQ(storedPay(2), u"2000"_qs);
    EXPECT_EQ(count(u"tbl_Payslip"_qs), 2);
    EXPECT_EQ(count(u"tblPayments"_qs), 2);
}

// Removing another payslip once made the next Store rewrite the recalled payslip with the copy's
// figures, losing it.
TEST_F(PayslipBookTest, StoreAsOnARecalledPayslipThenStoreRewritesTheCopyWhateverElseIsRemoved) {
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);  // payslip 1
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);  // payslip 2, another one
    h.payslip.Reset(payslip::ResetKind::NewPayslip);
    recallInto(h, 1);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);  // "Store as": payslip 3
    EXPECT_EQ(h.payslip.data().CurrentPayslipID, idOf(3));

    for (const QString& pay : {u"2100"_qs, u"2200"_qs}) {
        SCOPED_TRACE(pay.toStdString());
        h.payslip.editAmount(Grid::Payments, 0, pay);
        ASSERT_TRUE(h.payslip.Calculate());
        ASSERT_EQ(book->UpdatePayslip(requests), BookOutcome::Written);
        EXPECT_EQ(storedPay(1), u"2000"_qs);
        EXPECT_EQ(storedPay(3), pay);
        // Removing another payslip changes nothing of which one the next Store rewrites.
        if (idOf(2) != 0) {
            ASSERT_TRUE(book->DeleteRecord(idOf(2)));
        }
    }
    EXPECT_EQ(count(u"tbl_Payslip"_qs), 2);
}

// The dialog's key filter and the store both count a character held as two UTF-16 units as one:
// cut by units, the title kept half a character, which the file cannot hold as UTF-8.
TEST_F(PayslipBookTest, ATitleOfCharactersBeyondTheBasicPlaneIsStoredAndRecalledWhole) {
    calculate(h);
    payslip::PayslipHeader header = kHeader;
    header.Title = qs("Dr 😀😀😀😀");  // 7 characters in 11 UTF-16 units
    h.payslip.setHeader(header);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    EXPECT_EQ(single(u"SELECT hex(CAST(Title AS BLOB)) FROM tbl_Payslip"_qs).toString(),
              QString::fromLatin1(qs("Dr 😀😀😀😀").toUtf8().toHex().toUpper()));
    PayslipHarness again;
    again.payslip.start();
    EXPECT_EQ(recallInto(again, 1)[PayslipColumn::Title], qs("Dr 😀😀😀😀"));
    EXPECT_EQ(again.payslip.data().header.Title, qs("Dr 😀😀😀😀"));
}

// From Next until the next Calc the carried-forward view cannot be chosen, also for a payslip
// recalled meanwhile; a store or an update shows that view all the same, with the figures it
// keeps.
TEST_F(PayslipBookTest, StoreAndUpdateShowTheCarriedForwardFiguresOfARecalledPayslip) {
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    const QString carried = h.payslip.data().cumulatives[0];
    h.payslip.NextPeriod();
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "store");
        recallInto(h, 1);
        ASSERT_FALSE(h.payslip.data().carriedForwardViewEnabled);
        h.payslip.selectCumulativesView(CumulativesView::BroughtForward);
        ASSERT_EQ(h.payslip.data().cumulativesView, CumulativesView::BroughtForward);
        ASSERT_NE(h.payslip.data().cumulatives[0], carried);

        ASSERT_EQ(update ? book->UpdatePayslip(requests) : book->StorePayslip(requests),
                  BookOutcome::Written);
        EXPECT_EQ(h.payslip.data().cumulativesView, CumulativesView::CarriedForward);
        EXPECT_EQ(h.payslip.data().cumulatives[0], carried);
        EXPECT_EQ(
            single(u"SELECT Gross_Pay FROM tbl_Payslip WHERE Payslip_Number = 1"_qs).toString(),
            carried);
    }
}

// A stored payment set in the file to 999,999,999,999.995 showed £1,000,000,000,000.00 but was
// recalled with Calc on, and Calc then gave two messages, one of them the interpreter's. It is
// judged as shown, to the penny: at the limit of the figures worked, told once with Calc off.
TEST_F(PayslipBookTest, APaymentSetInTheFileJustUnderTheLimitWasCalculatedToTwoMessages) {
    const QString kTold =
        u"The payslip cannot be calculated: Total Payments is too large. The tax and NI tables "
        "work figures under £1,000,000,000,000.00; correct the figures to calculate."_qs;
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    for (const QString& set :
         {u"Value = 999999999999.995"_qs, u"Value = NULL, WagesValue = 999999999999.995"_qs}) {
        SCOPED_TRACE(set.toStdString());
        ASSERT_TRUE(runStatement(Database::connection(), u"UPDATE tblPayments SET "_qs + set).ok());

        PayslipHarness again;
        again.payslip.start();
        const PayslipRecord recalled = recallInto(again, 1);
        ASSERT_EQ(recalled.payments.at(0).amount(), u"999999999999.995"_qs);
        EXPECT_EQ(again.payslip.data().payments[0].amount, u"1000000000000"_qs);
        EXPECT_EQ(again.payslip.text(Field::TotalPayments), u"£1,000,000,000,000.00"_qs);
        EXPECT_EQ(again.messages.shown, QStringList{kTold});
        EXPECT_FALSE(again.payslip.data().calcEnabled);
        EXPECT_FALSE(again.payslip.Calculate());
        EXPECT_EQ(again.messages.shown, QStringList{kTold});
    }
}

// Whether Next, Store and Store as are offered.
bool takenOnOrStored(const Payslip& p) {
    const auto& tools = p.data().toolEnabled;
    using payslip::Tool;
    const bool next = tools[static_cast<int>(Tool::Next)];
    EXPECT_EQ(tools[static_cast<int>(Tool::Store)], next);
    EXPECT_EQ(tools[static_cast<int>(Tool::StoreAs)], next);
    return next;
}

// The rebates and K not collected brought forward, which no cell shows, set in the file finer
// than a penny or as an exponent, were worked and stored again as they stood: aNIRebate "5.005"
// carried as NI_Rebate 5.005, aNI_Rebate_EE "1e-5" as "1E-05", aKNotColl "100.005" kept. They are
// read to the penny as every other recalled figure is.
TEST_F(PayslipBookTest, FiguresNoCellShowsSetInTheFileWereKeptFinerThanAPenny) {
    const struct {
        const char* set;
        PayslipColumn column;
        const char* stored;
    } cases[] = {
        {"aNIRebate = '5.005'", PayslipColumn::aNIRebate, "5.01"},
        {"aNIRebate = '5.005'", PayslipColumn::NI_Rebate, "5.01"},
        {"aNI_Rebate_EE = '1e-5'", PayslipColumn::aNI_Rebate_EE, "0"},
        {"aNI_Rebate_EE = '1e-5'", PayslipColumn::NI_Rebate_EE, "0"},
        {"aKNotColl = '100.005'", PayslipColumn::aKNotColl, "100.01"},
    };
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(runStatement(Database::connection(),
                                 u"UPDATE tbl_Payslip SET aNIRebate = '', aNI_Rebate_EE = '', "
                                 "aKNotColl = '0', "_qs +
                                     QString::fromUtf8(c.set) + u" WHERE Payslip_Number = 1"_qs)
                        .ok());
        h.messages.shown.clear();
        recallInto(h, 1);
        EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
        ASSERT_TRUE(h.payslip.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
        const Result<PayslipRecord> copy = payslips->recall(h.payslip.data().CurrentPayslipID);
        ASSERT_TRUE(copy.ok());
        EXPECT_EQ(copy.value()[c.column], QString::fromUtf8(c.stored));
    }
}

// A rebate or K not collected set in the file to a text that is no figure was read by its leading
// number ("12abc" carried as NI_Rebate 12), or as 0 ("inf"), or shown and stored again ("1e308"
// as "1E+308"). No cell shows them for the user to correct: they are told once, and the payslip
// is neither calculated, taken on nor stored.
TEST_F(PayslipBookTest, FiguresNoCellShowsSetInTheFileToNoFigureWereReadByTheirLeadingNumber) {
    const QString kTold = u"The payslip cannot be calculated, taken on or stored: its "_qs;
    const struct {
        const char* set;
        const char* told;
    } cases[] = {
        {"aNIRebate = '12abc'", "aNIRebate \"12abc\" is not an amount."},
        {"aKNotColl = '1e308'", "aKNotColl \"1e308\" is too large."},
        {"aKNotColl = 'inf'", "aKNotColl \"inf\" is not an amount."},
        {"NI_Rebate = '12abc'", "NI_Rebate \"12abc\" is not an amount."},
        {"aNI_Rebate_EE = 'nan', aKNotColl = '12abc'",
         "aNI_Rebate_EE \"nan\" is not an amount, its aKNotColl \"12abc\" is not an amount."},
    };
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    const Result<PayslipRecord> stored = payslips->recall(idOf(1));
    ASSERT_TRUE(stored.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        PayslipHarness again;
        again.payslip.start();
        ASSERT_NO_FATAL_FAILURE(storeAgainSetting(stored.value(), c.set));
        recallInto(again, 1);
        const QStringList told{kTold + QString::fromUtf8(c.told)};
        EXPECT_EQ(again.messages.shown, told);
        Payslip& p = again.payslip;
        EXPECT_FALSE(p.data().calcEnabled);
        EXPECT_FALSE(takenOnOrStored(p));
        EXPECT_FALSE(p.Calculate());
        p.NextPeriod();
        EXPECT_EQ(p.text(Field::Period), u"1"_qs);
        EXPECT_EQ(again.messages.shown, told);
    }
}

// A carried-forward figure set in the file to "inf" or "12abc" showed an empty cell, unmarked,
// and Next carried the text into the next period (marked only there), Store as into a new
// payslip. It is marked in the carried-forward view with the tip of a figure brought forward;
// Next, Store and Store as wait until Calc works it out again. A figure brought forward that is
// none keeps them waiting too, in its marked cell, until it is corrected and calculated.
TEST_F(PayslipBookTest, CarriedForwardFigureSetInTheFileToNoFigureWasTakenOnUnmarked) {
    const struct {
        const char* set;
        int row;
        CumulativesView view;
    } cases[] = {
        {"Pension_EE = 'inf'", payslip::kPensionEERow, CumulativesView::CarriedForward},
        {"Tax_Gross = '12abc'", payslip::kTaxGrossRow, CumulativesView::CarriedForward},
        {"K_Not_Coll = '1e400'", payslip::kKNotCollRow, CumulativesView::CarriedForward},
        {"aEEPention = '12abc'", payslip::kPensionEERow, CumulativesView::BroughtForward},
    };
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    const Result<PayslipRecord> stored = payslips->recall(idOf(1));
    ASSERT_TRUE(stored.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_NO_FATAL_FAILURE(storeAgainSetting(stored.value(), c.set));
        h.messages.shown.clear();
        recallInto(h, 1);
        Payslip& p = h.payslip;
        EXPECT_TRUE(h.messages.shown.isEmpty()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_EQ(p.data().cumulativesView, c.view);
        EXPECT_TRUE(p.cellProblem(Grid::Cumulatives, c.row).has_value());
        EXPECT_FALSE(takenOnOrStored(p));
        p.NextPeriod();
        EXPECT_EQ(p.text(Field::Period), u"1"_qs);

        if (c.view == CumulativesView::BroughtForward) {
            EXPECT_FALSE(p.data().calcEnabled);
            p.editCumulative(c.row, u"0"_qs);
            p.leaveCumulatives();
        }
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        EXPECT_FALSE(p.cellProblem(Grid::Cumulatives, c.row).has_value());
        EXPECT_TRUE(takenOnOrStored(p));
        h.messages.shown.clear();
        ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
        const Result<PayslipRecord> copy = payslips->recall(p.data().CurrentPayslipID);
        ASSERT_TRUE(copy.ok());
        for (const PayslipColumn column : {PayslipColumn::Pension_EE, PayslipColumn::Tax_Gross,
                                           PayslipColumn::K_Not_Coll, PayslipColumn::aEEPention})
            EXPECT_TRUE(payslip::keptMoneyValue(copy.value()[column]).has_value())
                << payslip::columnName(column).toStdString();
    }
}

TEST_F(PayslipBookTest, AnUpdateAfterItsPayslipWasRemovedWritesNothingAndSaysSo) {
    calculate(h);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    const PayslipRecord recalled = recallInto(h, 1);
    ASSERT_TRUE(book->DeleteRecord(recalled.Payslip_ID));
    h.messages.shown.clear();

    EXPECT_EQ(book->UpdatePayslip(requests), BookOutcome::NotWritten);
    EXPECT_EQ(h.messages.shown,
              QStringList{u"The payslip on screen is no longer stored, so it was not updated."_qs});
    for (const QString& table : {u"tbl_Payslip"_qs, u"tblPayments"_qs, u"tblDeductions"_qs}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(count(table), 0);
    }
}

TEST_F(PayslipBookTest, AStoreThatFailsSaysWhyAndConfirmsNothing) {
    calculate(h);
    ASSERT_TRUE(runStatement(Database::connection(),
                             u"CREATE TRIGGER refuse BEFORE INSERT ON tblDeductions "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_qs)
                    .ok());
    EXPECT_EQ(book->StorePayslip(requests), BookOutcome::NotWritten);
    ASSERT_EQ(h.messages.shown.size(), 1);
    EXPECT_TRUE(h.messages.shown[0].startsWith(u"The payslip could not be stored"_qs));
    EXPECT_TRUE(h.messages.shown[0].contains(u"disk full"_qs));
    EXPECT_EQ(count(u"tbl_Payslip"_qs), 0);
    EXPECT_EQ(count(u"tblPayments"_qs), 0);
}

// A store the file cannot take is told in the user's words with the file named, not in SQLite's
// ("attempt to write a readonly database Unable to fetch row", "database or disk is full Unable
// to commit transaction"); nothing is confirmed and the file keeps no part of the payslip.
TEST_F(PayslipBookTest, AStoreTheFileCannotTakeIsToldInTheUsersWordsNamingTheFile) {
    const QString path = dir.filePath(u"Levyline.db"_qs);
    const QString named = u"The payslip could not be stored: the database file \""_qs +
                          QDir::toNativeSeparators(path) + u'"';
    const QString cannotBeWritten =
        named + u" cannot be written: it is read-only or has been moved."_qs;
    const QString diskFull =
        u"The payslip could not be stored: the disk is full: the database file \""_qs +
        QDir::toNativeSeparators(path) +
        u"\" cannot grow. Make room on the disk, then try again."_qs;
    enum class Befall { Deleted, Moved, ReadOnly, DiskFull };
    const struct {
        const char* name;
        Befall befall;
        QString told;
    } cases[] = {
        {"the file deleted while open", Befall::Deleted, cannotBeWritten},
        {"the file moved while open", Befall::Moved, cannotBeWritten},
        {"the file read-only", Befall::ReadOnly, cannotBeWritten},
        {"the disk full", Befall::DiskFull, diskFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        QFile::remove(path);
        QFile::remove(dir.filePath(u"Moved.db"_qs));
        SetUp();
        calculate(h);
        // A department longer than a page of the file: the payslip needs room the file lacks.
        payslip::PayslipHeader header = kHeader;
        header.Department = QString(u'D').repeated(6000);
        h.payslip.setHeader(header);

        std::optional<PayslipStore> readOnlyStore;
        std::optional<PayslipBook> readOnlyBook;
        switch (c.befall) {
            case Befall::Deleted:
                ASSERT_TRUE(QFile::remove(path));
                break;
            case Befall::Moved:
                ASSERT_TRUE(QFile::rename(path, dir.filePath(u"Moved.db"_qs)));
                break;
            case Befall::ReadOnly: {
                QSqlDatabase readOnly = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"read-only"_qs);
                readOnly.setConnectOptions(u"QSQLITE_OPEN_READONLY"_qs);
                readOnly.setDatabaseName(path);
                ASSERT_TRUE(readOnly.open());
                readOnlyStore.emplace(readOnly);
                readOnlyBook.emplace(h.payslip, *readOnlyStore, readOnly, h.messages);
                break;
            }
            case Befall::DiskFull:
                ASSERT_TRUE(single(u"PRAGMA max_page_count = "_qs +
                                   single(u"PRAGMA page_count"_qs).toString())
                                .isValid());
                break;
        }
        PayslipBook& storing = readOnlyBook ? *readOnlyBook : *book;
        EXPECT_EQ(storing.StorePayslip(requests), BookOutcome::NotWritten);
        EXPECT_EQ(h.messages.shown, QStringList{c.told});
        if (c.befall == Befall::ReadOnly || c.befall == Befall::DiskFull) {
            EXPECT_EQ(count(u"tbl_Payslip"_qs), 0);
            EXPECT_EQ(count(u"tblPayments"_qs), 0);
        }
        readOnlyBook.reset();
        readOnlyStore.reset();
        if (QSqlDatabase::contains(u"read-only"_qs)) {
            QSqlDatabase::database(u"read-only"_qs, false).close();
            QSqlDatabase::removeDatabase(u"read-only"_qs);
        }
    }
}

// SQLite takes some refusals only at the commit: a file that has to grow past a limit on its
// size, or another program reading the file. They were told in the driver's words ("disk I/O
// error Unable to commit transaction", "database is locked Unable to commit transaction"); now
// as the refusals before the commit are, naming the file, and the file keeps what it held.
TEST_F(PayslipBookTest, AWriteRefusedAtItsCommitIsToldInTheUsersWordsAndLeavesTheFileAsItWas) {
    const QString file = u"the database file \""_qs +
                         QDir::toNativeSeparators(dir.filePath(u"Levyline.db"_qs)) + u'"';
    const QString diskError =
        file +
        u" could not be written or read: the disk failed, or the file reached a limit "
        "on its size."_qs;
    const QString inUse =
        file + u" is in use by another program. Close that program, then try again."_qs;
    enum class Work { Store, Update, Remove };
    enum class Befall { SizeLimit, ReaderLock };
    const struct {
        const char* name;
        Work work;
        Befall befall;
        QString told;
    } cases[] = {
        {"a store past the size limit", Work::Store, Befall::SizeLimit,
         u"The payslip could not be stored: "_qs + diskError},
        {"an update past the size limit", Work::Update, Befall::SizeLimit,
         u"The payslip could not be updated: "_qs + diskError},
        {"a removal while another program reads", Work::Remove, Befall::ReaderLock,
         u"The payslip could not be removed: "_qs + inUse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        QFile::remove(dir.filePath(u"Levyline.db"_qs));
        SetUp();
        calculate(h);
        ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
        const std::int32_t stored = h.payslip.data().CurrentPayslipID;
        h.messages.shown.clear();
        // A department longer than a page of the file: the work needs pages the file lacks.
        payslip::PayslipHeader header = kHeader;
        header.Department = QString(u'D').repeated(6000);
        h.payslip.setHeader(header);
        const QString fileName = dir.filePath(u"Levyline.db"_qs);
        const auto fileSize = static_cast<rlim_t>(QFileInfo(fileName).size());
        {
            std::optional<FileSizeLimit> limit;
            std::optional<SideConnection> otherProgram;
            if (c.befall == Befall::SizeLimit) {
                limit.emplace(fileSize);
            } else {
                otherProgram.emplace(fileName);
                ASSERT_TRUE(otherProgram->exec(u"BEGIN"_qs));
                ASSERT_TRUE(otherProgram->exec(u"SELECT COUNT(*) FROM tbl_Payslip"_qs));
            }
            switch (c.work) {
                case Work::Store:
                    EXPECT_EQ(book->StorePayslip(requests), BookOutcome::NotWritten);
                    break;
                case Work::Update:
                    EXPECT_EQ(book->UpdatePayslip(requests), BookOutcome::NotWritten);
                    break;
                case Work::Remove:
                    EXPECT_FALSE(book->DeleteRecord(stored));
                    break;
            }
        }
        EXPECT_EQ(h.messages.shown, QStringList{c.told});
        EXPECT_EQ(single(u"PRAGMA integrity_check"_qs).toString(), u"ok"_qs);
        EXPECT_EQ(count(u"tbl_Payslip"_qs), 1);
        EXPECT_EQ(count(u"tblPayments"_qs), 1);
        EXPECT_EQ(count(u"tblDeductions"_qs), 1);
        EXPECT_EQ(single(u"SELECT Department FROM tbl_Payslip"_qs).toString(), kHeader.Department);
    }
}

// Salaries and hours of a thousand pounds or more, worked out by the row panel: the lines add up
// to gross pay in the store's check and in Check Payslips.
TEST_F(PayslipBookTest, PanelRowsOfAThousandPoundsOrMoreAddUpToGrossPay) {
    using Text = payslip::RowPanel::Text;
    calculate(h);
    payslip::RowPanel panel(h.payslip);
    panel.open(1);
    panel.selectTab(payslip::RowPanel::Tab::Salary);
    panel.edit(Text::Salary, u"26000"_qs);
    panel.edit(Text::Days, u"20"_qs);
    panel.ok();
    panel.open(2);
    panel.selectTab(payslip::RowPanel::Tab::HoursRates);
    panel.edit(Text::Rate, u"12.5"_qs);
    panel.edit(Text::HoursUnits, u"100"_qs);
    panel.ok();
    ASSERT_TRUE(h.payslip.Calculate());
    h.messages.shown.clear();

    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    EXPECT_EQ(h.messages.shown, QStringList{confirmation(1)});
    h.messages.shown.clear();
    book->CheckPayslips();
    EXPECT_EQ(h.messages.shown, QStringList{kAllOK});
}

TEST_F(PayslipBookTest, ANonPayableRowIsNoErrorInTheStoreOrTheCheck) {
    calculate(h);
    addRow(h.payslip, Grid::Payments, 1, u"*Car benefit"_qs, u"10.00"_qs);
    ASSERT_TRUE(h.payslip.Calculate());
    h.messages.shown.clear();
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    EXPECT_EQ(h.messages.shown, QStringList{confirmation(1)});
    EXPECT_EQ(count(u"tblPayments"_qs), 2);
    h.messages.shown.clear();
    book->CheckPayslips();
    EXPECT_EQ(h.messages.shown, QStringList{kAllOK});
}

TEST_F(PayslipBookTest, StoredPaymentsThatDoNotAddUpToGrossPayAreWarnedOfAndStillStored) {
    calculate(h);
    // An amount written over after the calculation: gross pay no longer matches the lines.
    h.payslip.setRowAmount(0, u"1990"_qs);
    ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
    EXPECT_EQ(h.messages.shown, (QStringList{kWrongFigures, confirmation(1)}));
    EXPECT_EQ(storedPay(1), u"1990"_qs);
    h.messages.shown.clear();
    book->CheckPayslips();
    EXPECT_EQ(h.messages.shown, QStringList{u"Payslip 1 is wrong! by 10\r\n"_qs});
}

TEST_F(PayslipBookTest, TheCheckListsEachWrongPayslipInItsOwnWords) {
    struct Case {
        const char* name;
        std::vector<PayslipRecord> stored;
        QString message;
    };
    const Case cases[] = {
        {"no payslips", {}, kAllOK},
        {"lines that add up, a salary line by its wages",
         {checkedPayslip(u"2500"_qs, {paymentLine(u"Basic Pay"_qs, u"500"_qs),
                                      paymentLine(u"Salary"_qs, {}, u"1000"_qs)})},
         kAllOK},
        {"a difference beyond the 15th digit",
         {checkedPayslip(u"2500.000000000001"_qs, {paymentLine(u"Basic Pay"_qs, u"1500"_qs)})},
         kAllOK},
        {"two wrong payslips, in the order stored",
         {checkedPayslip(u"2500"_qs, {paymentLine(u"Basic Pay"_qs, u"1490"_qs)}),
          checkedPayslip(u"2500"_qs, {paymentLine(u"Basic Pay"_qs, u"1500"_qs)}),
          checkedPayslip(u"2000.1"_qs, {paymentLine(u"Basic Pay"_qs, u"1000"_qs)})},
         u"Payslip 1 is wrong! by 10\r\nPayslip 3 is wrong! by 0.1\r\n"_qs},
        {"a payslip with no lines",
         {checkedPayslip(u"2500"_qs, {})},
         u"Payslip 1 is wrong! by 1500\r\n"_qs},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(runStatement(Database::connection(), u"DELETE FROM tblPayments"_qs).ok());
        ASSERT_TRUE(runStatement(Database::connection(), u"DELETE FROM tbl_Payslip"_qs).ok());
        for (const PayslipRecord& record : row.stored) ASSERT_TRUE(payslips->store(record).ok());
        h.messages.shown.clear();
        book->CheckPayslips();
        EXPECT_EQ(h.messages.shown, QStringList{row.message});
    }
}

TEST_F(PayslipBookTest, TheCheckGivesTheSameVerdictInAGermanLocale) {
    ASSERT_TRUE(
        payslips->store(checkedPayslip(u"2000.1"_qs, {paymentLine(u"Basic Pay"_qs, u"1000"_qs)}))
            .ok());
    ASSERT_TRUE(
        payslips
            ->store(checkedPayslip(u"2500.25"_qs, {paymentLine(u"Basic Pay"_qs, u"1500.25"_qs)}))
            .ok());
    QStringList verdicts;
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedKingdom),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        h.messages.shown.clear();
        book->CheckPayslips();
        ASSERT_EQ(h.messages.shown.size(), 1);
        verdicts << h.messages.shown[0];
    }
    EXPECT_EQ(verdicts[0], u"Payslip 1 is wrong! by 0.1\r\n"_qs);
    EXPECT_EQ(verdicts[1], verdicts[0]);
}

}  // namespace
}  // namespace levyline::store
