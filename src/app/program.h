#pragma once

#include <memory>

#include "payslip/engine_access.h"
#include "payslip/p45_calculator.h"
#include "payslip/payslip.h"
#include "payslip/row_panel.h"
#include "store/code_table.h"
#include "store/payslip_book.h"
#include "store/payslip_store.h"
#include "ui/main_window.h"
#include "ui/platform.h"

namespace levyline::app {

// The program put together around its settings and code table: the desktop's services, the
// engines, the payslip with its P45 calculator and row panel, and the window that shows them.
class Program {
  public:
    // The payslips are kept on `database`, the connection the code table reads. The program's own
    // engines unless others are given (tests).
    Program(payslip::Settings& settings, store::CodeTable& codes, QSqlDatabase database,
            payslip::EngineFactory* engines = nullptr);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ui::MainWindow& window() { return *window_; }
    payslip::Payslip& payslip() { return payslip_; }

  private:
    ui::WindowMessages messages_;
    ui::SystemClock clock_;
    ui::SystemClipboard clipboard_;
    ui::WindowEvents events_;
    std::unique_ptr<payslip::EngineFactory> ownEngines_;
    payslip::EngineFactory& engines_;
    payslip::Payslip payslip_;
    payslip::P45Calculator p45_;
    payslip::RowPanel rowPanel_;
    store::PayslipStore payslips_;
    store::PayslipBook book_;
    // The window shows the payslip and its parts: it goes first.
    std::unique_ptr<ui::MainWindow> window_;
};

struct StartupOptions {
    // The splash, shown at start-up until a click, a key or five seconds; the tests and the
    // start-up benchmark go without it.
    bool splash = true;
};

// The window as the program opens it: the splash, the defaults and a new payslip, then the
// window at its own size, fixed, centred on the screen.
void showProgramWindow(Program& program, const StartupOptions& options);

// Runs the program: one instance per user, the database, the window. The whole command line is
// the database's path. Returns the exit code.
int runProgram(int argc, char** argv, const StartupOptions& options = {});

}  // namespace levyline::app
