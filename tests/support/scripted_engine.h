#pragma once

// Scripted engines for the payslip tests: a store of members and a script that Run calls, so
// that a case can be stated in engine outputs.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "payslip/engine_access.h"

namespace levyline::payslip {

// A scripted engine for tests: a store of members and a script that Run calls.
class ScriptedEngine final : public CalcEngine {
  public:
    using Script = std::function<void(ScriptedEngine&)>;
    explicit ScriptedEngine(std::string className, Script script = {})
        : className_(std::move(className)), script_(std::move(script)) {}

    void set(std::string_view member, const QString& value) override;
    QString get(std::string_view member) const override;
    void setBoge(bool value) override { boge_ = value; }
    void Run() override;
    bool failed() const override { return failed_; }

    const std::string& className() const { return className_; }
    bool boge() const { return boge_; }
    bool ran() const { return ran_; }
    bool wasSet(std::string_view member) const;
    void fail() { failed_ = true; }

  private:
    std::string className_;
    Script script_;
    std::map<std::string, QString, std::less<>> members_;
    bool boge_ = false;
    bool ran_ = false;
    bool failed_ = false;
};

// A factory of scripted engines: each class name gets the script given for it (or none), and
// the factory keeps every engine it made so that a test can read what the calculation set.
class ScriptedEngineFactory final : public EngineFactory {
  public:
    void script(const std::string& className, ScriptedEngine::Script script) {
        scripts_[className] = std::move(script);
    }
    std::unique_ptr<CalcEngine> create(const std::string& className) override;
    // The engine of that class made last (nullptr when none).
    const ScriptedEngine* last(const std::string& className) const;
    const std::vector<std::string>& created() const { return created_; }

  private:
    class Tracked;
    std::map<std::string, ScriptedEngine::Script> scripts_;
    std::map<std::string, std::shared_ptr<ScriptedEngine>> last_;
    std::vector<std::string> created_;
};

// --- Scripted engines -------------------------------------------------------------------------

inline void ScriptedEngine::set(std::string_view member, const QString& value) {
    const auto found = members_.find(member);
    if (found != members_.end()) {
        found->second = value;
    } else {
        members_.emplace(std::string(member), value);
    }
}

inline QString ScriptedEngine::get(std::string_view member) const {
    const auto found = members_.find(member);
    return found == members_.end() ? QStringLiteral("0") : found->second;
}

inline bool ScriptedEngine::wasSet(std::string_view member) const {
    return members_.find(member) != members_.end();
}

inline void ScriptedEngine::Run() {
    ran_ = true;
    if (script_) script_(*this);
}

// Hands the calculation a view of an engine that the factory keeps for the test to read.
class ScriptedEngineFactory::Tracked final : public CalcEngine {
  public:
    explicit Tracked(std::shared_ptr<ScriptedEngine> engine) : engine_(std::move(engine)) {}
    void set(std::string_view member, const QString& value) override {
        engine_->set(member, value);
    }
    QString get(std::string_view member) const override { return engine_->get(member); }
    void setBoge(bool value) override { engine_->setBoge(value); }
    void Run() override { engine_->Run(); }
    bool failed() const override { return engine_->failed(); }

  private:
    std::shared_ptr<ScriptedEngine> engine_;
};

inline std::unique_ptr<CalcEngine> ScriptedEngineFactory::create(const std::string& className) {
    const auto script = scripts_.find(className);
    auto engine = std::make_shared<ScriptedEngine>(
        className, script == scripts_.end() ? ScriptedEngine::Script{} : script->second);
    last_[className] = engine;
    created_.push_back(className);
    return std::make_unique<Tracked>(std::move(engine));
}

inline const ScriptedEngine* ScriptedEngineFactory::last(const std::string& className) const {
    const auto found = last_.find(className);
    return found == last_.end() ? nullptr : found->second.get();
}

}  // namespace levyline::payslip
