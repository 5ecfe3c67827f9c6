#include "ui/payslip_screen.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/fitted_figure.h"
#include "ui/grid_models.h"
#include "ui/row_options_panel.h"
#include "ui/screen_parts.h"
#include "ui/whole_characters.h"

namespace levyline::ui {

using payslip::Field;
using payslip::Grid;
using payslip::Tool;

namespace {

int index(Field field) {
    return static_cast<int>(field);
}

// A drop-down of the grid's code titles in the name column; a name may also be typed.
class CodeDelegate final : public QStyledItemDelegate {
  public:
    CodeDelegate(PayslipScreen& screen, payslip::Payslip& payslip, Grid grid, QObject* parent)
        : QStyledItemDelegate(parent), screen_(screen), payslip_(payslip), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        // Codes that cannot be read are said once the click has been handled, and no editor
        // opens: the row is left as it is.
        QString failure;
        const std::optional<QStringList> titles = payslip_.codeTitles(grid_, failure);
        if (!titles) {
            payslip::Payslip* payslip = &payslip_;
            QTimer::singleShot(0, &screen_,
                               [payslip, failure] { payslip->tellCodesUnreadable(failure); });
            return nullptr;
        }
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(*titles);
        keepWholeCharacters(box->lineEdit());
        // A code picked from the list, or a name typed and Enter, is the row's new name.
        auto* self = const_cast<CodeDelegate*>(this);
        auto commit = [self, box] {
            if (box->property("committed").toBool()) return;  // Enter also activates the item
            box->setProperty("committed", true);
            emit self->commitData(box);
            emit self->closeEditor(box);
        };
        connect(box, &QComboBox::activated, box, [box, commit] {
            box->setProperty("picked", true);  // a code picked from the list, even the same one
            commit();
        });
        connect(box->lineEdit(), &QLineEdit::returnPressed, box, commit);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // The editor is committed once: the box also reports a typed code's title as chosen when
        // it loses the focus, after Tab or a click elsewhere has committed and closed it.
        box->setProperty("committed", true);
        const QString title = box->currentText();
        const int row = index.row();
        if (title == u" Custom") {
            // The row opens in the code dialog once the editor has closed.
            QTimer::singleShot(0, &screen_, [this, row] { screen_.openRow(grid_, row, true); });
            return;
        }
        // A name typed again unchanged changes nothing; a code picked again takes its flags anew.
        if (!box->property("picked").toBool() && title == index.data(Qt::EditRole).toString())
            return;
        model->setData(index, title, Qt::EditRole);
    }

  protected:
    // Enter is committed by the box itself (returnPressed above), also when the box's completion
    // takes the key; the base would commit the then closed editor a second time, queued.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    PayslipScreen& screen_;
    payslip::Payslip& payslip_;
    Grid grid_;
};

// A grid whose cells take every key typed into them. A click opens the cell's editor at once, the
// current cell's too: the view's own delayed editing of a click on a selected cell would swallow
// the keys typed while it waits.
class GridView final : public QTableView {
  public:
    explicit GridView(QWidget* parent) : QTableView(parent) {
        setEditTriggers(CurrentChanged | DoubleClicked | EditKeyPressed | AnyKeyPressed);
        connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& cell) {
            if (state() != EditingState && cell.flags().testFlag(Qt::ItemIsEditable)) edit(cell);
        });
    }
};

// Every row and column of a grid is in view at once: the grid is exactly as large as its rows and
// its columns at their set widths, and so never scrolls to a cell.
constexpr int kRowHeight = 18;

QTableView* makeGrid(QAbstractItemModel* model, const char* name, QWidget* parent, bool headings,
                     std::initializer_list<int> widths) {
    auto* view = new GridView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setVisible(headings);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The style's smallest section would widen the tick columns and heighten the rows.
    QHeaderView* columns = view->horizontalHeader();
    columns->setMinimumSectionSize(1);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    int column = 0;
    for (const int width : widths) view->setColumnWidth(column++, width);
    QHeaderView* rows = view->verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    const int header = headings ? columns->sizeHint().height() : 0;
    view->setFixedSize(columns->length() + 2 * view->frameWidth(),
                       header + rows->length() + 2 * view->frameWidth());
    return view;
}

