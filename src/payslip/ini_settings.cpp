#include "payslip/ini_settings.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QVariant>

#include "payslip/file_target.h"

namespace levyline::payslip {

namespace {

const QString kSection = QStringLiteral("Defalts");

// How long a save waits for another program's save of the same file.
constexpr int kLockWait = 5000;  // milliseconds
// How old the lock of a save that was stopped dead must be before the next save clears it, when
// the lock does not name a save that has ended (a save killed while it made its lock leaves it
// without its owner written). Longer than any save takes to write its lock, and than a save
// waits for it. A live save's lock is never cleared, however old: Qt removes a lock file only once
// it can take the system's own lock on it, which the save that made the file holds till its end.
constexpr int kStaleLock = 10000;  // milliseconds

}  // namespace

IniSettings::IniSettings(const QString& applicationName)
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            applicationName, applicationName)) {}

IniSettings::IniSettings(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

std::unique_ptr<IniSettings> IniSettings::atPath(const QString& fileName) {
    return std::unique_ptr<IniSettings>(
        new IniSettings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)));
}

QString IniSettings::value(const QString& key, const QString& fallback) const {
    const QVariant stored = settings_->value(kSection + u'/' + key);
    // A value that is not a text (a list written by hand into the file) counts as absent.
    if (!stored.isValid() || stored.typeId() != QMetaType::QString) return fallback;
    return stored.toString();
}

namespace {

// A save's own files beside the file it writes, named after it: "levyline1.ini.saving-" and six
// letters or digits (the draft, and the file that takes the settings file's place), and what Qt
// makes beside one while it writes it (".lock", or six more letters or digits). A save stopped
// dead leaves them behind; the next save clears them.
const QString kSaving = QStringLiteral(".saving-");

bool isLeftBySave(const QString& name, const QString& fileName) {
    static const QString kRest = QStringLiteral("[A-Za-z0-9_-]{6}(\\.lock|\\.[A-Za-z0-9_-]{6})?");
    const QRegularExpression left(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(fileName + kSaving) + kRest));
    return left.match(name).hasMatch();
}

// Removes what saves stopped dead left beside the file `file`. Only while the save's lock is held:
// no other save is then making such files.
void clearLeftovers(const QFileInfo& file) {
    QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (isLeftBySave(name, file.fileName())) folder.remove(name);
    }
}

// A file of a new name beside `fileName` that no settings object has read yet: Qt keeps what it
// read of a settings file, so only a new name is read afresh from the disk.
std::optional<QString> newFileBeside(const QString& fileName, const QByteArray& contents) {
    QTemporaryFile file(fileName + kSaving + u"XXXXXX"_qs);
    if (!file.open()) return std::nullopt;
    if (file.write(contents) != contents.size() || !file.flush()) return std::nullopt;
    file.close();
    file.setAutoRemove(false);
    return file.fileName();
}

// The permissions a file keeps over a save. Qt gives its "user" permissions as the running user
// may use the file, and root may write any: only the owner's, the group's and others' are the
// file's own.
QFile::Permissions ownPermissions(const QFileInfo& file) {
    return file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// The new file `written` keeps the owner and group of the file it replaces: root saving another
// user's settings leaves them that user's. A user who may not give a file away saves it as
// their own, as any program that writes a file beside another does.
bool keepOwner(const QFileInfo& file, const QString& written) {
    if (!file.exists()) return true;
    const uint owner = file.ownerId();
    const uint group = file.groupId();
    const QFileInfo made(written);
    if (made.ownerId() == owner && made.groupId() == group) return true;
    if (::chown(QFile::encodeName(written).constData(), owner, group) == 0) return true;
    return errno == EPERM;
}

// Puts what is written to a file, or a folder's record of its files, on the disk.
bool syncToDisk(const QString& path) {
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return false;
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}

bool replaceFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(from.toStdU16String(), to.toStdU16String(), error);
    return !error;
}

// Every key of a settings file with its value, as Qt reads them.
std::map<QString, QVariant> everyValue(const QSettings& settings) {
    std::map<QString, QVariant> values;
    for (const QString& key : settings.allKeys()) values[key] = settings.value(key);
    return values;
}

