// dialogunits.h: pixels from dialog units, with the fixed base units of an 8-point sans font
// (6 pixels a character across, 13 down), so that layouts do not follow the installed fonts.
#pragma once
#include <QRect>

inline int duToPixelsX(int units) { return (units * 6 + 2) / 4; }
inline int duToPixelsY(int units) { return (units * 13 + 4) / 8; }

inline QRect duRect(int x, int y, int width, int height)
{
    return QRect(duToPixelsX(x), duToPixelsY(y), duToPixelsX(width), duToPixelsY(height));
}
