#pragma once

// The bytes of a file as they stand on the disk, for the tests that check what was written.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace levyline {

// The whole file, or nothing when it cannot be read (or is not there).
inline QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace levyline
