// The recall list dialog over a database file: it opens on the list read before it, sorts by the
// option clicked, searches as the number is typed, and recalls and removes the chosen payslip.

#include "ui/recall_dialog.h"

#include <gtest/gtest.h>

#include <optional>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "find_widget.h"
#include "payslip/payslip_record.h"
#include "store/database.h"
#include "store/payslip_book.h"
#include "store/payslip_store.h"
#include "store/recall_list.h"
#include "support/book_fixture.h"
#include "support/qt_text.h"

namespace levyline::ui {
namespace {

using payslip::PayslipColumn;
using payslip::PayslipRecord;

class RecallDialogTest : public store::BookFixture {
  protected:
    void SetUp() override {
        store::BookFixture::SetUp();
        list.emplace(store::Database::connection(), *payslips, *book, h.payslip, h.messages);
        h.payslip.start();
        // Payslips 1 (Smith), 2 (adams) and 3 (Brown), stored in that order.
        for (const QString& surname : {u"Smith"_qs, u"adams"_qs, u"Brown"_qs}) {
            PayslipRecord record;
            record[PayslipColumn::Surname] = surname;
            record[PayslipColumn::Display_Name] = u"Mr "_qs + surname;
            ASSERT_TRUE(payslips->store(record).ok());
        }
        // The list is read before the dialog opens.
        ASSERT_TRUE(list->loadNewestFirst().ok());
        dialog.emplace(*list);
        dialog->show();
    }
    void TearDown() override {
        dialog.reset();
        list.reset();
        store::BookFixture::TearDown();
    }

    template <typename Widget>
    Widget* find(const QString& name) const {
        return findNamed<Widget>(*dialog, name);
    }
    QString shown(int row) const { return list->index(row, 0).data().toString(); }
    bool buttonsEnabled() const {
        return find<QPushButton>(u"OKButton"_qs)->isEnabled() &&
               find<QPushButton>(u"cmdRemove"_qs)->isEnabled();
    }
    void choose(int row) const { find<QTableView>(u"TDBGrid1"_qs)->selectRow(row); }

    std::optional<store::RecallList> list;
    std::optional<RecallDialog> dialog;
};

TEST_F(RecallDialogTest, OpensNewestFirstWithNothingChosenAndSortsByTheOptionClicked) {
    EXPECT_EQ(dialog->objectName(), u"frmRecal"_qs);
    EXPECT_EQ(shown(0), u"3"_qs);
    EXPECT_FALSE(buttonsEnabled());
    choose(1);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(find<QLabel>(u"lblCount"_qs)->text(), u"3"_qs);
    EXPECT_EQ(find<QLineEdit>(u"txtPayslipNumber"_qs)->text(), u"2"_qs);

    QTest::mouseClick(find<QRadioButton>(u"optSort2"_qs), Qt::LeftButton);
    EXPECT_EQ(shown(0) + shown(1) + shown(2), u"231"_qs);
    EXPECT_FALSE(buttonsEnabled());
}

// The "Employee's Name" heading was cut short. Every heading fits its column, in the bold that a
// chosen row gives the headings, and the columns fit the list without scrolling.
TEST_F(RecallDialogTest, TheNameHeadingWasClipped) {
    auto* grid = find<QTableView>(u"TDBGrid1"_qs);
    choose(0);
    QHeaderView* columns = grid->horizontalHeader();
    for (int section = 0; section < columns->count(); ++section) {
        SCOPED_TRACE(list->headerData(section, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(columns->sectionSize(section), columns->sectionSizeHint(section));
    }
    EXPECT_LE(columns->length(), grid->viewport()->width());
}

TEST_F(RecallDialogTest, EscLeavesTheListOpen) {
    QTest::keyClick(&*dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(RecallDialogTest, TypingANumberChoosesItsRowAndAQuoteChoosesNothing) {
    auto* number = find<QLineEdit>(u"txtPayslipNumber"_qs);
    QTest::keyClicks(number, u"1"_qs);
    EXPECT_EQ(list->selectedNumber(), 1);
    EXPECT_TRUE(buttonsEnabled());

    number->clear();
    QTest::keyClicks(number, u"1'"_qs);
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_EQ(number->text(), u"1'"_qs);
    EXPECT_TRUE(h.messages.shown.isEmpty());
    EXPECT_EQ(list->selectedId(), 0);

    // The row found before is no longer marked: a click on it chooses it again.
    auto* view = find<QTableView>(u"TDBGrid1"_qs);
    const int found = list->search(u"1"_qs);
    ASSERT_GE(found, 0);
    EXPECT_FALSE(view->selectionModel()->isRowSelected(found, {}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(list->index(found, 0)).center());
    EXPECT_EQ(list->selectedNumber(), 1);
    EXPECT_TRUE(buttonsEnabled());
}

TEST_F(RecallDialogTest, DoubleClickRecallsTheRowAndClosesTheList) {
    auto* view = find<QTableView>(u"TDBGrid1"_qs);
    choose(2);
    const QRect cell = view->visualRect(list->index(2, 0));
    // A double click is a click and then a second press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(h.messages.asked.size(), 1);
    EXPECT_EQ(h.payslip.data().header.Surname, u"Smith"_qs);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(RecallDialogTest, RemoveKeepsTheListOpenByNumberHighestFirst) {
    QTest::mouseClick(find<QRadioButton>(u"optSort0"_qs), Qt::LeftButton);
    choose(1);  // payslip 2
    QTest::mouseClick(find<QPushButton>(u"cmdRemove"_qs), Qt::LeftButton);
    EXPECT_EQ(shown(0) + shown(1), u"31"_qs);
    EXPECT_EQ(find<QLabel>(u"lblCount"_qs)->text(), u"2"_qs);
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
}  // namespace levyline::ui
