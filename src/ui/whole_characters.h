#pragma once

#include <QValidator>

class QLineEdit;

namespace levyline::ui {

// Keeps a box's text to whole characters, however it is entered (typed, pasted, dropped or set):
// a stray half of a character becomes the replacement character, so that what is shown is what
// is stored, and a box with a limit of characters cuts what goes past it from what was just put
// in, counting a character held as two UTF-16 units as one and never splitting it.
class WholeCharacters final : public QValidator {
  public:
    enum class OnCut { Quietly, Beep };
    // `limit` < 0: no limit.
    WholeCharacters(int limit, OnCut onCut, QObject* parent);
    State validate(QString& text, int& position) const override;

  private:
    int limit_;
    OnCut onCut_;
};

// The box takes whole characters only, at most `limit` of them (< 0: any number).
void keepWholeCharacters(QLineEdit* box, int limit = -1,
                         WholeCharacters::OnCut onCut = WholeCharacters::OnCut::Quietly);

}  // namespace levyline::ui