// Writes what a settings file holds, `held`, with the texts of `writes`, to a new file whose name
// starts with `besideName`; the new file's name when it was written whole. Qt writes the file but
// does not notice when the disk takes only a part of it, so the file is read back under a name of
// its own and must hold every key with its value.
std::optional<QString> writeBeside(const QString& besideName, const QByteArray& held,
                                   const std::vector<SettingWrite>& writes) {
    const std::optional<QString> draft = newFileBeside(besideName, held);
    if (!draft) return std::nullopt;
    std::optional<std::map<QString, QVariant>> meant;
    {
        QSettings writer(*draft, QSettings::IniFormat);
        for (const SettingWrite& write : writes) {
            writer.setValue(kSection + u'/' + write.key, write.text);
        }
        writer.sync();
        if (writer.status() == QSettings::NoError) meant = everyValue(writer);
    }
    std::optional<QString> written;
    if (meant) written = newFileBeside(besideName, {});
    if (written && replaceFile(*draft, *written)) {
        const QSettings reader(*written, QSettings::IniFormat);
        if (reader.status() == QSettings::NoError && everyValue(reader) == meant) return written;
    }
    QFile::remove(*draft);
    if (written) QFile::remove(*written);
    return std::nullopt;
}

// How a save ended.
enum class Saved { Yes, Locked, LockNotCleared, NotWritten, NotAFile };

// Whether the lock `lockName`, which a save could not take, is one that no save of this user will
// ever clear: a name that QLockFile cannot make anew (a folder, a link), or a lock old enough to
// be cleared that no save under way holds, still there because Qt could not remove it (a lock
// another user's save left in this user's folder, which this user may not open to clear).
bool lockIsNotCleared(const QString& lockName) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_type type =
        fs::symlink_status(QFile::encodeName(lockName).toStdString(), error).type();
    // One that cannot be looked at is left to the next save.
    if (error || type == fs::file_type::not_found) return false;
    if (type != fs::file_type::regular) return true;
    const qint64 age = QFileInfo(lockName).lastModified().msecsTo(QDateTime::currentDateTimeUtc());
    if (age >= -kStaleLock && age <= kStaleLock) return false;
    const int handle = ::open(QFile::encodeName(lockName).constData(), O_WRONLY | O_CLOEXEC);
    if (handle < 0) return true;
    // A save under way holds the system's lock on its lock file.
    const bool heldBySave = ::flock(handle, LOCK_EX | LOCK_NB) != 0;
    ::close(handle);
    return !heldBySave;
}

// Saves the settings into the file `file`, a plain file or none, replacing it whole. The folder
// of a settings file of its own is made when it is not there; the folder of a file a link leads
// to must be there already.
Saved saveInto(const QFileInfo& file, bool throughLink, const std::vector<SettingWrite>& writes) {
    // A file the user made read-only is left so, although the folder would let it be replaced.
    if (file.exists() && !file.isWritable()) return Saved::NotWritten;
    if (throughLink ? !QFileInfo(file.absolutePath()).isDir() : !QDir().mkpath(file.absolutePath()))
        return Saved::NotWritten;
    // The lock Qt takes to write a settings file: one save at a time, by any program.
    const QString lockName = file.absoluteFilePath() + u".lock"_qs;
    QLockFile lock(lockName);
    lock.setStaleLockTime(kStaleLock);
    if (!lock.tryLock(kLockWait)) {
        if (lock.error() != QLockFile::LockFailedError) return Saved::NotWritten;
        return lockIsNotCleared(lockName) ? Saved::LockNotCleared : Saved::Locked;
    }
    clearLeftovers(file);
    QByteArray held;
    if (QFile old(file.absoluteFilePath()); old.exists()) {
        if (!old.open(QIODevice::ReadOnly)) return Saved::NotWritten;
        held = old.readAll();
        if (old.error() != QFileDevice::NoError) return Saved::NotWritten;
    }
    const std::optional<QString> written = writeBeside(file.absoluteFilePath(), held, writes);
    if (!written) return Saved::NotWritten;
    // The new file takes the old one's permissions; a first file is readable by all and
    // writable by its owner, as Qt makes one.
    const QFile::Permissions permissions =
        file.exists() ? ownPermissions(file)
                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // On the disk before it takes the old file's place, so that a power cut leaves one of them
    // whole.
    if (QFile::setPermissions(*written, permissions) && keepOwner(file, *written) &&
        syncToDisk(*written) && replaceFile(*written, file.absoluteFilePath())) {
        // The folder's record of the new file: the save has been made whatever becomes of it.
        syncToDisk(file.absolutePath());
        return Saved::Yes;
    }
    QFile::remove(*written);
    return Saved::NotWritten;
}

