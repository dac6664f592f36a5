#include "Icons.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>

// The icon's PNGs, made from its SVG at build time, live in a static
// library; naming its resource here keeps the linker from dropping it.
static void initAppIconResource()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Q_INIT_RESOURCE(vocarn_appicon);
}

namespace {

void ensureTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString current = QIcon::themeName();
    if ((current.isEmpty() || current == QLatin1String("hicolor"))
        && QDir(QStringLiteral("/usr/share/icons/Adwaita")).exists())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QPixmap drawGlyph(const QString &kind, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QColor ink(0x2e, 0x34, 0x36);
    p.setPen(QPen(ink, s * 0.06));
    p.setBrush(QColor(0xf5, 0xf5, 0xf5));
    if (kind == QLatin1String("speak")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x9e, 0x44));
        QPolygonF tri{{s * 0.3, s * 0.2}, {s * 0.8, s * 0.5}, {s * 0.3, s * 0.8}};
        p.drawPolygon(tri);
    } else if (kind == QLatin1String("pause")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe0, 0x9b, 0x1b));
        p.drawRect(QRectF(s * 0.28, s * 0.22, s * 0.15, s * 0.56));
        p.drawRect(QRectF(s * 0.57, s * 0.22, s * 0.15, s * 0.56));
    } else if (kind == QLatin1String("stop")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xcc, 0x33, 0x33));
        p.drawRect(QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5));
    } else if (kind == QLatin1String("help") || kind == QLatin1String("about")) {
        p.setBrush(QColor(0x3d, 0x8e, 0xe8));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
        p.setPen(Qt::white);
        QFont f;
        f.setBold(true);
        f.setPixelSize(int(s * 0.5));
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter,
                   kind == QLatin1String("help") ? QStringLiteral("?") : QStringLiteral("i"));
    } else {
        // open, paste, export: a sheet of paper with a coloured corner mark.
        p.drawRect(QRectF(s * 0.22, s * 0.12, s * 0.56, s * 0.76));
        p.setPen(QPen(ink, s * 0.04));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(s * 0.32, s * (0.3 + i * 0.12)), QPointF(s * 0.68, s * (0.3 + i * 0.12)));
        p.setPen(Qt::NoPen);
        p.setBrush(kind == QLatin1String("export") ? QColor(0x2e, 0x9e, 0x44) : QColor(0x3d, 0x8e, 0xe8));
        p.drawEllipse(QRectF(s * 0.58, s * 0.62, s * 0.3, s * 0.3));
    }
    return pm;
}

} // namespace

QIcon Icons::appIcon()
{
    // Made once (its PNGs are decoded as they are added) and shared by the
    // window, the tray and the about box.
    static const QIcon *const icon = [] {
        ensureTheme();
        initAppIconResource();
        QIcon own;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            own.addFile(QStringLiteral(":/vocarn/appicon/%1.png").arg(size), QSize(size, size));
        return new QIcon(QIcon::fromTheme(QStringLiteral("vocarn"), own));
    }();
    return *icon;
}

QIcon Icons::toolIcon(const QString &kind)
{
    ensureTheme();
    static const QHash<QString, QString> themeNames{
        {QStringLiteral("open"), QStringLiteral("document-open")},
        {QStringLiteral("paste"), QStringLiteral("edit-paste")},
        {QStringLiteral("export"), QStringLiteral("document-save-as")},
        {QStringLiteral("speak"), QStringLiteral("media-playback-start")},
        {QStringLiteral("pause"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("stop"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("help"), QStringLiteral("help-browser")},
        {QStringLiteral("about"), QStringLiteral("help-about")},
    };
    // The theme's media icons are drawn faint; ours carry colour.
    const bool media = kind == QLatin1String("speak") || kind == QLatin1String("pause")
                       || kind == QLatin1String("stop");
    QIcon icon = media ? QIcon() : QIcon::fromTheme(themeNames.value(kind));
    if (!icon.isNull())
        return icon;
    QIcon drawn;
    for (int size : {16, 32, 48})
        drawn.addPixmap(drawGlyph(kind, size));
    return drawn;
}