// The grids' cell tips wait a second before they show.
class GridTipStyle final : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 1000;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Makes the column current in the grid's current row (the first row when there is none) without
// opening the cell's editor or highlighting it: the program moves there, not the user.
void makeColumnCurrent(QTableView* view, int column) {
    const QAbstractItemView::EditTriggers triggers = view->editTriggers();
    QAbstractItemView::EditTriggers quiet = triggers;
    quiet.setFlag(QAbstractItemView::CurrentChanged, false);
    view->setEditTriggers(quiet);
    const QModelIndex cell = view->model()->index(std::max(view->currentIndex().row(), 0), column);
    view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::Clear);
    view->setEditTriggers(triggers);
}

}  // namespace

PayslipScreen::PayslipScreen(payslip::Payslip& payslip, payslip::RowPanel& rowPanel,
                             QWidget* parent)
    : QWidget(parent), payslip_(payslip), rowPanel_(rowPanel) {
    QWidget* screen = this;
    setObjectName(QStringLiteral("picPayslip"));
    auto* tipStyle = new GridTipStyle;
    tipStyle_ = tipStyle;
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildGrids());

    auto* bottom = new QHBoxLayout;
    // The boxes of the totals and the net pay.
    auto totalBox = [screen](const char* name) {
        auto* box = new FigureBox(130, screen);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        return box;
    };
    FigureBox* payments = totalBox("txtTotPayments");
    FigureBox* deductions = totalBox("txtTotDeductions");
    FigureBox* net = totalBox("TotNetPay");
    net->setToolTip(QStringLiteral("Click here for net to gross."));
    net->installEventFilter(this);
    fields_[index(Field::TotalPayments)] = payments;
    fields_[index(Field::TotalDeductions)] = deductions;
    fields_[index(Field::NetPay)] = net;
    bottom->addWidget(caption(QStringLiteral("Total Payments"), screen));
    bottom->addWidget(payments);
    bottom->addWidget(caption(QStringLiteral("Total Deductions"), screen));
    bottom->addWidget(deductions);
    bottom->addWidget(caption(QStringLiteral("Net Pay"), screen));
    bottom->addWidget(net);
    bottom->addStretch();
    cmdCalc_ = new QPushButton(QStringLiteral("Calc"), screen);
    cmdCalc_->setObjectName(QStringLiteral("cmdCalc"));
    cmdCalc_->setDefault(true);
    cmdNext_ = new QPushButton(QStringLiteral("Next"), screen);
    cmdNext_->setObjectName(QStringLiteral("cmdNext"));
    cmdCalender_ = new QPushButton(QStringLiteral("Calendar..."), screen);
    cmdCalender_->setObjectName(QStringLiteral("cmdCalender"));
    cmdNew_ = new QPushButton(QStringLiteral("New"), screen);
    cmdNew_->setObjectName(QStringLiteral("cmdNew"));
    connect(cmdCalc_, &QPushButton::clicked, this, [this] { calculate(); });
    connect(cmdNext_, &QPushButton::clicked, this, [this] { payslip_.NextPeriod(); });
    connect(cmdCalender_, &QPushButton::clicked, this, &PayslipScreen::calendarRequested);
    connect(cmdNew_, &QPushButton::clicked, this, [this] { payslip_.New(); });
    bottom->addWidget(cmdCalc_);
    bottom->addWidget(cmdNext_);
    bottom->addWidget(cmdCalender_);
    bottom->addWidget(cmdNew_);
    layout->addLayout(bottom);
    layout->addStretch();

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Leaving the cumulatives grid marks its brought-forward figures as the user's.
        auto within = [this](QWidget* widget) {
            return widget && (widget == cumulativesGrid_ || cumulativesGrid_->isAncestorOf(widget));
        };
        if (within(old) && !within(now)) payslip_.leaveCumulatives();
    });
    // The grids that use the style were made first and go first: it is the last child.
    tipStyle_->setParent(this);
    payslip_.addObserver(this);
}

PayslipScreen::~PayslipScreen() {
    disconnect(qApp, nullptr, this, nullptr);
    payslip_.removeObserver(this);
}

