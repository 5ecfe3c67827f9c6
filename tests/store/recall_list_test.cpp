// The recall list over a database file: its orders, the search by number, and Recall and Remove
// of the chosen payslip, which do nothing for a payslip that is no longer stored.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QAbstractItemModelTester>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "payslip/payslip_record.h"
#include "store/database.h"
#include "store/payslip_book.h"
#include "store/payslip_store.h"
#include "store/recall_list.h"
#include "store/sql.h"
#include "support/book_fixture.h"
#include "support/qt_text.h"

namespace levyline::store {
namespace {

using payslip::Field;
using payslip::Grid;
using payslip::PayslipColumn;
using payslip::PayslipHarness;
using payslip::PayslipRecord;

// The exact text the recall asks before it replaces the screen, with its line breaks as CR LF; the
// tests compare the questions asked with it whole.
const QString kRecallQuestion =
    u"Recalling this payslip will clear\r\nthe payslip on screen. Are\r\nyou sure you wish to do "
    u"this?"_qs;
// Asked before a payslip is deleted; the remove test expects it to be the only question asked.
const QString kRemoveQuestion = u"Are you sure you want to delete this payslip?"_qs;

// The three fields that store() varies; the dates are written as day/month/year text.
struct Stored {
    QString surname;
    QString payslipDate;
    QString calculationDate;
};

// Puts a RecallList over the fixture's open database, store and book, with a model tester watching
// it; both are optional so they can be built after the base SetUp and dropped before its TearDown.
class RecallListTest : public BookFixture {
  protected:
    // Passed to each StorePayslip call in storeTwoCalculated.
    StoreRequests requests;
    void SetUp() override {
        BookFixture::SetUp();
        // After a fatal failure in the base set-up the list is not built, and gtest then skips the
        // test body.
        if (HasFatalFailure()) return;
        list.emplace(Database::connection(), *payslips, *book, h.payslip, h.messages);
        // In Fatal mode the tester checks the model's consistency on each change the model signals
        // and ends the test at the first breach.
        tester.emplace(&*list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        // The tester goes before the list it watches, and the list goes before the base tears down
        // the database and objects it was built over.
        tester.reset();
        list.reset();
        BookFixture::TearDown();
    }

    // Only these four fields are set; Display_Name is "Mr " plus the surname, so the Name column
    // can be told from Surname. A failed store ends only this helper, because ASSERT returns from
    // it.
    void store(const Stored& stored) {
        PayslipRecord record;
        record[PayslipColumn::Surname] = stored.surname;
        record[PayslipColumn::Display_Name] = u"Mr "_qs + stored.surname;
        record[PayslipColumn::payslip_date] = stored.payslipDate;
        record[PayslipColumn::Calc_Date] = stored.calculationDate;
        ASSERT_TRUE(payslips->store(record).ok());
    }
    // Payslips 1, 10 and 3 stored in that order: text order of every date and of the surnames
    // as written differs from their true order.
    void storeThree() {
        // As text the payslip dates sort 06/05, 30/04, 31/03 (numbers 10, 1, 3), but by date they
        // sort 31/03, 30/04, 06/05 (3, 1, 10); the surnames sort Brown, adams, smith by letter
        // case but adams, Brown, smith without it.
        store({u"smith"_qs, u"30/04/2008"_qs, u"15/06/2008"_qs});
        store({u"adams"_qs, u"06/05/2008"_qs, u"01/07/2008"_qs});
        store({u"Brown"_qs, u"31/03/2008"_qs, u"20/05/2008"_qs});
        // Giving the second payslip stored (id 2) the number 10 makes the number texts sort 1, 10,
        // 3 while their values sort 1, 3, 10.
        Result<QSqlQuery> renumbered =
            runStatement(Database::connection(),
                         u"UPDATE tbl_Payslip SET Payslip_Number = 10 WHERE Payslip_ID = 2"_qs);
        ASSERT_TRUE(renumbered.ok());
    }
    // Reads the Number column of each row, in the order the list shows the rows.
    std::vector<int> numbersShown() const {
        std::vector<int> numbers;
        for (int row = 0; row < list->rowCount(); ++row) {
            numbers.push_back(
                list->index(row, static_cast<int>(RecallColumn::Number)).data().toInt());
        }
        return numbers;
    }
    // The row index that the search gives, or -1 when the number is not in the list.
    int rowOf(int number) const { return list->search(QString::number(number)); }

    // Month 1 of 2008-09, calculated by the real engines, stored twice as payslips 1 and 2.
    void storeTwoCalculated() {
        payslip::Payslip& p = h.payslip;
        p.start();
        p.setHeader(kHeader);
        enterMonthOne(p);
        ASSERT_TRUE(p.Calculate());
        ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
        ASSERT_EQ(book->StorePayslip(requests), BookOutcome::Written);
        // Resetting for a new payslip leaves no payslip on screen, so CurrentPayslipID stays 0
        // until a recall; clearing the shown messages lets the tests check that recall and remove
        // show none.
        p.Reset(payslip::ResetKind::NewPayslip);
        h.messages.shown.clear();
        // Loaded after both stores, so the list holds both rows.
        ASSERT_TRUE(list->loadNewestFirst().ok());
    }

    // Built in SetUp and reset in TearDown.
    std::optional<RecallList> list;
    std::optional<QAbstractItemModelTester> tester;
};

TEST_F(RecallListTest, EachOrderSortsByItsKeyNotByTheTextShown) {
    storeThree();
    ASSERT_TRUE(list->loadNewestFirst().ok());
    // Newest first lists the stored order backwards: ids 3, 2 and 1 carry the numbers 3, 10 and 1.
    EXPECT_EQ(numbersShown(), (std::vector<int>{3, 10, 1}));

    struct Case {
        const char* name;
        RecallSort sort;
        std::vector<int> numbers;
    };
    // Each expected order is the true one and differs from the text order worked out in
    // storeThree.
    const Case cases[] = {
        {"number as a number", RecallSort::PayslipNumber, {1, 3, 10}},
        {"payslip date by day, month and year", RecallSort::PayslipDate, {3, 1, 10}},
        {"surname whatever the letter case", RecallSort::EmployeeName, {10, 3, 1}},
        {"calculation date by day, month and year", RecallSort::CalculationDate, {3, 1, 10}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each sort is applied to the list as the previous case left it.
        ASSERT_TRUE(list->sortBy(row.sort).ok());
        EXPECT_EQ(numbersShown(), row.numbers);
    }
    // A fresh load by number descending; its first row is payslip 10, whose Name cell shows the
    // Display_Name rather than the surname.
    ASSERT_TRUE(list->loadByNumberDescending().ok());
    EXPECT_EQ(numbersShown(), (std::vector<int>{10, 3, 1}));
    EXPECT_EQ(list->headerData(static_cast<int>(RecallColumn::Name), Qt::Horizontal).toString(),
              u"Employee's Name"_qs);
    EXPECT_EQ(list->index(0, static_cast<int>(RecallColumn::Name)).data().toString(),
              u"Mr adams"_qs);
}

TEST_F(RecallListTest, TheSearchFindsOnlyTheNumberTypedWithPatternCharactersMatchingNothing) {
    storeThree();
    ASSERT_TRUE(list->loadNewestFirst().ok());
    struct Case {
        QString typed;
        int number;  // 0: no row
    };
    // "1" must not reach 10, and "7" is no stored number; a quote, the SQL LIKE wildcards % and _,
    // the glob wildcards * and ?, and an empty text must all find no row.
    const Case cases[] = {{u"10"_qs, 10}, {u"1"_qs, 1}, {u"3"_qs, 3},  {u"7"_qs, 0}, {u"'"_qs, 0},
                          {u"1'"_qs, 0},  {u"%"_qs, 0}, {u"1%"_qs, 0}, {u"*"_qs, 0}, {u"?"_qs, 0},
                          {u"1_"_qs, 0},  {u"_"_qs, 0}, {u""_qs, 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.typed.toStdString());
        const int found = list->search(row.typed);
        if (row.number == 0) {
            EXPECT_EQ(found, -1);
        } else {
            ASSERT_GE(found, 0);
            // Column 0 of the found row is read as its number.
            EXPECT_EQ(list->index(found, 0).data().toInt(), row.number);
        }
    }
}

TEST_F(RecallListTest, RecallPutsTheChosenPayslipOnScreenOnlyWhenConfirmed) {
    storeTwoCalculated();
    // rowOf(1) finds the row of payslip 1; selectedId is its database id, which the recall must
    // put on screen.
    list->select(rowOf(1));
    const std::int32_t id = list->selectedId();

    // Declined: the question is asked once and the screen still holds no payslip.
    h.messages.answer = false;
    EXPECT_FALSE(list->recallSelected());
    EXPECT_EQ(h.messages.asked, QStringList{kRecallQuestion});
    EXPECT_EQ(h.payslip.data().CurrentPayslipID, 0);

    // Accepted: the stored payslip comes back calculated, with the header entered in
    // storeTwoCalculated.
    h.messages.answer = true;
    EXPECT_TRUE(list->recallSelected());
    EXPECT_EQ(h.payslip.data().CurrentPayslipID, id);
    EXPECT_TRUE(h.payslip.data().PayslipCalculated);
    EXPECT_EQ(h.payslip.data().header.Surname, u"Smith"_qs);
    EXPECT_TRUE(h.messages.shown.isEmpty());
}

TEST_F(RecallListTest, RemovingThePayslipOnScreenClearsItAndListsTheRestByNumberDescending) {
    storeTwoCalculated();
    ASSERT_TRUE(list->sortBy(RecallSort::PayslipNumber).ok());
    list->select(rowOf(2));
    ASSERT_TRUE(list->recallSelected());
    ASSERT_NE(h.payslip.data().CurrentPayslipID, 0);
    // Jones, with empty dates, is stored as payslip 3 without going through the list; sorting
    // again lets the search below find its row.
    store({u"Jones"_qs, {}, {}});  // payslip 3
    ASSERT_TRUE(list->sortBy(RecallSort::PayslipNumber).ok());
    // Cleared so that only the remove question is checked.
    h.messages.asked.clear();

    // Another payslip removed: the screen stays as it was.
    list->select(rowOf(3));
    // After this removal the list is reloaded by number descending, even though it was sorted by
    // number ascending.
    ASSERT_TRUE(list->removeSelected());
    EXPECT_EQ(h.messages.asked, QStringList{kRemoveQuestion});
    EXPECT_NE(h.payslip.data().CurrentPayslipID, 0);
    EXPECT_EQ(numbersShown(), (std::vector<int>{2, 1}));

    // Removing the payslip on screen clears the screen and leaves no row selected, so selectedId
    // is 0.
    list->select(rowOf(2));
    ASSERT_TRUE(list->removeSelected());
    EXPECT_EQ(h.payslip.data().CurrentPayslipID, 0);
    EXPECT_FALSE(h.payslip.data().PayslipCalculated);
    EXPECT_EQ(numbersShown(), (std::vector<int>{1}));
    EXPECT_EQ(list->selectedId(), 0);
    EXPECT_TRUE(h.messages.shown.isEmpty());
}

TEST_F(RecallListTest, RecallOrRemoveOfNoPayslipOrOfOneJustRemovedDoesNothing) {
    storeTwoCalculated();
    list->select(rowOf(2));
    ASSERT_TRUE(list->recallSelected());
    const std::int32_t onScreen = h.payslip.data().CurrentPayslipID;
    h.messages.asked.clear();

    // -1 chooses no row.
    list->select(-1);
    EXPECT_FALSE(list->recallSelected());
    EXPECT_FALSE(list->removeSelected());

    // The chosen payslip goes while the list still shows it.
    list->select(rowOf(1));
    // Deleted through the store, so the list still has its row and selectedId still gives its id.
    ASSERT_TRUE(payslips->remove(list->selectedId()).ok());
    EXPECT_FALSE(list->recallSelected());
    EXPECT_FALSE(list->removeSelected());

    // Neither case asks a question or shows a message, and the payslip on screen is left as it
    // was.
    EXPECT_TRUE(h.messages.asked.isEmpty());
    EXPECT_TRUE(h.messages.shown.isEmpty());
    EXPECT_EQ(h.payslip.data().CurrentPayslipID, onScreen);
    EXPECT_TRUE(h.payslip.data().PayslipCalculated);
}

}  // namespace
}  // namespace levyline::store
