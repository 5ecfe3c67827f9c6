#pragma once

#include <memory>

#include <QSettings>
#include <QString>

#include "payslip/services.h"

namespace levyline::payslip {

// The user's defaults in an INI file of their own, section "Defalts". The application name is
// the program file's name followed by its major version ("levyline1"). A save writes the whole
// file anew beside it and puts it in the file's place only once it is known to be whole and is
// on the disk, so that a full disk, a read-only file or a power cut leaves the file as it was.
// The file keeps its permissions; a settings file that is a link stays one, and the file it
// leads to is saved. Only a plain file is replaced: a device at the end of the links (a null
// device, to keep no settings) is written into as the system writes into one, and anything else
// (a folder, a disk device, a named pipe, a socket) is refused, saying what it is.
class IniSettings final : public Settings {
  public:
    explicit IniSettings(const QString& applicationName);
    // Settings kept in a file of the caller's choosing (tests).
    static std::unique_ptr<IniSettings> atPath(const QString& fileName);

    QString value(const QString& key, const QString& fallback) const override;
    bool save(const std::vector<SettingWrite>& writes, QString* failure = nullptr) override;

  private:
    explicit IniSettings(std::unique_ptr<QSettings> settings);
    std::unique_ptr<QSettings> settings_;
};

}  // namespace levyline::payslip