QWidget* PayslipScreen::buildHeader() {
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraHeader"));
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 4, 6, 4);

    auto combo = [this, frame](Field field, const char* name, const QStringList& entries) {
        auto* box = new QComboBox(frame);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(entries);
        box->setCurrentIndex(-1);
        connect(box, &QComboBox::activated, this,
                [this, box, field] { payslip_.setText(field, box->currentText()); });
        fields_[index(field)] = box;
        return box;
    };
    auto edit = [this, frame](Field field, const char* name, bool readOnly) {
        auto* line = new QLineEdit(frame);
        line->setObjectName(QString::fromLatin1(name));
        line->setReadOnly(readOnly);
        if (readOnly) {
            line->installEventFilter(this);
            line->setCursor(Qt::PointingHandCursor);
        } else {
            connect(line, &QLineEdit::textEdited, this,
                    [this, field](const QString& text) { payslip_.setText(field, text); });
            connect(line, &QLineEdit::returnPressed, this, [this] { calculate(); });
        }
        fields_[index(field)] = line;
        return line;
    };

    int column = 0;
    auto place = [&](QLabel* label, QWidget* widget, int stretch = 1) {
        grid->addWidget(label, 0, column);
        grid->addWidget(widget, 1, column);
        grid->setColumnStretch(column, stretch);
        ++column;
    };
    place(caption(QStringLiteral("Frequency"), frame),
          combo(Field::Frequency, "cboFrequency", payslip::Payslip::frequencies()), 3);
    place(caption(QStringLiteral("Tax Year"), frame),
          combo(Field::TaxYear, "cboTaxYear", payslip::Payslip::taxYears()), 2);
    payDateLabel_ = caption(QStringLiteral("Pay Date"), frame, "Label27");
    QLineEdit* payDate = edit(Field::PayDate, "txtPayDate", false);
    keepWholeCharacters(payDate, 10);
    place(payDateLabel_, payDate, 3);
    keepPlaceWhenHidden(payDateLabel_);
    keepPlaceWhenHidden(payDate);
    QLineEdit* period = edit(Field::Period, "txtPeriod", false);
    period->setAlignment(Qt::AlignCenter);
    place(caption(QStringLiteral("Period"), frame), period);
    QLineEdit* code = edit(Field::Code, "txtCode", false);
    connect(code, &QLineEdit::editingFinished, this, [this] { payslip_.leaveCode(); });
    place(caption(QStringLiteral("Code"), frame), code, 2);
    place(caption(QStringLiteral("Basis"), frame), edit(Field::Basis, "txtBasis", true));
    advLabel_ = caption(QStringLiteral("ADV"), frame, "Label21");
    QWidget* adv = combo(Field::Adv, "cboADV", payslip::Payslip::advanceWeeks());
    place(advLabel_, adv);
    keepPlaceWhenHidden(advLabel_);
    keepPlaceWhenHidden(adv);
    place(caption(QStringLiteral("NI Code"), frame),
          combo(Field::NICode, "cboNICode", payslip::Payslip::niCodes()));
    place(caption(QStringLiteral("DIR"), frame), edit(Field::Dir, "txtDIR", true));
    wksLabel_ = caption(QStringLiteral("Wks"), frame, "Label20");
    place(wksLabel_, edit(Field::Wks, "txtWks", false));
    dirBasisLabel_ = caption(QStringLiteral("DIR Basis"), frame, "Label43");
    chkBasis_ = new QPushButton(QStringLiteral("This Period"), frame);
    chkBasis_->setObjectName(QStringLiteral("chkBasis"));
    chkBasis_->setCheckable(true);
    connect(chkBasis_, &QPushButton::toggled, this,
            [this](bool annual) { payslip_.setDirectorBasis(annual); });
    place(dirBasisLabel_, chkBasis_, 2);
    place(caption(QStringLiteral("Method"), frame), edit(Field::Method, "txtMethod", true), 2);
    auto* cmdInfo = new QPushButton(QStringLiteral("Info..."), frame);
    cmdInfo->setObjectName(QStringLiteral("cmdInfo"));
    connect(cmdInfo, &QPushButton::clicked, this, &PayslipScreen::infoRequested);
    place(new QLabel(frame), cmdInfo);
    // Each field as wide as what it holds, so that the header fits the window.
    const struct {
        Field field;
        int characters;
    } widths[] = {{Field::PayDate, 11}, {Field::Period, 4}, {Field::Code, 7},  {Field::Basis, 3},
                  {Field::Dir, 2},      {Field::Wks, 3},    {Field::Method, 6}};
    const int characterWidth = frame->fontMetrics().horizontalAdvance(u'0');
    for (const auto& width : widths) {
        fields_[index(width.field)]->setFixedWidth(characterWidth * width.characters + 14);
    }
    return frame;
}

