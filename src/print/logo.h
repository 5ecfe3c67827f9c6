#pragma once

#include <optional>

#include <QImage>
#include <QSizeF>
#include <QString>

namespace levyline::print {

// The box the company logo is fitted into, in twips.
inline constexpr double kLogoBoxWidth = 3030;
inline constexpr double kLogoBoxHeight = 1500;

// The largest size with the picture's proportions that fits the logo box, in twips, from the
// picture's natural width and height in hundredths of a millimetre: a picture taller than wide
// (or square) first takes the box's height, a wider one the box's width, and is brought back
// within the other side. A picture of no size is no logo.
std::optional<QSizeF> FitLogo(int naturalWidth, int naturalHeight);

// The company logo as the layouts print it: the picture file, the picture and its fitted size.
struct Logo {
    QString path;
    QImage picture;
    QSizeF printedSize;
};

// The logo read from its file and fitted; nothing when the file is missing, is no picture the
// program reads, or has no size.
std::optional<Logo> loadLogo(const QString& path);

// A picture's natural size in hundredths of a millimetre, from its resolution (96 dots to the
// inch when the file gives none).
QSize naturalSize(const QImage& picture);

}  // namespace levyline::print
