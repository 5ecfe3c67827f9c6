#include "ui/main_window.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "payslip/amounts.h"
#include "payslip/row_panel.h"
#include "payslip/tax_calendar.h"
#include "store/code_table.h"
#include "ui/code_dialog.h"
#include "ui/grid_models.h"
#include "ui/row_options_panel.h"
#include "ui/startup.h"

namespace levyline::ui {

using payslip::Field;
using payslip::Grid;
using payslip::Tab;
using payslip::Tool;

namespace {

const QString kYellow = QStringLiteral("background-color: rgb(255, 255, 0);");

int index(Field field) {
    return static_cast<int>(field);
}

QLabel* caption(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A drop-down of the grid's code titles in the name column; a name may also be typed.
class CodeDelegate final : public QStyledItemDelegate {
  public:
    CodeDelegate(MainWindow& window, Grid grid, QObject* parent)
        : QStyledItemDelegate(parent), window_(window), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        // Codes that cannot be read are said once the click has been handled, and no editor
        // opens: the row is left as it is.
        QString failure;
        const std::optional<QStringList> titles = window_.payslip().codeTitles(grid_, failure);
        if (!titles) {
            MainWindow* window = &window_;
            QTimer::singleShot(
                0, window, [window, failure] { window->payslip().tellCodesUnreadable(failure); });
            return nullptr;
        }
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(*titles);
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
            QTimer::singleShot(0, &window_, [this, row] { window_.openRow(grid_, row, true); });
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
    MainWindow& window_;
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
// its columns of the designed widths, and so never scrolls to a cell.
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

// A hidden control keeps its place, so that the controls beside it stay where they are.
void keepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

}  // namespace

MainWindow::MainWindow(const WindowSetup& setup, QWidget* parent)
    : QMainWindow(parent),
      messages_(this),
      ownEngines_(setup.engines ? nullptr
                                : std::make_unique<payslip::StandardEngineFactory>(messages_)),
      settings_(setup.settings),
      codes_(setup.codes) {
    payslip::EngineFactory& engines = setup.engines ? *setup.engines : *ownEngines_;
    const QLocale locale;
    payslip_ = std::make_unique<payslip::Payslip>(payslip::PayslipServices{
        messages_, clock_, clipboard_, settings_, codes_, events_, engines, locale});
    p45_ = std::make_unique<payslip::P45Calculator>(
        payslip::P45Services{messages_, clipboard_, settings_, engines, locale});
    rowPanel_ = std::make_unique<payslip::RowPanel>(*payslip_);
    payslip_->setP45Hooks([this] { p45_->loadDefaults(); }, [this] { p45_->ValidateP45Input(); });

    setObjectName(QStringLiteral("frmMain"));
    // Made before the grids that use it, and outlives them (they go with the central widget).
    tipStyle_ = new GridTipStyle;
    tipStyle_->setParent(this);
    setWindowTitle(windowCaption(QApplication::applicationVersion()));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 0);
    tabs_ = new QTabBar(central);
    tabs_->setObjectName(QStringLiteral("TabStrip"));
    tabs_->addTab(QStringLiteral("'P45' Calculator"));
    tabs_->addTab(QStringLiteral("Payslip"));
    tabs_->setCurrentIndex(1);
    layout->addWidget(tabs_);
    screens_ = new QStackedWidget(central);
    picP45_ = buildP45Screen();
    picPayslip_ = buildPayslipScreen();
    picProgress_ = buildProgress();
    screens_->addWidget(picP45_);
    screens_->addWidget(picPayslip_);
    screens_->addWidget(picProgress_);
    screens_->setCurrentWidget(picPayslip_);
    layout->addWidget(screens_);
    setCentralWidget(central);
    buildMenus();
    buildStatusBar();

    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (showing_) return;
        payslip_->selectTab(tab == 0 ? Tab::P45Calculator : Tab::Payslip);
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Leaving the cumulatives grid marks its brought-forward figures as the user's.
        auto within = [this](QWidget* widget) {
            return widget && (widget == cumulativesGrid_ || cumulativesGrid_->isAncestorOf(widget));
        };
        if (within(old) && !within(now)) payslip_->leaveCumulatives();
    });

    payslip_->addObserver(this);
    p45_->setObserver(this);
}

MainWindow::~MainWindow() {
    // The widgets show the payslip and its panel: they go before the payslip does.
    disconnect(qApp, nullptr, this, nullptr);
    payslip_->removeObserver(this);
    p45_->setObserver(nullptr);
    delete takeCentralWidget();
}

