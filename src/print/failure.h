#pragma once

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <QString>
#include <QStringList>

namespace levyline::print {

// Why a payslip could not be printed. The kind decides nothing but what went wrong; the
// description is what the user is shown, in the words the printing platform uses for it.
struct PrintFailure {
    enum class Kind {
        NotANumber,  // a text the layout needs as a number (the copies, a total) is none
        Overflow,    // a number or a page position beyond the 16-bit range
        Refused,     // the printer refused a setting (no copies at all)
        Printer,     // the printer could not take the document
        TooLarge,    // a figure too wide for its room on the form even at the smallest size
    };

    // A figure too wide for its box: its name ("Basic Pay", "Net Pay") and its text as it would
    // print.
    struct Figure {
        QString name;
        QString text;
        bool operator==(const Figure&) const = default;
    };

    Kind kind = Kind::Printer;
    QString description;
    // The figures too wide for their boxes (TooLarge only), each once, in the order met.
    std::vector<Figure> figures{};

    static PrintFailure notANumber() { return {Kind::NotANumber, QStringLiteral("Type mismatch")}; }
    static PrintFailure overflow() { return {Kind::Overflow, QStringLiteral("Overflow")}; }
    static PrintFailure refused() {
        return {Kind::Refused, QStringLiteral("Invalid property value")};
    }
    // The figure named, as it would print, with its text.
    static PrintFailure tooLarge(const QString& name, const QString& figure) {
        return tooLarge({{name, figure.trimmed()}});
    }
    // Every figure named at once, each with its text ("Basic Pay (…), Overtime (…) and Net Pay
    // (…) are too large …"), and after them `advice` when there is any.
    static PrintFailure tooLarge(const std::vector<Figure>& figures, const QString& advice = {}) {
        QStringList named;
        for (const Figure& figure : figures)
            named << QStringLiteral("%1 (%2)").arg(figure.name, figure.text);
        const QString last = named.isEmpty() ? QString() : named.takeLast();
        QString description =
            named.isEmpty()
                ? QStringLiteral(
                      "%1 is too large to print in its box on this payslip, even at the "
                      "smallest size, so nothing was printed.")
                      .arg(last)
                : QStringLiteral(
                      "%1 and %2 are too large to print in their boxes on this payslip, "
                      "even at the smallest size, so nothing was printed.")
                      .arg(named.join(QStringLiteral(", ")), last);
        if (!advice.isEmpty()) description += u' ' + advice;
        return {Kind::TooLarge, description, figures};
    }
    bool operator==(const PrintFailure&) const = default;
};

// A value or the failure that stopped it.
template <typename T>
class Result {
  public:
    Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Result(PrintFailure failure)                   // NOLINT(google-explicit-constructor)
        : state_(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(state_); }
    const PrintFailure& failure() const { return std::get<PrintFailure>(state_); }

  private:
    std::variant<T, PrintFailure> state_;
};

// Work that gives nothing back: done, or the failure that stopped it.
template <>
class Result<void> {
  public:
    Result() = default;
    Result(PrintFailure failure)  // NOLINT(google-explicit-constructor)
        : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }
    const PrintFailure& failure() const { return *failure_; }

  private:
    std::optional<PrintFailure> failure_;
};

using Done = Result<void>;

// What came of a step that gives a value: done, or the failure that stopped it.
template <typename T>
Done outcome(const Result<T>& result) {
    if (!result) return result.failure();
    return {};
}

// Runs each step while the steps before it succeeded: `TRY(page.setCurrentY(y));`.
#define LEVYLINE_PRINT_TRY(step)                              \
    do {                                                      \
        if (auto levylineDone = (step); !levylineDone.ok()) { \
            return levylineDone.failure();                    \
        }                                                     \
    } while (false)

}  // namespace levyline::print
