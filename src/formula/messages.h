#pragma once

#include <string_view>
#include <vector>

namespace levyline::formula {

// The three messages the interpreter shows. Their texts are the system's own, spelling and all.
enum class FormulaMessage {
    MissingEquals,       // a formula text without "="
    UnbalancedBrackets,  // the counts of opening and closing brackets differ
    ArithmeticFailure,   // an arithmetic step or a built-in call that cannot be worked out
};

constexpr std::string_view messageText(FormulaMessage message) {
    switch (message) {
        case FormulaMessage::MissingEquals:
            return "Formula dosnt have an = value";
        case FormulaMessage::UnbalancedBrackets:
            return "Invaled Formula";
        case FormulaMessage::ArithmeticFailure:
            return "I think you have forgoten to ernter a value";
    }
    return {};
}

// Where the interpreter's messages go: a message box in the program, a list in the tests. The
// interpreter carries on once `show` returns.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void show(FormulaMessage message) = 0;
};

class RecordingMessageSink final : public MessageSink {
  public:
    void show(FormulaMessage message) override { messages.push_back(message); }
    std::vector<FormulaMessage> messages;
};

class NullMessageSink final : public MessageSink {
  public:
    void show(FormulaMessage) override {}
};

}  // namespace levyline::formula
