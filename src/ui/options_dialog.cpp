/*
 * Builds the Options window and keeps every control in step with a payslip::Options that the
 * window owns. Control and data run in a loop. Each control's user-only signal hands the edit to
 * options_ through choose, edit, chooseFunction, chooseLayout, the toggles or leave. options_ then
 * calls changed(), which runs refresh() to rewrite every control from the model with its signals
 * blocked, so the rewrite never echoes back. lists_ and boxes_ are indexed by the List and Text
 * enums, and refresh() dereferences every entry, so each enum value needs its control before the
 * observer is set. open() keeps one shown window per owner, and ok() closes the window only once a
 * save succeeds.
 */
#include "ui/options_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/screen_parts.h"
#include "ui/whole_characters.h"

namespace levyline::ui {

namespace {

using payslip::Options;
using Function = Options::DefaultFunction;

// Every picture form a logo may take, then each form on its own.
const QString kLogoFilter = QStringLiteral(
    "All Picture Files (*.bmp *.dib *.gif *.jpg *.wmf *.emf *.ico *.cur);;"
    "Bitmaps (*.bmp *.dib);;"
    "GIF Images (*.gif);;"
    "JPEG Images (*.jpg);;"
    "Metafiles (*.wmf *.emf);;"
    "Icons (*.ico *.cur)");

// The chooser used when none is given: an empty directory lets the desktop dialog pick its
// starting folder, and a cancel answers an empty string.
QString openFileName(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QGroupBox* frame(const QString& caption, const QString& name, QWidget* parent) {
    return named(new QGroupBox(caption, parent), name);
}

// Names the button and sets it up for clicks only.
QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* push = named(new QPushButton(caption, parent), name);
    // Enter in a box presses no button: OK and the logo chooser each take a click.
    push->setAutoDefault(false);
    return push;
}

}  // namespace

// Uses only direct children, which are the windows this function parents to `owner`.
void OptionsDialog::open(QWidget* owner, payslip::Settings& settings, payslip::Messages& messages) {
    // A closed window waits for its deletion hidden; only a shown one is the open one.
    const auto dialogs = owner->findChildren<OptionsDialog*>(Qt::FindDirectChildrenOnly);
    for (OptionsDialog* dialog : dialogs) {
        if (!dialog->isVisible()) continue;
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    // An empty chooser makes the constructor fall back to openFileName.
    auto* dialog = new OptionsDialog(settings, messages, {}, owner);
    // The window deletes itself once closed by OK, Cancel or the close box, which is why a hidden
    // child found above is one still awaiting deletion.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modeless, so the owner keeps taking input while the options are open.
    dialog->setModal(false);
    dialog->show();
}

// The order matters: the controls are built, the observer is set, then refresh() fills them, and
// only then can a change from options_ reach them.
OptionsDialog::OptionsDialog(payslip::Settings& settings, payslip::Messages& messages,
                             FileChooser chooseFile, QWidget* parent)
    : QDialog(parent),
      options_(settings),
      messages_(messages),
      chooseFile_(chooseFile ? std::move(chooseFile) : FileChooser(openFileName)) {
    setObjectName(u"frmOptions"_qs);
    setWindowTitle(u"Options"_qs);
    // CustomizeWindowHint drops the default title-bar buttons, so only the title and close box
    // listed here appear, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // Builds a drop-down filled from Options::items and stores it at its List index. activated
    // fires only on the user's pick, not on refresh()'s setCurrentIndex, and it passes the item's
    // text, not its position, to options_.
    const auto addList = [this](QFormLayout* form, const QString& caption, List which,
                                const QString& name) {
        auto* combo = named(new QComboBox(this), name);
        combo->addItems(Options::items(which));
        connect(combo, &QComboBox::activated, this,
                [this, combo, which](int at) { options_.choose(which, combo->itemText(at)); });
        lists_[static_cast<std::size_t>(which)] = combo;
        form->addRow(caption, combo);
    };
    // Builds a text box and stores it at its Text index. textEdited fires only for typing, not for
    // setText, so only the user's own keystrokes reach options_.edit.
    const auto addBox = [this](QFormLayout* form, const QString& caption, Text which,
                               const QString& name, int limit = -1) {
        auto* edit = named(new QLineEdit(this), name);
        keepWholeCharacters(edit, limit);
        connect(edit, &QLineEdit::textEdited, this,
                [this, which](const QString& text) { options_.edit(which, text); });
        boxes_[static_cast<std::size_t>(which)] = edit;
        form->addRow(caption, edit);
        return edit;
    };

    auto* function = frame(u"Default Function"_qs, u"FrameDefaultFunction"_qs, this);
    auto* functionColumn = new QVBoxLayout(function);
    functionGroup_ = new QButtonGroup(this);
    // The captions and values run parallel to functions_: index 0 is the P45 calculator and index
    // 1 is the payslip. refresh() checks the buttons by these same indices.
    const QString functionCaptions[] = {u"'P45' Calculator"_qs, u"Payslip"_qs};
    const Function functionValues[] = {Function::P45Calculator, Function::Payslip};
    for (std::size_t i = 0; i < functions_.size(); ++i) {
        functions_[i] = named(new QRadioButton(functionCaptions[i], function),
                              u"optFunction_"_qs + QString::number(i));
        functionGroup_->addButton(functions_[i]);
        functionColumn->addWidget(functions_[i]);
        connect(functions_[i], &QRadioButton::clicked, this,
                [this, value = functionValues[i]] { options_.chooseFunction(value); });
    }

    auto* p45 = frame(u"'P45' Calculator Defaults"_qs, u"FrameP45Defaults"_qs, this);
    auto* p45Form = new QFormLayout(p45);
    addList(p45Form, u"Frequency"_qs, List::P45Frequency, u"cboP45Frequency"_qs);
    addList(p45Form, u"Tax Year"_qs, List::P45TaxYear, u"cboP45TaxYear"_qs);
    addBox(p45Form, u"Tax Code"_qs, Text::P45TaxCode, u"txtP45TaxCode"_qs);

    auto* payslip = frame(u"Payslip Defaults"_qs, u"FramePayslipDefaults"_qs, this);
    auto* payslipForm = new QFormLayout(payslip);
    addList(payslipForm, u"Frequency"_qs, List::Frequency, u"cboFrequency"_qs);
    addList(payslipForm, u"Tax Year"_qs, List::TaxYear, u"cboTaxYear"_qs);
    addBox(payslipForm, u"Tax Code"_qs, Text::TaxCode, u"txtTaxCode"_qs);
    addBox(payslipForm, u"Tax Basis"_qs, Text::TaxBasis, u"txtTaxBasis"_qs, 2);
    addList(payslipForm, u"NI Code"_qs, List::NICode, u"cboNICode"_qs);
    addBox(payslipForm, u"NI Method"_qs, Text::NIMethod, u"txtNIMethod"_qs);
    // Tax Basis and NI Method take no typing: a left press, caught in eventFilter, toggles them in
    // options_, and refresh() shows the new text.
    for (Text toggled : {Text::TaxBasis, Text::NIMethod}) {
        box(toggled)->setReadOnly(true);
        box(toggled)->installEventFilter(this);
    }
    // The two tax code boxes are watched only for losing the focus, so that options_.leave runs
    // when the user moves on.
    for (Text code : {Text::TaxCode, Text::P45TaxCode}) box(code)->installEventFilter(this);

    auto* payments = frame(u"Default Payments"_qs, u"FrameDefaultPayments"_qs, this);
    auto* paymentsForm = new QFormLayout(payments);
    addBox(paymentsForm, u"Number of Working Days"_qs, Text::WorkingDays, u"txtWorkingDays"_qs);
    addBox(paymentsForm, u"Number of Working Hours"_qs, Text::WorkingHours, u"txtWorkingHours"_qs);

    auto* contents = frame(u"Default Payslip Contents"_qs, u"FramePayslipContents"_qs, this);
    auto* contentsForm = new QFormLayout(contents);
    addBox(contentsForm, u"Default Pay Group"_qs, Text::PayGroup, u"txtPayGroup"_qs);
    addBox(contentsForm, u"Payslip Co. Name"_qs, Text::CoName, u"txtCoName"_qs);
    auto* logo = button(u"Logo"_qs, u"cmdLogo"_qs, contents);
    auto* resetLogo = button(u"Reset Logo"_qs, u"cmdResetLogo"_qs, contents);
    auto* logoButtons = new QHBoxLayout;
    logoButtons->addStretch(1);
    logoButtons->addWidget(logo);
    logoButtons->addWidget(resetLogo);
    contentsForm->addRow(logoButtons);
    connect(logo, &QPushButton::clicked, this, &OptionsDialog::chooseLogo);
    connect(resetLogo, &QPushButton::clicked, this, [this] { options_.resetLogo(); });

    auto* type = frame(u"Default Payslip Type"_qs, u"FramePayslipType"_qs, this);
    auto* typeColumn = new QVBoxLayout(type);
    // Button i is built from kPayslipLayouts[i], and refresh() matches by that same index, so the
    // two arrays must keep one order.
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
        const payslip::PayslipLayoutRow& row = payslip::kPayslipLayouts[i];
        layouts_[i] = named(new QRadioButton(QString::fromUtf16(row.optionsCaption), type),
                            u"OptPayslip_"_qs + QString::number(i));
        typeColumn->addWidget(layouts_[i]);
        connect(layouts_[i], &QRadioButton::clicked, this,
                [this, layout = row.layout] { options_.chooseLayout(layout); });
    }

    ok_ = button(u"OK"_qs, u"cmdOK"_qs, this);
    auto* cancel = button(u"Cancel"_qs, u"cmdCancel"_qs, this);
    // OK goes through ok() rather than straight to accept(), so that a failed save keeps the
    // window open.
    connect(ok_, &QPushButton::clicked, this, &OptionsDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);

    auto* left = new QVBoxLayout;
    left->addWidget(function);
    left->addWidget(p45);
    left->addWidget(payslip);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(payments);
    right->addWidget(contents);
    right->addWidget(type);
    right->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    // The window takes the layout's size and cannot be resized, in line with the fixed-size hint
    // above.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The observer is set only after every control exists, since changed() calls refresh(), which
    // dereferences all of them.
    options_.setObserver(this);
    refresh();
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click acts on its press; the second press of a double click comes as a double click and
    // does not switch the box back.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == box(Text::TaxBasis)) options_.toggleTaxBasis();
        if (watched == box(Text::NIMethod)) options_.toggleNIMethod();
    }
    if (event->type() == QEvent::FocusOut) {
        // Only leaving for another control of this window counts, not another window coming
        // to the front.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == box(Text::TaxCode)) options_.leave(Text::TaxCode);
            if (watched == box(Text::P45TaxCode)) options_.leave(Text::P45TaxCode);
        }
    }
    // The base still sees every event, so the boxes keep their normal focus and press handling
    // after a toggle.
    return QDialog::eventFilter(watched, event);
}

