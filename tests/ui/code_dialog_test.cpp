// The code definitions dialog over a real code table in a temporary SQLite file, and a payslip
// with the real engines behind it.

#include "ui/code_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "store/code_table.h"
#include "store/database.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::ui {
namespace {

using payslip::CodeDefinition;
using payslip::CodeType;
using payslip::Field;
using payslip::Grid;

// Builds a code of the given type from a four-character flag string, with no length check, so
// callers always pass all four characters. For example, "YYYN" gives taxable Y, NI-able Y,
// pensionable Y and no scheme, and all three pension figures default to the "%" type.
CodeDefinition code(CodeType type, const QString& title, const char* flags) {
    // flags: taxable, NI-able, pensionable, scheme, each 'Y' or 'N'
    CodeDefinition made;
    made.type = type;
    made.title = title;
    made.taxable = QString(QChar::fromLatin1(flags[0]));
    made.niable = QString(QChar::fromLatin1(flags[1]));
    made.penable = QString(QChar::fromLatin1(flags[2]));
    made.pensScheam = QString(QChar::fromLatin1(flags[3]));
    made.pensEEType = made.pensERType = made.pensDisgardType = u"%"_qs;
    return made;
}

// Builds a scheme deduction flagged "YYNY", then overrides its employee, employer and disregard
// figures and their "%" or "£" types. The seeded Staff Pension comes out as 5 %, 100 £ and 10 £.
CodeDefinition scheme(const QString& title, const QString& ee, const QString& eeType,
                      const QString& er, const QString& erType, const QString& disregard,
                      const QString& disregardType) {
    CodeDefinition made = code(CodeType::Deduction, title, "YYNY");
    made.pensEE = ee;
    made.pensEEType = eeType;
    made.pensER = er;
    made.pensERType = erType;
    made.pensDisgard = disregard;
    made.pensDisgardType = disregardType;
    return made;
}

class CodeDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets its own SQLite file in a fresh temporary directory.
        ASSERT_TRUE(directory.isValid());
        const store::OpenResult opened =
            store::Database::open(directory.filePath(u"codes.db"_qs), true);
        ASSERT_TRUE(opened.ok) << opened.message.toStdString();
        // The table is built only after the database opens, over the connection that open set up.
        table.emplace(store::Database::connection());
        h.payslip.start();
        // Five codes are seeded: three payments and two deductions, one of them a scheme. The
        // tests also find a " Custom" code of each type in the table that is not among these.
        for (const CodeDefinition& seeded : {
                 code(CodeType::Payment, u"Overtime"_qs, "YYYN"),
                 code(CodeType::Payment, u"Basic Pay"_qs, "YYYN"),
                 code(CodeType::Payment, u"Expenses"_qs, "NNNN"),
                 code(CodeType::Deduction, u"Union Dues"_qs, "NNNN"),
                 scheme(u"Staff Pension"_qs, u"5"_qs, u"%"_qs, u"100"_qs, u"£"_qs, u"10"_qs,
                        u"£"_qs),
             }) {
            // A failing store ends SetUp and reports the table's last error.
            ASSERT_TRUE(table->store(seeded)) << table->lastError().toStdString();
        }
    }

    void TearDown() override {
        // Torn down in reverse order: the dialog first, then the table it was built over, and the
        // database connection last.
        dialog.reset();
        table.reset();
        store::Database::close();
    }

    // A fresh dialog, shown as its caller shows it, with the caller's presets made first.
    CodeDialog& open(CodeDialogMode mode, const std::function<void(CodeDialog&)>& preset = {}) {
        dialog = std::make_unique<CodeDialog>(h.payslip, *table, h.messages);
        QObject::connect(dialog.get(), &CodeDialog::codesChanged,
                         [this](CodeType type) { changed.push_back(type); });
        if (preset) preset(*dialog);
        dialog->Setup(mode);
        dialog->show();
        return *dialog;
    }

    template <typename Widget>
    Widget* child(const char* name) const {
        // An absent widget records a failure naming it, and the null pointer is returned to the
        // caller.
        auto* found = dialog->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QCheckBox* tick(const char* name) const { return child<QCheckBox>(name); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QListWidget* list() const { return child<QListWidget>("lstMore"); }
    bool shown(const char* name) const {
        // isVisibleTo asks whether the widget would show if the dialog were shown, so hidden
        // frames and unused controls read false.
        return dialog->findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(dialog.get());
    }

    QStringList listed() const {
        QStringList titles;
        // Titles in the order the list shows them, top to bottom.
        for (int i = 0; i < list()->count(); ++i) titles << list()->item(i)->text();
        return titles;
    }
    void clickEntry(const QString& title) const {
        const QList<QListWidgetItem*> found = list()->findItems(title, Qt::MatchExactly);
        // The title must match exactly one entry; setting the current item does the same work as a
        // click, filling the fields from that code.
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        list()->setCurrentItem(found.first());
    }
    QString percentOrPound(int row) const {
        // Each figure row has a pair of radio buttons, where Option1_(2·row) means "%" and
        // Option1_(2·row+1) means "£". Row 1, for instance, reads Option1_2.
        const QString name = u"Option1_"_qs + QString::number(2 * row);
        return dialog->findChild<QRadioButton*>(name)->isChecked() ? u"%"_qs : u"£"_qs;
    }

    QTemporaryDir directory;
    // Held in an optional so that it can be built after the database opens and destroyed before it
    // closes.
    std::optional<store::CodeTable> table;
    payslip::PayslipHarness h;
    std::unique_ptr<CodeDialog> dialog;
    // Each codesChanged signal appends its code type here, so tests can count store and remove
    // notifications.
    std::vector<CodeType> changed;
};

TEST_F(CodeDialogTest, EachModeHasItsCaptionButtonsControlsAndCodeList) {
    const QStringList payments = {u"Basic Pay"_qs, u"Expenses"_qs, u"Overtime"_qs};
    const QStringList deductions = {u"Staff Pension"_qs, u"Union Dues"_qs};
    struct Case {
        CodeDialogMode mode;
        QString caption, ok, cancel;
        bool okEnabled, netPay, taxBack, scheme, storeAndRemove;
        QStringList codes;
    };
    // Columns give each mode's caption, OK and Cancel texts, whether OK starts enabled, which
    // optional controls show, and the codes listed in title order.
    const Case cases[] = {
        {CodeDialogMode::NetToGross, u"'Net to Gross' Calculator"_qs, u"Calc"_qs, u"Cancel"_qs,
         false, true, true, false, false, payments},
        {CodeDialogMode::InsertPayment, u"Payments"_qs, u"Insert"_qs, u"Cancel"_qs, true, false,
         false, false, true, payments},
        {CodeDialogMode::InsertDeduction, u"Deductions"_qs, u"Insert"_qs, u"Cancel"_qs, true, false,
         false, true, true, deductions},
        {CodeDialogMode::PaymentCodes, u"Payments"_qs, u"Clear"_qs, u"Close"_qs, true, false, false,
         false, true, payments},
        {CodeDialogMode::DeductionCodes, u"Deductions"_qs, u"Clear"_qs, u"Close"_qs, true, false,
         false, true, true, deductions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " " + c.ok.toStdString());
        open(c.mode);
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        EXPECT_EQ(button("OKButton")->text(), c.ok);
        EXPECT_EQ(button("CancelButton")->text(), c.cancel);
        EXPECT_EQ(button("OKButton")->isEnabled(), c.okEnabled);
        EXPECT_EQ(shown("Label1"), c.netPay);
        EXPECT_EQ(shown("txtNetPay"), c.netPay);
        EXPECT_EQ(shown("chkTaxBack"), c.taxBack);
        EXPECT_EQ(shown("chkPensScheam"), c.scheme);
        EXPECT_EQ(shown("CmdStore"), c.storeAndRemove);
        EXPECT_EQ(shown("cmdRemove"), c.storeAndRemove);
        // The scheme figures frame starts hidden in every mode, since no code has been picked yet.
        EXPECT_FALSE(shown("Frame1"));
        if (c.storeAndRemove) {
            // Store and Remove start disabled until a title or a list entry gives them something
            // to act on.
            EXPECT_FALSE(button("CmdStore")->isEnabled());
            EXPECT_FALSE(button("cmdRemove")->isEnabled());
        }
        // The " Custom" code of each type is in the table but never offered here.
        EXPECT_EQ(listed(), c.codes);
    }
}

// Each mode gets the same Enter check, because a default button would turn Enter into Clear,
// Insert or Calc.
TEST_F(CodeDialogTest, EnterInTheTitleKeepsWhatWasTypedInEveryMode) {
    for (const CodeDialogMode mode : {CodeDialogMode::NetToGross, CodeDialogMode::InsertPayment,
                                      CodeDialogMode::InsertDeduction, CodeDialogMode::PaymentCodes,
                                      CodeDialogMode::DeductionCodes}) {
        SCOPED_TRACE(static_cast<int>(mode));
        open(mode);
        QLineEdit* title = edit("txtTitle");
        title->clear();
        QTest::keyClicks(title, u"Bonus"_qs);
        QTest::keyClick(title, Qt::Key_Return);
        // No button is pressed by Enter: "Clear" would wipe the title, "Insert" close the dialog.
        EXPECT_EQ(title->text(), u"Bonus"_qs);
        EXPECT_TRUE(dialog->isVisible());
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        }
    }
}

