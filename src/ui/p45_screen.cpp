/*
 * Builds the "'P45' Calculator" tab and mirrors a payslip::P45Calculator. The user's actions go
 * one way: each control's user-only signal calls the calculator through chooseFrequency,
 * chooseTaxYear, setText, leave, Calculate or New. The calculator answers through changed(), which
 * runs showAll() to rewrite every control with its signals blocked, so nothing loops back. The
 * observer is set at the end of the constructor, once every control exists, and cleared in the
 * destructor so the calculator never calls a deleted screen.
 */
#include "ui/p45_screen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/fitted_figure.h"
#include "ui/screen_parts.h"
#include "ui/whole_characters.h"

namespace levyline::ui {

P45Screen::P45Screen(payslip::P45Calculator& p45, QWidget* parent) : QWidget(parent), p45_(p45) {
    using P45 = payslip::P45Calculator;
    QWidget* screen = this;
    setObjectName(QStringLiteral("picP45"));
    auto* outer = new QHBoxLayout(screen);

    auto* frequency = new QGroupBox(QStringLiteral("Frequency"), screen);
    auto* frequencyBox = new QVBoxLayout(frequency);
    // The buttons' own captions, in the order of payslip::kPayFrequencies.
    const char* const words[] = {"Weekly", "Fortnighly", "Lunar", "Monthly"};
    auto* group = new QButtonGroup(this);
    // words is indexed by the same f, so kPayFrequencies may hold no more than its four entries.
    for (std::size_t f = 0; f < optFrequncy_.size(); ++f) {
        auto* button = new QRadioButton(QString::fromLatin1(words[f]), frequency);
        button->setObjectName(QStringLiteral("optFrequncy_%1").arg(f));
        group->addButton(button);
        frequencyBox->addWidget(button);
        connect(button, &QRadioButton::clicked, this,
                [this, chosen = payslip::kPayFrequencies[f]] { p45_.chooseFrequency(chosen); });
        optFrequncy_[f] = button;
    }
    outer->addWidget(frequency, 0, Qt::AlignTop);

    auto* form = new QGridLayout;
    // Makes a line edit for one calculator field. Each typed change goes to setText, and
    // editingFinished, on Enter or on losing the focus, calls leave for that field.
    auto line = [this, screen](const char* name, P45::Field field) {
        auto* edit = new QLineEdit(screen);
        edit->setObjectName(QString::fromLatin1(name));
        connect(edit, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { p45_.setText(field, text); });
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { p45_.leave(field); });
        return edit;
    };
    cboP45TaxYear_ = new QComboBox(screen);
    cboP45TaxYear_->setObjectName(QStringLiteral("cboP45TaxYear"));
    // activated fires only on the user's pick, so showAll()'s setCurrentIndex does not come back
    // here.
    connect(cboP45TaxYear_, &QComboBox::activated, this,
            [this] { p45_.chooseTaxYear(cboP45TaxYear_->currentText()); });
    txtP45TaxCode_ = line("txtP45TaxCode", P45::Field::TaxCode);
    txtP45TaxMonth_ = line("txtP45TaxMonth", P45::Field::Period);
    keepWholeCharacters(txtP45TaxMonth_, 2);
    txtP45PayDate_ = line("txtP45PayDate", P45::Field::PayDate);
    keepWholeCharacters(txtP45PayDate_, 10);
    txtP45TotalPay_ = line("txtP45TotalPay", P45::Field::TotalPay);
    txtP45TotalTax_ = line("txtP45TotalTax", P45::Field::TotalTax);
    for (QWidget* field :
         std::initializer_list<QWidget*>{cboP45TaxYear_, txtP45TaxCode_, txtP45TaxMonth_,
                                         txtP45PayDate_, txtP45TotalPay_, txtP45TotalTax_}) {
        field->setMaximumWidth(160);
    }
    txtP45TotalPay_->setAlignment(Qt::AlignRight);
    txtP45TotalTax_->setAlignment(Qt::AlignRight);
    // Starts empty: showAll() gives it the calculator's taxNumberCaption.
    lblTaxNumber_ = caption(QString(), screen, "lblTaxNumber");
    label42_ = caption(QStringLiteral("Pay Date"), screen, "Label42");
    form->addWidget(caption(QStringLiteral("Tax Year"), screen), 0, 0);
    form->addWidget(cboP45TaxYear_, 0, 1);
    form->addWidget(lblTaxNumber_, 1, 0);
    form->addWidget(txtP45TaxMonth_, 1, 1);
    form->addWidget(label42_, 2, 0);
    form->addWidget(txtP45PayDate_, 2, 1);
    lblP45DateSpan_ = caption(QString(), screen, "lblP45DateSpan");
    // Sits in column 2 of the period's row, to the right of the period box.
    form->addWidget(lblP45DateSpan_, 1, 2);
    form->addWidget(caption(QStringLiteral("Tax Code"), screen), 4, 0);
    form->addWidget(txtP45TaxCode_, 4, 1);
    form->addWidget(caption(QStringLiteral("Total Pay to Date  £"), screen), 5, 0);
    form->addWidget(txtP45TotalPay_, 5, 1);
    form->addWidget(caption(QStringLiteral("Total Tax to Date  £"), screen), 6, 0);
    form->addWidget(txtP45TotalTax_, 6, 1);
    auto* buttons = new QHBoxLayout;
    cmdP45Calc_ = new QPushButton(QStringLiteral("Calculate"), screen);
    cmdP45Calc_->setObjectName(QStringLiteral("cmdP45Calc"));
    auto* fresh = new QPushButton(QStringLiteral("New"), screen);
    fresh->setObjectName(QStringLiteral("cmdP45New"));
    connect(cmdP45Calc_, &QPushButton::clicked, this, [this] { p45_.Calculate(); });
    connect(fresh, &QPushButton::clicked, this, [this] { p45_.New(); });
    buttons->addWidget(cmdP45Calc_);
    buttons->addWidget(fresh);
    form->addLayout(buttons, 7, 1);
    lblP45Result_ = new FigureLabel(screen, 20);
    lblP45Result_->setObjectName(QStringLiteral("lblP45Result"));
    lblP45Result_->setStyleSheet(
        QStringLiteral("background-color: rgb(255, 255, 0); padding: 4px;"));
    lblP45Result_->setMinimumHeight(44);
    lblP45Result_->setMaximumWidth(320);
    form->addWidget(lblP45Result_, 8, 0, 1, 2);
    // The note's text comes from the calculator, and showAll() decides whether it is shown.
    lblInfo_ = caption(payslip::P45Calculator::infoText(), screen, "lblInfo");
    lblInfo_->setWordWrap(true);
    lblInfo_->setMaximumWidth(480);
    // The note runs on into an empty last column, so that it widens none of the fields' columns.
    form->addWidget(lblInfo_, 9, 0, 1, 4);
    // Column 3 and row 10 take all the spare space, so the fields stay at their set widths and
    // packed to the top.
    form->setColumnStretch(3, 1);
    form->setRowStretch(10, 1);
    // These four are the controls that showAll() shows and hides.
    for (QWidget* shownAtTimes :
         std::initializer_list<QWidget*>{label42_, txtP45PayDate_, lblP45DateSpan_, lblInfo_}) {
        keepPlaceWhenHidden(shownAtTimes);
    }
    outer->addLayout(form);
    outer->addStretch(1);
    // Set last, so the first changed() finds every control built.
    p45_.setObserver(this);
}

