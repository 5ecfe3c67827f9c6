#pragma once

#include <functional>
#include <memory>

#include "payslip/engine_access.h"
#include "payslip/p45_calculator.h"
#include "payslip/payslip.h"
#include "payslip/row_panel.h"
#include "store/code_table.h"
#include "store/database.h"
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
    // The splash, shown at start-up until a click, a key or five seconds; the tests go without
    // it.
    bool splash = true;
};

// Start-up once this is the only copy: the splash first, and when its time is up it stays, with
// the busy pointer, while `openDatabase` opens and checks the database (which may wait for
// another program to let go of the file); then it closes.
store::OpenResult openDatabaseAfterSplash(const std::function<store::OpenResult()>& openDatabase,
                                          const StartupOptions& options);

// The window as the program opens it: the defaults and a new payslip, then the window at its own
// size, fixed, centred on the screen.
void showProgramWindow(Program& program);

// Runs the program: one instance per user, the splash, the database, the window. The whole command
// line is the database's path. Returns the exit code.
int runProgram(int argc, char** argv, const StartupOptions& options = {});

}  // namespace levyline::app