// The payments or deductions grid: the code drop-down in the name column, its amounts fitted to
// their cells, and a right click that opens the row in the code dialog.
QTableView* PayslipScreen::rowsGrid(RowsModel* model, const char* name, QWidget* parent,
                                    bool headings) {
    QTableView* view = makeGrid(model, name, parent, headings, {150, 22, 22, 104});
    const Grid grid = model->grid();
    view->setItemDelegateForColumn(RowsModel::kName, new CodeDelegate(*this, payslip_, grid, view));
    // An amount, typed or worked out (a pension), is shown whole, in a smaller font if need be.
    view->setItemDelegateForColumn(RowsModel::kAmount, new FigureDelegate(view));
    view->viewport()->setStyle(tipStyle_);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view, model, grid](const QPoint& at) {
                const int r = view->rowAt(at.y());
                if (r < 0) return;
                view->setCurrentIndex(model->index(r, 0));
                openRow(grid, r, false);
            });
    return view;
}

QWidget* PayslipScreen::buildGrids() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);

    // Payments, with a marker beside each row that opens the row's options.
    auto* paymentsBox = new QVBoxLayout;
    paymentsBox->addWidget(caption(QStringLiteral("Payments"), area));
    auto* paymentsRow = new QHBoxLayout;
    paymentsRow->setSpacing(0);
    paymentsModel_ = new RowsModel(payslip_, Grid::Payments, this);
    paymentsGrid_ = rowsGrid(paymentsModel_, "TDBGridPayments", area, true);
    paymentsRow->addWidget(paymentsGrid_, 0, Qt::AlignTop);
    auto* markerColumn = new QVBoxLayout;
    markerColumn->setSpacing(0);
    markerColumn->setContentsMargins(
        0, paymentsGrid_->horizontalHeader()->sizeHint().height() + paymentsGrid_->frameWidth(), 0,
        0);
    for (int r = 0; r < payslip::kPaymentRows; ++r) {
        auto* marker = new QLabel(QStringLiteral(" >"), area);
        marker->setObjectName(QStringLiteral("Label26_%1").arg(r));
        marker->setToolTip(QStringLiteral("Click here to see more options."));
        marker->setFixedSize(16, kRowHeight);
        marker->setAutoFillBackground(true);
        marker->installEventFilter(this);
        markers_[static_cast<std::size_t>(r)] = marker;
        markerColumn->addWidget(marker);
    }
    markerColumn->addStretch();
    paymentsRow->addLayout(markerColumn);
    paymentsBox->addLayout(paymentsRow);
    paymentsBox->addStretch();
    row->addLayout(paymentsBox);

    // Deductions, under their headings and the two fixed lines of the period's PAYE tax and NI,
    // each standing over the grid's columns.
    deductionsModel_ = new RowsModel(payslip_, Grid::Deductions, this);
    deductionsGrid_ = rowsGrid(deductionsModel_, "TDBGridDeductions", area, false);
    // The width of the grid's columns first to last, with the grid's frame at its edges.
    auto across = [this](int first, int last) {
        int width = 0;
        for (int c = first; c <= last; ++c) width += deductionsGrid_->columnWidth(c);
        if (first == 0) width += deductionsGrid_->frameWidth();
        if (last == RowsModel::kColumnCount - 1) width += deductionsGrid_->frameWidth();
        return width;
    };
    auto* deductionsBox = new QVBoxLayout;
    deductionsBox->setSpacing(0);
    deductionsBox->addWidget(caption(QStringLiteral("Deductions"), area));
    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    const char* const headingTexts[] = {" Title", " T", " N", "        £ Value"};
    for (int column = 0; column < RowsModel::kColumnCount; ++column) {
        auto* label = caption(QString::fromUtf8(headingTexts[column]), area);
        label->setStyleSheet(
            QStringLiteral("color: white; font-weight: bold; background-color: #28A3AC;"));
        label->setFixedWidth(across(column, column));
        headings->addWidget(label);
    }
    headings->addStretch();
    deductionsBox->addLayout(headings);
    const char* const lineNames[] = {" PAYE Tax", " National Ins."};
    for (int line = 0; line < 2; ++line) {
        auto* fixed = new QHBoxLayout;
        fixed->setSpacing(0);
        auto* name = new QLineEdit(QString::fromUtf8(lineNames[line]), area);
        name->setObjectName(QStringLiteral("Text2_%1").arg(line));
        name->setFixedWidth(across(RowsModel::kName, RowsModel::kFlag2));
        auto* value = new FigureBox(across(RowsModel::kAmount, RowsModel::kAmount), area);
        value->setObjectName(QStringLiteral("GridText_%1").arg(line));
        name->installEventFilter(this);  // a click on a fixed line goes to the deductions
        fixedLines_[static_cast<std::size_t>(line)] = name;
        for (QLineEdit* box : {name, static_cast<QLineEdit*>(value)}) {
            box->setReadOnly(true);
            box->setStyleSheet(QStringLiteral("background-color: #80DAE1;"));
        }
        fixed->addWidget(name);
        fixed->addWidget(value);
        fixed->addStretch();
        deductionsBox->addLayout(fixed);
        fields_[index(line == 0 ? Field::PayeTax : Field::EmployeeNI)] = value;
    }
    deductionsBox->addWidget(deductionsGrid_);
    deductionsBox->addStretch();
    row->addLayout(deductionsBox);

    // Cumulatives, with the brought-forward and carried-forward buttons; the row options panel
    // opens over them.
    cumulativesArea_ = new QStackedWidget(area);
    auto* cumulatives = new QWidget(cumulativesArea_);
    auto* cumulativesBox = new QVBoxLayout(cumulatives);
    cumulativesBox->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout;
    auto* title = caption(QStringLiteral("Cumulatives"), cumulatives);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    heading->addWidget(title);
    auto* views = new QButtonGroup(this);
    for (int view = 0; view < 2; ++view) {
        auto* button = new QRadioButton(view == 0 ? QStringLiteral("B/F") : QStringLiteral("C/F"),
                                        cumulatives);
        button->setObjectName(QStringLiteral("optBF_CF_%1").arg(view));
        views->addButton(button, view);
        optBF_CF_[static_cast<std::size_t>(view)] = button;
        heading->addWidget(button);
    }
    connect(views, &QButtonGroup::idClicked, this, [this](int view) {
        payslip_.selectCumulativesView(view == 0 ? payslip::CumulativesView::BroughtForward
                                                 : payslip::CumulativesView::CarriedForward);
    });
    cumulativesBox->addLayout(heading);
    cumulativesModel_ = new CumulativesModel(payslip_, this);
    cumulativesGrid_ =
        makeGrid(cumulativesModel_, "TDBGridCumulatives", cumulatives, true, {100, 95});
    cumulativesGrid_->setItemDelegateForColumn(CumulativesModel::kFigure,
                                               new FigureDelegate(cumulativesGrid_));
    cumulativesBox->addWidget(cumulativesGrid_);
    cumulativesBox->addStretch();
    cumulativesArea_->addWidget(cumulatives);
    rowOptions_ = new RowOptionsPanel(rowPanel_, cumulativesArea_);
    cumulativesArea_->addWidget(rowOptions_);
    connect(rowOptions_, &RowOptionsPanel::refreshed, this, [this, cumulatives] {
        cumulativesArea_->setCurrentWidget(rowPanel_.isOpen() ? static_cast<QWidget*>(rowOptions_)
                                                              : cumulatives);
        showMarkers();
    });
    // The row options panel opens in the cumulatives' place and takes no more room than they do.
    cumulativesArea_->setFixedWidth(
        std::max(cumulatives->sizeHint().width(), rowOptions_->minimumSizeHint().width()));
    row->addWidget(cumulativesArea_);
    row->addStretch();
    return area;
}

