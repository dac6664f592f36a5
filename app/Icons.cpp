#include "Icons.h"

#include <QDir>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>

#include <cstring>
#include <functional>
#include <memory>

// The icon's pixels, decoded at build time from the PNGs made from its SVG,
// live in a static library; naming its resource here keeps the linker from
// dropping it.
static void initAppIconResource()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Q_INIT_RESOURCE(vocarn_appicon);
}

namespace {

// One size of the built-in icon: its PNG's pixels as decoded at build time
// (desktop/IconPixels.cpp), or a null image when the data does not fit.
QImage builtInPixels(const QString &path)
{
    const QByteArray data = QResource(path).uncompressedData();
    qint32 header[3] = {};
    if (data.size() < qsizetype(sizeof header))
        return QImage();
    std::memcpy(header, data.constData(), sizeof header);
    const auto [width, height, format] = header;
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || format != QImage::Format_ARGB32
        || data.size() != qsizetype(sizeof header) + qsizetype(width) * height * 4)
        return QImage();
    // 32-bit rows are never padded: the pixels are one block, as written.
    QImage image(width, height, QImage::Format_ARGB32);
    std::memcpy(image.bits(), data.constData() + sizeof header, size_t(width) * height * 4);
    return image;
}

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

// An icon made when it is first drawn or measured; until then only the way
// to make it is kept. The made icon is shared by every copy.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_state(std::make_shared<State>(State{std::move(make), {}, false}))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    QString key() const override { return QStringLiteral("vocarn-deferred"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    struct State {
        std::function<QIcon()> make;
        QIcon icon;
        bool made;
    };

    const QIcon &icon()
    {
        if (!m_state->made) {
            m_state->icon = m_state->make();
            m_state->made = true;
        }
        return m_state->icon;
    }

    std::shared_ptr<State> m_state;
};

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

QIcon Icons::builtInAppIcon()
{
    // Made once and shared.
    static const QIcon *const icon = [] {
        initAppIconResource();
        auto *own = new QIcon;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage image = builtInPixels(QStringLiteral(":/vocarn/appicon/%1.pixels").arg(size));
            if (!image.isNull())
                own->addPixmap(QPixmap::fromImage(image));
        }
        return own;
    }();
    return *icon;
}

QIcon Icons::appIcon()
{
    // The theme as it is when the icon is first drawn (the built-in copy
    // is decoded once whatever happens).
    ensureTheme();
    return QIcon(new DeferredIconEngine([] { return QIcon::fromTheme(QStringLiteral("vocarn"), builtInAppIcon()); }));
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
    return QIcon(new DeferredIconEngine([kind, media, themeName = themeNames.value(kind)] {
        QIcon icon = media ? QIcon() : QIcon::fromTheme(themeName);
        if (!icon.isNull())
            return icon;
        QIcon drawn;
        for (int size : {16, 32, 48})
            drawn.addPixmap(drawGlyph(kind, size));
        return drawn;
    }));
}