TEST_F(CodeDialogTest, NetToGrossProposesBasicPayWithEveryFlag) {
    open(CodeDialogMode::NetToGross);
    EXPECT_EQ(edit("txtTitle")->text(), u"Basic Pay"_qs);
    EXPECT_TRUE(tick("chkTaxable")->isChecked());
    EXPECT_TRUE(tick("chkNIable")->isChecked());
    EXPECT_TRUE(tick("chkPensable")->isChecked());
    EXPECT_FALSE(tick("chkTaxBack")->isChecked());
}

TEST_F(CodeDialogTest, ModeOutsideOneToFiveChangesNothing) {
    // Zero, negative and above-five values are all cast into the mode type here.
    for (const int mode : {0, 6, -1}) {
        SCOPED_TRACE(mode);
        // A stray number where a mode belongs.
        open(static_cast<CodeDialogMode>(mode), [](CodeDialog& d) { d.setTitleText(u"Kept"_qs); });
        // An unknown mode leaves the design-time caption and OK text, fills no list, and keeps any
        // title preset before Setup.
        EXPECT_EQ(dialog->windowTitle(), u"Dialog Caption"_qs);
        EXPECT_EQ(button("OKButton")->text(), u"OK"_qs);
        EXPECT_EQ(list()->count(), 0);
        EXPECT_EQ(edit("txtTitle")->text(), u"Kept"_qs);
    }
}

