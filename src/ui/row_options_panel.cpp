#include "ui/row_options_panel.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "payslip/amounts.h"
#include "ui/fitted_figure.h"
#include "ui/screen_parts.h"

namespace levyline::ui {

namespace {

using payslip::RowPanel;
using Text = RowPanel::Text;

constexpr int kHoursRatesTab = 0;
constexpr int kSalaryTab = 1;

// The small swatch in each frame's corner: the colour a row's marker takes when committed there.
QLabel* swatch(const char* name, payslip::RowKind kind, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(16, 16);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colourOf(payslip::markerColours(kind).background));
    label->setPalette(palette);
    return label;
}

// A value is drawn no smaller than the grids draw their figures, in a label with room for the
// widest amount a row holds (the largest under ten million million pounds, negative).
FigureLabel* valueLabel(const char* name, QWidget* parent) {
    auto* label = new FigureLabel(parent, QApplication::font("QTableView").pointSizeF(),
                                  payslip::money(-9'999'999'999'999.99));
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

// A text the panel cannot count, or a value the grids would refuse, is marked as a grid cell is,
// with the cell's tip.
QString tipOf(std::optional<payslip::AmountProblem> problem) {
    return problem ? payslip::amountProblemTip(*problem) : QString();
}

void mark(QWidget* widget, std::optional<payslip::AmountProblem> problem) {
    markInvalid(widget, problem.has_value());
    widget->setToolTip(tipOf(problem));
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* push = new QPushButton(caption, parent);
    push->setObjectName(QString::fromLatin1(name));
    push->setAutoDefault(false);
    return push;
}

// The "<" at the panel's edge, pointing back to the row: a click closes the panel as Cancel does.
class CloseMark final : public QLabel {
  public:
    CloseMark(std::function<void()> clicked, QWidget* parent)
        : QLabel(QStringLiteral("<"), parent), clicked_(std::move(clicked)) {
        setObjectName(QStringLiteral("Label28"));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) clicked_();
    }

  private:
    std::function<void()> clicked_;
};

}  // namespace

RowOptionsPanel::RowOptionsPanel(RowPanel& panel, QWidget* parent)
    : QWidget(parent), panel_(panel) {
    setObjectName(QStringLiteral("PicOptions"));
    setAutoFillBackground(true);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("TabStripOptions"));
    tabs_->addTab(QStringLiteral("Hours Rates"));
    tabs_->addTab(QStringLiteral("Salary"));
    tabs_->setExpanding(false);

    hoursRates_ = new QGroupBox(QStringLiteral("Hours/Rates"), this);
    hoursRates_->setObjectName(QStringLiteral("frmHoursRates"));
    auto* hoursGrid = new QGridLayout(hoursRates_);
    addField(hoursGrid, 0, QStringLiteral("Hours/Units"), "txtHoursUnits", Text::HoursUnits);
    addField(hoursGrid, 1, QStringLiteral("Rate"), "txtRate", Text::Rate);
    addField(hoursGrid, 2, QStringLiteral("Multiplier..."), "txtMultiplier", Text::Multiplier);
    value_ = valueLabel("lblValue", hoursRates_);
    hoursGrid->addWidget(new QLabel(QStringLiteral("Value:"), hoursRates_), 3, 0);
    hoursGrid->addWidget(value_, 3, 1);
    hoursGrid->addWidget(swatch("Picture8", payslip::RowKind::HoursAndRates, hoursRates_), 0, 2,
                         Qt::AlignTop | Qt::AlignRight);
    hoursGrid->setRowStretch(4, 1);

    salary_ = new QGroupBox(QStringLiteral("Salary"), this);
    salary_->setObjectName(QStringLiteral("frmSalary"));
    auto* salaryGrid = new QGridLayout(salary_);
    addField(salaryGrid, 0, QStringLiteral("Salary"), "txtSalary", Text::Salary);
    addField(salaryGrid, 1, QStringLiteral("Days"), "txtDays", Text::Days);
    addField(salaryGrid, 2, QStringLiteral("Hours"), "txtHours", Text::Hours);
    salaryValue_ = valueLabel("lblSalaryValue", salary_);
    salaryGrid->addWidget(new QLabel(QStringLiteral("Value:"), salary_), 3, 0);
    salaryGrid->addWidget(salaryValue_, 3, 1);
    addField(salaryGrid, 4, QStringLiteral("No. of Working Days:"), "txtWorkingDays",
             Text::WorkingDays);
    addField(salaryGrid, 5, QStringLiteral("No. of Working Hours:"), "txtWorkingHours",
             Text::WorkingHours);
    salaryGrid->addWidget(swatch("Picture9", payslip::RowKind::Salary, salary_), 0, 2,
                          Qt::AlignTop | Qt::AlignRight);

    ok_ = button("cmdOptionsOK", QStringLiteral("OK"), this);
    auto* cancel = button("cmdOptCaccel", QStringLiteral("Cancel"), this);
    auto* reset = button("cmdReset", QStringLiteral("Reset"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addWidget(reset);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    top->addWidget(new CloseMark([this] { panel_.cancel(); }, this));
    top->addWidget(tabs_);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(hoursRates_);
    layout->addWidget(salary_);
    layout->addLayout(buttons);
    layout->addStretch(1);

    QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        panel_.selectTab(index == kSalaryTab ? RowPanel::Tab::Salary : RowPanel::Tab::HoursRates);
    });
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { panel_.ok(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { panel_.cancel(); });
    QObject::connect(reset, &QPushButton::clicked, this, [this] { panel_.resetRow(); });

    panel_.setObserver(this);
    refresh();
}

