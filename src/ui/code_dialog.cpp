/*
 * Lists the payment or deduction codes of the code table and edits one of them: its title, its
 * flag tick boxes and, for a deduction that is a pension scheme, three scheme figures, each a
 * percentage or a fixed amount. CodeDialogModel holds the mode, the codes and the payslip. The
 * dialog reads its widgets into a CodeDefinition and hands that to the model to store, remove or
 * insert. Setup must be called with a mode after construction; it fills the list and shapes the
 * window for net-to-gross, for insertion or for managing codes. OK then acts by mode: it runs net
 * to gross, inserts the code, or clears the fields.
 */
#include "ui/code_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "payslip/amounts.h"
#include "payslip/codes.h"
#include "ui/screen_parts.h"
#include "ui/whole_characters.h"

namespace levyline::ui {

using payslip::CodeDefinition;
using payslip::CodeType;

namespace {

// Codes keep their flags as "Y" or "N" text, so a tick box is turned into that form before it is
// stored.
QString yesNo(bool ticked) {
    return ticked ? u"Y"_qs : u"N"_qs;
}

}  // namespace

CodeDialog::CodeDialog(payslip::Payslip& payslip, store::CodeTable& codes,
                       payslip::Messages& messages, QWidget* parent)
    : QDialog(parent), model_(payslip, codes, messages) {
    // Lets the model reach the dialog; the public setters below change the title and the ticks.
    model_.setObserver(this);
    setObjectName(u"frmMore"_qs);
    setWindowTitle(u"Dialog Caption"_qs);

    lstMore_ = named(new QListWidget(this), u"lstMore"_qs);
    // One entry at a time: filling the fields and Remove each act on a single title.
    lstMore_->setSelectionMode(QAbstractItemView::SingleSelection);
    txtTitle_ = named(new QLineEdit(this), u"txtTitle"_qs);
    keepWholeCharacters(txtTitle_);
    chkTaxable_ = named(new QCheckBox(u"Taxable"_qs, this), u"chkTaxable"_qs);
    chkNIable_ = named(new QCheckBox(u"NI' able"_qs, this), u"chkNIable"_qs);
    chkPensable_ = named(new QCheckBox(u"Pension' able"_qs, this), u"chkPensable"_qs);
    chkPensScheam_ = named(new QCheckBox(u"Pension Scheme?"_qs, this), u"chkPensScheam"_qs);
    chkTaxBack_ = named(new QCheckBox(u"Ex-Pat Tax-Back"_qs, this), u"chkTaxBack"_qs);

    auto* fields = new QVBoxLayout;
    auto* titleLabel = new QLabel(u"Title"_qs, this);
    titleLabel->setBuddy(txtTitle_);
    fields->addWidget(titleLabel);
    fields->addWidget(txtTitle_);
    fields->addWidget(chkTaxable_);
    fields->addWidget(chkNIable_);
    fields->addWidget(chkPensable_);
    fields->addWidget(chkPensScheam_);
    fields->addWidget(chkTaxBack_);
    fields->addStretch();

    auto* upper = new QHBoxLayout;
    upper->addWidget(lstMore_);
    upper->addLayout(fields);

    CmdStore_ = named(new QPushButton(u"Store"_qs, this), u"CmdStore"_qs);
    cmdRemove_ = named(new QPushButton(u"Remove"_qs, this), u"cmdRemove"_qs);
    Label1_ = named(new QLabel(u"Net Pay £"_qs, this), u"Label1"_qs);
    txtNetPay_ = named(new QLineEdit(this), u"txtNetPay"_qs);
    Label1_->setBuddy(txtNetPay_);
    OKButton_ = named(new QPushButton(u"OK"_qs, this), u"OKButton"_qs);
    CancelButton_ = named(new QPushButton(u"Cancel"_qs, this), u"CancelButton"_qs);
    // No button is the dialog's default: Enter in the title must not clear it or insert the row.
    for (QPushButton* button : {CmdStore_, cmdRemove_, OKButton_, CancelButton_}) {
        button->setAutoDefault(false);
    }
    // Store waits for a title (the textChanged connection below enables it), and Remove waits for
    // an entry to be picked from the list.
    CmdStore_->setEnabled(false);
    cmdRemove_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdStore_);
    buttons->addWidget(cmdRemove_);
    buttons->addWidget(Label1_);
    buttons->addWidget(txtNetPay_);
    buttons->addStretch();
    buttons->addWidget(OKButton_);
    buttons->addWidget(CancelButton_);

