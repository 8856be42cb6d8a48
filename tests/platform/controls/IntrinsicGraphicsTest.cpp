/*
 * Checks the picture box, image, shape and line controls by making each through a ControlFactory
 * on a grey 400 by 300 page widget. Properties are set and read by name through setProperty and
 * getProperty. Pixels are read back from a grab of the whole page. create() makes and shows a
 * control, seen() maps a point of the control into the page's grab, and pictureFile() writes
 * one-colour pictures into a temporary folder. Each test sets its properties before it reads
 * pixels, so every read shows the state after the latest change.
 */
#include "ControlFactory.h"
#include "ControlSite.h"
#include "LateBinding.h"
#include "MemoryRegistry.h"
#include "Twips.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using platform::getProperty;
using platform::setProperty;

namespace {

// The picture, image, shape and line controls, judged by what they paint over a grey page.
class IntrinsicGraphics : public ::testing::Test {
protected:
    // The page fills itself with kPage, so any pixel that no control paints reads back as this
    // grey. That is how the tests tell "nothing drawn" apart from a colour.
    IntrinsicGraphics()
    {
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, kPage);
        page->setPalette(palette);
        page->resize(400, 300);
    }

    // A default, invalid size leaves the control at whatever size the factory gave it. The line
    // test relies on that.
    QWidget *create(const QString &progId, QSize size = {})
    {
        QWidget *control = factory.create(progId, page.get()).value();
        // A null control fails the test here, before later checks use it.
        EXPECT_NE(control, nullptr);
        if (control && size.isValid())
            control->resize(size);
        control->show();
        return control;
    }

    // What the page shows at a point of the control.
    QColor seen(QWidget *control, QPoint at) const
    {
        // The page is grabbed rather than the control, so areas the control leaves unpainted show
        // what lies behind them. A new grab is taken on every call, so a property changed just
        // before is already drawn.
        return page->grab().toImage().pixelColor(control->mapTo(page.get(), at));
    }