P45Screen::~P45Screen() {
    // Clears the observer so the calculator, which outlives this screen, calls no deleted widget.
    p45_.setObserver(nullptr);
}

// Rewrites every control from the calculator, blocking signals during each write so that no
// user-only handler fires.
void P45Screen::showAll() {
    using P45 = payslip::P45Calculator;
    const P45& p45 = p45_;
    for (std::size_t f = 0; f < optFrequncy_.size(); ++f) {
        const QSignalBlocker block(optFrequncy_[f]);
        optFrequncy_[f]->setChecked(p45.frequency() == payslip::kPayFrequencies[f]);
    }
    // Fills the tax years only once, the first time the calculator has any; later calls never
    // refill the list.
    if (cboP45TaxYear_->count() == 0 && !p45.taxYears().isEmpty()) {
        const QSignalBlocker block(cboP45TaxYear_);
        cboP45TaxYear_->addItems(p45.taxYears());
    }
    {
        const QSignalBlocker block(cboP45TaxYear_);
        // A year not in the list gives findText -1, which leaves no year selected.
        cboP45TaxYear_->setCurrentIndex(cboP45TaxYear_->findText(p45.taxYear()));
    }
    const struct {
        QLineEdit* edit;
        P45::Field field;
    } lines[] = {{txtP45TaxCode_, P45::Field::TaxCode},
                 {txtP45TotalPay_, P45::Field::TotalPay},
                 {txtP45TotalTax_, P45::Field::TotalTax},
                 {txtP45TaxMonth_, P45::Field::Period},
                 {txtP45PayDate_, P45::Field::PayDate}};
    for (const auto& line : lines) {
        // Only a changed text is written, so the cursor of a box being typed in does not move.
        if (line.edit->text() != p45.text(line.field)) {
            const QSignalBlocker block(line.edit);
            line.edit->setText(p45.text(line.field));
        }
        markInvalid(line.edit, p45.marked(line.field));
    }
    // The pay date box and its caption are shown and hidden together.
    txtP45PayDate_->setVisible(p45.payDateVisible());
    txtP45PayDate_->setToolTip(p45.payDateProblem());
    label42_->setVisible(p45.payDateVisible());
    lblTaxNumber_->setText(p45.taxNumberCaption());
    lblP45DateSpan_->setText(p45.dateSpan());
    lblP45DateSpan_->setVisible(p45.dateSpanVisible());
    lblInfo_->setVisible(p45.infoVisible());
    lblP45Result_->showFigure(p45.result());
    // Calculate follows the calculator's own rule for whether it can run.
    cmdP45Calc_->setEnabled(p45.calculateEnabled());
}

}  // namespace levyline::ui
