#pragma once
#include <QColor>
#include <QPalette>
#include <QtGlobal>

// What a colour value paints; it decides what the two special values
// (clDefault, clNone) and unknown desktop colour numbers stand for.
enum class ColorUse {
    Background,  // the editor's background: the palette's Base
    Text,        // the editor's font colour: the palette's Text
};

// A colour value as a QColor:
// - 0x00BBGGRR (and any value whose top byte is 0x01..0x7F other than the
//   two specials): the RGB colour of the low 24 bits;
// - a value with the top bit set (0xFF0000nn): desktop colour number nn, taken
//   from the palette role that plays its part (clWindow -> Base,
//   clWindowText -> Text, clBtnFace -> Button, clHighlight -> Highlight,
//   clInfoBk -> ToolTipBase, clGrayText -> disabled Text, clMenu -> Window...);
// - clDefault (0x20000000), clNone (0x1FFFFFFF) and unknown desktop colour
//   numbers: the use's role (Base for a background, Text for text).
QColor colorValueToQColor(quint32 value, const QPalette &palette, ColorUse use = ColorUse::Background);

// The RGB colour value (0x00BBGGRR) of a colour; alpha is dropped. An invalid
// colour gives clDefault.
quint32 qColorToColorValue(const QColor &color);
