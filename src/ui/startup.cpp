#include "ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

#include "store/code_table.h"
#include "store/database.h"
#include "ui/main_window.h"
#include "ui/platform.h"

namespace levyline::ui {

DatabaseLocation databaseLocation(const QStringList& arguments, const QString& programFolder) {
    const QString commandLine = arguments.mid(1).join(u' ');
    if (!commandLine.isEmpty()) return {commandLine, false};
    return {programFolder + QStringLiteral("/Levyline.mdb"), true};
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
    QDir().mkpath(lockFolder);
    QLockFile instance(QDir(lockFolder).filePath(applicationName + QStringLiteral(".lock")));
    if (!instance.tryLock(0)) return 0;

    const DatabaseLocation location =
        databaseLocation(QApplication::arguments(), QApplication::applicationDirPath());
    const store::OpenResult opened = store::Database::open(location.path, location.createIfMissing);
    if (!opened.ok) {
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), opened.message);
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
        window.setFixedSize(window.sizeHint());
        window.move(window.screen()->availableGeometry().center() - window.rect().center());
        window.show();
        result = QApplication::exec();
    }
    store::Database::close();
    return result;
}

}  // namespace levyline::ui
