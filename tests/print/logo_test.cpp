/*
 * Checks how a logo picture is sized for the page. FitLogo scales a width and height to the
 * largest size of the same proportions inside the logo box. loadLogo reads a file, takes the
 * picture's size on paper from its dot density and fits that size. Pictures of no size, missing
 * files and files that are not pictures give no logo.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "print/logo.h"
#include "support/qt_text.h"

namespace levyline::print {
namespace {

// The cases fit a box of 3030 by 1500. 4000 by 1000 scales by 3030/4000 to 3030 by 757.5, and 1000
// by 3000 scales by 1500/3000 to 500 by 1500. 2000 by 1500 keeps its size because its height
// already fills the box.
TEST(FitLogo, TheLargestSizeOfThePicturesProportionsInTheLogoBox) {
    struct Case {
        const char* name;
        int width;
        int height;
        double fittedWidth;
        double fittedHeight;
    } cases[] = {
        {"taller than wide", 1000, 3000, 500, 1500},
        {"wide", 4000, 1000, 3030, 757.5},
        {"wide but the height is brought back", 2000, 1500, 2000, 1500},
        {"square", 1200, 1200, 1500, 1500},
        {"the box's own shape", 3030, 1500, 3030, 1500},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto fitted = FitLogo(row.width, row.height);
        ASSERT_TRUE(fitted);
        EXPECT_DOUBLE_EQ(fitted->width(), row.fittedWidth);
        EXPECT_DOUBLE_EQ(fitted->height(), row.fittedHeight);
    }
}

TEST(FitLogo, APictureOfNoSizeIsNoLogo) {
    EXPECT_FALSE(FitLogo(0, 0));
    EXPECT_FALSE(FitLogo(0, 1500));
    EXPECT_FALSE(FitLogo(1500, 0));
}

TEST(LoadLogo, APictureFileIsReadAndFittedByItsSizeOnPaper) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 400 × 100 dots at 100 dots to the centimetre: 4 cm × 1 cm, wider than the box's shape.
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setDotsPerMeterX(10000);
    picture.setDotsPerMeterY(10000);
    const QString path = dir.filePath(u"logo.png"_qs);
    ASSERT_TRUE(picture.save(path));

    // 400 dots at 10000 dots per metre are 4 cm, which naturalSize gives as 4000. The logo is then
    // fitted like the wide case, while the picture keeps its 400 by 100 pixels.
    EXPECT_EQ(naturalSize(picture), QSize(4000, 1000));
    const auto logo = loadLogo(path);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->path, path);
    EXPECT_EQ(logo->printedSize, QSizeF(3030, 757.5));
    EXPECT_EQ(logo->picture.size(), QSize(400, 100));
}

TEST(LoadLogo, AMissingFileOrOneThatIsNoPictureIsNoLogo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(loadLogo(dir.filePath(u"missing.bmp"_qs)));
    QFile text(dir.filePath(u"notes.jpg"_qs));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_FALSE(loadLogo(text.fileName()));
}

}  // namespace
}  // namespace levyline::print
