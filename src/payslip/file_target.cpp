/*
 * Finds what the system would open for a file name by following its symbolic links one at a time,
 * each read from the real folder it lies in, and says what kind of file is found at the end. A
 * caller goes by that kind: a plain or absent file can be replaced, a character device is written
 * in place with writeIntoDevice, and anything else gets the sentence notAFile builds.
 * writeIntoDevice gives the system's own wording of a failure through strerror.
 */
#include "payslip/file_target.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace levyline::payslip {

namespace {

FileKind kindOf(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
        case file_type::regular:
            return FileKind::Plain;
        case file_type::directory:
            return FileKind::Folder;
        case file_type::character:
            return FileKind::CharacterDevice;
        case file_type::block:
            return FileKind::BlockDevice;
        case file_type::fifo:
            return FileKind::Fifo;
        case file_type::socket:
            return FileKind::Socket;
        case file_type::none:
        case file_type::not_found:
            // A name that cannot be looked at is left to the write, which fails with the reason.
            return FileKind::Absent;
        // Any other type the library reports, such as unknown, reads as Other.
        default:
            return FileKind::Other;
    }
}

QString kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Folder:
            return QStringLiteral("a folder");
        case FileKind::CharacterDevice:
            return QStringLiteral("a device");
        case FileKind::BlockDevice:
            return QStringLiteral("a disk device");
        case FileKind::Fifo:
            return QStringLiteral("a named pipe");
        case FileKind::Socket:
            return QStringLiteral("a socket");
        default:
            return QStringLiteral("something of another kind");
    }
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

std::optional<FileTarget> fileSystemOpens(const QString& fileName) {
    namespace fs = std::filesystem;
    const auto native = [](const QString& path) {
        return fs::path(QFile::encodeName(path).toStdString());
    };
    const auto named = [](const fs::path& path) {
        return QFile::decodeName(QByteArray::fromStdString(path.native()));
    };
    // Linux follows no more links than this in one name (ELOOP).
    constexpr int kMostLinks = 40;
    const QFileInfo given(QFileInfo(fileName).absoluteFilePath());
    fs::path folder = native(given.absolutePath());
    fs::path name = native(given.fileName());
    // Each pass makes the folder real with canonical, which resolves links among the folders, then
    // looks at the last name without following it. For example, "cfg/a.ini" links to
    // "../shared.ini" and "cfg" really is "/data/cfg": the next pass has folder "/data/cfg/.." and
    // name "shared.ini", canonical gives "/data", and the result is "/data/shared.ini" with
    // throughLink set. The bound allows 41 passes, so at most 40 links are followed; a 41st ends
    // the loop with nothing.
    for (int links = 0; links <= kMostLinks; ++links) {
        std::error_code error;
        const fs::path realFolder = fs::canonical(folder, error);
        if (error) {
            // A folder not made yet holds no link.
            if (links == 0) return FileTarget{given.filePath()};
            return std::nullopt;
        }
        const fs::path path = realFolder / name;
        const fs::file_status status = fs::symlink_status(path, error);
        if (!fs::is_symlink(status)) {
            const FileKind kind = kindOf(status.type());
            // With no link followed the caller's own absolute name is kept as it was given, not
            // its canonical form.
            if (links == 0) return FileTarget{given.filePath(), false, kind};
            return FileTarget{named(path), true, kind};
        }
        // A link's text that is a full path stands for itself, any other is read from its folder.
        const fs::path target = realFolder / fs::read_symlink(path, error);
        if (error) return std::nullopt;
        folder = target.parent_path();
        name = target.filename();
        if (name.empty() || name == "." || name == "..") return std::nullopt;
    }
    return std::nullopt;
}

QString notAFile(const FileTarget& target) {
    const QString what = kindName(target.kind) + QStringLiteral(", not a file");
    if (!target.throughLink) return QStringLiteral("is ") + what;
    return QStringLiteral("leads to \"%1\", which is %2")
        .arg(QDir::toNativeSeparators(target.fileName), what);
}

// Without O_CREAT an absent name fails with the system's reason instead of a new file being made;
// O_NOCTTY keeps a terminal from becoming the program's controlling terminal.
std::optional<QString> writeIntoDevice(const QString& fileName, const QByteArray& bytes) {
    // Never made here: only a device that is there is written.
    const int handle =
        ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return systemReason(errno);
    std::optional<QString> failure;
    struct stat opened {};
    if (::fstat(handle, &opened) != 0) {
        failure = systemReason(errno);
    } else if (!S_ISCHR(opened.st_mode)) {
        // Something else took the device's name since it was looked at.
        failure = systemReason(ENODEV);
    }
    qint64 done = 0;
    // A partial write carries on from the bytes already taken, and an interrupted write (EINTR) is
    // tried again; a write that takes no bytes ends the loop as a full device.
    while (!failure && done < bytes.size()) {
        const ssize_t written =
            ::write(handle, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written > 0) {
            done += written;
        } else if (written == 0) {
            failure = systemReason(ENOSPC);
        } else if (errno != EINTR) {
            failure = systemReason(errno);
        }
    }
    // A failure to close is reported only when nothing failed before it.
    if (::close(handle) != 0 && !failure && errno != EINTR) failure = systemReason(errno);
    return failure;
}

}  // namespace levyline::payslip
