#include "store/failure.h"

#include <optional>

#include <QDir>

namespace levyline::store {
namespace {

// SQLite's primary result codes that change what a failure means to the user. The driver hands
// the code on as the native error code; an extended code keeps the primary one in its low byte.
constexpr int kSqliteBusy = 5;      // another connection holds a lock this one needs
constexpr int kSqliteLocked = 6;    // the same, within one connection's shared cache
constexpr int kSqliteReadOnly = 8;  // also a file moved or deleted while open ("DBMOVED")
constexpr int kSqliteIoError = 10;  // "disk I/O error": a write past a file-size limit too
constexpr int kSqliteCorrupt = 11;  // "database disk image is malformed"
constexpr int kSqliteFull = 13;     // "database or disk is full"
constexpr int kSqliteNotADatabase = 26;

Failure::Kind kindOf(const QSqlError& error) {
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    if (!isNumber) return Failure::Kind::Refused;
    switch (code & 0xff) {
        case kSqliteBusy:
        case kSqliteLocked:
            return Failure::Kind::InUse;
        case kSqliteReadOnly:
            return Failure::Kind::ReadOnly;
        case kSqliteCorrupt:
            return Failure::Kind::Damaged;
        case kSqliteFull:
            return Failure::Kind::DiskFull;
        case kSqliteIoError:
            return Failure::Kind::DiskError;
        case kSqliteNotADatabase:
            return Failure::Kind::Unreadable;
        default:
            return Failure::Kind::Refused;
    }
}

// The database file as a message names it: by its path when it is known.
QString theFile(const QString& databaseFile) {
    if (databaseFile.isEmpty()) return QStringLiteral("the database file");
    return QStringLiteral("the database file \"%1\"").arg(QDir::toNativeSeparators(databaseFile));
}

// The user's words for a failure of this kind on `file`; nothing for a kind whose driver's words
// say what was refused. SQLite's words for these ("database is locked Unable to fetch row",
// "attempt to write a readonly database", "disk I/O error Unable to commit transaction") tell
// the user nothing they can act on.
std::optional<QString> usersWords(Failure::Kind kind, const QString& file) {
    switch (kind) {
        case Failure::Kind::InUse:
            return QStringLiteral(
                       "%1 is in use by another program. Close that program, then try "
                       "again.")
                .arg(file);
        case Failure::Kind::Damaged:
            return QStringLiteral("%1 is damaged.").arg(file);
        case Failure::Kind::ReadOnly:
            return QStringLiteral("%1 cannot be written: it is read-only or has been moved.")
                .arg(file);
        case Failure::Kind::DiskFull:
            return QStringLiteral(
                       "the disk is full: %1 cannot grow. Make room on the disk, then "
                       "try again.")
                .arg(file);
        case Failure::Kind::DiskError:
            return QStringLiteral(
                       "%1 could not be written or read: the disk failed, or the file "
                       "reached a limit on its size.")
                .arg(file);
        case Failure::Kind::NotOpen:
        case Failure::Kind::Unreadable:
        case Failure::Kind::NotFound:
        case Failure::Kind::NewerVersion:
        case Failure::Kind::Refused:
            break;
    }
    return std::nullopt;
}

}  // namespace

Failure Failure::fromSqlError(const QSqlError& error, const QString& databaseFile) {
    const Kind kind = kindOf(error);
    if (std::optional<QString> words = usersWords(kind, theFile(databaseFile))) {
        return Failure{kind, *words};
    }
    QString text = error.text();
    if (text.trimmed().isEmpty()) text = QStringLiteral("the database gave no reason");
    return Failure{kind, text};
}

bool Failure::toldInUsersWords() const {
    return usersWords(kind, {}).has_value();
}

Failure Failure::within(const QString& what) const {
    return Failure{kind, message.isEmpty() ? what : what + QStringLiteral(": ") + message};
}

}  // namespace levyline::store