void MainWindow::start() {
    payslip_->start();
    showAllFields();
    showTab();
    showP45();
}

// --- Building the window -------------------------------------------------------------------------

void MainWindow::buildMenus() {
    auto tool = [this](QMenu* menu, const char* name, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this,
                [this, action] { dispatch(action->objectName()); });
        return action;
    };
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("xFile"));
    xNew_ = tool(fileMenu_, "xNew", QStringLiteral("New"));
    xNext_ = tool(fileMenu_, "xNext", QStringLiteral("Next"));
    xNet2Gross_ = tool(fileMenu_, "xNet2Gross", QStringLiteral("Net 2 Gross"));
    tool(fileMenu_, "xExit", QStringLiteral("Exit"));
    editMenu_ = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu_->setObjectName(QStringLiteral("xEdit"));
    QMenu* definitions = editMenu_->addMenu(QStringLiteral("Definitions"));
    definitions->setObjectName(QStringLiteral("PopupBand3"));
    definitionsMenu_ = definitions->menuAction();
    definitionsMenu_->setObjectName(QStringLiteral("xDefanitions"));
    xPayments_ = tool(definitions, "xPayments", QStringLiteral("Payments"));
    xDeductions_ = tool(definitions, "xDeductions", QStringLiteral("Deductions"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("xHelp"));
    tool(help, "xContents", QStringLiteral("Help Content"));
}

void MainWindow::buildStatusBar() {
    // The window has a fixed size: nothing to drag.
    statusBar()->setSizeGripEnabled(false);
    statusDate_ = new QLabel(QStringLiteral("Payslip Date:"), this);
    statusDate_->setObjectName(QStringLiteral("StatusBar1_1"));
    statusDate_->setMinimumWidth(160);
    statusBar()->addWidget(statusDate_);
    statusBar()->addWidget(new QLabel(QStringLiteral("Payskip Period"), this));
    auto* pattern = new QLabel(payslip::ShortDatePattern(QLocale()), this);
    pattern->setObjectName(QStringLiteral("StatusBar1_3"));
    statusBar()->addWidget(pattern);
}

QWidget* MainWindow::buildPayslipScreen() {
    auto* screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("picPayslip"));
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildGrids());

    auto* bottom = new QHBoxLayout;
    auto* payments = new QLineEdit(screen);
    payments->setObjectName(QStringLiteral("txtTotPayments"));
    auto* deductions = new QLineEdit(screen);
    deductions->setObjectName(QStringLiteral("txtTotDeductions"));
    auto* net = new QLineEdit(screen);
    net->setObjectName(QStringLiteral("TotNetPay"));
    net->setToolTip(QStringLiteral("Click here for net to gross."));
    for (QLineEdit* total : {payments, deductions, net}) {
        total->setReadOnly(true);
        total->setAlignment(Qt::AlignRight);
        total->setMaximumWidth(130);
    }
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
    cmdNew_ = new QPushButton(QStringLiteral("New"), screen);
    cmdNew_->setObjectName(QStringLiteral("cmdNew"));
    connect(cmdCalc_, &QPushButton::clicked, this, [this] { calculate(); });
    connect(cmdNext_, &QPushButton::clicked, this, [this] { payslip_->NextPeriod(); });
    connect(cmdNew_, &QPushButton::clicked, this, [this] { payslip_->New(); });
    bottom->addWidget(cmdCalc_);
    bottom->addWidget(cmdNext_);
    bottom->addWidget(cmdNew_);
    layout->addLayout(bottom);
    layout->addStretch();
    return screen;
}

QWidget* MainWindow::buildHeader() {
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
                [this, box, field] { payslip_->setText(field, box->currentText()); });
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
                    [this, field](const QString& text) { payslip_->setText(field, text); });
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
    payDate->setMaxLength(10);
    place(payDateLabel_, payDate, 3);
    keepPlaceWhenHidden(payDateLabel_);
    keepPlaceWhenHidden(payDate);
    QLineEdit* period = edit(Field::Period, "txtPeriod", false);
    period->setAlignment(Qt::AlignCenter);
    place(caption(QStringLiteral("Period"), frame), period);
    QLineEdit* code = edit(Field::Code, "txtCode", false);
    connect(code, &QLineEdit::editingFinished, this, [this] { payslip_->leaveCode(); });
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
            [this](bool annual) { payslip_->setDirectorBasis(annual); });
    place(dirBasisLabel_, chkBasis_, 2);
    place(caption(QStringLiteral("Method"), frame), edit(Field::Method, "txtMethod", true), 2);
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