    // A picture file of one colour, whose extension says nothing of its content.
    QString pictureFile(const QString &name, QSize size, QColor color)
    {
        // RGB32 has no alpha channel, so every saved pixel is opaque and reads back as exactly the
        // given colour.
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        // The format is named outright, so a name such as "logo.bmp" still holds PNG data. A
        // control passes only if it reads the content rather than the extension.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Mid grey is unlike the pure red, green, blue and black that the controls are asked to paint,
    // so a match on it means the page shows through.
    static constexpr QColor kPage{128, 128, 128};
    MemoryRegistry registry;
    platform::ControlFactory factory{registry};
    // Every control made by create() is given this widget as its parent.
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    // Holds each picture and text file a test writes; it is removed together with the fixture.
    QTemporaryDir dir;
};

TEST_F(IntrinsicGraphics, PictureBoxShowsItsPictureFileAtTheTopLeft)
{
    // The 100 by 80 box is much larger than the 20 by 10 picture, so part of the box must show the
    // back colour.
    QWidget *box = create(QStringLiteral("VB.PictureBox"), {100, 80});
    const QString path = pictureFile(QStringLiteral("logo.bmp"), {20, 10}, Qt::red);
    // Colour values put red in the lowest byte, so 0x00FF00 is green here while 0x0000FF is red
    // further on.
    ASSERT_TRUE(setProperty(box, QStringLiteral("BackColor"), 0x00FF00)); // green
    ASSERT_TRUE(setProperty(box, QStringLiteral("Picture"), path));
    EXPECT_EQ(getProperty(box, QStringLiteral("Picture")).toString(), path);
    // Measuring from the contents rect keeps any frame the box draws out of the sampled points.
    const QPoint inside = box->contentsRect().topLeft();
    // The point 2,2 lies within the picture's 20 by 10 area, and 30,30 lies beyond both its width
    // and its height, so it must show the green back colour.
    EXPECT_EQ(seen(box, inside + QPoint(2, 2)), QColor(Qt::red));
    EXPECT_EQ(seen(box, inside + QPoint(30, 30)), QColor(Qt::green));

    // What gives no picture clears it.
    QFile notAPicture(dir.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("just text");
    notAPicture.close();
    // The three inputs are a text file with a picture extension, a path that does not exist, and
    // an empty path.
    for (const QString &bad : {notAPicture.fileName(), dir.filePath(QStringLiteral("missing.png")), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        // Each round first loads the good picture again, so the clearing is seen starting from a
        // box that really shows red.
        ASSERT_TRUE(setProperty(box, QStringLiteral("Picture"), path));
        ASSERT_TRUE(setProperty(box, QStringLiteral("Picture"), bad));
        // A failed load leaves no path behind, and the box falls back to its green back colour
        // where the picture was.
        EXPECT_EQ(getProperty(box, QStringLiteral("Picture")).toString(), QString());
        EXPECT_EQ(seen(box, inside + QPoint(2, 2)), QColor(Qt::green));
    }
}

TEST_F(IntrinsicGraphics, ImageTakesItsPictureSizeOrStretchesIt)
{
    const QString path = pictureFile(QStringLiteral("mark.png"), {30, 20}, Qt::blue);
    QWidget *image = create(QStringLiteral("VB.Image"), {100, 100});
    // Without Stretch, setting a picture resizes the image from 100 by 100 to the picture's own 30
    // by 20.
    ASSERT_TRUE(setProperty(image, QStringLiteral("Picture"), path));
    EXPECT_EQ(image->size(), QSize(30, 20));

    ASSERT_TRUE(setProperty(image, QStringLiteral("Stretch"), true));
    image->resize(90, 60);
    // The point 85,55 lies well outside the picture's 30 by 20, so it is blue only if the picture
    // was scaled to the new 90 by 60.
    EXPECT_EQ(seen(image, {85, 55}), QColor(Qt::blue));
    ASSERT_TRUE(setProperty(image, QStringLiteral("Stretch"), false));
    // Turning Stretch off snaps the control back to the picture's size, whatever size it was given
    // before.
    EXPECT_EQ(image->size(), QSize(30, 20));

    // Its ground is the page's.
    QWidget *empty = create(QStringLiteral("VB.Image"), {40, 40});
    // An image with no picture paints nothing, so the grey page shows at its centre.
    EXPECT_EQ(seen(empty, {20, 20}), kPage);
}

TEST_F(IntrinsicGraphics, ShapeDrawsBackFillAndBorderInside)
{
    QWidget *shape = create(QStringLiteral("VB.Shape"), {100, 60});
    // The starting shape: a rectangle with a one-pixel border and nothing inside it.
    EXPECT_EQ(getProperty(shape, QStringLiteral("BorderWidth")).toInt(), 1);
    // The default shape paints nothing inside its border, so the centre shows the page.
    EXPECT_EQ(seen(shape, {50, 30}), kPage);

    ASSERT_TRUE(setProperty(shape, QStringLiteral("BorderWidth"), 4));
    ASSERT_TRUE(setProperty(shape, QStringLiteral("BorderColor"), 0x0000FF)); // red
    ASSERT_TRUE(setProperty(shape, QStringLiteral("BackStyle"), 1));
    ASSERT_TRUE(setProperty(shape, QStringLiteral("BackColor"), 0x00FF00)); // green
    // With a 4-pixel border, the columns 0 to 3 are red, which is why both 0,0 and 3,30 are
    // checked.
    EXPECT_EQ(seen(shape, {0, 0}), QColor(Qt::red));
    EXPECT_EQ(seen(shape, {3, 30}), QColor(Qt::red));
    EXPECT_EQ(seen(shape, {99, 59}), QColor(Qt::red)) << "the border stays inside the control";
    // Column 4 is the first past the border, and it shows the opaque green back.
    EXPECT_EQ(seen(shape, {4, 30}), QColor(Qt::green));
    // FillStyle 0 paints solid fill colour over the back, so the centre turns from green to blue.
    ASSERT_TRUE(setProperty(shape, QStringLiteral("FillStyle"), 0));
    ASSERT_TRUE(setProperty(shape, QStringLiteral("FillColor"), 0xFF0000)); // blue
    EXPECT_EQ(seen(shape, {50, 30}), QColor(Qt::blue));

    // A circle is centred in the control; outside it the page shows.
    ASSERT_TRUE(setProperty(shape, QStringLiteral("Shape"), 3));
    // On a 100 by 60 control, the circle fits the 60-pixel height and is centred at x 50. Its edge
    // therefore falls at x 20. Point 10,30 lies outside it and shows the page, while 21,30 falls
    // inside the 4-pixel border.
    EXPECT_EQ(seen(shape, {50, 30}), QColor(Qt::blue));
    EXPECT_EQ(seen(shape, {10, 30}), kPage);
    EXPECT_EQ(seen(shape, {21, 30}), QColor(Qt::red));

    // Each entry pairs a property with a value just outside what it takes: Shape 6 or -1,
    // FillStyle 8, BackStyle 2 and BorderWidth 0.
    const struct {
        const char *name;
        int outside;
    } invalid[] = {{"Shape", 6}, {"Shape", -1}, {"FillStyle", 8}, {"BackStyle", 2}, {"BorderWidth", 0}};
    for (const auto &c : invalid) {
        SCOPED_TRACE(c.name);
        const QVariant before = getProperty(shape, QString::fromLatin1(c.name));
        // An out-of-range value is still accepted by the call, but the property keeps its earlier
        // value.
        ASSERT_TRUE(setProperty(shape, QString::fromLatin1(c.name), c.outside));
        EXPECT_EQ(getProperty(shape, QString::fromLatin1(c.name)), before);
    }
}

TEST_F(IntrinsicGraphics, ShapeFillPatternsRunTheirWay)
{
    // A 64 by 64 shape with its default one-pixel border leaves an interior of fill pattern from
    // which the sampled area is taken.
    QWidget *shape = create(QStringLiteral("VB.Shape"), {64, 64});
    ASSERT_TRUE(setProperty(shape, QStringLiteral("FillColor"), 0x000000));
    // Lines every eight pixels: pixels the same distance across the lines look alike, and one
    // distance in eight is the line.
    const struct {
        // A value from 2 to 5 picks horizontal, vertical, upward-diagonal or downward-diagonal
        // lines.
        int style;
        const char *name;
        // The function maps a pixel to its position across the lines. Pixels on one line then
        // share the same value modulo 8.
        int (*across)(int x, int y);
    } patterns[] = {
        {2, "horizontal", [](int, int y) { return y; }},
        {3, "vertical", [](int x, int) { return x; }},
        {4, "upward diagonal", [](int x, int y) { return x + y; }},
        {5, "downward diagonal", [](int x, int y) { return x - y + 64; }},
    };
    // The downward diagonal adds 64 so that x - y is never negative for x and y below 64, which
    // keeps % 8 from giving a negative index.
    for (const auto &p : patterns) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(setProperty(shape, QStringLiteral("FillStyle"), p.style));
        const QImage image = shape->grab().toImage();
        // For each of the eight distances, these count the pixels seen black and those seen in any
        // other colour.
        std::array<int, 8> filled{}, unfilled{};
        // Only 8 to 55 is scanned, which keeps the border and the pattern's start at the edges out
        // of the counts.
        for (int y = 8; y < 56; ++y) {
            for (int x = 8; x < 56; ++x)
                ++(image.pixelColor(x, y) == QColor(Qt::black) ? filled : unfilled)[size_t(p.across(x, y) % 8)];
        }
        int lines = 0;
        for (size_t d = 0; d < 8; ++d) {
            // A distance must be wholly line or wholly gap. A mix means the lines run the wrong
            // way or are not evenly spaced.
            EXPECT_TRUE(filled[d] == 0 || unfilled[d] == 0) << "distance " << d;
            lines += filled[d] > 0;
        }
        // Exactly one distance in eight is black. For horizontal lines, for example, the black
        // rows all share one value of y % 8.
        EXPECT_EQ(lines, 1);
    }
}

TEST_F(IntrinsicGraphics, LineRunsBetweenItsEndsInTwipsAndMovesWithTheControl)
{
    // No size is given, so the control sizes itself from its end points.
    QWidget *line = create(QStringLiteral("VB.Line"));
    // Conversion depends on the axis and on the line's own screen, so expected pixel points are
    // worked out the same way the control works them out.
    const auto px = [&](double twips, Qt::Orientation axis) { return platform::twipsToPixels(twips, axis, line); };
    // Ends are given in twips: X1 300 and X2 2700 across, Y1 1500 and Y2 300 down, so the line
    // rises from left to right. BorderWidth is 3.
    const struct {
        const char *name;
        double twips;
    } ends[] = {{"X1", 300}, {"Y1", 1500}, {"X2", 2700}, {"Y2", 300}, {"BorderWidth", 3}};
    for (const auto &e : ends)
        ASSERT_TRUE(setProperty(line, QString::fromLatin1(e.name), e.twips)) << e.name;
    // 0x0000FF is red, since red is the lowest byte.
    ASSERT_TRUE(setProperty(line, QStringLiteral("BorderColor"), 0x0000FF));
    // The values read back exactly as set, so they are kept in twips and not rounded through
    // pixels.
    for (const auto &e : ends)
        EXPECT_DOUBLE_EQ(getProperty(line, QString::fromLatin1(e.name)).toDouble(), e.twips) << e.name;

    // Drawn from one end to the other, in the box the control keeps around it.
    const QPoint from(px(300, Qt::Horizontal), px(1500, Qt::Vertical));
    // Because Y1 lies below Y2, the end `to` is up and to the right of `from`.
    const QPoint to(px(2700, Qt::Horizontal), px(300, Qt::Vertical));
    const QImage seenPage = page->grab().toImage();
    // The midpoint of the two ends lies on the line itself.
    EXPECT_EQ(seenPage.pixelColor((from + to) / 2), QColor(Qt::red));
    // One pixel right and one pixel up from `from` follows the rising line and stays within its
    // 3-pixel width.
    EXPECT_EQ(seenPage.pixelColor(from + QPoint(1, -1)), QColor(Qt::red));
    // Twenty pixels straight right of `from` on the same row is off the rising line, so it shows
    // the page.
    EXPECT_EQ(seenPage.pixelColor(from + QPoint(20, 0)), kPage);
    // The end points' rectangle is normalised because `from` lies below `to`. The control's
    // geometry must hold the whole of it.
    EXPECT_TRUE(line->geometry().contains(QRect(from, to).normalized()));

    // Moved through its site, the line goes along; given another size, it keeps its own.
    platform::ControlSite site(line, QStringLiteral("VB.Line"));
    // The size and left edge are taken before the site moves and resizes the control.
    const QSize size = line->size();
    const int left = line->x();
    // 1440 twips is added to the site's left edge, and 100 is given as the site's width.
    site.setLeft(site.left() + 1440);
    site.setWidth(100);
    ASSERT_GT(line->x(), left);
    // X1 grows by the pixel distance the control really moved, turned back into twips, so it
    // follows the move as rounded to pixels.
    EXPECT_DOUBLE_EQ(getProperty(line, QStringLiteral("X1")).toDouble(),
                     300 + platform::pixelsToTwips(line->x() - left, Qt::Horizontal, line));
    EXPECT_DOUBLE_EQ(getProperty(line, QStringLiteral("Y1")).toDouble(), 1500);
    page->grab(); // delivers the pending resize
    // The line keeps the size its ends give it, rather than the width of 100 the site asked for.
    EXPECT_EQ(line->size(), size);
}

} // namespace
