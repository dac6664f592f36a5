// Feeds any bytes to the RTF reader, writes what it read and reads that
// again: nothing may crash, and the second reading gives the same text.
#include <documents/RtfReader.h>
#include <documents/internal/RtfWriter.h>

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    readRtf(bytes, &doc);
    const QByteArray written = writeRtf(&doc);
    QTextDocument again;
    readRtf(written, &again);
    if (again.toPlainText() != doc.toPlainText())
        abort();
    return 0;
}
