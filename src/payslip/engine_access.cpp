#include "payslip/engine_access.h"

#include <algorithm>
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
    void set(std::string_view member, const QString& value) override {
        const Utf8Ascii ascii(value);
        if (ascii.ascii()) {
            engine_->set(member, ascii.view());
        } else {
            engine_->set(member, value.toStdString());
        }
    }
    QString get(std::string_view member) const override {
        return QString::fromStdString(engine_->get(member).value_or(std::string()));
    }
    void setText(std::string_view member, formula::TextView value) override {
        const Utf8Ascii ascii(value);
        if (ascii.ascii()) {
            engine_->set(member, ascii.view());
        } else {
            set(member, payslipText(value));
        }
    }
    formula::Text getText(std::string_view member) const override {
        const std::string utf8 = engine_->get(member).value_or(std::string());
        if (std::all_of(utf8.begin(), utf8.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return formula::Text(utf8.begin(), utf8.end());
        return formulaText(QString::fromStdString(utf8));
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