    // The scheme's three figures, each a percentage ("%", the default) or a fixed amount ("£").
    Frame1_ = named(new QGroupBox(u"Pension Scheme"_qs, this), u"Frame1"_qs);
    auto* scheme = new QGridLayout(Frame1_);
    scheme->addWidget(new QLabel(u"%"_qs, Frame1_), 0, 1, Qt::AlignHCenter);
    scheme->addWidget(new QLabel(u"£"_qs, Frame1_), 0, 2, Qt::AlignHCenter);
    scheme->addWidget(new QLabel(u"Amount"_qs, Frame1_), 0, 3);
    const QString rowNames[] = {u"EmployeE"_qs, u"EmployeR"_qs, u"Disregard"_qs};
    for (int i = 0; i < 3; ++i) {
        // Each row's button group makes its "%" and "£" buttons exclusive of each other, but not
        // of the other rows.
        auto* pair = new QButtonGroup(Frame1_);
        for (int side = 0; side < 2; ++side) {
            // Option1_ holds the buttons in pairs: index 2*i is row i's "%" button and 2*i+1 its
            // "£" button. For example, the Disregard row (i = 2) uses buttons 4 and 5.
            const int index = 2 * i + side;
            Option1_[index] =
                named(new QRadioButton(Frame1_), u"Option1_"_qs + QString::number(index));
            pair->addButton(Option1_[index]);
            scheme->addWidget(Option1_[index], i + 1, 1 + side, Qt::AlignHCenter);
        }
        Option1_[2 * i]->setChecked(true);
        txtPens_[i] = named(new QLineEdit(Frame1_), u"txtPens_"_qs + QString::number(i));
        scheme->addWidget(new QLabel(rowNames[i], Frame1_), i + 1, 0);
        scheme->addWidget(txtPens_[i], i + 1, 3);
    }
    // The frame stays hidden until Pension Scheme is ticked (see schemeTicked).
    Frame1_->setVisible(false);

    // The dialog takes the height of what it shows: short without the scheme frame, tall with
    // it, never resized by the user.
    auto* top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);
    top->addLayout(upper);
    top->addLayout(buttons);
    top->addWidget(Frame1_);

    connect(txtTitle_, &QLineEdit::textChanged, this,
            [this](const QString& text) { CmdStore_->setEnabled(!text.isEmpty()); });
    connect(chkPensScheam_, &QCheckBox::toggled, this, &CodeDialog::schemeTicked);
    // A click on the selected entry fills the fields again, as a change of selection does.
    connect(lstMore_, &QListWidget::itemSelectionChanged, this, &CodeDialog::lstMore_Click);
    connect(CmdStore_, &QPushButton::clicked, this,
            [this] { StoreCode(txtTitle_->text().trimmed()); });
    connect(cmdRemove_, &QPushButton::clicked, this, &CodeDialog::cmdRemove_Click);
    connect(OKButton_, &QPushButton::clicked, this, &CodeDialog::OKButton_Click);
    connect(CancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // In net-to-gross mode, every edit of the net pay decides whether Calc can be pressed.
    connect(txtNetPay_, &QLineEdit::textChanged, this, &CodeDialog::netPayEdited);
}

void CodeDialog::setTitleText(const QString& title) {
    txtTitle_->setText(title);
}
void CodeDialog::setTaxable(bool ticked) {
    chkTaxable_->setChecked(ticked);
}
void CodeDialog::setNIable(bool ticked) {
    chkNIable_->setChecked(ticked);
}
void CodeDialog::setPensionable(bool ticked) {
    chkPensable_->setChecked(ticked);
}
void CodeDialog::setPensionScheme(bool ticked) {
    chkPensScheam_->setChecked(ticked);
}

