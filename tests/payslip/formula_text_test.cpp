#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/engine.h"
#include "formula/messages.h"
#include "payslip/engine_access.h"
#include "payslip/formula_text.h"
#include "support/payslip_fixture.h"

namespace levyline::payslip {
namespace {

// Payslip texts of every kind a conversion must tell apart: ASCII, Latin-1, the rest of the basic
// plane, a byte order mark, a pair of surrogates, surrogates standing alone, and texts longer
// than the short buffers.
std::vector<QString> payslipTexts() {
    std::vector<QString> texts = {
        QString(),
        u""_qs,
        u"1234.5"_qs,
        u"£1,234.50"_qs,
        u"-£20.00 "_qs,
        u"543L"_qs,
        u"Café €5"_qs,
        QString(QChar(0xFEFF)) + u"12"_qs,
        u"1\U0001D7D9"_qs,
        u"12"_qs + QChar(0xD800),
        QChar(0xDC00) + u"12"_qs,
        QString(60, u'7'),
        QString(60, u'7') + u"£"_qs,
        QString(60, u'7') + QChar(0xD800),
    };
    return texts;
}

std::vector<formula::Text> formulaTexts() {
    return {
        U"",
        U"1E-05",
        U"-0.3",
        U"£5",
        U"\uFEFF1",
        U"\U0001D7D9",
        formula::Text(1, char32_t(0xD7FF)),
        formula::Text(1, char32_t(0xD800)) + U"5",
        formula::Text(1, char32_t(0xDFFF)),
        formula::Text(1, char32_t(0x110000)),
        formula::Text(60, U'9'),
    };
}

TEST(FormulaText, PayslipTextsConvertAsQtConvertsThem) {
    for (const QString& text : payslipTexts()) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(formulaText(text), text.toStdU32String());
        EXPECT_EQ(formula::Text(FormulaTextView(text).view()), text.toStdU32String());
    }
}

TEST(FormulaText, FormulaTextsConvertAsQtConvertsThem) {
    for (const formula::Text& text : formulaTexts()) {
        SCOPED_TRACE(formula::toUtf8(text));
        const QString converted = payslipText(text);
        EXPECT_EQ(converted, QString::fromStdU32String(text));
        EXPECT_EQ(converted.isNull(), QString::fromStdU32String(text).isNull());
        if (crossesUnchanged(text)) {
            EXPECT_EQ(formulaText(converted), text);
        }
    }
    EXPECT_FALSE(crossesUnchanged(U"\uFEFF1"));
}

// What an engine keeps and gives back is the same whichever way a text is handed to it: as a
// payslip text, as a formula text, or as the UTF-8 of the payslip text straight to the engine.
TEST(FormulaText, EnginesKeepTheSameTextsWhicheverWayTheyCrossTheBoundary) {
    RecordingMessages messages;
    StandardEngineFactory factory(messages);
    formula::NullMessageSink sink;
    for (const QString& text : payslipTexts()) {
        SCOPED_TRACE(text.toStdString());
        const auto straight = engines::createEngine("TaxClass2008", sink);
        straight->set("tax_code", text.toStdString());
        const QString kept = QString::fromStdString(*straight->get("tax_code"));

        const auto bySet = factory.create("TaxClass2008");
        bySet->set("tax_code", text);
        EXPECT_EQ(bySet->get("tax_code"), kept);
        EXPECT_EQ(bySet->getText("tax_code"), kept.toStdU32String());

        const auto bySetText = factory.create("TaxClass2008");
        bySetText->setText("tax_code", text.toStdU32String());
        const auto viaPayslipText = engines::createEngine("TaxClass2008", sink);
        viaPayslipText->set("tax_code",
                            QString::fromStdU32String(text.toStdU32String()).toStdString());
        const QString keptViaPayslipText = QString::fromStdString(*viaPayslipText->get("tax_code"));
        EXPECT_EQ(bySetText->get("tax_code"), keptViaPayslipText);
        EXPECT_EQ(bySetText->getText("tax_code"), keptViaPayslipText.toStdU32String());
    }
}

}  // namespace
}  // namespace levyline::payslip
