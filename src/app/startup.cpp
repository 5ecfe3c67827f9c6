#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include "store/database.h"

namespace levyline::app {
namespace {

// The name the database file has always had; earlier versions kept it beside the program.
const QString kDatabaseName = QStringLiteral("Levyline.mdb");

// Whether what stands at the lock's place, which the lock could not be taken over, is a lock of
// another copy. A copy that has just made its lock may not have written it yet: an unreadable one
// is read once more a moment later.
bool heldLock(const QLockFile& lock) {
    if (QFileInfo(lock.fileName()).isDir()) return false;
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application)) return true;
    QThread::msleep(200);
    return lock.getLockInfo(&pid, &host, &application);
}

// Why a lock that no copy holds cannot be used.
QString unusableLock(const QLockFile& lock) {
    if (QFileInfo(lock.fileName()).isDir()) {
        return QStringLiteral("a folder of that name stands in its place.");
    }
    return QStringLiteral(
        "a file of that name holds something other than a lock of this "
        "program. If the program is not running, delete that file.");
}

}  // namespace

DatabaseLocation databaseLocation(const QStringList& arguments, const QString& dataFolder) {
    const QString commandLine = arguments.mid(1).join(u' ');
    if (!commandLine.isEmpty()) return {commandLine, false};
    return {QDir(dataFolder).filePath(kDatabaseName), true};
}

DatabaseFolders databaseFolders() {
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QCoreApplication::applicationDirPath()};
}

store::OpenResult openProgramDatabase(const QStringList& arguments,
                                      const DatabaseFolders& folders) {
    const DatabaseLocation location = databaseLocation(arguments, folders.data);
    if (!location.createIfMissing) return store::Database::open(location.path, false);
    // Without a home folder there is no data folder; the database must not land in whatever
    // folder the program was started from.
    if (folders.data.isEmpty()) {
        return {false, QStringLiteral("Your data folder, where the database is kept, could not be "
                                      "found.")};
    }
    if (!QDir().mkpath(folders.data)) {
        return {false, QStringLiteral("The folder \"%1\" for the database could not be created.")
                           .arg(QDir::toNativeSeparators(folders.data))};
    }
    const QString earlier = QDir(folders.program).filePath(kDatabaseName);
    if (!QFileInfo::exists(location.path) && QFileInfo(earlier).isFile()) {
        const store::OpenResult copied = store::Database::copy(earlier, location.path);
        if (!copied.ok) return copied;
        // From now on the copy is the user's database, opened and checked like any other.
        return store::Database::open(location.path, false);
    }
    return store::Database::open(location.path, true);
}

InstanceCheck claimInstance(QLockFile& lock) {
    const auto cannot = [&lock](const QString& why) {
        return InstanceCheck{
            InstanceState::LockFailed,
            QStringLiteral("The file \"%1\", which shows whether this program is already "
                           "running, could not be made: %2")
                .arg(QDir::toNativeSeparators(lock.fileName()), why)};
    };
    if (!QDir().mkpath(QFileInfo(lock.fileName()).absolutePath())) {
        return cannot(QStringLiteral("its folder could not be created."));
    }
    if (lock.tryLock(0)) return {InstanceState::OnlyCopy, {}};
    switch (lock.error()) {
        case QLockFile::LockFailedError:
            return heldLock(lock) ? InstanceCheck{InstanceState::AnotherCopyRunning, {}}
                                  : cannot(unusableLock(lock));
        case QLockFile::PermissionError:
            return cannot(QStringLiteral("there is no permission to write in its folder."));
        case QLockFile::NoError:
        case QLockFile::UnknownError:
            break;
    }
    return cannot(QStringLiteral("the system refused it."));
}

}  // namespace levyline::app
