#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "print/failure.h"

class QPainter;

namespace levyline::print {

// Printed positions and sizes are twips, 1,440 to the inch, from the top-left corner of the
// page's printable area, y downwards, whatever the printer's own resolution.
inline constexpr double kTwipsPerInch = 1440;
inline constexpr double kTwipsPerPoint = 20;
// A tab inside a printed text moves on to the next half inch from where the text starts.
inline constexpr double kTabStopTwips = 720;
// Page positions are 16-bit numbers of twips.
inline constexpr double kLowestPosition = -32768;
inline constexpr double kHighestPosition = 32767;

enum class Orientation { Portrait = 1, Landscape = 2 };

// Where a text stands against the x it is printed at: starting there, ending there, or centred
// on it.
enum class Align { Left, Right, Centre };

// The printer font: a face, a size in points and the weight.
struct PageFont {
    QString name = QStringLiteral("Arial");
    double size = 9;
    bool bold = false;

    // The face at this size in twips, for measuring and drawing in twips.
    QFont font() const;
    bool operator==(const PageFont&) const = default;
};

// The room a text has on the form: from `left` to `right`, and down to `bottom`, which no letter
// of a text printed at the current line may pass (the rules of the text's box, or the text next to
// it).
struct Room {
    double left = kLowestPosition;
    double right = kHighestPosition;
    double bottom = kHighestPosition;
};

// Texts too big for their room are printed smaller, half a point at a time, down to this size,
// the smallest that still reads well. A name still too wide at it is cut at a whole character and
// ends in kCutMark, so that a reader sees where it stops and that it went on; a figure is never
// cut: it may take the whole of its room, and when even that is too narrow it is not printed.
inline constexpr double kSmallestPoints = 6;
inline constexpr double kShrinkStep = 0.5;
inline const QString kCutMark = QStringLiteral("\u2026");

// A piece of a printed text between tabs, and how far from the text's start it stands.
struct TextPiece {
    double offset = 0;
    QString text;
};

// A text as it fits its room: the text (a name cut when even the smallest size was too wide), the
// font it prints in, where it starts and ends, how the layout placed it, and its pieces as they
// were measured, so that printing it measures nothing again.
struct FittedText {
    QString text;
    PageFont font;
    double left = 0;
    double right = 0;
    Align align = Align::Left;
    double anchor = 0;
    std::vector<TextPiece> pieces;
};

// A picture the page can draw scaled into a rectangle: a drawing of our own made in its own
// twips (the stationery), or an image (the company logo).
class PagePicture {
  public:
    using Drawing = std::function<void(QPainter&)>;
    // A drawing of this natural size in twips, drawn from its top-left corner.
    static PagePicture drawing(const QString& name, QSizeF naturalSize, Drawing draw);
    static PagePicture image(const QString& name, const QImage& image);

    const QString& name() const { return name_; }
    QSizeF naturalSize() const { return naturalSize_; }
    // Paints the picture stretched into the target rectangle of the painter's coordinates.
    void paint(QPainter& painter, const QRectF& target) const;

  private:
    QString name_;
    QSizeF naturalSize_;
    Drawing draw_;
    QImage image_;
};

// What a layout draws on: the printer page. It holds the printer font and the print position,
// measures and prints texts one line at a time and draws pictures; the document it makes goes to
// the printer at `endDocument`, or is thrown away whole at `cancelDocument`.
//
// Printing a text puts its top-left corner at the print position, then moves the position to the
// start of the next line: x back to 0, y one line of the current font lower.
class PrintPage {
  public:
    virtual ~PrintPage() = default;

    // Page set-up, before anything is drawn.
    void setOrientation(Orientation orientation) { orientation_ = orientation; }
    Orientation orientation() const { return orientation_; }
    // Fewer than one copy is refused.
    Done setCopies(int copies);
    int copies() const { return copies_; }
    // The height of the paper in whole twips in the page's orientation.
    double pageHeight() const;

    void setFontName(const QString& name) { font_.name = name; }
    void setFontSize(double points) { font_.size = points; }
    void setBold(bool bold) { font_.bold = bold; }
    const PageFont& font() const { return font_; }

    double currentX() const { return x_; }
    double currentY() const { return y_; }
    // A position beyond the 16-bit range fails with an overflow.
    Done setCurrentX(double x);
    Done setCurrentY(double y);

