#pragma once
#include <QString>
#include <QtGlobal>

class QFont;

// Colour values as set.ini and the font text keep them: 0x00BBGGRR is an RGB
// colour, 0xFF0000nn the desktop's colour number nn, plus two specials.
namespace ColorValues {
constexpr quint32 clBlack = 0x00000000;
constexpr quint32 clWhite = 0x00FFFFFF;
constexpr quint32 clRed = 0x000000FF;
constexpr quint32 clWindow = 0xFF000005;
constexpr quint32 clWindowText = 0xFF000008;
constexpr quint32 clNone = 0x1FFFFFFF;
constexpr quint32 clDefault = 0x20000000;
}

// The colour's identifier ("clWindow", "clRed"...) when it is one of the 52
// named colours, otherwise "$" and eight upper-case hexadecimal digits.
QString ColorToString(quint32 colorValue);

// An identifier (any capitals) or an integer text (parseIniInteger rules, so
// "$FF000005" and "-16777211" are the same colour). False, and out left
// alone, when the text is neither.
bool StringToColor(const QString &text, quint32 &out);

// The one-line font text: "Name", size, [Bold|Italic|Underline|Strikeout], [colour]
// e.g.  "Tahoma", 8, [], [clWindowText]
// The size is in points; a font set in pixels is converted at 96 pixels per
// inch (the desktop's logical resolution when a GUI application runs).
QString FontToString(const QFont &font, quint32 colorValue);

// Sets name, size, colour and styles from a font text, in that order, and
// stops silently at the first piece that does not parse: what was set before
// keeps its new value, the rest keeps its old value. A quoted name is read up
// to its closing quote (the last '"' followed by a comma), so a name that
// holds commas comes back whole. Sizes outside 1..1638 points are clamped
// to that range.
void StringToFont(const QString &text, QFont &font, quint32 &colorValue);
