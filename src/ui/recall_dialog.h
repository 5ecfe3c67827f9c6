#pragma once

#include <array>

#include <QDialog>

#include "store/recall_list.h"
#include "ui/screen_parts.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace levyline::ui {

// The recall list: the stored payslips to choose one from, to recall onto the screen or to
// remove. Make one for each opening over a RecallList already filled, so that a list that could
// not be read is never shown. Recall closes the dialog, Remove keeps it open.
class RecallDialog final : public DialogKeptFromEsc {
    Q_OBJECT

  public:
    explicit RecallDialog(store::RecallList& list, QWidget* parent = nullptr);

  private:
    void rowChanged(int row);
    void showSelection(int number);
    void searchTyped(const QString& typed);
    void sortChosen(store::RecallSort sort);
    void recall();
    void remove();
    void listRead();

    store::RecallList& list_;
    QLineEdit* txtPayslipNumber_ = nullptr;
    std::array<QRadioButton*, 4> optSort_{};
    QTableView* TDBGrid1_ = nullptr;
    QLabel* lblCount_ = nullptr;
    QLabel* lblID_ = nullptr;
    QPushButton* OKButton_ = nullptr;
    QPushButton* cmdRemove_ = nullptr;
    QPushButton* CancelButton_ = nullptr;
};

}  // namespace levyline::ui
