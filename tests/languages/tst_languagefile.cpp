#include <languages/FileDialogTexts.h>
#include <languages/LanguageFile.h>

#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray utf16le(const QString &text)
{
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return out;
}
QByteArray utf16be(const QString &text)
{
    QByteArray out("\xFE\xFF", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}
} // namespace

class LanguageFileTest : public QObject {
    Q_OBJECT
private slots:
    void readsKeysOfLanguageSectionOnly();
    void valuesAndBlanks();
    void encodings_data();
    void encodings();
    void longValueIsCut();
    void missingFileOrFolderHasNoKeys();
    void captionNames_data();
    void captionNames();
    void fileNames();
    void filters_data();
    void filters();
};

void LanguageFileTest::readsKeysOfLanguageSectionOnly()
{
    const LanguageFile f = LanguageFile::fromBytes(
        "; comment\r\n"
        "Fmain.Caption=Outside\r\n"
        "[Other]\r\n"
        "Fmain.BtnOpen.Caption=Other section\r\n"
        "  [ language ]  \r\n"
        "Fmain.BtnOpen.Caption = Open it \r\n"
        "FMAIN.BTNOPEN.CAPTION=second of the name\r\n"
        ";Fmain.BtnGo.Caption=commented\r\n"
        "no equals sign\r\n"
        "Fmain.lblUrl.Caption=a=b\r\n"
        "[Next]\r\n"
        "Fmain.BtnStop.Caption=next section\r\n"
        "[Language]\r\n"
        "Fmain.BtnPause.Caption=second section of the name\r\n");
    QVERIFY(f.hasLanguageSection());
    QCOMPARE(f.value("Fmain.BtnOpen.Caption"), QString("Open it"));
    QCOMPARE(f.value("fmain.btnopen.caption"), QString("Open it"));
    QCOMPARE(f.value("Fmain.lblUrl.Caption"), QString("a=b"));
    QCOMPARE(f.value("Fmain.Caption"), QString());
    QCOMPARE(f.value("Fmain.BtnGo.Caption"), QString());
    QCOMPARE(f.value("Fmain.BtnStop.Caption"), QString());
    QCOMPARE(f.value("Fmain.BtnPause.Caption"), QString());
    QCOMPARE(f.size(), 2);

    QVERIFY(!LanguageFile::fromBytes("[Other]\nA=b\n").hasLanguageSection());
}

void LanguageFileTest::valuesAndBlanks()
{
    const LanguageFile f = LanguageFile::fromBytes("[language]\n"
                                                   "spaces=   \n"
                                                   "tab=\t\n"
                                                   "empty=\n"
                                                   "inner=  two  words  \n"
                                                   "last=no line end");
    QCOMPARE(f.value("spaces"), QString("   "));
    QCOMPARE(f.value("tab"), QString("\t"));
    QCOMPARE(f.value("empty"), QString());
    QCOMPARE(f.value("inner"), QString("two  words"));
    QCOMPARE(f.value("last"), QString("no line end"));
}

void LanguageFileTest::encodings_data()
{
    const QString text = QString::fromUtf8("[Language]\r\nFmain.BtnOpen.Caption=Ελληνικα 中文 Öffnen\r\n");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("utf-16le bom") << utf16le(text);
    QTest::newRow("utf-16be bom") << utf16be(text);
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("utf-8") << text.toUtf8();
}

void LanguageFileTest::encodings()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(LanguageFile::fromBytes(bytes).value("Fmain.BtnOpen.Caption"),
             QString::fromUtf8("Ελληνικα 中文 Öffnen"));
}

void LanguageFileTest::longValueIsCut()
{
    const QByteArray value(5000, 'x');
    const LanguageFile f = LanguageFile::fromBytes("[Language]\nk=" + value + "\n");
    QCOMPARE(f.value("k").size(), LanguageFile::MaxValueLength);
    // Not UTF-8: Windows-1252.
    QCOMPARE(LanguageFile::fromBytes("[Language]\nk=Caf\xE9 \x80\n").value("k"), QString::fromUtf8("Café €"));
}

void LanguageFileTest::missingFileOrFolderHasNoKeys()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("Greek.ini"));
    QCOMPARE(LanguageFile::load(dir.filePath("Greek.ini")).size(), 0);
    QCOMPARE(LanguageFile::load(dir.filePath("none.ini")).size(), 0);
    QCOMPARE(LanguageFile::load(QString()).size(), 0);
}

void LanguageFileTest::captionNames_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("greek") << QString::fromUtf8("Ελληνικα(Greek)") << "Greek";
    QTest::newRow("arabic") << QString::fromUtf8("عربيّة(Arabic)") << "Arabic";
    QTest::newRow("chinese") << QString::fromUtf8("中文简体(ChineseSimplified)") << "ChineseSimplified";
    QTest::newRow("first pair") << "a(B)c(D)" << "B";
    QTest::newRow("nested") << "a(b(c)d)" << "b(c";
    QTest::newRow("no parentheses") << "English" << "";
    QTest::newRow("no close") << "English(English" << "";
    QTest::newRow("close first") << "x)y(z" << "";
    QTest::newRow("empty pair") << "x()" << "";
}

void LanguageFileTest::captionNames()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(languageNameFromCaption(caption), name);
}

void LanguageFileTest::fileNames()
{
    QVERIFY(isLanguageFileName("Greek"));
    QVERIFY(isLanguageFileName(QString::fromUtf8("Русско")));
    QVERIFY(!isLanguageFileName(""));
    QVERIFY(!isLanguageFileName(".."));
    QVERIFY(!isLanguageFileName("../Greek"));
    QVERIFY(!isLanguageFileName("/etc/Greek"));
    QVERIFY(!isLanguageFileName("..\\Greek"));
}

void LanguageFileTest::filters_data()
{
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<QString>("qt");
    QTest::newRow("description with masks")
        << "Text files (*.txt)|*.txt|All files (*.*)|*.*" << "Text files (*.txt);;All files (*.*)";
    QTest::newRow("masks added")
        << "Text|*.txt;*.ini|Rich text|*.rtf" << "Text (*.txt *.ini);;Rich text (*.rtf)";
    QTest::newRow("semicolons in description")
        << "Text (*.txt;*.ini)|*.txt;*.ini" << "Text (*.txt *.ini)";
    QTest::newRow("translated") << QString::fromUtf8("Τύποι κειμένου|*.txt")
                                << QString::fromUtf8("Τύποι κειμένου (*.txt)");
    QTest::newRow("description without mask") << "Everything" << "Everything";
    QTest::newRow("trailing bar") << "Wave|*.wav|" << "Wave (*.wav)";
    QTest::newRow("empty") << "" << "";
}

void LanguageFileTest::filters()
{
    QFETCH(QString, pipe);
    QFETCH(QString, qt);
    QCOMPARE(FileDialogTexts::qtFileFilter(pipe), qt);
    FileDialogTexts texts("OpenDialog1", "Open", pipe, nullptr);
    QCOMPARE(texts.filter(), qt);
}

QTEST_APPLESS_MAIN(LanguageFileTest)
#include "tst_languagefile.moc"
