#include "ui/recall_dialog.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/platform.h"
#include "ui/screen_parts.h"

namespace levyline::ui {

using store::RecallSort;

namespace {

// The options in their order, two columns: 0 above 1, 2 above 3.
constexpr std::array<RecallSort, 4> kSorts = {RecallSort::PayslipNumber, RecallSort::PayslipDate,
                                              RecallSort::EmployeeName,
                                              RecallSort::CalculationDate};

}  // namespace

RecallDialog::RecallDialog(store::RecallList& list, QWidget* parent)
    : DialogKeptFromEsc(parent), list_(list) {
    setObjectName(u"frmRecal"_qs);
    setWindowTitle(u"Recall"_qs);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    auto* frame2 = named(new QGroupBox(u"Payslip Number"_qs, this), u"Frame2"_qs);
    txtPayslipNumber_ = named(new QLineEdit(frame2), u"txtPayslipNumber"_qs);
    auto* frame2Layout = new QVBoxLayout(frame2);
    frame2Layout->addWidget(txtPayslipNumber_);

    auto* frame1 = named(new QGroupBox(u"Sorted By"_qs, this), u"Frame1"_qs);
    auto* frame1Layout = new QGridLayout(frame1);
    const std::array<QString, 4> captions = {u"Payslip Number"_qs, u"Payslip Date"_qs,
                                             u"Employee's Name"_qs, u"Calculation Date/Time"_qs};
    for (std::size_t option = 0; option < optSort_.size(); ++option) {
        optSort_[option] = named(new QRadioButton(captions[option], frame1),
                                 u"optSort"_qs + QString::number(option));
        const int index = static_cast<int>(option);
        frame1Layout->addWidget(optSort_[option], index % 2, index / 2);
        const RecallSort sort = kSorts[option];
        connect(optSort_[option], &QRadioButton::clicked, this, [this, sort] { sortChosen(sort); });
    }
    optSort_[0]->setChecked(true);

    TDBGrid1_ = named(new QTableView(this), u"TDBGrid1"_qs);
    TDBGrid1_->setModel(&list_);
    TDBGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1_->verticalHeader()->hide();
    // Every column in view without scrolling: the name takes the room the others leave, each
    // other column as wide as its heading or the widest entry it can hold. A heading's room is
    // the header's own measure of it, which allows for the bold of the headings while a row is
    // chosen.
    QHeaderView* columns = TDBGrid1_->horizontalHeader();
    const QFontMetrics entryFont(TDBGrid1_->font());
    const int nameSection = static_cast<int>(store::RecallColumn::Name);
    int columnsWidth = columns->sectionSizeHint(nameSection);
    const struct {
        store::RecallColumn column;
        const char* widest;
    } fitted[] = {{store::RecallColumn::Number, "00000"},
                  {store::RecallColumn::Reference, "00000000"},
                  {store::RecallColumn::PaymentDate, "00/00/0000"},
                  {store::RecallColumn::CalculationDate, "00/00/0000"}};
    for (const auto& fit : fitted) {
        const int section = static_cast<int>(fit.column);
        const int width = std::max(columns->sectionSizeHint(section),
                                   entryFont.horizontalAdvance(QLatin1String(fit.widest)) + 16);
        columns->resizeSection(section, width);
        columnsWidth += width;
    }
    columns->setSectionResizeMode(nameSection, QHeaderView::Stretch);
    // The list is never so narrow that the name's heading is cut, a scroll bar shown or not.
    TDBGrid1_->setMinimumWidth(columnsWidth + 2 * TDBGrid1_->frameWidth() +
                               TDBGrid1_->verticalScrollBar()->sizeHint().width());

    auto* label1 = named(new QLabel(u"No. of Payslips:"_qs, this), u"Label1"_qs);
    lblCount_ = named(new QLabel(u"0"_qs, this), u"lblCount"_qs);
    lblID_ = named(new QLabel(u"0"_qs, this), u"lblID"_qs);
    lblID_->hide();

    OKButton_ = named(new QPushButton(u"Recall"_qs, this), u"OKButton"_qs);
    OKButton_->setDefault(true);
    cmdRemove_ = named(new QPushButton(u"Remove"_qs, this), u"cmdRemove"_qs);
    CancelButton_ = named(new QPushButton(u"Cancel"_qs, this), u"CancelButton"_qs);
    CancelButton_->setAutoDefault(false);
    cmdRemove_->setAutoDefault(false);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* top = new QHBoxLayout;
    top->addWidget(frame2);
    top->addWidget(frame1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label1);
    bottom->addWidget(lblCount_);
    bottom->addStretch();
    bottom->addWidget(OKButton_);
    bottom->addWidget(cmdRemove_);
    bottom->addWidget(CancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TDBGrid1_);
    layout->addWidget(separator);
    layout->addLayout(bottom);

    // Recall and Remove need a chosen payslip.
    showSelection(0);

    connect(&list_, &store::RecallList::selectionChanged, this, &RecallDialog::showSelection);
    connect(&list_, &QAbstractItemModel::modelReset, this, &RecallDialog::listRead);
    connect(
        TDBGrid1_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { rowChanged(current.isValid() ? current.row() : -1); });
    connect(TDBGrid1_, &QTableView::doubleClicked, this, [this] { recall(); });
    connect(txtPayslipNumber_, &QLineEdit::textEdited, this, &RecallDialog::searchTyped);
    connect(OKButton_, &QPushButton::clicked, this, &RecallDialog::recall);
    connect(cmdRemove_, &QPushButton::clicked, this, &RecallDialog::remove);
    connect(CancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    listRead();
}

// The list as read: nothing chosen, and its count.
void RecallDialog::listRead() {
    list_.select(-1);
    lblCount_->setText(QString::number(list_.rowCount()));
}

void RecallDialog::rowChanged(int row) {
    list_.select(row);
    if (row >= 0) txtPayslipNumber_->setText(QString::number(list_.selectedNumber()));
}

void RecallDialog::showSelection(int number) {
    lblID_->setText(QString::number(number));
    OKButton_->setEnabled(number != 0);
    cmdRemove_->setEnabled(number != 0);
}

void RecallDialog::searchTyped(const QString& typed) {
    if (typed.isEmpty() || list_.rowCount() == 0) return;
    const int row = list_.search(typed);
    if (row < 0) {
        // Nothing has that number: nothing to recall or remove, and no row stays marked, so
        // that a click on any row chooses it again; the text stays.
        TDBGrid1_->clearSelection();
        TDBGrid1_->selectionModel()->clearCurrentIndex();
        showSelection(0);
        return;
    }
    TDBGrid1_->selectRow(row);
    rowChanged(row);
}

// Each reads the database, which may wait for another program to let go of the file.
void RecallDialog::sortChosen(RecallSort sort) {
    const BusyPointer busy;
    (void)list_.sortBy(sort);
}

void RecallDialog::recall() {
    const BusyPointer busy;
    if (list_.recallSelected()) accept();
}

void RecallDialog::remove() {
    const BusyPointer busy;
    (void)list_.removeSelected();
}

}  // namespace levyline::ui