    // The printed width of a text in the current font (tabs taken to their stops).
    double textWidth(const QString& text) const;
    // The width of a blank in the current font: the least gap between a text and the text beside
    // it on its line.
    double blankWidth() const;
    // The height of one printed line of the current font.
    double lineHeight() const;
    // Prints the text as a line at the print position.
    Done printLine(const QString& text);
    // Sets x so that the text starts at, ends at or is centred on `x`, then prints it as a line.
    Done printAt(Align align, double x, const QString& text);
    // The same at y.
    Done printAt(Align align, double x, double y, const QString& text);
    // A name placed as `printAt` places it on the current line, kept in its room: in the current
    // font when it fits, else smaller, else cut. Its place stays: a smaller text still starts,
    // ends or is centred at `x` with the top of its line at the current y.
    FittedText fit(Align align, double x, const QString& text, const Room& room) const;
    // The same with the top of its line at y, wherever the print position stands.
    FittedText fit(Align align, double x, double y, const QString& text, const Room& room) const;
    // A figure placed the same way, whole: smaller when it must be, and when even the smallest
    // size is too wide beside x, anywhere in its room. One that cannot fit at all fails, naming
    // the figure as `name` ("Basic Pay", "Net Pay").
    Result<FittedText> fitFigure(Align align, double x, double y, const QString& text,
                                 const Room& room, const QString& name) const;
    // The text in the font placed at x as `printAt` places it, whatever its room.
    FittedText place(const PageFont& font, Align align, double x, const QString& text) const;
    // Prints the fitted text as a line; the print position moves one line of the current font
    // lower, so the lines of a column stay level whatever size each is printed at.
    Done print(const FittedText& text);
    Done printAt(Align align, double x, const QString& text, const Room& room);
    Done printAt(Align align, double x, double y, const QString& text, const Room& room);
    // The figure fitted as `fitFigure` fits it, then printed as a line; one that cannot fit
    // fails, printing nothing.
    Done printFigureAt(Align align, double x, const QString& text, const Room& room,
                       const QString& name);
    Done printFigureAt(Align align, double x, double y, const QString& text, const Room& room,
                       const QString& name);
    Done drawPicture(const PagePicture& picture, const QRectF& target);

    // Sends the document to the printer.
    virtual Done endDocument() = 0;
    // Throws the document away: nothing of it is printed.
    virtual void cancelDocument() = 0;

  protected:
    // One printed text: where its line's top-left corner stands, the font, how the layout placed
    // it (the x it was aligned on), and its pieces with the face and its ascent to draw them in.
    struct TextRun {
        QString text;
        QPointF topLeft;
        PageFont font;
        Align align = Align::Left;
        double anchor = 0;
        const std::vector<TextPiece>& pieces;
        const QFont& face;
        double ascent = 0;
    };
    // The paper's size in twips, portrait.
    virtual QSizeF paperSize() const = 0;
    // The metrics of a face as the page measures it; asked once for each font.
    virtual QFontMetricsF metricsOf(const QFont& face) const = 0;
    virtual void drawText(const TextRun& run) = 0;
    virtual void paintPicture(const PagePicture& picture, const QRectF& target) = 0;

  private:
    // A font with its face and metrics, made once for the page.
    struct Face {
        PageFont font;
        QFont face;
        QFontMetricsF metrics;
    };
    const Face& faceOf(const PageFont& font) const;
    // The pieces of a text between tabs, each from its tab stop, and the width of the whole.
    struct Measured {
        std::vector<TextPiece> pieces;
        double width = 0;
    };
    Measured measured(const Face& face, const QString& text) const;
    // How far below the top of its line the lowest letter of a text reaches; tabs count as
    // blanks.
    static double inkDepth(const Face& face, const QString& text);
    // The text placed as `printAt` places it, in the current font whatever its room.
    FittedText unfitted(Align align, double x, const QString& text) const;
    // The text placed as `printAt` places it, at the largest size from the current font's down
    // to the smallest at which it keeps within its room; at the smallest size only its width is
    // judged. Still too wide there, `fit` cuts a name and `fitFigure` moves a figure or fails.
    FittedText shrunk(Align align, double x, double y, const QString& text, const Room& room) const;

    // Faces are kept where they were made while the page lives.
    mutable std::deque<Face> faces_;
    Orientation orientation_ = Orientation::Portrait;
    int copies_ = 1;
    PageFont font_;
    double x_ = 0;
    double y_ = 0;
};

}  // namespace levyline::print