TEST_F(CodeDialogTest, ListClickFillsTitleFlagsAndSchemeFigures) {
    open(CodeDialogMode::DeductionCodes);
    // The height is taken before a scheme is picked, so the frame growing the dialog can be
    // measured.
    const int shortHeight = dialog->height();
    clickEntry(u"Staff Pension"_qs);
    EXPECT_EQ(edit("txtTitle")->text(), u"Staff Pension"_qs);
    EXPECT_TRUE(tick("chkTaxable")->isChecked());
    EXPECT_TRUE(tick("chkNIable")->isChecked());
    EXPECT_FALSE(tick("chkPensable")->isChecked());
    EXPECT_TRUE(tick("chkPensScheam")->isChecked());
    EXPECT_TRUE(button("cmdRemove")->isEnabled());
    EXPECT_TRUE(button("CmdStore")->isEnabled());
    EXPECT_TRUE(shown("Frame1"));
    EXPECT_GT(dialog->height(), shortHeight);
    // The seeded Staff Pension figures, in txtPens_0 to txtPens_2, with the types its scheme()
    // call gave.
    const QString figures[] = {u"5"_qs, u"100"_qs, u"10"_qs};
    const QString types[] = {u"%"_qs, u"£"_qs, u"£"_qs};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edit(("txtPens_" + std::to_string(i)).c_str())->text(), figures[i]);
        EXPECT_EQ(percentOrPound(i), types[i]);
    }

    // A code that is no scheme sets every tick from its record and leaves the figures shown.
    clickEntry(u"Union Dues"_qs);
    EXPECT_EQ(edit("txtTitle")->text(), u"Union Dues"_qs);
    EXPECT_FALSE(tick("chkTaxable")->isChecked());
    EXPECT_FALSE(tick("chkNIable")->isChecked());
    EXPECT_FALSE(tick("chkPensScheam")->isChecked());
    EXPECT_FALSE(shown("Frame1"));
    EXPECT_EQ(dialog->height(), shortHeight);
    // The hidden frame keeps Staff Pension's figures, since picking a code that is not a scheme
    // overwrites the ticks but not the figures.
    EXPECT_EQ(edit("txtPens_1")->text(), u"100"_qs);
    EXPECT_EQ(percentOrPound(1), u"£"_qs);
}

