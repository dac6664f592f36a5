// The program's icon comes from the icon theme when the theme has "vocarn",
// and from the copy built into the program otherwise.
#include <app/Icons.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

class IconTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir scratch;
    QStringList searchPaths;

    static bool near(QRgb a, QColor b)
    {
        return qAbs(qRed(a) - b.red()) < 16 && qAbs(qGreen(a) - b.green()) < 16
               && qAbs(qBlue(a) - b.blue()) < 16 && qAlpha(a) > 240;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        // Settles the theme name the program chooses before the tests
        // replace where themes are looked for.
        Icons::appIcon();
        searchPaths = QIcon::themeSearchPaths();
    }
    void cleanup() { QIcon::setThemeSearchPaths(searchPaths); }

    // As installed: the hicolor theme carries "vocarn" (here plain red, at
    // 48 px), and the desktop's theme, which lacks it, inherits hicolor.
    void themeIconWins()
    {
        const QString desktopTheme = QIcon::themeName();
        if (!desktopTheme.isEmpty() && desktopTheme != QLatin1String("hicolor")) {
            const QString dir = scratch.filePath(QStringLiteral("themed/") + desktopTheme);
            QVERIFY(QDir().mkpath(dir));
            QFile index(dir + QStringLiteral("/index.theme"));
            QVERIFY(index.open(QIODevice::WriteOnly));
            index.write("[Icon Theme]\nName=Desktop\nInherits=hicolor\nDirectories=\n");
        }
        const QString theme = scratch.filePath(QStringLiteral("themed/hicolor"));
        QVERIFY(QDir().mkpath(theme + QStringLiteral("/48x48/apps")));
        QFile index(theme + QStringLiteral("/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                    "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n");
        index.close();
        QImage red(48, 48, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(theme + QStringLiteral("/48x48/apps/vocarn.png")));

        QIcon::setThemeSearchPaths({scratch.filePath(QStringLiteral("themed"))});
        const QImage shown = Icons::appIcon().pixmap(48, 48).toImage();
        QVERIFY(near(shown.pixel(24, 24), Qt::red));
    }

    // No theme has it: the built-in speaker, drawn from the SVG at every size.
    void ownCopyWithoutTheme_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void ownCopyWithoutTheme()
    {
        QFETCH(int, size);
        const QString empty = scratch.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(empty));
        QIcon::setThemeSearchPaths({empty});

        const QIcon icon = Icons::appIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage shown = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(size, size));
        const auto at = [&](double x, double y) { return shown.pixel(int(x * size), int(y * size)); };
        QCOMPARE(qAlpha(at(0.0, 0.0)), 0);             // outside the rounded square
        QVERIFY(near(at(0.5, 0.12), QColor(57, 136, 225)));   // blue face, upper part
        QVERIFY(near(at(0.25, 0.5), Qt::white));        // the speaker's body
        // Pixel for pixel the PNG made from the SVG, as that PNG shows.
        const QImage png(QStringLiteral(VOCARN_ICON_PNG_DIR "/%1x%1/apps/vocarn.png").arg(size));
        QVERIFY(!png.isNull());
        QCOMPARE(icon.pixmap(size, size).toImage(), QPixmap::fromImage(png).toImage());
    }
};

QTEST_MAIN(IconTest)
#include "tst_icon.moc"
