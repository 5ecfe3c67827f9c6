#include "ui/row_options_panel.h"

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "find_widget.h"
#include "payslip/amounts.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::ui {
namespace {

using payslip::RowKind;
using payslip::RowPanel;

// The panel widget over a started payslip, found by its controls' names as the user meets them.
class RowOptionsPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.payslip.start();
        QObject::connect(&widget, &RowOptionsPanel::refreshed, [this] { ++changes; });
    }

    template <typename T>
    T* find(const char* name) {
        return findNamed<T>(widget, name);
    }

    // Types into a field as the keyboard does, replacing what it held.
    void type(const char* name, const char* text) {
        QLineEdit* edit = find<QLineEdit>(name);
        edit->selectAll();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text));
        QApplication::sendEvent(edit, &key);
    }

    void press(const char* name) { find<QPushButton>(name)->click(); }

    // The label shows its text whole, as painted: inside its frame, margin and indent.
    static bool fitsItsLabel(QLabel* label) {
        label->grab();
        const int indent = label->fontMetrics().horizontalAdvance(u'x') / 2;
        return label->fontMetrics().horizontalAdvance(label->text()) <=
               label->contentsRect().width() - 2 * label->margin() - indent;
    }

    // The value is shown whole, or cut short with "…" and whole at the head of the tip.
    static bool showsWholeOrInTheTip(QLabel* label, const QString& whole) {
        const QString text = label->text();
        if (text == whole) return true;
        return text.endsWith(u'…') && whole.startsWith(text.chopped(1)) &&
               label->toolTip().startsWith(whole + u'\n');
    }

    const QString& amount(int row) const { return h.payslip.data().payments[row].amount; }

    payslip::PayslipHarness h;
    RowPanel panel{h.payslip};
    RowOptionsPanel widget{panel};
    int changes = 0;
};

TEST_F(RowOptionsPanelTest, TypedHoursAndRatesGoIntoTheRowOnOk) {
    EXPECT_TRUE(widget.isHidden());
    panel.open(4);
    EXPECT_FALSE(widget.isHidden());
    EXPECT_EQ(find<QTabBar>("TabStripOptions")->currentIndex(), 0);
    EXPECT_FALSE(find<QGroupBox>("frmHoursRates")->isHidden());
    EXPECT_TRUE(find<QGroupBox>("frmSalary")->isHidden());
    EXPECT_EQ(find<QLineEdit>("txtMultiplier")->text(), QStringLiteral("1"));

    type("txtRate", "12.5");
    type("txtHoursUnits", "8");
    type("txtMultiplier", "1.5");
    EXPECT_EQ(find<QLabel>("lblValue")->text(), QStringLiteral("150.00"));

    const int before = changes;
    press("cmdOptionsOK");
    EXPECT_TRUE(widget.isHidden());
    EXPECT_GT(changes, before);
    EXPECT_EQ(amount(4), QStringLiteral("150"));
    EXPECT_EQ(h.payslip.data().paymentInputs[4].kind, RowKind::HoursAndRates);
    EXPECT_EQ(colourOf(panel.markerColours(4).background), QColor(0, 0, 255));
}

// Hours/Units "1,2,3" counted as 1 and OK wrote its amount. A text the grids refuse is marked
// yellow with a grid cell's tip, and OK stays off until it is put right.
TEST_F(RowOptionsPanelTest, FieldThatIsNoFigureIsMarkedAndKeepsOkOff) {
    const auto marked = [this](const char* name) {
        return find<QLineEdit>(name)->styleSheet().contains(u"255, 255, 0");
    };
    panel.open(0);
    type("txtRate", "1,250.00");
    type("txtHoursUnits", "1,2,3");
    EXPECT_TRUE(marked("txtHoursUnits"));
    EXPECT_EQ(find<QLineEdit>("txtHoursUnits")->toolTip(),
              payslip::amountProblemTip(payslip::AmountProblem::NotANumber));
    EXPECT_FALSE(marked("txtRate"));
    EXPECT_EQ(find<QLabel>("lblValue")->text(), QString());
    EXPECT_FALSE(find<QPushButton>("cmdOptionsOK")->isEnabled());

    type("txtHoursUnits", "10");
    EXPECT_FALSE(marked("txtHoursUnits"));
    EXPECT_EQ(find<QLineEdit>("txtHoursUnits")->toolTip(), QString());
    EXPECT_EQ(find<QLabel>("lblValue")->text(), QStringLiteral("12,500.00"));
    press("cmdOptionsOK");
    EXPECT_EQ(amount(0), QStringLiteral("12500"));
}

