#include <documents/internal/HistoryRules.h>
#include <documents/RtfReader.h>
#include <documents/internal/RtfWriter.h>
#include <documents/TextCodec.h>

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QtTest>

// Inputs that once broke a reader (found by the fuzz targets in
// documents/fuzz). Each is read as RTF (then written and read again: the text
// must not change) and as a history file.
class DocumentsFuzzRegressionTest : public QObject {
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

void DocumentsFuzzRegressionTest::replay_data()
{
    QTest::addColumn<QString>("file");
    const QDir dir(qEnvironmentVariable("VOCARN_SOURCE_DIR") + QStringLiteral("/tests/data/documents/fuzz-regressions"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void DocumentsFuzzRegressionTest::replay()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    QTextDocument doc;
    readRtf(bytes, &doc);
    QTextDocument again;
    readRtf(writeRtf(&doc), &again);
    const QString first = doc.toPlainText();
    const QString second = again.toPlainText();
    if (first != second) {
        qsizetype i = 0;
        while (i < first.size() && i < second.size() && first.at(i) == second.at(i))
            ++i;
        QString context;
        for (qsizetype k = qMax<qsizetype>(0, i - 3); k < i + 4; ++k) {
            context += QStringLiteral(" %1/%2")
                           .arg(k < first.size() ? first.at(k).unicode() : -1)
                           .arg(k < second.size() ? second.at(k).unicode() : -1);
        }
        QFAIL(qPrintable(QStringLiteral("text differs at %1 (first/second):%2").arg(i).arg(context)));
    }

    const QStringList entries = decodeHistoryFile(bytes);
    QCOMPARE(decodeHistoryFile(encodeHistoryFile(entries)), entries);
}

QTEST_MAIN(DocumentsFuzzRegressionTest)
#include "tst_documents_fuzz_regression.moc"