void PayslipScreen::openRow(Grid grid, int row, bool custom) {
    emit rowOpened(grid, row, custom);
}

void PayslipScreen::showGrid(Grid grid) {
    gridChanged(grid);
}

// --- Showing the payslip -------------------------------------------------------------------------

void PayslipScreen::showField(Field field) {
    QWidget* widget = fields_[index(field)];
    const QString& text = payslip_.text(field);
    if (!widget) return;  // the payslip date is the window's: its status bar shows it
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->text() != text) {
            const QSignalBlocker block(line);
            if (auto* figure = dynamic_cast<FigureBox*>(line)) {
                figure->showFigure(text);
            } else {
                line->setText(text);
            }
        }
    }
}

void PayslipScreen::showAll() {
    for (int field = 0; field < payslip::kFieldCount; ++field) {
        showField(static_cast<Field>(field));
    }
    controlsChanged();
    paymentsModel_->refresh();
    deductionsModel_->refresh();
    cumulativesModel_->refresh();
}

void PayslipScreen::fieldChanged(Field field) {
    showField(field);
}

void PayslipScreen::gridChanged(Grid grid) {
    switch (grid) {
        case Grid::Payments:
            paymentsModel_->refresh();
            showMarkers();
            break;
        case Grid::Deductions:
            deductionsModel_->refresh();
            break;
        case Grid::Cumulatives:
            cumulativesModel_->refresh();
            break;
    }
}