// Hours/Units 10 at a rate of 1,000,000,000,000 showed ",000,000,000,000.00", cut at its left,
// with OK on. A value the grids would refuse is marked with the grid's tip for a figure too large,
// shown whole or not at all, and OK stays off; one under the limit is shown whole.
TEST_F(RowOptionsPanelTest, ValuePastTheAmountLimitIsMarkedAndKeepsOkOff) {
    // As narrow as the window may make it.
    widget.resize(widget.minimumSizeHint());
    const auto marked = [this](const char* name) {
        return find<QLabel>(name)->styleSheet().contains(u"255, 255, 0");
    };
    struct Case {
        const char* name;
        int tab;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* label;
        const char* whole;
    };
    const std::vector<Case> cases = {
        {"hours and a rate",
         0,
         {{"txtHoursUnits", "10"}, {"txtRate", "1,000,000,000,000"}},
         "lblValue",
         "10,000,000,000,000.00"},
        {"a salary by days",
         1,
         {{"txtSalary", "9,000,000,000,000"}, {"txtDays", "2"}, {"txtWorkingDays", "1"}},
         "lblSalaryValue",
         "18,000,000,000,000.00"},
        {"a salary past what a double holds",
         1,
         {{"txtSalary", "9e12"}, {"txtWorkingHours", "1e-300"}, {"txtHours", "40"}},
         "lblSalaryValue",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.open(c.tab);
        find<QTabBar>("TabStripOptions")->setCurrentIndex(c.tab);
        for (const auto& [field, text] : c.typed) type(field, text);
        QLabel* value = find<QLabel>(c.label);
        EXPECT_TRUE(showsWholeOrInTheTip(value, QString::fromUtf8(c.whole)))
            << value->text().toStdString();
        EXPECT_TRUE(fitsItsLabel(value)) << value->text().toStdString();
        EXPECT_TRUE(marked(c.label));
        EXPECT_TRUE(
            value->toolTip().endsWith(payslip::amountProblemTip(payslip::AmountProblem::TooLarge)))
            << value->toolTip().toStdString();
        EXPECT_FALSE(find<QPushButton>("cmdOptionsOK")->isEnabled());
        press("cmdOptionsOK");
        EXPECT_EQ(amount(c.tab), QString());
        press("cmdOptCaccel");
    }

    // The largest value a row holds, shown whole and written.
    panel.open(5);
    type("txtHoursUnits", "10");
    type("txtRate", "999,999,999,999.999");
    QLabel* value = find<QLabel>("lblValue");
    EXPECT_EQ(value->text(), QStringLiteral("9,999,999,999,999.99"));
    EXPECT_TRUE(fitsItsLabel(value));
    EXPECT_FALSE(marked("lblValue"));
    EXPECT_EQ(value->toolTip(), QString());
    press("cmdOptionsOK");
    EXPECT_EQ(amount(5), QStringLiteral("9999999999999.99"));
}

// A salary value of 24,691,357,802.46 was drawn about 5 pixels high, the Salary frame's label being
// narrower than the Hours/Rates frame's. A value is drawn no smaller than the grids' figures, in
// the room the panel takes in the window: whole when a row can hold it, else cut short and whole in
// the tip.
TEST_F(RowOptionsPanelTest, LargeValueWasShrunkUnreadably) {
    // The window fixes the panel's width once, before it opens.
    widget.setFixedWidth(widget.minimumSizeHint().width());
    const double least = QApplication::font("QTableView").pointSizeF();
    struct Case {
        int tab;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* label;
        double value;
        bool held;
    };
    const std::vector<Case> cases = {
        {1,
         {{"txtSalary", "24691357802.46"}, {"txtHours", "40"}},
         "lblSalaryValue",
         24691357802.46,
         true},
        {1,
         {{"txtSalary", "9999999999999.99"}, {"txtHours", "40"}},
         "lblSalaryValue",
         9999999999999.99,
         true},
        {1,
         {{"txtSalary", "-9999999999999.99"}, {"txtHours", "40"}},
         "lblSalaryValue",
         -9999999999999.99,
         true},
        {0,
         {{"txtHoursUnits", "2"}, {"txtRate", "12345678901.23"}},
         "lblValue",
         24691357802.46,
         true},
        {0,
         {{"txtHoursUnits", "-10"}, {"txtRate", "999999999999.999"}},
         "lblValue",
         -9999999999999.99,
         true},
        {1,
         {{"txtSalary", "9e12"}, {"txtDays", "1000000"}, {"txtWorkingDays", "1"}},
         "lblSalaryValue",
         9e18,
         false},
    };
    for (const Case& c : cases) {
        const QString whole = payslip::money(c.value);
        SCOPED_TRACE(whole.toStdString());
        panel.open(c.tab);
        find<QTabBar>("TabStripOptions")->setCurrentIndex(c.tab);
        for (const auto& [field, text] : c.typed) type(field, text);
        QLabel* value = find<QLabel>(c.label);
        EXPECT_GE(value->font().pointSizeF(), least);
        EXPECT_TRUE(fitsItsLabel(value)) << value->text().toStdString();
        if (c.held) {
            EXPECT_EQ(value->text(), whole);
        } else {
            EXPECT_NE(value->text(), whole);
            EXPECT_TRUE(showsWholeOrInTheTip(value, whole)) << value->text().toStdString();
        }
        press("cmdOptCaccel");
    }
}

TEST_F(RowOptionsPanelTest, SalaryTabShowsTheWorkingOutAndReopensOnSalary) {
    panel.open(2);
    find<QTabBar>("TabStripOptions")->setCurrentIndex(1);
    EXPECT_TRUE(find<QGroupBox>("frmHoursRates")->isHidden());
    EXPECT_FALSE(find<QGroupBox>("frmSalary")->isHidden());
    EXPECT_EQ(find<QLineEdit>("txtWorkingDays")->text(), QStringLiteral("260"));
    EXPECT_EQ(find<QLineEdit>("txtWorkingHours")->text(), QStringLiteral("40.00"));

    type("txtSalary", "26000");
    type("txtHours", "10");
    EXPECT_EQ(find<QLabel>("lblSalaryValue")->text(), QStringLiteral("6,500.00"));
    type("txtDays", "5");
    EXPECT_EQ(find<QLineEdit>("txtHours")->text(), QString());
    EXPECT_EQ(find<QLabel>("lblSalaryValue")->text(), QStringLiteral("500.00"));
    press("cmdOptionsOK");
    EXPECT_EQ(amount(2), QStringLiteral("500"));

    panel.open(0);
    EXPECT_EQ(find<QTabBar>("TabStripOptions")->currentIndex(), 0);
    panel.open(2);
    EXPECT_EQ(find<QTabBar>("TabStripOptions")->currentIndex(), 1);
    EXPECT_EQ(find<QLineEdit>("txtSalary")->text(), QStringLiteral("26000"));
    EXPECT_EQ(find<QLineEdit>("txtDays")->text(), QStringLiteral("5"));
    EXPECT_EQ(find<QLabel>("lblSalaryValue")->text(), QStringLiteral("500.00"));
}

TEST_F(RowOptionsPanelTest, CancelOrTheCloseMarkClosesWithoutWritingAndResetClearsTheRow) {
    const struct {
        const char* name;
        std::function<void()> close;
    } closers[] = {
        {"Cancel", [this] { press("cmdOptCaccel"); }},
        {"\"<\"", [this] { QTest::mouseClick(find<QLabel>("Label28"), Qt::LeftButton); }},
    };
    for (const auto& closer : closers) {
        SCOPED_TRACE(closer.name);
        panel.open(1);
        type("txtRate", "10");
        type("txtHoursUnits", "3");
        closer.close();
        EXPECT_TRUE(widget.isHidden());
        EXPECT_FALSE(panel.isOpen());
        EXPECT_EQ(amount(1), QString());
        EXPECT_EQ(h.payslip.data().paymentInputs[1].rate, QString());
    }

    panel.open(1);
    type("txtRate", "10");
    type("txtHoursUnits", "3");
    press("cmdOptionsOK");
    ASSERT_EQ(amount(1), QStringLiteral("30"));
    panel.open(1);
    press("cmdReset");
    EXPECT_TRUE(widget.isHidden());
    EXPECT_EQ(amount(1), QString());
    EXPECT_EQ(h.payslip.data().paymentInputs[1].kind, RowKind::Plain);
}

}  // namespace
}  // namespace levyline::ui
