// The main windows' base: dragging by the background or the title line, the background at every
// size, and the close picture's default. The caption pictures' hover looks are tested with each
// window (frmReaderTest, frmLibraryTest).
#include "SkinnedWindow.h"
#include "EventLabel.h"

#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TestWindow : public SkinnedWindow {
public:
    TestWindow() : SkinnedWindow(nullptr)
    {
        resize(300, 200);
        addBackground();
        addTitleLine(u"Title"_s, 8, {120, 0, 2000, 360});
        addCaptionPictures({3600, 60, 240, 240}, {3900, 60, 240, 240});
    }
};

// The pointer's moves lie outside the window, so that no move of the window system's own reaches it.
constexpr QPoint kWindowAt(400, 300);
constexpr QPoint kPressAt(10, 10);
constexpr QPoint kMoveTo(60, 40);

TEST(SkinnedWindow, PressOnTheBackgroundOrTitleLineDragsTheWindowUntilTheButtonsAreUp)
{
    for (const char *part : {"imgBackground", "lblBuild"}) {
        SCOPED_TRACE(part);
        TestWindow window;
        window.move(kWindowAt);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *label = window.findChild<EventLabel *>(QString::fromLatin1(part));
        ASSERT_TRUE(label);

        QCursor::setPos(kPressAt);
        QTest::mousePress(label, Qt::LeftButton);
        QCursor::setPos(kMoveTo);
        QTest::mouseMove(label);
        const QPoint dragged = kWindowAt + (kMoveTo - kPressAt);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.pos() == dragged; }));

        // A move with no button held ends the drag; a later move with one held is not a drag.
        QTest::mouseRelease(label, Qt::LeftButton);
        emit label->MouseMove(0, 0, 0, 0);
        QCursor::setPos(kPressAt);
        emit label->MouseMove(1, 0, 0, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.pos(), dragged);
    }
}

TEST(SkinnedWindow, BackgroundCoversTheWindowAtEverySize)
{
    TestWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(420, 260);
    auto *background = window.findChild<QWidget *>(u"imgBackground"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return background->geometry() == window.rect(); }));
    EXPECT_EQ(window.rect(), QRect(0, 0, 420, 260));
}

TEST(SkinnedWindow, ClosePictureClosesTheWindowAndMinimisePictureMinimisesIt)
{
    TestWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QWidget *>(u"btnMin"_s), Qt::LeftButton);
    EXPECT_TRUE(window.isMinimized());
    QTest::mouseClick(window.findChild<QWidget *>(u"btnClose"_s), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
