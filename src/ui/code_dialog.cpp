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

namespace levyline::ui {

using payslip::CodeDefinition;
using payslip::CodeType;

namespace {

// The database keeps one code of each type under this title for the grids' drop-downs, where
// choosing it opens this dialog; the dialog never offers it, so it cannot be changed or removed.
const QString kCustomTitle = u" Custom"_qs;

QString yesNo(bool ticked) {
    return ticked ? u"Y"_qs : u"N"_qs;
}

template <typename Widget>
Widget* named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

CodeDialog::CodeDialog(payslip::Payslip& payslip, store::CodeTable& codes,
                       payslip::Messages& messages, QWidget* parent)
    : QDialog(parent), payslip_(payslip), codes_(codes), messages_(messages) {
    setObjectName(u"frmMore"_qs);
    setWindowTitle(u"Dialog Caption"_qs);

    lstMore_ = named(new QListWidget(this), u"lstMore"_qs);
    lstMore_->setSelectionMode(QAbstractItemView::SingleSelection);
    txtTitle_ = named(new QLineEdit(this), u"txtTitle"_qs);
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
        auto* pair = new QButtonGroup(Frame1_);
        for (int side = 0; side < 2; ++side) {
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

CodeType CodeDialog::codeType() const {
    return mode_ == 3 || mode_ == 5 ? CodeType::Deduction : CodeType::Payment;
}

void CodeDialog::Setup(int Theim) {
    if (Theim < 1 || Theim > 5) return;
    mode_ = Theim;
    fillList();

    const bool netToGross = mode_ == 1;
    const bool deductions = codeType() == CodeType::Deduction;
    switch (mode_) {
        case 1:
            setWindowTitle(u"'Net to Gross' Calculator"_qs);
            OKButton_->setText(u"Calc"_qs);
            CancelButton_->setText(u"Cancel"_qs);
            break;
        case 2:
        case 3:
            setWindowTitle(deductions ? u"Deductions"_qs : u"Payments"_qs);
            OKButton_->setText(u"Insert"_qs);
            CancelButton_->setText(u"Cancel"_qs);
            break;
        default:
            setWindowTitle(deductions ? u"Deductions"_qs : u"Payments"_qs);
            OKButton_->setText(u"Clear"_qs);
            CancelButton_->setText(u"Close"_qs);
            break;
    }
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
    } else if (mode_ == 3 && chkPensScheam_->isChecked()) {
        FillPensionScheme(txtTitle_->text());
    }
}

void CodeDialog::fillList() {
    const QSignalBlocker blocker(lstMore_);
    lstMore_->clear();
    const std::vector<CodeDefinition> list = codes_.codes(codeType());
    // The " Custom" code is always there, so an empty list means the table could not be read.
    if (list.empty() && !codes_.lastError().isEmpty()) {
        messages_.show(u"The list of codes could not be read.\n\n"_qs + codes_.lastError(),
                       payslip::MessageIcon::Exclamation);
    }
    for (const CodeDefinition& code : list) {
        if (code.title != kCustomTitle) lstMore_->addItem(code.title);
    }
}

void CodeDialog::lstMore_Click() {
    const QList<QListWidgetItem*> selected = lstMore_->selectedItems();
    if (selected.isEmpty()) return;
    const QString title = selected.first()->text();
    txtTitle_->setText(title);
    // A title that is not found reads as a code with no flag set.
    const std::optional<CodeDefinition> code = codes_.find(codeType(), title);
    chkTaxable_->setChecked(code && code->taxable == u"Y");
    chkNIable_->setChecked(code && code->niable == u"Y");
    chkPensable_->setChecked(code && code->penable == u"Y");
    chkPensScheam_->setChecked(code && code->pensScheam == u"Y");
    FillPensionScheme(title);
    cmdRemove_->setEnabled(true);
}

// Only a code that is a scheme brings its figures; otherwise the frame keeps what it shows.
void CodeDialog::FillPensionScheme(const QString& title) {
    const std::optional<CodeDefinition> code = codes_.find(codeType(), title);
    if (!code || code->pensScheam != u"Y") return;
    const QString figures[] = {code->pensEE, code->pensER, code->pensDisgard};
    const QString types[] = {code->pensEEType, code->pensERType, code->pensDisgardType};
    for (int i = 0; i < 3; ++i) {
        txtPens_[i]->setText(figures[i]);
        Option1_[types[i] == u"%" ? 2 * i : 2 * i + 1]->setChecked(true);
    }
}

void CodeDialog::schemeTicked(bool ticked) {
    Frame1_->setVisible(ticked);
    // Take the new height at once, also while the dialog is not shown yet.
    layout()->activate();
}

CodeDefinition CodeDialog::definition(const QString& title) const {
    CodeDefinition code;
    code.title = title;
    code.type = codeType();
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

// A name with "*" is a non-payable payment: it may go into a row but is never kept as a code.
bool CodeDialog::StoreCode(const QString& title) {
    if (title.contains(u'*')) {
        messages_.show(u"You cannot store Non-payable payments, only insert them."_qs);
        return false;
    }
    return SaveCode(title);
}

// Adds the code, or rewrites the code of that title. A new code joins the end of the list; the
// list is in title order again at the next opening.
bool CodeDialog::SaveCode(const QString& title) {
    const bool known = codes_.find(codeType(), title).has_value();
    if (!codes_.store(definition(title))) {
        messages_.show(u"The code was not stored; nothing was changed.\n\n"_qs + codes_.lastError(),
                       payslip::MessageIcon::Critical);
        return false;
    }
    if (!known) {
        const QSignalBlocker blocker(lstMore_);
        lstMore_->addItem(title);
    }
    if (codesChanged) codesChanged(codeType());
    return true;
}

void CodeDialog::cmdRemove_Click() {
    QListWidgetItem* entry = lstMore_->currentItem();
    if (!entry || !entry->isSelected()) return;
    const QString title = entry->text();
    if (!codes_.remove(codeType(), title)) {
        messages_.show(
            u"The code was not removed; nothing was changed.\n\n"_qs + codes_.lastError(),
            payslip::MessageIcon::Critical);
        return;
    }
    if (codesChanged) codesChanged(codeType());
    {
        // Taking the entry away must not fill the fields from its neighbour.
        const QSignalBlocker blocker(lstMore_);
        delete entry;
        lstMore_->clearSelection();
        lstMore_->setCurrentRow(-1);
    }
    cmdRemove_->setEnabled(false);
}

void CodeDialog::netPayEdited(const QString& text) {
    if (mode_ == 1) OKButton_->setEnabled(payslip::isNumeric(text, payslip_.locale()));
}

void CodeDialog::OKButton_Click() {
    switch (mode_) {
        case 1: {
            payslip::NetToGrossRequest request;
            request.title = txtTitle_->text();
            request.taxable = chkTaxable_->isChecked();
            request.niable = chkNIable_->isChecked();
            request.pensionable = chkPensable_->isChecked();
            request.taxBack = chkTaxBack_->isChecked();
            request.netPay = txtNetPay_->text();
            // The run shows its own progress on the payslip window; the dialog is out of the way.
            hide();
            const bool ran = payslip_.RunNetToGross(request);
            done(ran ? Accepted : Rejected);
            break;
        }
        case 2:
            payslip_.insertRow(payslip::Grid::Payments, Bookmark, txtTitle_->text(),
                               chkTaxable_->isChecked(), chkNIable_->isChecked(),
                               yesNo(chkPensable_->isChecked()));
            accept();
            break;
        case 3: {
            // The scheme's figures are found by the row's name, so the code is kept under it;
            // when the database refuses, the row is left as it was and the dialog stays open.
            const bool scheme = chkPensScheam_->isChecked();
            if (scheme && !SaveCode(txtTitle_->text().trimmed())) return;
            payslip_.insertRow(payslip::Grid::Deductions, Bookmark, txtTitle_->text(),
                               chkTaxable_->isChecked(), chkNIable_->isChecked(),
                               yesNo(chkPensable_->isChecked()), yesNo(scheme));
            accept();
            break;
        }
        case 4:
        case 5:
            // The scheme's figures stay, so that they can be stored with a new title.
            txtTitle_->clear();
            chkNIable_->setChecked(false);
            chkTaxable_->setChecked(false);
            chkPensable_->setChecked(false);
            chkPensScheam_->setChecked(false);
            break;
        default:
            break;
    }
}

}  // namespace levyline::ui