void CodeDialog::Setup(CodeDialogMode Theim) {
    model_.setMode(Theim);
    // The model may keep another mode, or none; the dialog is then left as it is, with the list
    // unfilled.
    if (model_.mode() != Theim) return;
    fillList();

    const bool netToGross = Theim == CodeDialogMode::NetToGross;
    // The titles follow the model's code type rather than the mode that was asked for.
    const bool deductions = model_.codeType() == CodeType::Deduction;
    switch (Theim) {
        case CodeDialogMode::NetToGross:
            setWindowTitle(u"'Net to Gross' Calculator"_qs);
            OKButton_->setText(u"Calc"_qs);
            CancelButton_->setText(u"Cancel"_qs);
            break;
        case CodeDialogMode::InsertPayment:
        case CodeDialogMode::InsertDeduction:
            setWindowTitle(deductions ? u"Deductions"_qs : u"Payments"_qs);
            OKButton_->setText(u"Insert"_qs);
            CancelButton_->setText(u"Cancel"_qs);
            break;
        case CodeDialogMode::PaymentCodes:
        case CodeDialogMode::DeductionCodes:
            setWindowTitle(deductions ? u"Deductions"_qs : u"Payments"_qs);
            OKButton_->setText(u"Clear"_qs);
            CancelButton_->setText(u"Close"_qs);
            break;
    }
    // Only net to gross shows the net pay and tax-back fields, and only the other modes can store
    // or remove codes. Pension Scheme is offered for deductions alone.
    Label1_->setVisible(netToGross);
    txtNetPay_->setVisible(netToGross);
    chkTaxBack_->setVisible(netToGross);
    CmdStore_->setVisible(!netToGross);
    cmdRemove_->setVisible(!netToGross);
    chkPensScheam_->setVisible(deductions);

    if (netToGross) {
        txtTitle_->setText(u"Basic Pay"_qs);
        chkTaxable_->setChecked(true);
        chkNIable_->setChecked(true);
        chkPensable_->setChecked(true);
        // Calc waits for a net pay that reads as an amount.
        netPayEdited(txtNetPay_->text());
    } else if (Theim == CodeDialogMode::InsertDeduction && chkPensScheam_->isChecked()) {
        // When the scheme box is already ticked on opening an insertion, the frame gets the
        // figures of the title already shown.
        FillPensionScheme(txtTitle_->text());
    }
}

void CodeDialog::fillList() {
    // Without the blocker, clear() would signal a selection change into lstMore_Click while the
    // list is refilled.
    const QSignalBlocker blocker(lstMore_);
    lstMore_->clear();
    lstMore_->addItems(model_.titles());
}

void CodeDialog::lstMore_Click() {
    const QList<QListWidgetItem*> selected = lstMore_->selectedItems();
    // A deselection leaves an empty selection, and the fields keep what they show.
    if (selected.isEmpty()) return;
    const QString title = selected.first()->text();
    txtTitle_->setText(title);
    // A title that is not found reads as a code with no flag set.
    const std::optional<CodeDefinition> code = model_.find(title);
    chkTaxable_->setChecked(code && payslip::isYes(code->taxable));
    chkNIable_->setChecked(code && payslip::isYes(code->niable));
    chkPensable_->setChecked(code && payslip::isYes(code->penable));
    chkPensScheam_->setChecked(code && payslip::isYes(code->pensScheam));
    FillPensionScheme(title);
    // Remove becomes possible only once an entry has been picked.
    cmdRemove_->setEnabled(true);
}

// Only a code that is a scheme brings its figures; otherwise the frame keeps what it shows.
void CodeDialog::FillPensionScheme(const QString& title) {
    const std::optional<CodeDefinition> code = model_.find(title);
    // Only an exact "Y" counts here, while the tick boxes above read the flags through isYes.
    if (!code || code->pensScheam != u"Y") return;
    const QString figures[] = {code->pensEE, code->pensER, code->pensDisgard};
    const QString types[] = {code->pensEEType, code->pensERType, code->pensDisgardType};
    for (int i = 0; i < 3; ++i) {
        txtPens_[i]->setText(figures[i]);
        // Any type other than "%" selects the "£" button.
        Option1_[types[i] == u"%" ? 2 * i : 2 * i + 1]->setChecked(true);
    }
}

