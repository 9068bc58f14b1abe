#pragma once

class QIcon;
class QPixmap;

// The icon of a command made from one pixmap: a 16 by 16 picture also gets a 22 by 22 variant
// (drawn at (4, 4) on transparency) and a 32 by 32 scaled one; other sizes stay alone.
QIcon makeActionIcon(const QPixmap &pixmap);
QIcon actionIcon(const QPixmap &pixmap);
