#include "payslip/ini_settings.h"

#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QVariant>

namespace levyline::payslip {

namespace {

const QString kSection = QStringLiteral("Defalts");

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

// A file of a new name beside `fileName` that no settings object has read yet: Qt keeps what it
// read of a settings file, so only a new name is read afresh from the disk.
std::optional<QString> newFileBeside(const QString& fileName, const QByteArray& contents) {
    QTemporaryFile file(fileName + u".XXXXXX"_qs);
    if (!file.open()) return std::nullopt;
    if (file.write(contents) != contents.size() || !file.flush()) return std::nullopt;
    file.close();
    file.setAutoRemove(false);
    return file.fileName();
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

// Writes the settings file `fileName` with the texts of `writes` beside what it holds, to a new
// file beside it; the new file's name when it was written whole. Qt writes the file but does not
// notice when the disk takes only a part of it, so the file is read back under a name of its own
// and must hold every key with its value.
std::optional<QString> writeBeside(const QString& fileName,
                                   const std::vector<SettingWrite>& writes) {
    QByteArray held;
    if (QFile file(fileName); file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        held = file.readAll();
        if (file.error() != QFileDevice::NoError) return std::nullopt;
    }
    const std::optional<QString> draft = newFileBeside(fileName, held);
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
    if (meant) written = newFileBeside(fileName, {});
    if (written && replaceFile(*draft, *written)) {
        const QSettings reader(*written, QSettings::IniFormat);
        if (reader.status() == QSettings::NoError && everyValue(reader) == meant) return written;
    }
    QFile::remove(*draft);
    if (written) QFile::remove(*written);
    return std::nullopt;
}

}  // namespace

bool IniSettings::save(const std::vector<SettingWrite>& writes, QString* failure) {
    const QString fileName = settings_->fileName();
    const QFileInfo info(fileName);
    // A file the user made read-only is left so, although the folder would let it be replaced.
    const bool writable = !info.exists() || info.isWritable();
    const std::optional<QString> written = writable && QDir().mkpath(info.absolutePath())
                                               ? writeBeside(fileName, writes)
                                               : std::nullopt;
    // The new file takes the old one's permissions; a first file is readable by all and
    // writable by its owner, as Qt makes one.
    const QFile::Permissions permissions = info.exists() ? info.permissions()
                                                         : QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ReadUser | QFile::WriteUser |
                                                               QFile::ReadGroup | QFile::ReadOther;
    if (written && QFile::setPermissions(*written, permissions) &&
        replaceFile(*written, fileName)) {
        // Reads the new file: Qt reads a settings file again once its size or time has changed.
        settings_->sync();
        return true;
    }
    if (written) QFile::remove(*written);
    if (failure) {
        *failure = QStringLiteral(
                       "The settings could not be saved: the settings file %1 could not be "
                       "written. The disk may be full, or the file or its folder read-only. "
                       "The settings are as they were.")
                       .arg(u'"' + QDir::toNativeSeparators(fileName) + u'"');
    }
    return false;
}

}  // namespace levyline::payslip
