#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;
class QWidget;

// The look every program's windows share, drawn in code: the font, the dialog background with
// its title band, the close and minimise pictures with their hover forms, the image buttons'
// face, and the message icons. The main windows reuse these.
namespace Skin {

// Verdana where the system has it; Qt falls back to a sans-serif face otherwise.
QFont font(qreal pointSize = 8, bool bold = false);

// Height of the title band the background draws at the top of a window, in twips.
constexpr double titleHeight = 360;

// A window's background over the whole widget: a light body framed in the system's blue, with
// the title band.
void paintBackground(QPainter &painter, const QWidget &window);

// 16 x 16 pictures for the title band; the hover form is lit.
QPixmap closePicture(bool hover);
QPixmap minimisePicture(bool hover);

// A fill from top to bottom that an image button stretches over itself.
QPixmap verticalGradient(const QColor &top, const QColor &bottom);
// The rest face of the windows' image buttons and of the forms' buttons.
QPixmap buttonFace();
// A small arrow that points down, for the buttons that open a menu.
QPixmap dropArrow();

// 48 x 48 message icons.
QPixmap informationIcon();
QPixmap criticalIcon();

// Decorative pictures of the dialogs (a padlock, a certificate seal, a plain shield).
QPixmap lockPicture();
QPixmap sealPicture();
QPixmap shieldPicture();

// The band colour and the light body colour of the skin.
QColor bandColour();
QColor bodyColour();

// Puts a top-level window at the centre of another window, or of the screen when `over` is
// null or not shown.
void centre(QWidget *window, const QWidget *over);

} // namespace Skin