RowOptionsPanel::~RowOptionsPanel() {
    panel_.setObserver(nullptr);
}

// As wide as the wider of the two frames, whichever is shown: the window makes the panel's room
// once.
QSize RowOptionsPanel::minimumSizeHint() const {
    const QSize shown = QWidget::minimumSizeHint();
    const QMargins margins = layout()->contentsMargins();
    const int frames =
        std::max(hoursRates_->minimumSizeHint().width(), salary_->minimumSizeHint().width());
    return {std::max(shown.width(), frames + margins.left() + margins.right()), shown.height()};
}

QLineEdit* RowOptionsPanel::addField(QGridLayout* grid, int row, const QString& caption,
                                     const char* name, Text field) {
    QWidget* frame = grid->parentWidget();
    auto* edit = new QLineEdit(frame);
    edit->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(caption, frame);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    // Only the user's typing goes to the panel; texts the panel writes come back through
    // refresh() and are not edits.
    QObject::connect(edit, &QLineEdit::textEdited, this,
                     [this, field](const QString& text) { panel_.edit(field, text); });
    fields_.emplace_back(field, edit);
    return edit;
}

void RowOptionsPanel::refresh() {
    for (const auto& [field, edit] : fields_) {
        // Rewriting an unchanged text would move the cursor of the field being typed in.
        if (edit->text() != panel_.text(field)) edit->setText(panel_.text(field));
        mark(edit, panel_.problem(field));
    }
    // Marked first: the mark's frame is the one the value is fitted inside.
    for (const auto& [label, field] :
         {std::pair{value_, Text::Value}, std::pair{salaryValue_, Text::SalaryValue}}) {
        const std::optional<payslip::AmountProblem> problem = panel_.problem(field);
        markInvalid(label, problem.has_value());
        label->showFigure(panel_.text(field), tipOf(problem));
    }
    ok_->setEnabled(panel_.canCommit());

    const bool salary = panel_.tab() == RowPanel::Tab::Salary;
    {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(salary ? kSalaryTab : kHoursRatesTab);
    }
    hoursRates_->setVisible(!salary);
    salary_->setVisible(salary);
    setVisible(panel_.isOpen());
    emit refreshed();
}

}  // namespace levyline::ui
