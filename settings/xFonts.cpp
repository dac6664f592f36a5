#include "xFonts.h"

#include "IniFile.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

struct NamedColor {
    const char *name;
    quint32 value;
};

// The 52 named colours; a value with two names (none here) would take the first.
constexpr NamedColor kNamedColors[] = {
    {"clBlack", 0x00000000}, {"clMaroon", 0x00000080}, {"clGreen", 0x00008000},
    {"clOlive", 0x00008080}, {"clNavy", 0x00800000}, {"clPurple", 0x00800080},
    {"clTeal", 0x00808000}, {"clGray", 0x00808080}, {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF}, {"clLime", 0x0000FF00}, {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000}, {"clFuchsia", 0x00FF00FF}, {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF}, {"clMoneyGreen", 0x00C0DCC0}, {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF}, {"clMedGray", 0x00A4A0A0}, {"clActiveBorder", 0xFF00000A},
    {"clActiveCaption", 0xFF000002}, {"clAppWorkSpace", 0xFF00000C}, {"clBackground", 0xFF000001},
    {"clBtnFace", 0xFF00000F}, {"clBtnHighlight", 0xFF000014}, {"clBtnShadow", 0xFF000010},
    {"clBtnText", 0xFF000012}, {"clCaptionText", 0xFF000009}, {"clDefault", 0x20000000},
    {"clGradientActiveCaption", 0xFF00001B}, {"clGradientInactiveCaption", 0xFF00001C},
    {"clGrayText", 0xFF000011}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
    {"clHotLight", 0xFF00001A}, {"clInactiveBorder", 0xFF00000B}, {"clInactiveCaption", 0xFF000003},
    {"clInactiveCaptionText", 0xFF000013}, {"clInfoBk", 0xFF000018}, {"clInfoText", 0xFF000017},
    {"clMenu", 0xFF000004}, {"clMenuBar", 0xFF00001E}, {"clMenuHighlight", 0xFF00001D},
    {"clMenuText", 0xFF000007}, {"clNone", 0x1FFFFFFF}, {"clScrollBar", 0xFF000000},
    {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016}, {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006}, {"clWindowText", 0xFF000008},
};
static_assert(std::size(kNamedColors) == 52);

constexpr int kMinPointSize = 1;
constexpr int kMaxPointSize = 1638;

int pointSizeOf(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return qRound(font.pointSizeF());
    if (font.pixelSize() > 0) {
        qreal dpi = 96.0;
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            if (const QScreen *screen = QGuiApplication::primaryScreen())
                dpi = screen->logicalDotsPerInchY();
        }
        if (dpi <= 0)
            dpi = 96.0;
        return qMax(1, qRound(font.pixelSize() * 72.0 / dpi));
    }
    return 0;
}

} // namespace

QString ColorToString(quint32 colorValue)
{
    for (const NamedColor &named : kNamedColors) {
        if (named.value == colorValue)
            return QString::fromLatin1(named.name);
    }
    return QStringLiteral("$%1").arg(colorValue, 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor(const QString &text, quint32 &out)
{
    for (const NamedColor &named : kNamedColors) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
            out = named.value;
            return true;
        }
    }
    const std::optional<qint32> number = parseIniInteger(text);
    if (!number)
        return false;
    out = static_cast<quint32>(*number);
    return true;
}

QString FontToString(const QFont &font, quint32 colorValue)
{
    QString styles;
    if (font.bold())
        styles += QStringLiteral("|Bold");
    if (font.italic())
        styles += QStringLiteral("|Italic");
    if (font.underline())
        styles += QStringLiteral("|Underline");
    if (font.strikeOut())
        styles += QStringLiteral("|Strikeout");
    if (!styles.isEmpty())
        styles.remove(0, 1);

    return QStringLiteral("\"%1\", %2, [%3], [%4]")
        .arg(font.family(), QString::number(pointSizeOf(font)), styles, ColorToString(colorValue));
}

void StringToFont(const QString &text, QFont &font, quint32 &colorValue)
{
    QString rest = text;

    // 1. Name. A quoted name runs to its closing quote: the last '"' that a
    //    comma follows (size, styles and colour never hold one). Unquoted
    //    text keeps the old reading: from the second character to the
    //    character before the first comma, less that character.
    qsizetype comma;
    QString name;
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype close = rest.lastIndexOf(QStringLiteral("\","));
        if (close < 1)
            return;
        name = rest.mid(1, close - 1);
        comma = close + 1;
    } else {
        comma = rest.indexOf(QLatin1Char(','));
        if (comma < 3)
            return;
        name = rest.mid(1, comma - 2);
    }
    if (name.isEmpty())
        return;
    font.setFamily(name);
    rest.remove(0, comma + 1);

    // 2. Size: from the second character (after the blank) to the comma.
    comma = rest.indexOf(QLatin1Char(','));
    if (comma < 2)
        return;
    const std::optional<qint32> size = parseIniInteger(QStringView(rest).mid(1, comma - 1));
    if (!size)
        return;
    font.setPointSize(std::clamp(*size, kMinPointSize, kMaxPointSize));
    rest.remove(0, comma + 1);

    // 3. Style list: inside " [" and "]".
    comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    const QString styles = QLatin1Char('|') + (comma > 3 ? rest.mid(2, comma - 3) : QString());
    rest.remove(0, comma + 1);

    // 4. Colour: inside " [" and "]".
    quint32 color = 0;
    if (rest.size() < 3 || !StringToColor(rest.mid(2, rest.size() - 3), color))
        return;
    colorValue = color;

    // 5. Styles, by substring, capitals significant.
    font.setBold(styles.contains(QStringLiteral("|Bold")));
    font.setItalic(styles.contains(QStringLiteral("|Italic")));
    font.setUnderline(styles.contains(QStringLiteral("|Underline")));
    font.setStrikeOut(styles.contains(QStringLiteral("|Strikeout")));
}
