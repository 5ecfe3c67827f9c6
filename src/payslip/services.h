#pragma once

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

// The user's defaults, section "Defalts": a read passes the key's default, which an absent key
// gives back; a write stores the text unchanged.
class Settings {
  public:
    virtual ~Settings() = default;
    virtual QString value(const QString& key, const QString& fallback) const = 0;
    virtual void setValue(const QString& key, const QString& text) = 0;
};

// Lets the window's pending events run (Net to Gross does so between its passes, which is how
// its Stop button is heard).
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

}  // namespace levyline::payslip
