// Feeds arbitrary text to StringToFont and the colour text reader.
#include <settings/xFonts.h>

#include <QFont>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "settings_fuzz_font";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QFont font(QStringLiteral("Start"));
    font.setPointSize(10);
    quint32 color = 0;
    StringToFont(text, font, color);
    if (font.pointSize() < 1 || font.pointSize() > 1638 || font.family().isEmpty())
        std::abort();

    // What was read writes a text that reads back to the same text.
    const QString written = FontToString(font, color);
    QFont back(QStringLiteral("Other"));
    quint32 backColor = 1;
    StringToFont(written, back, backColor);
    if (FontToString(back, backColor) != written)
        std::abort();

    quint32 value = 0;
    if (StringToColor(text, value) && !StringToColor(ColorToString(value), value))
        std::abort();
    return 0;
}
