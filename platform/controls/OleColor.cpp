#include "OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

namespace {

// The system colour indexes that have a sensible palette counterpart.
QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5: // window background
        return palette.color(QPalette::Base);
    case 8: // window text
    case 18: // button text
        return palette.color(QPalette::WindowText);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case 24: // tooltip background
        return palette.color(QPalette::ToolTipBase);
    default: // button face, borders and the rest
        return palette.color(QPalette::Button);
    }
}

} // namespace

QColor colorFromOle(int oleColor)
{
    const auto bits = quint32(oleColor);
    if (bits & 0x80000000u)
        return systemColor(int(bits & 0xFFu));
    return QColor(int(bits & 0xFFu), int((bits >> 8) & 0xFFu), int((bits >> 16) & 0xFFu));
}

int oleFromColor(const QColor &color)
{
    return int(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}

} // namespace platform