// The payments or deductions grid: the code drop-down in the name column, and a right click
// that opens the row in the code dialog.
QTableView* MainWindow::rowsGrid(RowsModel* model, const char* name, QWidget* parent,
                                 bool headings) {
    QTableView* view = makeGrid(model, name, parent, headings, {150, 22, 22, 104});
    const Grid grid = model->grid();
    view->setItemDelegateForColumn(RowsModel::kName, new CodeDelegate(*this, grid, view));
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

QWidget* MainWindow::buildGrids() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);

    // Payments, with a marker beside each row that opens the row's options.
    auto* paymentsBox = new QVBoxLayout;
    paymentsBox->addWidget(caption(QStringLiteral("Payments"), area));
    auto* paymentsRow = new QHBoxLayout;
    paymentsRow->setSpacing(0);
    paymentsModel_ = new RowsModel(*payslip_, Grid::Payments, this);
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
    deductionsModel_ = new RowsModel(*payslip_, Grid::Deductions, this);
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
        auto* value = new QLineEdit(area);
        value->setObjectName(QStringLiteral("GridText_%1").arg(line));
        value->setAlignment(Qt::AlignRight);
        value->setFixedWidth(across(RowsModel::kAmount, RowsModel::kAmount));
        name->installEventFilter(this);  // a click on a fixed line goes to the deductions
        fixedLines_[static_cast<std::size_t>(line)] = name;
        for (QLineEdit* box : {name, value}) {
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
        payslip_->selectCumulativesView(view == 0 ? payslip::CumulativesView::BroughtForward
                                                  : payslip::CumulativesView::CarriedForward);
    });
    cumulativesBox->addLayout(heading);
    cumulativesModel_ = new CumulativesModel(*payslip_, this);
    cumulativesGrid_ =
        makeGrid(cumulativesModel_, "TDBGridCumulatives", cumulatives, true, {100, 95});
    cumulativesBox->addWidget(cumulativesGrid_);
    cumulativesBox->addStretch();
    cumulativesArea_->addWidget(cumulatives);
    rowOptions_ = new RowOptionsPanel(*rowPanel_, cumulativesArea_);
    cumulativesArea_->addWidget(rowOptions_);
    connect(rowOptions_, &RowOptionsPanel::refreshed, this, [this, cumulatives] {
        cumulativesArea_->setCurrentWidget(rowPanel_->isOpen() ? static_cast<QWidget*>(rowOptions_)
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

QWidget* MainWindow::buildProgress() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("picProgress"));
    auto* grid = new QGridLayout(panel);
    auto line = [&](int r, const QString& text, const char* name) {
        grid->addWidget(caption(text, panel), r, 0);
        auto* value = caption(QString(), panel, name);
        value->setAlignment(Qt::AlignRight);
        grid->addWidget(value, r, 1);
        return value;
    };
    lblCount_ = line(0, QStringLiteral("Calculations"), "lblCount");
    lblTotalPayments_ = line(1, QStringLiteral("Total Payments"), "lblTotalPayments");
    lblTotalDeductions_ = line(2, QStringLiteral("Total Deductions"), "lblTotalDeductions");
    lblTotalNet_ = line(3, QStringLiteral("Total Net:"), "lblTotalNet");
    auto* stop = new QPushButton(QStringLiteral("Stop"), panel);
    stop->setObjectName(QStringLiteral("cmdStop"));
    connect(stop, &QPushButton::clicked, this, [this] { payslip_->stopNetToGross(); });
    grid->addWidget(stop, 4, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);
    return panel;
}

QWidget* MainWindow::buildP45Screen() {
    using P45 = payslip::P45Calculator;
    auto* screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("picP45"));
    auto* outer = new QHBoxLayout(screen);

    auto* frequency = new QGroupBox(QStringLiteral("Frequency"), screen);
    auto* frequencyBox = new QVBoxLayout(frequency);
    const char* const words[] = {"Weekly", "Fortnighly", "Lunar", "Monthly"};
    auto* group = new QButtonGroup(this);
    for (int f = 0; f < 4; ++f) {
        auto* button = new QRadioButton(QString::fromLatin1(words[f]), frequency);
        button->setObjectName(QStringLiteral("optFrequncy_%1").arg(f));
        group->addButton(button, f);
        frequencyBox->addWidget(button);
        optFrequncy_[static_cast<std::size_t>(f)] = button;
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int f) { p45_->chooseFrequency(f); });
    outer->addWidget(frequency, 0, Qt::AlignTop);

    auto* form = new QGridLayout;
    auto line = [this, screen](const char* name, P45::Field field) {
        auto* edit = new QLineEdit(screen);
        edit->setObjectName(QString::fromLatin1(name));
        connect(edit, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { p45_->setText(field, text); });
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { p45_->leave(field); });
        return edit;
    };
    cboP45TaxYear_ = new QComboBox(screen);
    cboP45TaxYear_->setObjectName(QStringLiteral("cboP45TaxYear"));
    connect(cboP45TaxYear_, &QComboBox::activated, this,
            [this] { p45_->chooseTaxYear(cboP45TaxYear_->currentText()); });
    txtP45TaxCode_ = line("txtP45TaxCode", P45::Field::TaxCode);
    txtP45TaxMonth_ = line("txtP45TaxMonth", P45::Field::Period);
    txtP45TaxMonth_->setMaxLength(2);
    txtP45PayDate_ = line("txtP45PayDate", P45::Field::PayDate);
    txtP45PayDate_->setMaxLength(10);
    txtP45TotalPay_ = line("txtP45TotalPay", P45::Field::TotalPay);
    txtP45TotalTax_ = line("txtP45TotalTax", P45::Field::TotalTax);
    for (QWidget* field :
         std::initializer_list<QWidget*>{cboP45TaxYear_, txtP45TaxCode_, txtP45TaxMonth_,
                                         txtP45PayDate_, txtP45TotalPay_, txtP45TotalTax_}) {
        field->setMaximumWidth(160);
    }
    txtP45TotalPay_->setAlignment(Qt::AlignRight);
    txtP45TotalTax_->setAlignment(Qt::AlignRight);
    lblTaxNumber_ = caption(QString(), screen, "lblTaxNumber");
    label42_ = caption(QStringLiteral("Pay Date"), screen, "Label42");
    form->addWidget(caption(QStringLiteral("Tax Year"), screen), 0, 0);
    form->addWidget(cboP45TaxYear_, 0, 1);
    form->addWidget(lblTaxNumber_, 1, 0);
    form->addWidget(txtP45TaxMonth_, 1, 1);
    form->addWidget(label42_, 2, 0);
    form->addWidget(txtP45PayDate_, 2, 1);
    lblP45DateSpan_ = caption(QString(), screen, "lblP45DateSpan");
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
    connect(cmdP45Calc_, &QPushButton::clicked, this, [this] { p45_->Calculate(); });
    connect(fresh, &QPushButton::clicked, this, [this] { p45_->New(); });
    buttons->addWidget(cmdP45Calc_);
    buttons->addWidget(fresh);
    form->addLayout(buttons, 7, 1);
    lblP45Result_ = caption(QString(), screen, "lblP45Result");
    lblP45Result_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblP45Result_->setStyleSheet(
        QStringLiteral("background-color: rgb(255, 255, 0); font-size: 20pt; padding: 4px;"));
    lblP45Result_->setMinimumHeight(44);
    lblP45Result_->setMaximumWidth(320);
    form->addWidget(lblP45Result_, 8, 0, 1, 2);
    lblInfo_ = caption(payslip::P45Calculator::infoText(), screen, "lblInfo");
    lblInfo_->setWordWrap(true);
    lblInfo_->setMaximumWidth(480);
    // The note runs on into an empty last column, so that it widens none of the fields' columns.
    form->addWidget(lblInfo_, 9, 0, 1, 4);
    form->setColumnStretch(3, 1);
    form->setRowStretch(10, 1);
    for (QWidget* shownAtTimes :
         std::initializer_list<QWidget*>{label42_, txtP45PayDate_, lblP45DateSpan_, lblInfo_}) {
        keepPlaceWhenHidden(shownAtTimes);
    }
    outer->addLayout(form);
    outer->addStretch(1);
    return screen;
}