// Takes every figure from options_. A choice not found in its list gives findText -1, which leaves
// that drop-down with no selection.
void OptionsDialog::refresh() {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        const QSignalBlocker blocker(lists_[i]);
        lists_[i]->setCurrentIndex(lists_[i]->findText(options_.choice(static_cast<List>(i))));
    }
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const Text which = static_cast<Text>(i);
        // Rewriting an unchanged text would move the cursor under the user's typing.
        if (boxes_[i]->text() != options_.text(which)) {
            const QSignalBlocker blocker(boxes_[i]);
            boxes_[i]->setText(options_.text(which));
        }
        markInvalid(boxes_[i], options_.marked(which));
    }

    // Clicks choose; setting a button here emits no click.
    const Function function = options_.defaultFunction();
    // Two settings of "False" leave the group without a selected button.
    functionGroup_->setExclusive(false);
    // While the group is exclusive, Qt ignores unchecking its checked button.
    functions_[0]->setChecked(function == Function::P45Calculator);
    functions_[1]->setChecked(function == Function::Payslip);
    functionGroup_->setExclusive(true);
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
        layouts_[i]->setChecked(payslip::kPayslipLayouts[i].layout == options_.payslipLayout());
    }

    // OK follows options_, so it is disabled while options_ rejects the current entries.
    ok_->setEnabled(options_.okEnabled());
}

// Asks for a logo file and hands the chosen path, empty on cancel, to options_.
void OptionsDialog::chooseLogo() {
    // The file dialog runs its own event loop, during which this window may be closed and deleted.
    // The guard stops options_, a member of the dead window, from being used afterwards.
    const QPointer<OptionsDialog> alive(this);
    const QString chosen = chooseFile_(this, u"Logo Path"_qs, kLogoFilter);
    if (alive) options_.logoChosen(chosen);
}

// Saves through options_ and closes with accept(). A failed save gives its text through `failure`,
// which is shown as a critical message.
void OptionsDialog::ok() {
    QString failure;
    if (options_.okEnabled() && !options_.SaveOptions(&failure)) {
        // The window stays open with the user's choices, to try again or to cancel.
        messages_.show(failure, payslip::MessageIcon::Critical);
        return;
    }
    accept();
}

}  // namespace levyline::ui
