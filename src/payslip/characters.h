#pragma once

#include <QString>

namespace levyline::payslip {

// Texts counted and cut as the user sees them: a character outside the Basic Multilingual Plane
// ("😀") is held as two UTF-16 units but is one character, and a cut never leaves half of it.

// How many characters the text holds; a stray half of a character counts as one.
qsizetype characterCount(const QString& text);
// The first `count` characters of the text, never half of one.
QString leftCharacters(const QString& text, qsizetype count);
// The text with every stray half of a character (a UTF-16 surrogate without its partner), and
// every U+FFFE and U+FFFF, made the replacement character U+FFFD. Such a half cannot be written to
// the database as UTF-8, and read back it would swallow the letter after it; U+FFFE and U+FFFF
// come back from it as U+FFFD. Texts are kept so where they are entered and where they are
// stored, so that what is shown is what is stored and what comes back.
QString withWholeCharacters(const QString& text);

}  // namespace levyline::payslip
