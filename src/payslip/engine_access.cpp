#include "payslip/engine_access.h"

#include <vector>

#include "engines/engine.h"
#include "formula/messages.h"

namespace levyline::payslip {

class StandardEngineFactory::Sink final : public formula::MessageSink {
  public:
    explicit Sink(Messages& messages) : messages_(messages) {}
    void show(formula::FormulaMessage message) override {
        const std::string_view text = formula::messageText(message);
        messages_.show(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

  private:
    Messages& messages_;
};

namespace {

class StandardEngine final : public CalcEngine {
  public:
    explicit StandardEngine(std::unique_ptr<engines::Engine> engine) : engine_(std::move(engine)) {}
    // The engine stores a QString's characters as their UTF-8 from toStdString would give them.
    void set(std::string_view member, const QString& value) override {
        // constData, not utf16: that copies a text held in static storage to end it with a null.
        engine_->set(member,
                     std::u16string_view(reinterpret_cast<const char16_t*>(value.constData()),
                                         static_cast<std::size_t>(value.size())));
    }
    QString get(std::string_view member) const override {
        return QString::fromStdString(engine_->get(member).value_or(std::string()));
    }
    // An ASCII text is the same in every form: the engine's own text of it is what its UTF-8
    // would give, and it is handed over and read back as it is kept. Any other text goes through
    // the engine's UTF-8 and Qt's conversions of it.
    void setText(std::string_view member, formula::TextView value) override {
        if (isAscii(value)) {
            engine_->set(member, value);
        } else {
            set(member, payslipText(value));
        }
    }
    formula::Text getText(std::string_view member) const override {
        formula::Text kept = engine_->getText(member).value_or(formula::Text());
        if (isAscii(kept)) return kept;
        return formulaText(QString::fromStdString(engine_->get(member).value_or(std::string())));
    }
    void setBoge(bool value) override { engine_->setBoge(value); }
    void Run() override { engine_->Run(); }
    bool failed() const override { return engine_->interpreter().ErrorFlag(); }

  private:
    std::unique_ptr<engines::Engine> engine_;
};

}  // namespace

StandardEngineFactory::StandardEngineFactory(Messages& messages)
    : sink_(std::make_unique<Sink>(messages)) {}

StandardEngineFactory::~StandardEngineFactory() = default;

std::unique_ptr<CalcEngine> StandardEngineFactory::create(const std::string& className) {
    std::unique_ptr<engines::Engine> engine = engines::createEngine(className, *sink_);
    if (!engine) return nullptr;
    return std::make_unique<StandardEngine>(std::move(engine));
}

}  // namespace levyline::payslip
