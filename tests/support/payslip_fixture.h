#pragma once

// Services for payslip tests: recorded messages, a fixed clock, settings and code lists in
// memory, and an event pump that can act between Net to Gross passes.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>

#include "payslip/payslip.h"
#include "support/scripted_engine.h"

namespace levyline::payslip {

inline const QLocale kUnitedKingdom(QLocale::English, QLocale::UnitedKingdom);

class RecordingMessages final : public Messages {
  public:
    void show(const QString& text, MessageIcon = MessageIcon::None, const QString& = {}) override {
        shown << text;
        if (whileShown) whileShown();
    }
    // Run while each message is up, as a user looks at the window behind it.
    std::function<void()> whileShown;
    bool confirm(const QString& text) override {
        asked << text;
        return answer;
    }
    QStringList shown;
    QStringList asked;
    bool answer = true;
};

// A message with the icon and title it was shown with.
struct ShownMessage {
    QString text;
    MessageIcon icon;
    QString title;
};

// Messages kept whole, icon and title too; questions kept and answered as told.
class TitledMessages final : public Messages {
  public:
    void show(const QString& text, MessageIcon icon, const QString& title) override {
        shown.push_back({text, icon, title});
    }
    bool confirm(const QString& text) override {
        asked << text;
        return answer;
    }
    std::vector<ShownMessage> shown;
    QStringList asked;
    bool answer = true;
};

// The employee of the tests that store and print payslips.
inline const PayslipHeader kEmployeeHeader{{},
                                           QStringLiteral("Mr"),
                                           QStringLiteral("J"),
                                           QStringLiteral("Smith"),
                                           QStringLiteral("E1042"),
                                           QStringLiteral("AB123456C"),
                                           QStringLiteral("Stores"),
                                           QStringLiteral("30/04/2008"),
                                           QStringLiteral("Monthly staff")};

class RecordingClipboard final : public Clipboard {
  public:
    void setText(const QString& value) override { text = value; }
    QString text;
};

class FixedClock final : public Clock {
  public:
    QDateTime now() const override { return QDateTime(QDate(2008, 6, 30), QTime(12, 0)); }
};

// Settings in memory; with a `refusal` they save nothing and give it as the reason.
class MemorySettings final : public Settings {
  public:
    QString value(const QString& key, const QString& fallback) const override {
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    }
    bool save(const std::vector<SettingWrite>& writes, QString* failure = nullptr) override {
        if (refusal) {
            if (failure) *failure = *refusal;
            return false;
        }
        for (const SettingWrite& write : writes) values[write.key] = write.text;
        return true;
    }
    std::map<QString, QString> values;
    std::optional<QString> refusal;
};

class CallbackPump final : public EventPump {
  public:
    void processEvents() override {
        ++calls;
        if (onEvents) onEvents();
    }
    std::function<void()> onEvents;
    int calls = 0;
};

// A pension scheme taken from pay before tax, and before NI too when `beforeNI`: 5 % from the
// employee, 3 % from the employer, nothing disregarded.
inline CodeDefinition pensionScheme(bool beforeNI = false) {
    CodeDefinition scheme;
    scheme.title = QStringLiteral("Pension");
    scheme.type = CodeType::Deduction;
    scheme.taxable = QStringLiteral("Y");
    if (beforeNI) scheme.niable = QStringLiteral("Y");
    scheme.pensScheam = QStringLiteral("Y");
    scheme.pensEE = QStringLiteral("5");
    scheme.pensEEType = QStringLiteral("%");
    scheme.pensER = QStringLiteral("3");
    scheme.pensERType = QStringLiteral("%");
    scheme.pensDisgard = QStringLiteral("0");
    scheme.pensDisgardType = QStringLiteral("%");
    return scheme;
}

// One payslip with its services. `engines` is either the real engines or scripted ones.
struct PayslipHarness {
    explicit PayslipHarness(EngineFactory* factory = nullptr,
                            const QLocale& locale = kUnitedKingdom)
        : standard(messages),
          payslip(PayslipServices{messages, clock, clipboard, settings, codes, events,
                                  factory ? *factory : static_cast<EngineFactory&>(standard),
                                  locale}) {}

    RecordingMessages messages;
    FixedClock clock;
    RecordingClipboard clipboard;
    MemorySettings settings;
    MemoryCodeLists codes;
    CallbackPump events;
    StandardEngineFactory standard;
    Payslip payslip;
};

}  // namespace levyline::payslip
