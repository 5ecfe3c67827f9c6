#include "app/program.h"

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>

#include "app/startup.h"
#include "payslip/ini_settings.h"
#include "store/database.h"
#include "ui/about.h"
#include "ui/platform.h"

namespace levyline::app {

Program::Program(payslip::Settings& settings, store::CodeTable& codes, QSqlDatabase database,
                 payslip::EngineFactory* engines)
    : ownEngines_(engines ? nullptr : std::make_unique<payslip::StandardEngineFactory>(messages_)),
      engines_(engines ? *engines : *ownEngines_),
      payslip_(payslip::PayslipServices{messages_, clock_, clipboard_, settings, codes, events_,
                                        engines_, QLocale()}),
      p45_(payslip::P45Services{messages_, clipboard_, settings, engines_, QLocale()}),
      rowPanel_(payslip_),
      payslips_(database),
      book_(payslip_, payslips_, database, messages_) {
    // The P45 calculator shares the payslip's start-up defaults and its tab.
    payslip_.setP45Hooks([this] { p45_.loadDefaults(); }, [this] { p45_.ValidateP45Input(); });
    window_ = std::make_unique<ui::MainWindow>(ui::WindowParts{
        payslip_, p45_, rowPanel_, codes, payslips_, book_, settings, messages_, clock_});
    messages_.setParent(window_.get());
}

store::OpenResult openDatabaseAfterSplash(const std::function<store::OpenResult()>& openDatabase,
                                          const StartupOptions& options) {
    // The user sees the program starting before the database is opened and checked. Opening
    // may wait for another program to let go of the file: the splash stays and the pointer shows
    // the wait until it is open.
    store::OpenResult opened;
    const auto open = [&opened, &openDatabase] {
        const ui::BusyPointer busy;
        opened = openDatabase();
    };
    if (options.splash) {
        ui::showSplashThen(open);
    } else {
        open();
    }
    return opened;
}

void showProgramWindow(Program& program) {
    ui::MainWindow& window = program.window();
    window.start();
    // A fixed window without a maximise button, centred on the screen.
    window.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    window.setFixedSize(window.sizeHint());
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
}

int runProgram(int argc, char** argv, const StartupOptions& options) {
#ifdef SIGXFSZ
    // Started under a limit on the size of files (ulimit -f), a write past it would end the
    // program at once and lose the payslip on screen. Ignored, the write fails ("File too
    // large") and is told, naming the file, as a full disk is.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(LEVYLINE_VERSION));
    // The About window names the system the program runs on.
    ui::setOperatingSystemName(QSysInfo::prettyProductName());
    const QString applicationName =
        ui::settingsApplicationName(QApplication::applicationFilePath(), LEVYLINE_VERSION_MAJOR);

    // A second instance for the same user closes at once; other users' instances are no matter.
    const QString lockFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QLockFile instance(QDir(lockFolder).filePath(applicationName + QStringLiteral(".lock")));
    ui::WindowMessages messages;
    const InstanceCheck instanceCheck = claimInstance(instance);
    switch (instanceCheck.state) {
        case InstanceState::OnlyCopy:
            break;
        case InstanceState::AnotherCopyRunning:
            return 0;
        case InstanceState::LockFailed:
            messages.show(instanceCheck.message, payslip::MessageIcon::Critical);
            return 1;
    }

    const store::OpenResult opened = openDatabaseAfterSplash(
        [] { return openProgramDatabase(QApplication::arguments(), databaseFolders()); }, options);
    if (!opened.ok) {
        messages.show(opened.message, payslip::MessageIcon::Critical);
        return 1;
    }
    payslip::IniSettings settings(applicationName);
    int result = 0;
    {
        // The window, the code table and the payslip store hold queries on the connection: they
        // go before it is closed.
        store::CodeTable codes(store::Database::connection());
        Program program(settings, codes, store::Database::connection());
        showProgramWindow(program);
        result = QApplication::exec();
    }
    store::Database::close();
    return result;
}

}  // namespace levyline::app
