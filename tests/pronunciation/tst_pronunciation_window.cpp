// The Pronunciation item of the Speak menu, its dialog and the rules file,
// through the real window.
#include <FakePlatform.h>
#include <settings/GetPath.h>
#include <pronunciation/ui/PronunciationDialog.h>
#include <pronunciation/PronunciationFile.h>
#include <pronunciation/ui/internal/PronunciationRuleDialog.h>
#include <ScriptedDialogs.h>
#include <app/Umain.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the rule editor with this pattern and replacement.
int fillRule(QDialog *d, const QString &pattern, const QString &replacement, bool regex = false)
{
    auto *editor = qobject_cast<PronunciationRuleDialog *>(d);
    editor->EPattern->setText(pattern);
    editor->EReplacement->setText(replacement);
    editor->CBRegex->setChecked(regex);
    editor->BtnOK->click();
    return editor->result();
}

} // namespace

class PronunciationWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

    QString rulesPath() const { return PronunciationFile::pathIn(DataFolder()); }

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()); }
    void init() { QFile::remove(rulesPath()); }

    void itemOfTheSpeakMenu()
    {
        ScriptedDialogs dialogs;
        FakePlatform platform;
        TFmain w(MainServices{&dialogs, &platform, {}});
        QCOMPARE(w.NPronunciation->objectName(), QStringLiteral("NPronunciation"));
        QCOMPARE(w.NPronunciation->text(), QStringLiteral("Pronunciation..."));
        // It follows every item the menu had before it; items added later
        // come after it.
        const QList<QAction *> items = w.NSpeakI->actions();
        const qsizetype at = items.indexOf(w.NPronunciation);
        QVERIFY(at >= 2);
        QVERIFY(items.at(at - 1)->isSeparator());
        QCOMPARE(items.at(at - 2), w.NDefaultvolume);
        for (qsizetype i = at + 1; i < items.size(); ++i)
            QVERIFY(items.at(i) == w.NSpeakFromCursor || items.at(i) == w.NAddNaturalVoice);
    }

    // Add a rule (a broken expression is refused in the editor first), try
    // it with "Say it", keep it with OK: the file holds it and the next
    // start reads it.
    void editTryAndKeep()
    {
        ScriptedDialogs dialogs;
        FakePlatform platform;
        TFmain w(MainServices{&dialogs, &platform, {}});
        QString refusal;
        QString spokenAs;
        dialogs.onModal = [&](QDialog *d) -> int {
            if (d->objectName() == QLatin1String("FPronunciationRule")) {
                auto *editor = qobject_cast<PronunciationRuleDialog *>(d);
                if (refusal.isEmpty()) {
                    fillRule(d, QStringLiteral("Dr\\.("), QStringLiteral("x"), true);
                    refusal = editor->lblProblem->text();
                    if (editor->result() == QDialog::Accepted)
                        return QDialog::Accepted;
                }
                return fillRule(d, QStringLiteral("Dr."), QStringLiteral("Doctor"));
            }
            auto *dialog = qobject_cast<PronunciationDialog *>(d);
            [&] { QCOMPARE(dialog->objectName(), QStringLiteral("FPronunciation")); }();
            dialog->BtnAddRule->click();
            dialog->ETest->setText(QStringLiteral("Dr. Who"));
            dialog->BtnSayIt->click();
            spokenAs = dialog->lblSpokenAs->text();
            dialog->BtnOK->click();
            return dialog->result();
        };
        w.NPronunciation->trigger();
        QVERIFY2(refusal.contains(QStringLiteral("not valid")), qPrintable(refusal));
        QCOMPARE(spokenAs, QStringLiteral("Spoken as: Doctor Who"));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).text));
        QString error;
        const auto saved = PronunciationFile::read(rulesPath(), &error);
        QVERIFY2(saved && saved->size() == 1, qPrintable(error));
        QCOMPARE(saved->first().replacement, QStringLiteral("Doctor"));

        // The next start shows it; Cancel keeps the file as it was.
        TFmain again(MainServices{&dialogs, &platform, {}});
        const QByteArray before = readAll(rulesPath());
        int shown = -1;
        dialogs.onModal = [&](QDialog *d) {
            auto *dialog = qobject_cast<PronunciationDialog *>(d);
            shown = dialog->LBRules->count();
            dialog->BtnRemoveRule->click();
            return int(QDialog::Rejected);
        };
        again.NPronunciation->trigger();
        QCOMPARE(shown, 1);
        QCOMPARE(readAll(rulesPath()), before);
    }

    // A file the program cannot read gives one message when the window is
    // up; rules edited then are used but the file is never written.
    void unreadableFileIsKept()
    {
        QVERIFY(QDir().mkpath(DataFolder()));
        {
            QFile f(rulesPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"rules\": [ broken");
        }
        ScriptedDialogs dialogs;
        FakePlatform platform;
        TFmain w(MainServices{&dialogs, &platform, {}});
        QTRY_COMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.first().text.contains(QStringLiteral("pronunciation.json")));
        QTest::qWait(50);
        QCOMPARE(dialogs.messages.size(), 1);

        dialogs.onModal = [&](QDialog *d) -> int {
            if (d->objectName() == QLatin1String("FPronunciationRule"))
                return fillRule(d, QStringLiteral("St."), QStringLiteral("Street"));
            auto *dialog = qobject_cast<PronunciationDialog *>(d);
            dialog->BtnAddRule->click();
            return QDialog::Accepted;
        };
        w.NPronunciation->trigger();
        QCOMPARE(dialogs.messages.size(), 2);
        QVERIFY(dialogs.messages.last().text.contains(QStringLiteral("not saved")));
        QCOMPARE(readAll(rulesPath()), QByteArray("{\"rules\": [ broken"));
    }

    // Import adds a file's rules after the list's own; export writes the
    // list; a bad import file is named in a message and changes nothing.
    void importAndExport()
    {
        QTemporaryDir dir;
        const QString exported = dir.filePath(QStringLiteral("mine.json"));
        const QString bad = dir.filePath(QStringLiteral("bad.json"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[]");
        f.close();
        PronunciationRule a;
        a.pattern = QStringLiteral("a");
        PronunciationRule b;
        b.pattern = QStringLiteral("b");
        QString error;
        QVERIFY(PronunciationFile::write(exported, {b}, &error));

        ScriptedDialogs dialogs;
        PronunciationDialog dialog({a}, {}, QString(), dialogs, {});
        dialogs.fileNames << exported << bad;
        dialog.BtnImportRules->click();
        QCOMPARE(dialog.rules(), (PronunciationRuleList{a, b}));
        dialog.BtnImportRules->click();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.first().text.contains(QDir::toNativeSeparators(bad)));
        QCOMPARE(dialog.rules().size(), 2);

        // Move, enable, export.
        dialog.LBRules->setCurrentRow(1);
        dialog.BtnMoveUp->click();
        dialog.LBRules->item(0)->setCheckState(Qt::Unchecked);
        dialogs.fileNames << exported;
        dialog.BtnExportRules->click();
        b.enabled = false;
        QCOMPARE(PronunciationFile::read(exported, &error), std::optional(PronunciationRuleList{b, a}));
    }
};

QTEST_MAIN(PronunciationWindowTest)
#include "tst_pronunciation_window.moc"
