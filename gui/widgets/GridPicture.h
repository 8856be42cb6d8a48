#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

// A transparent square picture of `size` pixels whose drawing is made on a 16-unit grid and
// scaled, so one drawing serves 16 and 32 pixels alike.
QPixmap gridPicture(int size, const std::function<void(QPainter &)> &draw);
