#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace levyline::payslip {

// What stands at the end of a name's links.
enum class FileKind { Absent, Plain, Folder, CharacterDevice, BlockDevice, Fifo, Socket, Other };

// The file the system opens for a name, and what it is.
struct FileTarget {
    QString fileName;
    bool throughLink = false;
    FileKind kind = FileKind::Absent;
};

// The file the system opens for the name `fileName`: the name itself, or the file its link leads
// to, through as many links as the system itself follows. A link's text is read as the system
// reads it, from the folder the link really lies in: "../shared.ini" in a folder that is a link
// into another tree is beside the folder the link leads to, not beside the link's own name. A
// name whose own folder is not made yet is itself, absent. Nothing for links that go round in a
// loop, lead into a folder that is not there, or end in "." or "..": the system would make no
// file there either. A link to a folder gives the folder.
std::optional<FileTarget> fileSystemOpens(const QString& fileName);

// Why a file of a name that leads to `target`, which is not a plain file, is not written: "is a
// folder, not a file", or "leads to "/dev/sdb", which is a disk device, not a file".
QString notAFile(const FileTarget& target);

// Writes `bytes` into the character device `fileName` (a null device, a terminal) as the system
// writes into one, in place: the device stays. Nothing when every byte was taken, or the system's
// reason why not.
std::optional<QString> writeIntoDevice(const QString& fileName, const QByteArray& bytes);

}  // namespace levyline::payslip