void CodeDialog::schemeTicked(bool ticked) {
    Frame1_->setVisible(ticked);
    // Take the new height at once, also while the dialog is not shown yet.
    layout()->activate();
}

// The scheme figures are copied as typed, unchecked. Each type is "%" when that row's first button
// is on, else "£".
CodeDefinition CodeDialog::definition(const QString& title) const {
    CodeDefinition code;
    code.title = title;
    code.type = model_.codeType();
    code.taxable = yesNo(chkTaxable_->isChecked());
    code.niable = yesNo(chkNIable_->isChecked());
    code.penable = yesNo(chkPensable_->isChecked());
    code.pensScheam = yesNo(chkPensScheam_->isChecked());
    const auto typeOf = [this](int i) { return Option1_[2 * i]->isChecked() ? u"%"_qs : u"£"_qs; };
    code.pensEE = txtPens_[0]->text();
    code.pensEEType = typeOf(0);
    code.pensER = txtPens_[1]->text();
    code.pensERType = typeOf(1);
    code.pensDisgard = txtPens_[2]->text();
    code.pensDisgardType = typeOf(2);
    return code;
}

void CodeDialog::StoreCode(const QString& title) {
    // Any answer other than Added, such as a change to an existing title, leaves the list as it
    // is.
    if (model_.store(definition(title)) != CodeDialogModel::Stored::Added) return;
    // A new code joins the end of the list; the list is in title order again at the next
    // opening.
    const QSignalBlocker blocker(lstMore_);
    lstMore_->addItem(title);
}

void CodeDialog::cmdRemove_Click() {
    QListWidgetItem* entry = lstMore_->currentItem();
    // A current item can outlive its selection (after a deselection), so both are checked before
    // anything is removed.
    if (!entry || !entry->isSelected()) return;
    // When the model refuses the removal, the entry stays in the list.
    if (!model_.remove(entry->text())) return;
    {
        // Taking the entry away must not fill the fields from its neighbour.
        const QSignalBlocker blocker(lstMore_);
        // Deleting a QListWidgetItem also takes it out of its list.
        delete entry;
        lstMore_->clearSelection();
        // No row is left current, so a second Remove finds nothing to act on until another entry
        // is picked.
        lstMore_->setCurrentRow(-1);
    }
    cmdRemove_->setEnabled(false);
}

void CodeDialog::netPayEdited(const QString& text) {
    // In the other modes this leaves OK's state unchanged.
    if (model_.mode() == CodeDialogMode::NetToGross)
        OKButton_->setEnabled(model_.acceptsNetPay(text));
}

void CodeDialog::OKButton_Click() {
    const std::optional<CodeDialogMode> mode = model_.mode();
    // Without a mode that Setup has accepted, OK does nothing.
    if (!mode) return;
    switch (*mode) {
        case CodeDialogMode::NetToGross: {
            payslip::NetToGrossRequest request;
            request.title = txtTitle_->text();
            request.taxable = chkTaxable_->isChecked();
            request.niable = chkNIable_->isChecked();
            request.pensionable = chkPensable_->isChecked();
            request.taxBack = chkTaxBack_->isChecked();
            request.netPay = txtNetPay_->text();
            // The run shows its own progress on the payslip window; the dialog is out of the way.
            hide();
            const bool ran = model_.runNetToGross(request);
            // The dialog closes either way; its result tells whether the run went through.
            done(ran ? Accepted : Rejected);
            break;
        }
        case CodeDialogMode::InsertPayment:
        case CodeDialogMode::InsertDeduction:
            // When the database refuses a scheme's code, the dialog stays open.
            if (model_.insert(Bookmark, definition(txtTitle_->text()))) accept();
            break;
        case CodeDialogMode::PaymentCodes:
        case CodeDialogMode::DeductionCodes:
            // The scheme's figures stay, so that they can be stored with a new title.
            txtTitle_->clear();
            chkNIable_->setChecked(false);
            chkTaxable_->setChecked(false);
            chkPensable_->setChecked(false);
            chkPensScheam_->setChecked(false);
            break;
    }
}

}  // namespace levyline::ui
