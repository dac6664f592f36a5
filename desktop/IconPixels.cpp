// Build tool: writes the pixels of a PNG as they are decoded, so that the
// program can show its built-in icon without decoding it (nor looking for
// image format plugins) at start-up. Output: width, height and QImage
// format as three native 32-bit integers, then the rows, unpadded.
//
//   vocarn-iconpixels <in.png> <out.pixels>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <in.png> <out.pixels>\n", argv[0]);
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]), "PNG");
    // The program reads back 32-bit pixels only (what rsvg-convert's PNGs
    // decode to).
    if (image.isNull() || image.format() != QImage::Format_ARGB32) {
        std::fprintf(stderr, "%s: not a 32-bit RGBA PNG\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const std::int32_t header[3] = {image.width(), image.height(), std::int32_t(image.format())};
    bool ok = out.write(reinterpret_cast<const char *>(header), sizeof header) == qint64(sizeof header);
    const qint64 row = qint64(image.width()) * 4;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = out.write(reinterpret_cast<const char *>(image.constScanLine(y)), row) == row;
    ok = ok && out.flush();
    out.close();
    return ok && out.error() == QFileDevice::NoError ? 0 : 1;
}
