/*
 * Reads a picture file, works out its natural size in hundredths of a millimetre from its
 * resolution, and fits that size into the logo box in twips. FitLogo uses only the ratio of the
 * sides, so the units of the natural size cancel out.
 */
#include "print/logo.h"

#include <cmath>

#include <QImageReader>

namespace levyline::print {

namespace {

constexpr double kHundredthsOfMillimetrePerMetre = 100000;
constexpr double kDotsPerMetreAt96 = 96 / 0.0254;

int hundredthsOfMillimetre(int dots, int dotsPerMetre) {
    // A missing resolution falls back to 96 dots per inch, about 3779.5 dots per metre. At that
    // resolution 960 dots give 960 × 100000 / 3779.5, about 25400, which is 254 mm.
    const double perMetre = dotsPerMetre > 0 ? dotsPerMetre : kDotsPerMetreAt96;
    return static_cast<int>(std::lround(dots * kHundredthsOfMillimetrePerMetre / perMetre));
}

}  // namespace

std::optional<QSizeF> FitLogo(int naturalWidth, int naturalHeight) {
    if (naturalWidth <= 0 || naturalHeight <= 0) return std::nullopt;
    const double w = naturalWidth;
    const double h = naturalHeight;
    double width = 0;
    double height = 0;
    if (h >= w) {
        height = kLogoBoxHeight;
        width = w / (h / kLogoBoxHeight);
        if (width > kLogoBoxWidth) {
            width = kLogoBoxWidth;
            height = h / (w / kLogoBoxWidth);
        }
    } else {
        // For a natural size of 2000 by 1000, the width becomes 3030 and the height 1000 / (2000 /
        // 3030) = 1515. That exceeds 1500, so the height becomes 1500 and the width 2000 / (1000 /
        // 1500) = 3000.
        width = kLogoBoxWidth;
        height = h / (w / kLogoBoxWidth);
        if (height > kLogoBoxHeight) {
            height = kLogoBoxHeight;
            width = w / (h / kLogoBoxHeight);
        }
    }
    // The fitted size is kept in single precision.
    return QSizeF(static_cast<float>(width), static_cast<float>(height));
}

QSize naturalSize(const QImage& picture) {
    return {hundredthsOfMillimetre(picture.width(), picture.dotsPerMeterX()),
            hundredthsOfMillimetre(picture.height(), picture.dotsPerMeterY())};
}

std::optional<Logo> loadLogo(const QString& path) {
    QImageReader reader(path);
    QImage picture = reader.read();
    // A null image means the file was missing or could not be read as a picture.
    if (picture.isNull()) return std::nullopt;
    const QSize natural = naturalSize(picture);
    const auto fitted = FitLogo(natural.width(), natural.height());
    if (!fitted) return std::nullopt;
    return Logo{path, std::move(picture), *fitted};
}

}  // namespace levyline::print