// --- Showing the model ---------------------------------------------------------------------------

void MainWindow::showField(Field field) {
    QWidget* widget = fields_[index(field)];
    const QString& text = payslip_->text(field);
    if (field == Field::PayslipDate) {
        statusDate_->setText(text);
        return;
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->text() != text) {
            const QSignalBlocker block(line);
            line->setText(text);
        }
    }
    if (field == Field::TotalPayments) lblTotalPayments_->setText(text);
    if (field == Field::TotalDeductions) lblTotalDeductions_->setText(text);
    if (field == Field::NetPay) lblTotalNet_->setText(text);
}

void MainWindow::showAllFields() {
    for (int field = 0; field < payslip::kFieldCount; ++field) {
        showField(static_cast<Field>(field));
    }
    controlsChanged();
    paymentsModel_->refresh();
    deductionsModel_->refresh();
    cumulativesModel_->refresh();
}

void MainWindow::fieldChanged(Field field) {
    showField(field);
}

void MainWindow::gridChanged(Grid grid) {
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

void MainWindow::showMarkers() {
    for (int r = 0; r < payslip::kPaymentRows; ++r) {
        QLabel* marker = markers_[static_cast<std::size_t>(r)];
        const payslip::MarkerColours colours = rowPanel_->markerColours(r);
        QPalette palette = marker->palette();
        palette.setColor(QPalette::Window, colourOf(colours.background));
        palette.setColor(QPalette::WindowText, colourOf(colours.text));
        marker->setPalette(palette);
    }
}

void MainWindow::controlsChanged() {
    const payslip::PayslipData& data = payslip_->data();
    auto mark = [](QWidget* widget, bool valid) {
        widget->setStyleSheet(valid ? QString() : kYellow);
    };
    mark(fields_[index(Field::Code)], data.codeValid);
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
    const bool running = payslip_->netToGrossRunning();
    cmdCalc_->setEnabled(data.calcEnabled && !running);
    cmdNext_->setEnabled(data.toolEnabled[static_cast<int>(Tool::Next)] && !running);
    xNext_->setEnabled(data.toolEnabled[static_cast<int>(Tool::Next)] && !running);
    xNet2Gross_->setEnabled(data.toolEnabled[static_cast<int>(Tool::NetToGross)] && !running);
    xPayments_->setEnabled(!running);
    xDeductions_->setEnabled(!running);
    xNew_->setEnabled(!running);
    tabs_->setEnabled(!running);
    optBF_CF_[1]->setEnabled(data.carriedForwardViewEnabled);
    optBF_CF_[data.cumulativesView == payslip::CumulativesView::BroughtForward ? 0 : 1]->setChecked(
        true);
    tabs_->setTabText(1, data.payslipTabCaption);
    cumulativesModel_->refresh();
}

void MainWindow::tabChanged(Tab) {
    showTab();
}

void MainWindow::showTab() {
    const bool payslipTab = payslip_->data().tab == Tab::Payslip;
    {
        showing_ = true;
        tabs_->setCurrentIndex(payslipTab ? 1 : 0);
        showing_ = false;
    }
    if (!payslip_->netToGrossRunning())
        screens_->setCurrentWidget(payslipTab ? picPayslip_ : picP45_);
    // The File menu's payslip tools belong to the payslip tab, New to the P45 calculator.
    xNew_->setVisible(!payslipTab);
    xNext_->setVisible(payslipTab);
    xNet2Gross_->setVisible(payslipTab);
    definitionsMenu_->setVisible(payslipTab);
}

void MainWindow::netToGrossProgress() {
    const payslip::PayslipData& data = payslip_->data();
    lblCount_->setText(QString::number(data.netToGrossPasses));
    if (data.progressShown) {
        screens_->setCurrentWidget(picProgress_);
    } else if (screens_->currentWidget() == picProgress_) {
        screens_->setCurrentWidget(picPayslip_);
    }
    controlsChanged();
    if (!data.progressShown && closeAfterRun_) QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::changed() {
    showP45();
}

void MainWindow::payslipCleared() {
    rowPanel_->payslipCleared();
    // A new payslip is typed in from its amounts.
    makeColumnCurrent(paymentsGrid_, RowsModel::kAmount);
    makeColumnCurrent(deductionsGrid_, RowsModel::kAmount);
}

void MainWindow::showP45() {
    using P45 = payslip::P45Calculator;
    const P45& p45 = *p45_;
    for (int f = 0; f < 4; ++f) {
        const QSignalBlocker block(optFrequncy_[static_cast<std::size_t>(f)]);
        optFrequncy_[static_cast<std::size_t>(f)]->setChecked(p45.frequency() == f);
    }
    if (cboP45TaxYear_->count() == 0 && !p45.taxYears().isEmpty()) {
        const QSignalBlocker block(cboP45TaxYear_);
        cboP45TaxYear_->addItems(p45.taxYears());
    }
    {
        const QSignalBlocker block(cboP45TaxYear_);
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
        if (line.edit->text() != p45.text(line.field)) {
            const QSignalBlocker block(line.edit);
            line.edit->setText(p45.text(line.field));
        }
        line.edit->setStyleSheet(p45.marked(line.field) ? kYellow : QString());
    }
    txtP45PayDate_->setVisible(p45.payDateVisible());
    txtP45PayDate_->setToolTip(p45.payDateProblem());
    label42_->setVisible(p45.payDateVisible());
    lblTaxNumber_->setText(p45.taxNumberCaption());
    lblP45DateSpan_->setText(p45.dateSpan());
    lblP45DateSpan_->setVisible(p45.dateSpanVisible());
    lblInfo_->setVisible(p45.infoVisible());
    lblP45Result_->setText(p45.result());
    cmdP45Calc_->setEnabled(p45.calculateEnabled());
}

// --- Actions -------------------------------------------------------------------------------------

void MainWindow::calculate() {
    if (!cmdCalc_->isEnabled()) return;
    payslip_->Calculate();
}

void MainWindow::dispatch(const QString& tool) {
    if (tool == u"xExit") {
        close();
        return;
    }
    if (tool == u"xDeductions" || tool == u"xPayments") {
        openCodes(tool == u"xPayments" ? CodeDialogMode::PaymentCodes
                                       : CodeDialogMode::DeductionCodes);
    } else if (tool == u"xNext") {
        payslip_->NextPeriod();
    } else if (tool == u"xContents") {
        const QString page = QApplication::applicationDirPath() + QStringLiteral("/help.htm");
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) QApplication::beep();
    } else if (tool == u"xNet2Gross") {
        netToGross();
    }
    payslip_->ValidatePayslipInput();
}

// The grids' drop-downs read the code lists afresh each time they open, so a changed list shows
// at once; the grids are drawn again for the names they hold.
void MainWindow::ConnectPayments() {
    paymentsModel_->refresh();
}

void MainWindow::ConnectDeductions() {
    deductionsModel_->refresh();
}

// A code dialog whose stored and removed codes show in the grids' drop-downs.
std::unique_ptr<CodeDialog> MainWindow::codeDialog() {
    auto dialog = std::make_unique<CodeDialog>(*payslip_, codes_, messages_, this);
    connect(dialog.get(), &CodeDialog::codesChanged, this, [this](payslip::CodeType type) {
        type == payslip::CodeType::Payment ? ConnectPayments() : ConnectDeductions();
    });
    return dialog;
}

void MainWindow::openCodes(CodeDialogMode mode) {
    const auto dialog = codeDialog();
    dialog->Setup(mode);
    dialog->exec();
}

void MainWindow::openRow(Grid grid, int row, bool custom) {
    const payslip::CodeDialogRow shown = payslip_->openRowInCodeDialog(grid, row, custom);
    const auto dialog = codeDialog();
    dialog->Bookmark = row;
    dialog->setTitleText(shown.title);
    dialog->setTaxable(shown.taxable);
    dialog->setNIable(shown.niable);
    dialog->setPensionable(shown.pensionable);
    if (grid == Grid::Deductions) dialog->setPensionScheme(shown.pensionScheme);
    dialog->Setup(grid == Grid::Payments ? CodeDialogMode::InsertPayment
                                         : CodeDialogMode::InsertDeduction);
    dialog->exec();
    gridChanged(grid);
}

void MainWindow::netToGross() {
    if (!payslip_->openNetToGross()) return;
    const auto dialog = codeDialog();
    dialog->Setup(CodeDialogMode::NetToGross);
    dialog->exec();
}

void MainWindow::openOptions(int row) {
    rowPanel_->open(row);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A Net to Gross run is stopped first; the window closes when the run has ended.
    if (payslip_->netToGrossRunning()) {
        payslip_->stopNetToGross();
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return QMainWindow::eventFilter(watched, event);
    if (watched == fields_[index(Field::Basis)]) {
        payslip_->txtBasis_Click();
        return true;
    }
    if (watched == fields_[index(Field::Dir)]) {
        payslip_->clickDirector();
        return true;
    }
    if (watched == fields_[index(Field::Method)]) {
        payslip_->clickMethod();
        return true;
    }
    if (watched == fields_[index(Field::NetPay)]) {
        netToGross();
        payslip_->ValidatePayslipInput();
        return true;
    }
    if (std::find(fixedLines_.begin(), fixedLines_.end(), watched) != fixedLines_.end()) {
        deductionsGrid_->setFocus();
        return true;
    }
    for (int r = 0; r < payslip::kPaymentRows; ++r) {
        if (watched == markers_[static_cast<std::size_t>(r)]) {
            openOptions(r);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace levyline::ui
