// The information dialog wired to its details: the marks and OK as the user types, OK storing a
// waiting payslip, and Cancel writing nothing.

#include "ui/info_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "store/database.h"
#include "support/book_fixture.h"
#include "support/qt_text.h"

namespace levyline::ui {
namespace {

using payslip::Field;
using payslip::Grid;

const QColor kYellow(255, 255, 0);

// A month-1 payslip of 2000 basic pay, calculated, over a database file of the test's own.
class InfoDialogTest : public store::BookFixture {
  protected:
    // The store or update that waits for the dialog's OK, kept from one opening to the next.
    store::StoreRequests requests;
    void SetUp() override {
        store::BookFixture::SetUp();
        payslip::Payslip& p = h.payslip;
        p.start();
        p.setText(Field::Frequency, u"Monthly"_qs);
        p.setText(Field::TaxYear, u"08/09"_qs);
        p.setText(Field::Period, u"1"_qs);
        p.editName(Grid::Payments, 0, u"Basic Pay"_qs);
        p.editAmount(Grid::Payments, 0, u"2000"_qs);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        h.messages.shown.clear();
    }

    // Shown and active, so that the focus moves as the user moves it and leaving a box is seen.
    static void showActive(InfoDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    static void type(InfoDialog& dialog, const char* name, const QString& text) {
        auto* line = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(line, nullptr) << name;
        line->setFocus();
        QTest::keyClicks(line, text);
    }
    static void typeAll(InfoDialog& dialog) {
        dialog.findChild<QComboBox*>(u"cboTitle"_qs)->setEditText(u"Mr"_qs);
        type(dialog, "txtInitials", u"j"_qs);
        type(dialog, "txtSurname", u"smith"_qs);
        type(dialog, "txtRef", u"E1042"_qs);
        type(dialog, "txtNInUmber", u"AB123456C"_qs);
        type(dialog, "txtPayDate", u"30/04/08"_qs);
    }
    static bool yellow(InfoDialog& dialog, const char* name) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(name))
                   ->palette()
                   .color(QPalette::Base) == kYellow;
    }
};

TEST_F(InfoDialogTest, RequiredBoxesStayYellowAndOKDisabledUntilEveryEntryIsValid) {
    InfoDialog dialog(h.payslip, *book, requests, h.messages, h.settings);
    EXPECT_EQ(dialog.objectName(), u"frmInfo"_qs);
    auto* ok = dialog.findChild<QPushButton*>(u"OKButton"_qs);
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(yellow(dialog, "txtSurname"));
    EXPECT_FALSE(yellow(dialog, "txtDepartment"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(u"txtPayGroup"_qs)->text(), u"Your Pay Group"_qs);

    typeAll(dialog);
    EXPECT_FALSE(yellow(dialog, "txtSurname"));
    EXPECT_FALSE(yellow(dialog, "txtNInUmber"));
    EXPECT_TRUE(ok->isEnabled());

    QTest::mouseClick(dialog.findChild<QPushButton*>(u"cmdClear"_qs), Qt::LeftButton);
    EXPECT_TRUE(yellow(dialog, "txtSurname"));
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(InfoDialogTest, LeavingTheSurnameBoxCapitalisesIt) {
    InfoDialog dialog(h.payslip, *book, requests, h.messages, h.settings);
    showActive(dialog);
    type(dialog, "txtSurname", u"smith  jones"_qs);
    dialog.findChild<QLineEdit*>(u"txtRef"_qs)->setFocus();
    EXPECT_EQ(dialog.findChild<QLineEdit*>(u"txtSurname"_qs)->text(), u"Smith  Jones"_qs);
}

TEST_F(InfoDialogTest, OKStoresTheWaitingPayslipWithTheTypedDetails) {
    requests.StoreRequested = true;
    InfoDialog dialog(h.payslip, *book, requests, h.messages, h.settings);
    showActive(dialog);
    typeAll(dialog);
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"OKButton"_qs), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(count(u"tbl_Payslip"_qs), 1);
    EXPECT_EQ(h.payslip.data().header.Display_Name, u"Mr J Smith"_qs);
    EXPECT_EQ(h.payslip.text(Field::PayslipDate), u"30/04/2008"_qs);
}

TEST_F(InfoDialogTest, CancelWritesNothing) {
    requests.StoreRequested = true;
    InfoDialog dialog(h.payslip, *book, requests, h.messages, h.settings);
    typeAll(dialog);
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"CancelButton"_qs), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(count(u"tbl_Payslip"_qs), 0);
    EXPECT_TRUE(h.payslip.data().header.Surname.isEmpty());
    EXPECT_TRUE(requests.StoreRequested) << "the store still waits";
}

TEST_F(InfoDialogTest, EscLeavesTheDialogOpen) {
    InfoDialog dialog(h.payslip, *book, requests, h.messages, h.settings);
    showActive(dialog);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(InfoDialogTest, AnEleventhTitleCharacterIsRefused) {
    InfoDialog dialog(h.payslip, *book, requests, h.messages, h.settings);
    auto* title = dialog.findChild<QComboBox*>(u"cboTitle"_qs);
    QTest::keyClicks(title->lineEdit(), u"Brigadiers"_qs);
    QTest::keyClick(title->lineEdit(), Qt::Key_X);
    EXPECT_EQ(title->currentText(), u"Brigadiers"_qs);
    QTest::keyClick(title->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(title->currentText(), u"Brigadier"_qs);
}

// Typing in the title box completed the text from the list ("M" gave "Mr", "Ms" gave "Ms.",
// "mr" became "Mr" on leaving the box), and the completed title was stored. The title is kept as
// typed; the list only offers titles.
TEST_F(InfoDialogTest, TheTitleTypedWasCompletedFromTheList) {
    for (const char* typed : {"M", "Ms", "mr", "Lor", "Dr"}) {
        SCOPED_TRACE(typed);
        h.payslip.setHeader(payslip::kEmployeeHeader);
        requests.StoreRequested = true;
        InfoDialog dialog(h.payslip, *book, requests, h.messages, h.settings);
        showActive(dialog);
        QLineEdit* title = dialog.findChild<QComboBox*>(u"cboTitle"_qs)->lineEdit();
        title->clear();
        title->setFocus();
        QTest::keyClicks(title, QString::fromLatin1(typed));
        EXPECT_EQ(title->text(), QString::fromLatin1(typed));
        dialog.findChild<QLineEdit*>(u"txtInitials"_qs)->setFocus();
        EXPECT_EQ(title->text(), QString::fromLatin1(typed));
        QTest::mouseClick(dialog.findChild<QPushButton*>(u"OKButton"_qs), Qt::LeftButton);
        EXPECT_EQ(h.payslip.data().header.Title, QString::fromLatin1(typed));
        EXPECT_EQ(single(u"SELECT Title FROM tbl_Payslip ORDER BY Payslip_ID DESC"_qs).toString(),
                  QString::fromLatin1(typed));
    }
}

// A pasted title went past the key filter whole: the display name kept it while the store cut it.
TEST_F(InfoDialogTest, APastedTitleIsCutToTenCharactersSoTheStoredTitleIsTheOneShown) {
    requests.StoreRequested = true;
    InfoDialog dialog(h.payslip, *book, requests, h.messages, h.settings);
    typeAll(dialog);
    auto* title = dialog.findChild<QComboBox*>(u"cboTitle"_qs);
    title->lineEdit()->clear();
    title->lineEdit()->insert(u"Professor Emeritus"_qs);  // as a paste puts it in
    EXPECT_EQ(title->currentText(), u"Professor "_qs);
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"OKButton"_qs), Qt::LeftButton);
    EXPECT_EQ(h.payslip.data().header.Title, u"Professor "_qs);
    EXPECT_EQ(h.payslip.data().header.Display_Name, u"Professor  j smith"_qs);  // as typed
    EXPECT_EQ(single(u"SELECT Title FROM tbl_Payslip"_qs).toString(), u"Professor"_qs);
}

// A character held as two UTF-16 units is one character to every box's limit, and a stray half
// of one, pasted in, shows as the replacement character it will be stored as.
TEST_F(InfoDialogTest, BoxesCountWholeCharactersAndShowAStrayHalfAsItIsStored) {
    InfoDialog dialog(h.payslip, *book, requests, h.messages, h.settings);
    auto* title = dialog.findChild<QComboBox*>(u"cboTitle"_qs)->lineEdit();
    auto* initials = dialog.findChild<QLineEdit*>(u"txtInitials"_qs);
    auto* department = dialog.findChild<QLineEdit*>(u"txtDepartment"_qs);
    struct Case {
        const char* name;
        QLineEdit* box;
        QString pasted;
        QString shown;
    } cases[] = {
        {"title of seven characters in eleven units", title, qs("Dr 😀😀😀😀"), qs("Dr 😀😀😀😀")},
        {"title cut between characters", title, qs("Dr 😀😀😀😀😀😀😀😀"), qs("Dr 😀😀😀😀😀😀😀")},
        {"initials of four characters in eight units", initials, qs("😀😀😀😀"), qs("😀😀😀😀")},
        {"initials cut between characters", initials, qs("A😀😀😀😀"), qs("A😀😀😀")},
        {"a stray first half", department, u"Sales "_qs + QChar(0xD83D) + u"x"_qs, qs("Sales �x")},
        {"a stray second half", department, QString(QChar(0xDE00)) + u"Leeds"_qs, qs("�Leeds")},
        {"U+FFFE, given back by the file as U+FFFD", department, u"Sales "_qs + QChar(0xFFFE),
         qs("Sales �")},
        {"U+FFFF", initials, QString(QChar(0xFFFF)), qs("�")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.box->clear();
        c.box->insert(c.pasted);
        EXPECT_EQ(c.box->text(), c.shown);
    }
    // Ten characters in the title: the eleventh key is refused.
    title->clear();
    title->insert(qs("😀😀😀😀😀😀😀😀😀"));
    QTest::keyClick(title, Qt::Key_X);
    QTest::keyClick(title, Qt::Key_Y);
    EXPECT_EQ(title->text(), qs("😀😀😀😀😀😀😀😀😀x"));
}

}  // namespace
}  // namespace levyline::ui
