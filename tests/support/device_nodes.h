#pragma once

// What a file's name may lead to instead of a file, made in a test's own folder: a device node
// (a null device is character device 1,3, as /dev/null), which only root may make, a named pipe
// and a socket.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QFile>
#include <QString>

namespace levyline {

struct DeviceNumber {
    mode_t type;  // S_IFCHR or S_IFBLK
    unsigned major;
    unsigned minor;
};
constexpr DeviceNumber kNullDevice{S_IFCHR, 1, 3};
// Always full: every write fails with "No space left on device".
constexpr DeviceNumber kFullDevice{S_IFCHR, 1, 7};
constexpr DeviceNumber kLoopDisk{S_IFBLK, 7, 0};

// Readable and writable by all, as /dev/null is, whatever the process's umask.
inline bool makeDevice(const QString& path, DeviceNumber device) {
    const QByteArray name = QFile::encodeName(path);
    return ::mknod(name.constData(), device.type, makedev(device.major, device.minor)) == 0 &&
           ::chmod(name.constData(), 0666) == 0;
}

// Whether `path` itself (not a link to it) is that device.
inline bool isDevice(const QString& path, DeviceNumber device) {
    struct stat node {};
    return ::lstat(QFile::encodeName(path).constData(), &node) == 0 &&
           (node.st_mode & S_IFMT) == device.type &&
           node.st_rdev == makedev(device.major, device.minor);
}

// The kind of `path` itself (S_IFIFO, S_IFSOCK, S_IFDIR, ...), 0 where there is nothing.
inline mode_t nodeType(const QString& path) {
    struct stat node {};
    return ::lstat(QFile::encodeName(path).constData(), &node) == 0 ? node.st_mode & S_IFMT : 0;
}

inline bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

// A socket's node, which stays once the socket is closed.
inline bool makeSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (handle < 0) return false;
    const bool bound =
        ::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(handle);
    return bound;
}

}  // namespace levyline
