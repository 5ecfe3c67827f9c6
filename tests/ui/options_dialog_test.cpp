// The Options window on the offscreen platform, over settings in memory, with a file chooser that
// answers for the user.

#include "ui/options_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "find_widget.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::ui {
namespace {

template <typename Widget>
Widget* find(QWidget* parent, const char* name) {
    return findNamed<Widget>(*parent, name);
}

// A box counts as yellow only when this colour text appears in its style sheet, so a yellow set
// through the palette or by a colour name would read here as not yellow.
bool yellow(QWidget* parent, const char* name) {
    return find<QLineEdit>(parent, name)->styleSheet().contains(u"255, 255, 0");
}

// A click on the button's circle (the middle of a wide button is past its caption).
void clickRadio(QWidget* parent, const char* name) {
    auto* radio = find<QRadioButton>(parent, name);
    // Six pixels in from the left edge, at half the height: a button 20 pixels tall is clicked at
    // (6, 10).
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

// Deletes the windows closed with Qt::WA_DeleteOnClose.
void deleteClosed() {
    // Windows closed with Qt::WA_DeleteOnClose are only queued for deletion, so a QPointer to them
    // stays non-null until these deferred deletions are delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// findChildren also returns a closed window that is still waiting for deletion, so only visible
// dialogs count as open.
QList<OptionsDialog*> shownDialogs(QWidget* owner) {
    QList<OptionsDialog*> shown;
    for (OptionsDialog* dialog : owner->findChildren<OptionsDialog*>())
        if (dialog->isVisible()) shown << dialog;
    return shown;
}

class OptionsDialogTest : public ::testing::Test {
  protected:
    // A window of its own whose file chooser answers `answer` and remembers what it was asked.
    std::unique_ptr<OptionsDialog> make() {
        // The chooser reads `answer` when it is called, not when the window is made, so a test can
        // change the answer between two clicks on the same window.
        auto dialog = std::make_unique<OptionsDialog>(
            settings, messages, [this](QWidget*, const QString& title, const QString& filter) {
                askedTitle = title;
                askedFilter = filter;
                return answer;
            });
        // Shown so that it behaves as a visible window does for the user.
        dialog->show();
        return dialog;
    }

    // The window reads these values when it is built, so a test sets them before make() and later
    // edits are not seen by a window that is already open.
    payslip::MemorySettings settings;
    payslip::TitledMessages messages;
    // An empty answer stands for the user cancelling the chooser.
    QString answer;
    QString askedTitle;
    QString askedFilter;
};

TEST_F(OptionsDialogTest, ShowsItsSixFramesAndTheSavedDefaults) {
    settings.values[u"Frequency"_qs] = u"Lunar"_qs;
    settings.values[u"TaxBasis"_qs] = u"W4"_qs;
    settings.values[u"P45"_qs] = u"True"_qs;
    settings.values[u"PayslipScreen"_qs] = u"False"_qs;
    settings.values[u"Payslip"_qs] = u"0"_qs;
    // Made after the values above are set, because the window reads them only when it is built.
    const auto dialog = make();
    EXPECT_EQ(dialog->objectName(), u"frmOptions");
    EXPECT_EQ(dialog->windowTitle(), u"Options");

    QStringList frames;
    // The titles are compared in the order findChildren returns the frames.
    for (const QGroupBox* frame : dialog->findChildren<QGroupBox*>()) frames << frame->title();
    EXPECT_EQ(frames, QStringList({u"Default Function"_qs, u"'P45' Calculator Defaults"_qs,
                                   u"Payslip Defaults"_qs, u"Default Payments"_qs,
                                   u"Default Payslip Contents"_qs, u"Default Payslip Type"_qs}));

    // "P45" True with "PayslipScreen" False selects the first Default Function button.
    EXPECT_TRUE(find<QRadioButton>(dialog.get(), "optFunction_0")->isChecked());
    EXPECT_FALSE(find<QRadioButton>(dialog.get(), "optFunction_1")->isChecked());
    // No key is set for these three fields, so they show their defaults.
    EXPECT_EQ(find<QComboBox>(dialog.get(), "cboP45Frequency")->currentText(), u"Weekly");
    EXPECT_EQ(find<QComboBox>(dialog.get(), "cboP45TaxYear")->currentText(), u"08/09");
    EXPECT_EQ(find<QLineEdit>(dialog.get(), "txtP45TaxCode")->text(), u"543L");
    EXPECT_EQ(find<QComboBox>(dialog.get(), "cboFrequency")->currentText(), u"Lunar");
    EXPECT_EQ(find<QLineEdit>(dialog.get(), "txtTaxBasis")->text(), u"W4");
    // The list offers no "X", so a saved "X " is not one of its items; the next test relies on
    // this.
    EXPECT_EQ(find<QComboBox>(dialog.get(), "cboNICode")->count(), 10) << "no X";
    EXPECT_EQ(find<QLineEdit>(dialog.get(), "txtNIMethod")->text(), u"Exact");
    EXPECT_EQ(find<QLineEdit>(dialog.get(), "txtWorkingDays")->text(), u"260");
    EXPECT_EQ(find<QLineEdit>(dialog.get(), "txtCoName")->text(), u"Your Company Name");
    EXPECT_TRUE(find<QRadioButton>(dialog.get(), "OptPayslip_0")->isChecked());
    for (const char* name : {"cmdLogo", "cmdResetLogo", "cmdOK", "cmdCancel"})
        EXPECT_TRUE(find<QPushButton>(dialog.get(), name)->isEnabled()) << name;
}

TEST_F(OptionsDialogTest, MalformedSettingShowsTheKeysDefault) {
    // "Hourly" is not an item of the frequency list, so the box falls back to "Monthly".
    settings.values[u"Frequency"_qs] = u"Hourly"_qs;
    settings.values[u"NICode"_qs] = u"X "_qs;
    settings.values[u"P45"_qs] = u"False"_qs;
    settings.values[u"PayslipScreen"_qs] = u"False"_qs;
    const auto dialog = make();
    EXPECT_EQ(find<QComboBox>(dialog.get(), "cboFrequency")->currentText(), u"Monthly");
    EXPECT_EQ(find<QComboBox>(dialog.get(), "cboNICode")->currentText(), u"A ");
    // Two "False" settings select neither button.
    EXPECT_FALSE(find<QRadioButton>(dialog.get(), "optFunction_0")->isChecked());
    EXPECT_FALSE(find<QRadioButton>(dialog.get(), "optFunction_1")->isChecked());
}

TEST_F(OptionsDialogTest, InvalidTaxCodeTurnsItsBoxYellowAndDisablesOk) {
    const auto dialog = make();
    auto* ok = find<QPushButton>(dialog.get(), "cmdOK");
    for (const char* name : {"txtTaxCode", "txtP45TaxCode"}) {
        SCOPED_TRACE(name);
        auto* code = find<QLineEdit>(dialog.get(), name);
        // Cleared first, so the keys typed next make up the whole code.
        code->clear();
        QTest::keyClicks(code, u"K0"_qs);
        EXPECT_TRUE(yellow(dialog.get(), name));
        EXPECT_FALSE(ok->isEnabled());

        code->selectAll();
        QTest::keyClicks(code, u"543l"_qs);
        // The lower-case letter is accepted while typing; it is upper-cased only when the box
        // loses focus.
        EXPECT_FALSE(yellow(dialog.get(), name)) << "valid before it is upper-cased";
        EXPECT_TRUE(ok->isEnabled());
        // The focus-out is sent straight to the box, so the upper-casing is tied to that event
        // alone and not to where focus goes next.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(code, &leave);
        EXPECT_EQ(code->text(), u"543L");
    }
}

// Number of Working Hours "1,950" was saved and came back as 40.00, and "2,50" was dropped
// without a word. A count the grids would refuse, or none, is yellow and keeps OK off; a grouped
// one is saved and shown again as typed.
TEST_F(OptionsDialogTest, WorkingDaysOrHoursThatAreNoCountTurnYellowAndKeepOkOff) {
    // Each row pairs a box with the settings key it saves to.
    const struct {
        const char* box;
        const char16_t* key;
    } boxes[] = {{"txtWorkingDays", u"WorkingDays"}, {"txtWorkingHours", u"WorkingHours"}};
    for (const auto& row : boxes) {
        for (const QString& wrong : {u"2,50"_qs, u"ten"_qs, u"0"_qs}) {
            SCOPED_TRACE(std::string(row.box) + " " + wrong.toStdString());
            // Emptied each round, so the check after the disabled OK click proves that nothing at
            // all was written.
            settings.values.clear();
            const auto dialog = make();
            auto* count = find<QLineEdit>(dialog.get(), row.box);
            auto* ok = find<QPushButton>(dialog.get(), "cmdOK");
            count->selectAll();
            QTest::keyClicks(count, wrong);
            EXPECT_TRUE(yellow(dialog.get(), row.box));
            EXPECT_FALSE(ok->isEnabled());
            // Clicking a disabled button does nothing, so the window stays open and unsaved.
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_TRUE(settings.values.empty());

            count->selectAll();
            // A grouped count is accepted, and it is saved as typed rather than as a number.
            QTest::keyClicks(count, u"1,950"_qs);
            EXPECT_FALSE(yellow(dialog.get(), row.box));
            EXPECT_TRUE(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_EQ(settings.values[QString::fromUtf16(row.key)], u"1,950");
            // The temporary window from make() lives until the end of this statement, long enough
            // to read its box.
            EXPECT_EQ(find<QLineEdit>(make().get(), row.box)->text(), u"1,950")
                << "Options opened again";
        }
    }
}

// A double click switched the basis and the method twice, so it seemed to do nothing.
TEST_F(OptionsDialogTest, ADoubleClickSwitchedTheBasisAndMethodTwice) {
    settings.values[u"Frequency"_qs] = u"Lunar"_qs;
    const auto dialog = make();
    auto* basis = find<QLineEdit>(dialog.get(), "txtTaxBasis");
    auto* method = find<QLineEdit>(dialog.get(), "txtNIMethod");
    doubleClick(basis);
    // With "Lunar" the empty basis becomes "W4". One double click switches it once, not twice.
    EXPECT_EQ(basis->text(), u"W4");
    doubleClick(method);
    // The method starts as "Exact", so one switch gives "Table".
    EXPECT_EQ(method->text(), u"Table");
    doubleClick(basis);
    EXPECT_EQ(basis->text(), u"");
}

TEST_F(OptionsDialogTest, ClicksToggleTheBasisAndMethodAndTheFrequencyMovesTheBasis) {
    settings.values[u"Frequency"_qs] = u"Lunar"_qs;
    const auto dialog = make();
    auto* basis = find<QLineEdit>(dialog.get(), "txtTaxBasis");
    auto* method = find<QLineEdit>(dialog.get(), "txtNIMethod");
    QTest::mouseClick(basis, Qt::LeftButton);
    EXPECT_EQ(basis->text(), u"W4");
    // One step down from "Lunar" is "Monthly", and the basis moves with it from "W4" to "M1".
    QTest::keyClick(find<QComboBox>(dialog.get(), "cboFrequency"), Qt::Key_Down);
    EXPECT_EQ(basis->text(), u"M1");
    QTest::mouseClick(basis, Qt::LeftButton);
    EXPECT_EQ(basis->text(), u"");
    QTest::mouseClick(method, Qt::LeftButton);
    EXPECT_EQ(method->text(), u"Table");

    // The first function button saves "P45" as True and "PayslipScreen" as False.
    clickRadio(dialog.get(), "optFunction_0");
    // The second payslip type button is saved as "1".
    clickRadio(dialog.get(), "OptPayslip_1");
    QTest::mouseClick(find<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(settings.values[u"Frequency"_qs], u"Monthly");
    EXPECT_EQ(settings.values[u"TaxBasis"_qs], u"");
    EXPECT_EQ(settings.values[u"NIMethod"_qs], u"Table");
    EXPECT_EQ(settings.values[u"P45"_qs], u"True");
    EXPECT_EQ(settings.values[u"PayslipScreen"_qs], u"False");
    EXPECT_EQ(settings.values[u"Payslip"_qs], u"1");
}

TEST_F(OptionsDialogTest, LogoChooserAsksForAPictureAndItsCancelKeepsThePendingPath) {
    settings.values[u"LogoPath"_qs] = u"/pictures/old.bmp"_qs;
    const auto dialog = make();
    auto* logo = find<QPushButton>(dialog.get(), "cmdLogo");
    // Set before the click, because the chooser reads it at the moment it is asked.
    answer = u"/pictures/new.jpg"_qs;
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_EQ(askedTitle, u"Logo Path");
    EXPECT_EQ(askedFilter,
              u"All Picture Files (*.bmp *.dib *.gif *.jpg *.wmf *.emf *.ico *.cur);;"
              u"Bitmaps (*.bmp *.dib);;GIF Images (*.gif);;JPEG Images (*.jpg);;"
              u"Metafiles (*.wmf *.emf);;Icons (*.ico *.cur)");
    answer = QString();  // the chooser cancelled
    QTest::mouseClick(logo, Qt::LeftButton);
    // A chosen path is only held by the window until OK, so the stored path is unchanged.
    EXPECT_EQ(settings.values[u"LogoPath"_qs], u"/pictures/old.bmp") << "nothing saved yet";
    QTest::mouseClick(find<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);
    // The cancelled second choice left the first path pending, and OK saves that one.
    EXPECT_EQ(settings.values[u"LogoPath"_qs], u"/pictures/new.jpg");
}

// How the window is left: OK saves; Cancel and the close box save nothing, Reset Logo included.
TEST_F(OptionsDialogTest, OnlyOkSavesAndEveryWayOutDeletesTheWindow) {
    enum class Leave { Ok, Cancel, CloseBox };
    const struct {
        const char* name;
        Leave leave;
        bool saved;
    } cases[] = {{"OK", Leave::Ok, true},
                 {"Cancel", Leave::Cancel, false},
                 {"close box", Leave::CloseBox, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Two keys are seeded each round; the size check below counts against them.
        settings.values = {{u"CoName"_qs, u"Old Name"_qs}, {u"LogoPath"_qs, u"/logo.bmp"_qs}};
        // A fresh owner each round, destroyed at the end of the round.
        QWidget owner;
        OptionsDialog::open(&owner, settings, messages);
        // The QPointer turns null once the window is deleted, which is how its deletion is
        // checked.
        const QPointer<OptionsDialog> dialog = owner.findChild<OptionsDialog*>();
        ASSERT_NE(dialog, nullptr);
        auto* name = find<QLineEdit>(dialog, "txtCoName");
        name->selectAll();
        QTest::keyClicks(name, u"New Name"_qs);
        // Reset Logo only empties the pending path; the stored path changes only on OK.
        QTest::mouseClick(find<QPushButton>(dialog, "cmdResetLogo"), Qt::LeftButton);

        switch (row.leave) {
            case Leave::Ok:
                QTest::mouseClick(find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
                break;
            case Leave::Cancel:
                QTest::mouseClick(find<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
                break;
            case Leave::CloseBox:
                dialog->close();
                break;
        }
        // Without this the window closed above would still exist and the pointer would not be
        // null.
        deleteClosed();
        EXPECT_EQ(dialog, nullptr);
        // Both keys looked up here were seeded, so operator[] adds no entry that would change the
        // size checked below.
        EXPECT_EQ(settings.values[u"CoName"_qs], row.saved ? u"New Name" : u"Old Name");
        EXPECT_EQ(settings.values[u"LogoPath"_qs], row.saved ? u"" : u"/logo.bmp");
        // OK writes the full set of 17 keys; any other way out leaves only the 2 seeded ones.
        EXPECT_EQ(settings.values.size(), row.saved ? 17u : 2u);
    }
}

// Settings that cannot be saved (a full disk) are told, and the window stays open with the
// user's choices, to try again once there is room or to leave with Cancel.
TEST_F(OptionsDialogTest, SettingsThatCannotBeSavedAreToldAndTheWindowStaysOpen) {
    settings.values = {{u"CoName"_qs, u"Old Name"_qs}};
    // While a refusal is set, saving fails with this text.
    settings.refusal = u"The settings could not be saved: the disk is full."_qs;
    QWidget owner;
    OptionsDialog::open(&owner, settings, messages);
    const QPointer<OptionsDialog> dialog = owner.findChild<OptionsDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* name = find<QLineEdit>(dialog, "txtCoName");
    name->selectAll();
    QTest::keyClicks(name, u"New Name"_qs);

    QTest::mouseClick(find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    deleteClosed();
    // The failed save leaves the window open and not deleted.
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, *settings.refusal);
    EXPECT_EQ(messages.shown[0].icon, payslip::MessageIcon::Critical);
    // A refused save writes no key at all, not even part of the set.
    EXPECT_EQ(settings.values, (std::map<QString, QString>{{u"CoName"_qs, u"Old Name"_qs}}));

    // Once the refusal is cleared, the same window's OK saves the choices the user kept.
    settings.refusal.reset();
    QTest::mouseClick(find<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    deleteClosed();
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(settings.values[u"CoName"_qs], u"New Name");
    // The successful save shows no second message.
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(OptionsDialogTest, OneModelessWindowAtATimeThatOpeningAgainOnlyBringsForward) {
    QWidget owner;
    owner.show();
    OptionsDialog::open(&owner, settings, messages);
    ASSERT_EQ(shownDialogs(&owner).size(), 1);
    OptionsDialog* first = shownDialogs(&owner).first();
    // Modeless: no modal widget is active and the owner stays enabled.
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(owner.isEnabled());

    // Changed while the first window is open; that window does not see it.
    settings.values[u"CoName"_qs] = u"Changed Meanwhile"_qs;
    OptionsDialog::open(&owner, settings, messages);
    ASSERT_EQ(shownDialogs(&owner).size(), 1);
    EXPECT_EQ(shownDialogs(&owner).first(), first);
    // "CoName" was unset at the first opening, so the box keeps its default.
    EXPECT_EQ(find<QLineEdit>(first, "txtCoName")->text(), u"Your Company Name")
        << "the settings are not read again";

    // Once closed, the next opening is a new window that reads the settings afresh.
    first->close();
    // The closed window still waits for deletion, so findChildren would return two windows here;
    // counting visible ones finds the new one.
    OptionsDialog::open(&owner, settings, messages);
    ASSERT_EQ(shownDialogs(&owner).size(), 1);
    EXPECT_EQ(find<QLineEdit>(shownDialogs(&owner).first(), "txtCoName")->text(),
              u"Changed Meanwhile");
    deleteClosed();
    // Once deferred deletions run, only the new window is left.
    EXPECT_EQ(owner.findChildren<OptionsDialog*>().size(), 1);
}

TEST_F(OptionsDialogTest, ClosesWithItsOwner) {
    auto owner = std::make_unique<QWidget>();
    owner->show();
    OptionsDialog::open(owner.get(), settings, messages);
    const QPointer<OptionsDialog> dialog = owner->findChild<OptionsDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isWindow());
    // Destroying the owner deletes its child windows at once, so the pointer is null without
    // delivering deferred deletions.
    owner.reset();
    EXPECT_EQ(dialog, nullptr);
    // A window destroyed along with its owner saves nothing.
    EXPECT_TRUE(settings.values.empty());
}

}  // namespace
}  // namespace levyline::ui