TEST_F(CodeDialogTest, DeductionRowWithSchemeOpensWithTheSchemeFiguresOfItsName) {
    open(CodeDialogMode::InsertDeduction, [](CodeDialog& d) {
        // A lower-case title still finds the stored "Staff Pension", so the lookup by name ignores
        // case.
        d.setTitleText(u"staff pension"_qs);
        d.setPensionScheme(true);
    });
    EXPECT_TRUE(shown("Frame1"));
    EXPECT_EQ(edit("txtPens_0")->text(), u"5"_qs);
    EXPECT_EQ(edit("txtPens_2")->text(), u"10"_qs);
    EXPECT_EQ(percentOrPound(2), u"£"_qs);
    EXPECT_TRUE(button("CmdStore")->isEnabled());
}

TEST_F(CodeDialogTest, StoreOfANewTitleAddsItTrimmedAtTheEndOfTheList) {
    open(CodeDialogMode::PaymentCodes);
    // Surrounding spaces must be trimmed before the title is stored.
    edit("txtTitle")->setText(u"  Bonus  "_qs);
    tick("chkTaxable")->setChecked(true);
    tick("chkPensable")->setChecked(true);
    button("CmdStore")->click();

    // A new title is appended after the sorted entries rather than slotted into order.
    EXPECT_EQ(listed(),
              (QStringList{u"Basic Pay"_qs, u"Expenses"_qs, u"Overtime"_qs, u"Bonus"_qs}));
    EXPECT_EQ(changed, std::vector<CodeType>{CodeType::Payment});
    const std::optional<CodeDefinition> stored = table->find(CodeType::Payment, u"Bonus"_qs);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, u"Bonus"_qs);
    EXPECT_EQ(stored->taxable, u"Y"_qs);
    // The NI-able tick was left clear, so it is stored as "N".
    EXPECT_EQ(stored->niable, u"N"_qs);
    EXPECT_EQ(stored->penable, u"Y"_qs);
    EXPECT_EQ(stored->pensScheam, u"N"_qs);
    EXPECT_FALSE(table->find(CodeType::Deduction, u"Bonus"_qs));
    EXPECT_TRUE(h.messages.shown.isEmpty());

    // The next opening lists it in title order.
    open(CodeDialogMode::InsertPayment);
    // A fresh opening reads the table again and lists the codes in title order.
    EXPECT_EQ(listed(),
              (QStringList{u"Basic Pay"_qs, u"Bonus"_qs, u"Expenses"_qs, u"Overtime"_qs}));
}

