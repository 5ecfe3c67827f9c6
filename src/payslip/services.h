#pragma once

#include <vector>

#include <QDateTime>
#include <QString>

namespace levyline::payslip {

// What the payslip calculation needs of the outside world. The program passes implementations
// on the window's platform; the tests pass recording or fixed ones. No calculation opens a window
// or reads the clock, the clipboard or the settings store itself.

enum class MessageIcon { None, Information, Exclamation, Critical };

// Message boxes: `show` has an OK button only; `confirm` OK and Cancel and answers true for OK.
// A box with no title of its own carries the program's title.
class Messages {
  public:
    virtual ~Messages() = default;
    virtual void show(const QString& text, MessageIcon icon = MessageIcon::None,
                      const QString& title = {}) = 0;
    virtual bool confirm(const QString& text) = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The clipboard: `setText` clears it, then puts plain text on it.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
};

// One key of the user's defaults and the text it is given.
struct SettingWrite {
    QString key;
    QString text;
    bool operator==(const SettingWrite&) const = default;
};

// The user's defaults, section "Defalts": a read passes the key's default, which an absent key
// gives back; a write stores the texts unchanged.
class Settings {
  public:
    virtual ~Settings() = default;
    virtual QString value(const QString& key, const QString& fallback) const = 0;
    // Stores the texts in their order, all of them or, when the store cannot be written (a full
    // disk, a read-only file), none: the settings are then as they were, the answer is false and
    // `failure` says in the user's words why.
    virtual bool save(const std::vector<SettingWrite>& writes, QString* failure = nullptr) = 0;
    bool setValue(const QString& key, const QString& text) { return save({{key, text}}); }
};

// Lets the window's pending events run (Net to Gross does so between its passes, which is how
// its Stop button is heard).
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

}  // namespace levyline::payslip