void PayslipScreen::showMarkers() {
    for (int r = 0; r < payslip::kPaymentRows; ++r) {
        QLabel* marker = markers_[static_cast<std::size_t>(r)];
        const payslip::MarkerColours colours = rowPanel_.markerColours(r);
        QPalette palette = marker->palette();
        palette.setColor(QPalette::Window, colourOf(colours.background));
        palette.setColor(QPalette::WindowText, colourOf(colours.text));
        marker->setPalette(palette);
    }
}

void PayslipScreen::controlsChanged() {
    const payslip::PayslipData& data = payslip_.data();
    auto mark = [](QWidget* widget, bool valid) { markInvalid(widget, !valid); };
    mark(fields_[index(Field::Code)], data.codeValid);
    mark(fields_[index(Field::Basis)], data.basisValid);
    mark(fields_[index(Field::Period)], data.periodValid);
    mark(fields_[index(Field::PayDate)], data.payDateValid);
    fields_[index(Field::PayDate)]->setToolTip(data.payDateProblem);
    mark(fields_[index(Field::Wks)], data.wksValid);
    fields_[index(Field::PayDate)]->setVisible(data.payDateVisible);
    payDateLabel_->setVisible(data.payDateVisible);
    fields_[index(Field::Adv)]->setVisible(data.advVisible);
    advLabel_->setVisible(data.advVisible);
    fields_[index(Field::Wks)]->setEnabled(data.wksEnabled);
    wksLabel_->setEnabled(data.wksEnabled);
    chkBasis_->setEnabled(data.directorBasisEnabled);
    dirBasisLabel_->setEnabled(data.directorBasisEnabled);
    {
        const QSignalBlocker block(chkBasis_);
        chkBasis_->setChecked(data.DirectorAnnual);
    }
    chkBasis_->setText(data.DirectorAnnual ? QStringLiteral("Annual")
                                           : QStringLiteral("This Period"));
    const bool running = payslip_.netToGrossRunning();
    cmdCalc_->setEnabled(data.calcEnabled && !running);
    cmdNext_->setEnabled(data.toolEnabled[static_cast<int>(Tool::Next)] && !running);
    optBF_CF_[1]->setEnabled(data.carriedForwardViewEnabled);
    optBF_CF_[data.cumulativesView == payslip::CumulativesView::BroughtForward ? 0 : 1]->setChecked(
        true);
    cumulativesModel_->refresh();
}

void PayslipScreen::payslipCleared() {
    rowPanel_.payslipCleared();
    // A new payslip is typed in from its amounts.
    makeColumnCurrent(paymentsGrid_, RowsModel::kAmount);
    makeColumnCurrent(deductionsGrid_, RowsModel::kAmount);
}

// --- The user's actions --------------------------------------------------------------------------

void PayslipScreen::calculate() {
    if (!cmdCalc_->isEnabled()) return;
    payslip_.Calculate();
}

bool PayslipScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
    if (watched == fields_[index(Field::Basis)]) {
        payslip_.txtBasis_Click();
        return true;
    }
    if (watched == fields_[index(Field::Dir)]) {
        payslip_.clickDirector();
        return true;
    }
    if (watched == fields_[index(Field::Method)]) {
        payslip_.clickMethod();
        return true;
    }
    if (watched == fields_[index(Field::NetPay)]) {
        emit netToGrossRequested();
        return true;
    }
    if (std::find(fixedLines_.begin(), fixedLines_.end(), watched) != fixedLines_.end()) {
        deductionsGrid_->setFocus();
        return true;
    }
    for (int r = 0; r < payslip::kPaymentRows; ++r) {
        if (watched == markers_[static_cast<std::size_t>(r)]) {
            rowPanel_.open(r);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace levyline::ui