TEST_F(CodeDialogTest, StoreOfAKnownTitleRewritesItAndLeavesTheListAlone) {
    open(CodeDialogMode::DeductionCodes);
    clickEntry(u"Staff Pension"_qs);
    // The same title in another case counts as a known code and rewrites it rather than adding a
    // new one.
    edit("txtTitle")->setText(u"STAFF PENSION"_qs);
    tick("chkPensable")->setChecked(true);
    edit("txtPens_0")->setText(u"6.5"_qs);
    // Option1_1 switches the employee figure to "£" and Option1_2 switches the employer figure to
    // "%", by the pairing percentOrPound reads.
    dialog->findChild<QRadioButton*>(u"Option1_1"_qs)->setChecked(true);
    dialog->findChild<QRadioButton*>(u"Option1_2"_qs)->setChecked(true);
    button("CmdStore")->click();

    // The list keeps the entry's old spelling, because a rewrite leaves the list untouched.
    EXPECT_EQ(listed(), (QStringList{u"Staff Pension"_qs, u"Union Dues"_qs}));
    EXPECT_EQ(changed, std::vector<CodeType>{CodeType::Deduction});
    const std::vector<CodeDefinition> deductions = table->codes(CodeType::Deduction);
    EXPECT_EQ(deductions.size(), 3u);  // " Custom" and the two codes: nothing added
    const std::optional<CodeDefinition> stored =
        table->find(CodeType::Deduction, u"Staff Pension"_qs);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->penable, u"Y"_qs);
    EXPECT_EQ(stored->pensScheam, u"Y"_qs);
    EXPECT_EQ(stored->pensEE, u"6.5"_qs);
    EXPECT_EQ(stored->pensEEType, u"£"_qs);
    EXPECT_EQ(stored->pensER, u"100"_qs);
    EXPECT_EQ(stored->pensERType, u"%"_qs);
    EXPECT_EQ(stored->pensDisgard, u"10"_qs);
    EXPECT_EQ(stored->pensDisgardType, u"£"_qs);
}