// Writes the settings into the device `device` (a null device, to keep no settings) as the system
// writes into one: the device stays, and what it held is no settings to keep. The file is made
// first in the temporary folder, named after the settings file `fileName`, so that the device
// takes the settings as Qt writes a settings file; no lock is taken, as nothing is read back.
Saved saveIntoDevice(const QString& device, const QString& fileName,
                     const std::vector<SettingWrite>& writes) {
    const std::optional<QString> written =
        writeBeside(QDir::temp().filePath(QFileInfo(fileName).fileName()), {}, writes);
    if (!written) return Saved::NotWritten;
    QFile file(*written);
    std::optional<QByteArray> contents;
    if (file.open(QIODevice::ReadOnly)) {
        contents = file.readAll();
        if (file.error() != QFileDevice::NoError) contents.reset();
    }
    file.remove();
    return contents && !writeIntoDevice(device, *contents) ? Saved::Yes : Saved::NotWritten;
}

}  // namespace

bool IniSettings::save(const std::vector<SettingWrite>& writes, QString* failure) {
    // Through a link, the file it leads to is written and the link stays. Only a plain file (or
    // none yet) is replaced; a device is written into in place, and anything else is refused
    // before anything is written.
    const std::optional<FileTarget> target = fileSystemOpens(settings_->fileName());
    Saved saved = Saved::NotWritten;
    if (target) {
        switch (target->kind) {
            case FileKind::Absent:
            case FileKind::Plain:
                saved = saveInto(QFileInfo(target->fileName), target->throughLink, writes);
                break;
            case FileKind::CharacterDevice:
                saved = saveIntoDevice(target->fileName, settings_->fileName(), writes);
                break;
            default:
                saved = Saved::NotAFile;
        }
    }
    if (saved == Saved::Yes) {
        // Reads the new file: Qt reads a settings file again once its size or time has changed.
        settings_->sync();
        return true;
    }
    if (!failure) return false;
    const auto quoted = [](const QString& name) {
        return u'"' + QDir::toNativeSeparators(name) + u'"';
    };
    const QString named = quoted(target ? target->fileName : settings_->fileName());
    switch (saved) {
        case Saved::Locked:
            *failure = QStringLiteral(
                           "The settings could not be saved: the settings file %1 is locked by "
                           "another save, still under way or stopped part way. Try again in a "
                           "minute. The settings are as they were.")
                           .arg(named);
            break;
        case Saved::LockNotCleared:
            *failure = QStringLiteral(
                           "The settings could not be saved: the settings file %1 is locked by "
                           "%2, which a save that has ended left behind and which cannot be "
                           "cleared. Remove %2, if no other save is under way, and try again. "
                           "The settings are as they were.")
                           .arg(named, quoted(target->fileName + u".lock"_qs));
            break;
        case Saved::NotAFile:
            *failure = QStringLiteral(
                           "The settings could not be saved: the settings file %1 %2. The "
                           "settings are as they were.")
                           .arg(quoted(settings_->fileName()), notAFile(*target));
            break;
        default:
            *failure = QStringLiteral(
                           "The settings could not be saved: the settings file %1 could not be "
                           "written. The disk may be full, or the file or its folder read-only. "
                           "The settings are as they were.")
                           .arg(named);
    }
    return false;
}

}  // namespace levyline::payslip
