// The program put together and opened as it starts, on a database and settings of its own.

#include "app/program.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QTemporaryDir>

#include "store/code_table.h"
#include "store/database.h"
#include "support/qt_text.h"
#include "ui/platform.h"

namespace levyline::app {
namespace {

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(store::Database::open(folder.filePath("Levyline.mdb"), true).ok);
        settings = ui::IniSettings::atPath(folder.filePath("settings.ini"));
        codes = std::make_unique<store::CodeTable>(store::Database::connection());
        program = std::make_unique<Program>(*settings, *codes, store::Database::connection());
    }
    void TearDown() override {
        program.reset();
        codes.reset();
        store::Database::close();
    }
    static int splashes() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int count = 0;
        for (const QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() == u"frmSplash" && widget->isVisible()) ++count;
        }
        return count;
    }

    QTemporaryDir folder;
    std::unique_ptr<ui::IniSettings> settings;
    std::unique_ptr<store::CodeTable> codes;
    std::unique_ptr<Program> program;
};

// With no display to show it on, the splash shows and start-up goes on at once.
TEST_F(ProgramTest, StartsWithTheSplashAndANewPayslip) {
    showProgramWindow(*program, {});
    EXPECT_TRUE(program->window().isVisible());
    EXPECT_EQ(splashes(), 1);
    EXPECT_EQ(program->payslip().text(payslip::Field::Code), qs("543L"));
}

TEST_F(ProgramTest, TheSplashIsLeftOutWhenTheCallerSaysSo) {
    showProgramWindow(*program, {.splash = false});
    EXPECT_TRUE(program->window().isVisible());
    EXPECT_EQ(splashes(), 0);
}

TEST_F(ProgramTest, TheSplashGoesWithTheWindow) {
    showProgramWindow(*program, {});
    ASSERT_EQ(splashes(), 1);
    program.reset();
    EXPECT_EQ(splashes(), 0);
}

}  // namespace
}  // namespace levyline::app
