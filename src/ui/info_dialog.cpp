/*
 * Builds the additional payslip information dialog: boxes laid out from kBoxes over Clear, OK and
 * Cancel buttons. Each change to a box's text goes to the info_ model, and leaving a box calls the
 * model's leave step. The model answers through textChanged and marksChanged, which rewrite a
 * box's text without signalling again and recolour the marked boxes and the OK button. The title
 * is an editable combo whose line edit is filtered key by key through the model. OK hands the
 * information to the model before the dialog accepts.
 */
#include "ui/info_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/screen_parts.h"
#include "ui/whole_characters.h"

namespace levyline::ui {
namespace {

using store::InfoBox;

const QColor kWhite(255, 255, 255);

// One entry of the layout: the box, its widget's object name, its label text and its cell. Each
// logical column takes two grid columns, the label and then the control.
struct BoxSpec {
    InfoBox box;
    const char* objectName;
    const char* label;
    int row;
    int column;
};

// Rows: title, initials and surname; reference and NI number; department; payment date and pay
// group.
constexpr BoxSpec kBoxes[] = {
    {InfoBox::Title, "cboTitle", "Title", 0, 0},
    {InfoBox::Initials, "txtInitials", "Initials", 0, 1},
    {InfoBox::Surname, "txtSurname", "Surname", 0, 2},
    {InfoBox::Ref, "txtRef", "Employee Reference No.", 1, 0},
    {InfoBox::NINumber, "txtNInUmber", "NI No.", 1, 2},
    {InfoBox::Department, "txtDepartment", "Department/Cost Centre", 2, 0},
    {InfoBox::PayDate, "txtPayDate", "Payment Date", 3, 0},
    {InfoBox::PayGroup, "txtPayGroup", "Pay Group", 3, 2},
};

}  // namespace

InfoDialog::InfoDialog(payslip::Payslip& payslip, store::PayslipBook& book,
                       store::StoreRequests& requests, payslip::Messages& messages,
                       const payslip::Settings& settings, QWidget* parent)
    : DialogKeptFromEsc(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                    Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      info_(payslip, book, requests, messages, settings) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Additional Payslip Infomation"));
    // Closing only hides the dialog; the object stays alive for its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* grid = new QGridLayout;
    for (const BoxSpec& spec : kBoxes) {
        QWidget* control = nullptr;
        QLineEdit* line = nullptr;
        if (spec.box == InfoBox::Title) {
            title_ = new QComboBox(this);
            title_->setEditable(true);
            title_->addItems(store::PayslipInfo::titles());
            title_->setInsertPolicy(QComboBox::NoInsert);
            // The title is kept as typed: the list offers titles, typing never completes one.
            title_->setCompleter(nullptr);
            // From here on the combo's own line edit takes the signals, the limit and the key
            // filter, the same as the other boxes.
            line = title_->lineEdit();
            line->installEventFilter(this);
            // A paste that would take the title past its limit is cut, with the key filter's
            // beep.
            keepWholeCharacters(line, store::PayslipInfo::kTitleLimit,
                                WholeCharacters::OnCut::Beep);
            control = title_;
            // Choosing an item from the list also passes the whole title to the model, alongside
            // the line edit's own textChanged.
            connect(title_, &QComboBox::activated, this,
                    [this](int) { info_.setText(InfoBox::Title, title_->currentText()); });
        } else {
            line = new QLineEdit(this);
            keepWholeCharacters(line, store::PayslipInfo::limit(spec.box));
            control = line;
        }
        control->setObjectName(QString::fromLatin1(spec.objectName));
        // edits_ is indexed by the box's enum value, so edit() finds any box's line edit, the
        // title's included.
        edits_[static_cast<std::size_t>(spec.box)] = line;
        // The text is loaded before the textChanged connection below, so loading does not echo
        // back into the model.
        line->setText(info_.text(spec.box));
        const InfoBox box = spec.box;
        connect(line, &QLineEdit::textChanged, this,
                [this, box](const QString& text) { info_.setText(box, text); });
        // editingFinished fires when Enter is pressed or focus leaves the box, which is when the
        // model runs its leave step for that box.
        connect(line, &QLineEdit::editingFinished, this, [this, box] { info_.leave(box); });
        auto* label = new QLabel(QString::fromLatin1(spec.label), this);
        label->setBuddy(control);
        // The label goes at column*2 and the control at column*2+1: Surname, in spec column 2,
        // lands in grid columns 4 and 5.
        grid->addWidget(label, spec.row, spec.column * 2);
        grid->addWidget(control, spec.row, spec.column * 2 + 1);
    }
    edit(InfoBox::PayDate)->setToolTip(QStringLiteral("dd/MM/yy"));
    // The title list is loaded with no item chosen.
    if (info_.text(InfoBox::Title).isEmpty()) title_->setCurrentIndex(-1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("cmdClear"));
    // Only OK is default, so Enter in a box presses OK and never Clear or Cancel.
    clear->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, [this] {
        {
            // The combo's own signals are held while its choice is removed; the model's Clear then
            // resets the texts.
            const QSignalBlocker blocker(title_);
            title_->setCurrentIndex(-1);
        }
        info_.Clear();
    });
    connect(ok_, &QPushButton::clicked, this, &InfoDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(buttons);

    info_.setObserver(this);
    // Run once by hand so that the box colours and OK's state match the loaded text before the
    // first edit.
    marksChanged();
    // 6030 by 2520 twips at 96 dots an inch.
    setFixedSize(sizeHint().expandedTo(QSize(402, 168)));
}

QLineEdit* InfoDialog::edit(InfoBox box) const {
    return edits_[static_cast<std::size_t>(box)];
}

void InfoDialog::textChanged(InfoBox box) {
    QLineEdit* line = edit(box);
    // A box that already holds the model's text is left alone, so setText does not move the user's
    // cursor while typing.
    if (line->text() == info_.text(box)) return;
    // Signals are blocked so that writing the model's text back does not reach the model's setText
    // again.
    const QSignalBlocker blocker(line);
    line->setText(info_.text(box));
}

void InfoDialog::marksChanged() {
    for (const BoxSpec& spec : kBoxes) {
        // Department and pay group are never coloured; the other six boxes follow the model's
        // marks.
        if (spec.box == InfoBox::Department || spec.box == InfoBox::PayGroup) continue;
        QLineEdit* line = edit(spec.box);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Base, info_.marked(spec.box) ? kInvalidInput : kWhite);
        line->setPalette(palette);
    }
    ok_->setEnabled(info_.okEnabled());
}

bool InfoDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == title_->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Backspace is sent as code 8 so the model can judge it. Other keys give their first typed
        // character, or 0 when they type nothing, as arrows do.
        const char16_t code =
            key->key() == Qt::Key_Backspace
                ? char16_t{8}
                : (key->text().isEmpty() ? char16_t{0} : key->text().at(0).unicode());
        // Only typed characters are filtered; moving about the box is not.
        if (code != 0 && !info_.acceptsTitleKey(code)) {
            // A refused key beeps and is consumed, so the line edit never receives it.
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InfoDialog::ok() {
    // The model's OK runs before accept, so the information is handed over while the dialog is
    // still open.
    info_.OK();
    accept();
}

}  // namespace levyline::ui