TEST_F(CodeDialogTest, StoreRefusesATitleWithAStarAnywhereButInsertPutsItInTheRow) {
    // Leading, trailing and middle stars are all tried, and each title is refused by Store in the
    // same way.
    for (const QString& title : {u"*Car Benefit"_qs, u"Car*"_qs, u" Fuel * Benefit"_qs}) {
        SCOPED_TRACE(title.toStdString());
        h.messages.shown.clear();
        changed.clear();
        open(CodeDialogMode::InsertPayment);
        edit("txtTitle")->setText(title);
        button("CmdStore")->click();
        EXPECT_EQ(h.messages.shown,
                  QStringList{u"You cannot store Non-payable payments, only insert them."_qs});
        EXPECT_EQ(table->codes(CodeType::Payment).size(), 4u);
        EXPECT_EQ(list()->count(), 3);
        EXPECT_TRUE(changed.empty());

        // Bookmark is the grid row that Insert writes into, so row 4 here.
        dialog->Bookmark = 4;
        button("OKButton")->click();
        // The starred title goes into the payslip row exactly as typed.
        EXPECT_EQ(h.payslip.data().payments[4].name, title);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(CodeDialogTest, RemoveDeletesTheSelectedCodeAndDisablesRemove) {
    open(CodeDialogMode::PaymentCodes);
    clickEntry(u"Expenses"_qs);
    button("cmdRemove")->click();

    EXPECT_FALSE(table->find(CodeType::Payment, u"Expenses"_qs));
    EXPECT_EQ(listed(), (QStringList{u"Basic Pay"_qs, u"Overtime"_qs}));
    EXPECT_FALSE(button("cmdRemove")->isEnabled());
    EXPECT_EQ(changed, std::vector<CodeType>{CodeType::Payment});
    // Taking the entry away does not fill the fields from the entry that took its place.
    EXPECT_EQ(edit("txtTitle")->text(), u"Expenses"_qs);
    // Removing one code leaves the " Custom" entry in the table.
    EXPECT_TRUE(table->find(CodeType::Payment, u" Custom"_qs));
}

TEST_F(CodeDialogTest, ClearEmptiesTitleAndTicksButKeepsTheSchemeFiguresForTheNextStore) {
    open(CodeDialogMode::DeductionCodes);
    clickEntry(u"Staff Pension"_qs);
    const int tallHeight = dialog->height();
    // In the code-list modes OK is labelled Clear, and pressing it leaves the dialog open.
    button("OKButton")->click();

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(edit("txtTitle")->text(), u""_qs);
    EXPECT_FALSE(button("CmdStore")->isEnabled());
    for (const char* name : {"chkTaxable", "chkNIable", "chkPensable", "chkPensScheam"}) {
        EXPECT_FALSE(tick(name)->isChecked()) << name;
    }
    EXPECT_FALSE(shown("Frame1"));
    // Clearing the scheme tick hides the frame and shrinks the dialog back.
    EXPECT_LT(dialog->height(), tallHeight);

    edit("txtTitle")->setText(u"Second Scheme"_qs);
    tick("chkPensScheam")->setChecked(true);
    button("CmdStore")->click();
    const std::optional<CodeDefinition> stored =
        table->find(CodeType::Deduction, u"Second Scheme"_qs);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pensScheam, u"Y"_qs);
    // The figures kept from Staff Pension are stored with the new scheme, because Clear left them
    // in the hidden fields.
    EXPECT_EQ(stored->pensEE, u"5"_qs);
    EXPECT_EQ(stored->pensER, u"100"_qs);
    EXPECT_EQ(stored->pensERType, u"£"_qs);
    EXPECT_EQ(stored->pensDisgard, u"10"_qs);
}

TEST_F(CodeDialogTest, InsertWritesTheRowAndOnlyASchemeDeductionStoresItsCode) {
    struct Case {
        const char* name;
        CodeDialogMode mode;
        QString title;
        bool taxable, niable, pensionable, scheme;
        // penable is the pensionable tick as "Y" or "N"; pens is the scheme tick, checked only for
        // deductions.
        QString penable, pens;
        bool stored;
    };
    const Case cases[] = {
        {"payment, title as typed",
         CodeDialogMode::InsertPayment,
         u" Overtime x2 "_qs,
         true,
         false,
         true,
         false,
         u"Y"_qs,
         {},
         false},
        {"payment, nothing ticked",
         CodeDialogMode::InsertPayment,
         u"Tips"_qs,
         false,
         false,
         false,
         false,
         u"N"_qs,
         {},
         false},
        {"deduction, no scheme", CodeDialogMode::InsertDeduction, u"Loan"_qs, true, true, false,
         false, u"N"_qs, u"N"_qs, false},
        {"deduction, scheme", CodeDialogMode::InsertDeduction, u" Works Pension "_qs, false, false,
         true, true, u"Y"_qs, u"Y"_qs, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changed.clear();
        const Grid grid =
            c.mode == CodeDialogMode::InsertPayment ? Grid::Payments : Grid::Deductions;
        // An amount is entered in the target row before the dialog opens, to show that Insert
        // leaves it alone.
        h.payslip.editAmount(grid, 3, u"42.50"_qs);
        open(c.mode, [&](CodeDialog& d) {
            d.setTitleText(c.title);
            d.setTaxable(c.taxable);
            d.setNIable(c.niable);
            d.setPensionable(c.pensionable);
            d.setPensionScheme(c.scheme);
        });
        dialog->Bookmark = 3;
        // Every case sets an employee figure, but only a scheme deduction stores it with its code.
        edit("txtPens_0")->setText(u"4"_qs);
        button("OKButton")->click();

        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        const payslip::PayslipData& data = h.payslip.data();
        const payslip::GridRow& row =
            c.mode == CodeDialogMode::InsertPayment ? data.payments[3] : data.deductions[3];
        EXPECT_EQ(row.name, c.title);
        EXPECT_EQ(row.flag1, c.taxable);
        EXPECT_EQ(row.flag2, c.niable);
        // Entered as "42.50" and read back as "42.5", the form the payslip keeps it in.
        EXPECT_EQ(row.amount, u"42.5"_qs);  // the amount as it was entered, untouched
        if (c.mode == CodeDialogMode::InsertPayment) {
            EXPECT_EQ(data.paymentInputs[3].penable, c.penable);
        } else {
            EXPECT_EQ(data.deductionInputs[3].penable, c.penable);
            EXPECT_EQ(data.deductionInputs[3].pens, c.pens);
        }
        const CodeType type =
            c.mode == CodeDialogMode::InsertPayment ? CodeType::Payment : CodeType::Deduction;
        // The row keeps the title untrimmed, while the table is searched by the trimmed title it
        // is stored under.
        const std::optional<CodeDefinition> stored = table->find(type, c.title.trimmed());
        EXPECT_EQ(stored.has_value(), c.stored);
        if (c.stored) {
            EXPECT_EQ(stored->title, c.title.trimmed());
            EXPECT_EQ(stored->pensScheam, u"Y"_qs);
            EXPECT_EQ(stored->pensEE, u"4"_qs);
            EXPECT_EQ(changed, std::vector<CodeType>{CodeType::Deduction});
        } else {
            EXPECT_TRUE(changed.empty());
        }
    }
}

TEST_F(CodeDialogTest, CancelWritesNothing) {
    // Row 1 holds an existing deduction, which Cancel must leave as it was.
    h.payslip.insertRow(Grid::Deductions, 1, u"Loan"_qs, true, false, u"Y"_qs, u"N"_qs);
    open(CodeDialogMode::InsertDeduction, [](CodeDialog& d) {
        d.setTitleText(u"New Scheme"_qs);
        d.setPensionScheme(true);
    });
    dialog->Bookmark = 1;
    button("CancelButton")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(h.payslip.data().deductions[1].name, u"Loan"_qs);
    EXPECT_FALSE(table->find(CodeType::Deduction, u"New Scheme"_qs));
}

TEST_F(CodeDialogTest, DatabaseRefusingWritesKeepsThePayslipTheListAndTheDialog) {
    h.payslip.insertRow(Grid::Deductions, 2, u"Loan"_qs, true, false, u"Y"_qs, u"N"_qs);
    // Same static connection the table uses, so query_only makes SQLite reject every write the
    // table tries.
    QSqlQuery readOnly(store::Database::connection());
    ASSERT_TRUE(readOnly.exec(u"PRAGMA query_only = ON"_qs));

    open(CodeDialogMode::InsertDeduction, [](CodeDialog& d) {
        d.setTitleText(u"Works Pension"_qs);
        d.setPensionScheme(true);
    });
    dialog->Bookmark = 2;
    // For a scheme deduction the code is stored before the row is written, so a refused store
    // leaves the row, its inputs and the open dialog as they were.
    button("OKButton")->click();
    ASSERT_EQ(h.messages.shown.size(), 1);
    EXPECT_TRUE(h.messages.shown[0].startsWith(u"The code was not stored"_qs));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(h.payslip.data().deductions[2].name, u"Loan"_qs);
    EXPECT_EQ(h.payslip.data().deductionInputs[2].pens, u"N"_qs);
    EXPECT_EQ(list()->count(), 2);

    open(CodeDialogMode::PaymentCodes);
    // Messages are cleared after the reopening, so the count that follows covers only Store and
    // Remove.
    h.messages.shown.clear();
    edit("txtTitle")->setText(u"Bonus"_qs);
    button("CmdStore")->click();
    EXPECT_EQ(h.messages.shown.size(), 1);
    // A refused store adds nothing to the list.
    EXPECT_EQ(list()->count(), 3);

    clickEntry(u"Expenses"_qs);
    button("cmdRemove")->click();
    ASSERT_EQ(h.messages.shown.size(), 2);
    EXPECT_TRUE(h.messages.shown[1].startsWith(u"The code was not removed"_qs));
    EXPECT_EQ(list()->count(), 3);
    EXPECT_TRUE(button("cmdRemove")->isEnabled());
    // No store or remove succeeded, so codesChanged never fired.
    EXPECT_TRUE(changed.empty());
    EXPECT_TRUE(table->find(CodeType::Payment, u"Expenses"_qs));
}

TEST_F(CodeDialogTest, CalcIsEnabledOnlyWhileTheNetPayIsAnAmount) {
    struct Case {
        QString text;
        bool enabled;
    };
    // Grouping commas, a leading "£" and surrounding spaces are all accepted. Letters, an O in
    // place of a zero, two decimal points and a lone minus are all refused, as is an empty field.
    const Case cases[] = {
        {u""_qs, false},     {u"1500"_qs, true},      {u"1,500.00"_qs, true},
        {u"£1500"_qs, true}, {u" 1500.00 "_qs, true}, {u"abc"_qs, false},
        {u"15OO"_qs, false}, {u"1.500.00"_qs, false}, {u"-"_qs, false},
    };
    open(CodeDialogMode::NetToGross);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        edit("txtNetPay")->setText(c.text);
        EXPECT_EQ(button("OKButton")->isEnabled(), c.enabled);
    }
}

TEST_F(CodeDialogTest, CalcRunsNetToGrossWithTheDialogsPayment) {
    // A monthly employee of 2008-09 in month 1 on 543L, category A.
    h.payslip.setText(Field::Period, u"1"_qs);
    open(CodeDialogMode::NetToGross);
    edit("txtTitle")->setText(u"Salary"_qs);
    // The dialog proposes every flag ticked, so clearing pensionable shows the dialog's own ticks
    // reaching the row.
    tick("chkPensable")->setChecked(false);
    edit("txtNetPay")->setText(u"1500.00"_qs);
    button("OKButton")->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    const payslip::PayslipData& data = h.payslip.data();
    EXPECT_EQ(data.payments[0].name, u"Salary"_qs);
    EXPECT_TRUE(data.payments[0].flag1);
    EXPECT_TRUE(data.payments[0].flag2);
    EXPECT_EQ(data.paymentInputs[0].penable, u"N"_qs);
    // The gross amount the run found, written into payment row 0 so that the calculated net pay
    // comes to 1500.00.
    EXPECT_EQ(data.payments[0].amount, u"1970.08"_qs);
    // Net pay is shown formatted with a pound sign and grouping comma.
    EXPECT_EQ(h.payslip.text(Field::NetPay), u"£1,500.00"_qs);
    EXPECT_TRUE(data.PayslipCalculated);
    EXPECT_TRUE(h.messages.shown.isEmpty());
}

// The caller opens the dialog modally and waits for it; Calc ends that wait even though the run
// is made with the dialog already out of sight.
TEST_F(CodeDialogTest, CalcEndsTheModalOpeningAsAccepted) {
    h.payslip.setText(Field::Period, u"1"_qs);
    // Built directly, without open(), so the dialog is not shown before exec starts its modal
    // loop.
    dialog = std::make_unique<CodeDialog>(h.payslip, *table, h.messages);
    dialog->Setup(CodeDialogMode::NetToGross);
    edit("txtNetPay")->setText(u"300.00"_qs);
    // Queued to fire inside exec's loop, the same way the calendar tests close their dialogs.
    QTimer::singleShot(0, button("OKButton"), &QPushButton::click);
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    // Gross comes out equal to the net 300.00 and is written as "300".
    EXPECT_EQ(h.payslip.data().payments[0].amount, u"300"_qs);
}

}  // namespace
}  // namespace levyline::ui
