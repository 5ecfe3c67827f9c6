/*
 * Starts the program: it claims a per-user lock so only one copy runs, opens the database, then
 * builds the main window and runs the event loop, closing the database once the window is gone.
 * The lock is claimed before the database is touched, so a second copy exits without opening it.
 * The window and the code table live in an inner block, so both are destroyed before the database
 * is closed.
 */
#include "ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QScreen>
#include <QStandardPaths>

#include "store/code_table.h"
#include "store/database.h"
#include "ui/main_window.h"
#include "ui/platform.h"

namespace levyline::ui {

DatabaseLocation databaseLocation(const QStringList& arguments, const QString& programFolder) {
    // The first argument is the program itself; the rest are joined by single spaces, so {"prog",
    // "C:\My", "Pay.mdb"} gives "C:\My Pay.mdb".
    const QString commandLine = arguments.mid(1).join(u' ');
    if (!commandLine.isEmpty()) return {commandLine, false};
    return {programFolder + QStringLiteral("/Levyline.mdb"), true};
}

InstanceCheck claimInstance(QLockFile& lock) {
    const auto cannot = [&lock](const QString& why) {
        return InstanceCheck{
            InstanceState::LockFailed,
            QStringLiteral("The file \"%1\", which shows whether this program is already "
                           "running, could not be made: %2")
                .arg(QDir::toNativeSeparators(lock.fileName()), why)};
    };
    // The cache folder may not exist yet, and the lock file cannot be made inside a missing
    // folder.
    if (!QDir().mkpath(QFileInfo(lock.fileName()).absolutePath())) {
        return cannot(QStringLiteral("its folder could not be created."));
    }
    // A timeout of 0 tries once and does not wait, so a running copy is detected at once.
    if (lock.tryLock(0)) return {InstanceState::OnlyCopy, {}};
    // Only LockFailedError means another process holds the lock; the other errors mean the file
    // could not be made at all.
    switch (lock.error()) {
        case QLockFile::LockFailedError:
            return {InstanceState::AnotherCopyRunning, {}};
        case QLockFile::PermissionError:
            return cannot(QStringLiteral("there is no permission to write in its folder."));
        case QLockFile::NoError:
        case QLockFile::UnknownError:
            break;
    }
    // NoError and UnknownError fall through to this general reason.
    return cannot(QStringLiteral("the system refused it."));
}

QString windowCaption(const QString& version) {
    return QStringLiteral("Quillon:Levyline 2008 ") + version;
}

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(LEVYLINE_VERSION));
    QApplication::setApplicationDisplayName(windowCaption(QApplication::applicationVersion()));
    const QString applicationName =
        settingsApplicationName(QApplication::applicationFilePath(), LEVYLINE_VERSION_MAJOR);

    // A second instance for the same user closes at once; other users' instances are no matter.
    const QString lockFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QLockFile instance(QDir(lockFolder).filePath(applicationName + QStringLiteral(".lock")));
    WindowMessages messages;
    const InstanceCheck instanceCheck = claimInstance(instance);
    switch (instanceCheck.state) {
        case InstanceState::OnlyCopy:
            break;
        case InstanceState::AnotherCopyRunning:
            // A second copy quits quietly with success and shows no message.
            return 0;
        case InstanceState::LockFailed:
            messages.show(instanceCheck.message, payslip::MessageIcon::Critical);
            return 1;
    }

    const DatabaseLocation location =
        databaseLocation(QApplication::arguments(), QApplication::applicationDirPath());
    const store::OpenResult opened = store::Database::open(location.path, location.createIfMissing);
    if (!opened.ok) {
        messages.show(opened.message, payslip::MessageIcon::Critical);
        return 1;
    }
    IniSettings settings(applicationName);
    int result = 0;
    {
        store::CodeTable codes(store::Database::connection());
        MainWindow window(WindowSetup{settings, codes, nullptr});
        window.start();
        // A fixed window without a maximise button, centred on the screen.
        window.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        // The size is fixed from the hint only after start() has filled the window, so the hint
        // covers its contents.
        window.setFixedSize(window.sizeHint());
        // Moves the window so that its centre sits on the centre of the screen's available area.
        window.move(window.screen()->availableGeometry().center() - window.rect().center());
        window.show();
        result = QApplication::exec();
    }
    store::Database::close();
    return result;
}

}  // namespace levyline::ui
