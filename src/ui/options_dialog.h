#pragma once

#include <array>
#include <functional>

#include <QDialog>
#include <QString>

#include "payslip/options.h"
#include "payslip/printed_layouts.h"
#include "payslip/services.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace levyline::ui {

// The Options window ("frmOptions"): the user's defaults in six frames, OK to save them and
// Cancel or the close box to leave without saving. It is the program's only modeless window: the
// payslip window stays usable while it is open. It shows a payslip::Options and hands it the
// user's edits.
class OptionsDialog final : public QDialog, private payslip::OptionsObserver {
  public:
    // Asks the user for a picture file with the given window title and filter (Qt's syntax);
    // answers the chosen path, or "" when the user cancelled.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;

    // The one Options window of `owner`: made, owned by `owner` (so it goes when the owner
    // goes), shown without blocking it and deleted when it closes. While it is open, a second
    // call only brings it forward: the settings are not read again.
    static void open(QWidget* owner, payslip::Settings& settings, payslip::Messages& messages);
    using QDialog::open;

    // Reads the settings now. Without a chooser the logo is chosen in the desktop's open-file
    // dialog. A save that fails is told through `messages`.
    explicit OptionsDialog(payslip::Settings& settings, payslip::Messages& messages,
                           FileChooser chooseFile = {}, QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void changed() override { refresh(); }

    using List = payslip::Options::List;
    using Text = payslip::Options::Text;

    QComboBox* list(List which) const { return lists_[static_cast<std::size_t>(which)]; }
    QLineEdit* box(Text which) const { return boxes_[static_cast<std::size_t>(which)]; }
    void refresh();
    void chooseLogo();
    void ok();

    payslip::Options options_;
    payslip::Messages& messages_;
    FileChooser chooseFile_;

    std::array<QComboBox*, payslip::Options::kListCount> lists_{};
    std::array<QLineEdit*, payslip::Options::kTextCount> boxes_{};
    // optFunction(0) "'P45' Calculator" and optFunction(1) "Payslip".
    std::array<QRadioButton*, 2> functions_{};
    QButtonGroup* functionGroup_ = nullptr;
    // OptPayslip(0) onwards: the layouts of `payslip::kPayslipLayouts`, in its order.
    std::array<QRadioButton*, payslip::kPayslipLayoutCount> layouts_{};
    QPushButton* ok_ = nullptr;
};

}  // namespace levyline::ui
