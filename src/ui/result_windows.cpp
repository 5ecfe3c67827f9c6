/*
 * Builds two modal tool windows of fixed size over a payslip: one lists its P11 lines as code,
 * title and value with a Copy button, the other shows its period figures in borderless boxes with
 * a Close button. Each constructor fills a grid from a payslip summary function (p11Lines or
 * periodValues), adds a button row beneath, then hands the window and its layout to
 * makeFixedToolWindow. The P11 window keeps its row labels as members, so that its copy can be
 * rebuilt later from what they show.
 */
#include "ui/result_windows.h"

#include <algorithm>

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "payslip/summaries.h"
#include "ui/fitted_figure.h"

namespace levyline::ui {

namespace {

// Both windows are fixed tool windows with a close box and nothing to minimise or maximise; the
// layout keeps them at the size of what they show.
void makeFixedToolWindow(QDialog* window, QLayout* layout) {
    // Tool with CustomizeWindowHint keeps only the hints named here, so the title bar has a close
    // box but no minimise or maximise buttons.
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setModal(true);
    // SetFixedSize makes the layout hold the window at its size hint, so the user cannot resize it
    // and it grows or shrinks with its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A label in its parent's font, made bold; only the P11 window's column headings use it.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(QString::fromLatin1(name));
    return pushButton;
}

}  // namespace

P11Window::P11Window(const payslip::Payslip& payslip, payslip::Clipboard& clipboard,
                     QWidget* parent)
    : QDialog(parent), clipboard_(clipboard) {
    setObjectName(QStringLiteral("frmP11"));
    setWindowTitle(QStringLiteral("P11 Values"));

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(16);
    rows->setVerticalSpacing(2);
    rows->addWidget(heading(QStringLiteral("Column"), this), 0, 0);
    rows->addWidget(heading(QStringLiteral("Title"), this), 0, 1);
    // Right-aligned, as is each value beneath it, so the heading lines up with the figures' right
    // edges.
    QLabel* valueHeading = heading(QStringLiteral("£ Value"), this);
    valueHeading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->addWidget(valueHeading, 0, 2);

    const payslip::P11Lines lines = payslip::p11Lines(payslip);
    // Row 0 holds the headings, so line i goes into grid row i + 1: with three lines, grid rows 1
    // to 3.
    for (int i = 0; i < payslip::kP11Count; ++i) {
        lblCode_[i] = new QLabel(lines[i].code, this);
        lblCode_[i]->setObjectName(QStringLiteral("lblCode_%1").arg(i));
        lblTitle_[i] = new QLabel(lines[i].title, this);
        lblTitle_[i]->setObjectName(QStringLiteral("lblTitle_%1").arg(i));
        lblValue_[i] = new QLabel(lines[i].value, this);
        lblValue_[i]->setObjectName(QStringLiteral("lblValue_%1").arg(i));
        lblValue_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for a figure of the largest payslip, so that no value is cut.
        lblValue_[i]->setMinimumWidth(
            lblValue_[i]->fontMetrics().horizontalAdvance(QStringLiteral("-9,999,999.99")));
        rows->addWidget(lblCode_[i], i + 1, 0);
        rows->addWidget(lblTitle_[i], i + 1, 1);
        rows->addWidget(lblValue_[i], i + 1, 2);
    }

    QPushButton* cmdCopy = button(QStringLiteral("Copy"), "cmdCopy", this);
    QPushButton* cmdOK = button(QStringLiteral("OK"), "cmdOK", this);
    cmdOK->setDefault(true);
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    // OK simply accepts: it saves nothing, and the copy happens only through Copy.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdOK);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    makeFixedToolWindow(this, layout);
}

// The copy is made from the labels, so that it holds what the window shows.
void P11Window::cmdCopy_Click() {
    // The lines are rebuilt from the labels' current text rather than from the payslip, then
    // turned into text by p11CopyText.
    payslip::P11Lines shown;
    for (int i = 0; i < payslip::kP11Count; ++i) {
        shown[i] =
            payslip::P11Line{lblCode_[i]->text(), lblTitle_[i]->text(), lblValue_[i]->text()};
    }
    clipboard_.setText(payslip::p11CopyText(shown));
}

PayslipValuesWindow::PayslipValuesWindow(const payslip::Payslip& payslip, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmPayslipValues"));
    setWindowTitle(QStringLiteral("Payslip Values"));

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(16);
    rows->setVerticalSpacing(4);
    const payslip::PeriodValues values = payslip::periodValues(payslip);
    // One row for each period figure: its label in column 0, its box in column 1.
    for (int i = 0; i < payslip::kPeriodFigureCount; ++i) {
        auto* label = new QLabel(values[i].label, this);
        // Room for a figure of an everyday payslip; a larger one is fitted to it.
        const int room = fontMetrics().horizontalAdvance(QStringLiteral("£9,999,999.99")) +
                         fontMetrics().averageCharWidth() * 2;
        auto* box = new FigureBox(room, this);
        box->setObjectName(QStringLiteral("txtValue_%1").arg(i));
        // A mnemonic in the label's text, if it has one, moves the focus to this box.
        label->setBuddy(box);
        // A borderless box on the window's own colour: it reads as a figure, not an entry.
        box->setFrame(false);
        // At least `room` wide, wider where the box's own size hint asks for more; the width is
        // fixed either way.
        box->setFixedWidth(std::max(room, box->sizeHint().width()));
        QPalette palette = box->palette();
        // Base takes the Window colour, so the box's background matches the window around it.
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        box->setPalette(palette);
        box->showFigure(values[i].figure);
        rows->addWidget(label, i, 0);
        rows->addWidget(box, i, 1);
    }

    QPushButton* close = button(QStringLiteral("Close"), "CancelButton", this);
    close->setDefault(true);
    // Close rejects the dialog, the same result the close box gives.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    makeFixedToolWindow(this, layout);
    // The Close button takes the focus, so that no figure box starts with it.
    close->setFocus();
}

}  // namespace levyline::ui
