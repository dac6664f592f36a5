#include <ScriptedDialogs.h>
#include <echo/KeyEcho.h>
#include <settings/Settings.h>
#include <common/VocarnError.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTextEdit>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(KeyClass)

namespace {

// The seven boxes and fourteen items as the window lays them out.
struct Window {
    QWidget bar;
    QMenu speakMenu;
    QMenu trayOptions;
    QTextEdit editor;
    QList<QCheckBox *> boxes;
    QList<QAction *> mainItems;
    QList<QAction *> trayItems;
    QStringList spoken;
    std::function<bool(const QString &)> speak = [this](const QString &t) {
        spoken.append(t);
        return true;
    };
    KeyEchoControls controls;
    ScriptedDialogs dialogs;
    std::unique_ptr<KeyEcho> echo;

    Window()
    {
        const char *const captions[][3] = {
            {"Speak Keys(All)", "Speak keys(All)", "Speak Keys(All)"},
            {"Speak Keys(Letters and numbers)", "Speak keys(Letters and numbers)", "Speak Keys(Letters and numbers)"},
            {"Speak key(Only letter)", "Speak keys(Only letters)", "Speak keys(Only letter)"},
            {"Speak keys(Only number)", "Speak keys(Only numbers)", "Speak Keys(Only number)"},
            {"Speak Clipboard Text", "Speak Clipboard Text", "Speak Clipboard Text"},
            {"Show Keystroke", "Show Keystroke", "Show Keystroke"},
            {"Show Clipboard Text", "Show Clipboard Text", "Show Clipboard Text"},
        };
        for (int i = 0; i < EchoOptionCount; ++i) {
            EchoOptionControls &c = controls[i];
            c.box = new QCheckBox(QString::fromLatin1(captions[i][0]), &bar);
            c.mainItem = speakMenu.addAction(QString::fromLatin1(captions[i][1]));
            c.trayItem = trayOptions.addAction(QString::fromLatin1(captions[i][2]));
            boxes.append(c.box);
            mainItems.append(c.mainItem);
            trayItems.append(c.trayItem);
        }
        echo = std::make_unique<KeyEcho>(controls, &editor, [this](const QString &t) { return speak(t); }, dialogs);
    }

    // What start-up hands over, from set.ini's texts.
    void applyStored(const QString &mode, const QString &showKey, const QString &showClip, const QString &speakClip)
    {
        echo->applyStored(parseEchoMode(mode), parseYesNo(showKey), parseYesNo(showClip), parseYesNo(speakClip));
    }

    // One "box main tray" triple per option, e.g. "100 100 100 000 ...".
    QString marks() const
    {
        QStringList parts;
        for (int i = 0; i < 7; ++i)
            parts << QStringLiteral("%1%2%3")
                         .arg(int(boxes[i]->isChecked()))
                         .arg(int(mainItems[i]->isChecked()))
                         .arg(int(trayItems[i]->isChecked()));
        return parts.join(' ');
    }

    // Clicks option i in place p (0 box, 1 main menu, 2 tray menu).
    void click(int p, int i)
    {
        if (p == 0)
            boxes[i]->click();
        else
            (p == 1 ? mainItems : trayItems)[i]->trigger();
    }
};

const char *const kModes[] = {"None", "All", "LetterDigit", "Letter", "Digit"};

// The marks when `mode` (0 None, 1-4 the modes) is chosen and the switches
// are as given.
QString expected(int mode, bool speakClip, bool showKey, bool showClip)
{
    QStringList parts;
    for (int m = 1; m <= 4; ++m)
        parts << (m == mode ? "111" : "000");
    for (bool on : {speakClip, showKey, showClip})
        parts << (on ? "111" : "000");
    return parts.join(' ');
}

QString yesNo(bool on)
{
    return on ? "Yes" : "No";
}

} // namespace


class TestKeyEcho : public QObject {
    Q_OBJECT
private slots:
    void designState();
    void radioGroups();
    void clickShowsInAllThreePlaces_data();
    void clickShowsInAllThreePlaces();
    void boxSetByCodeRunsTheRule();
    void onlyNumbersFromTheMainMenu();
    void startUp_data();
    void startUp();
    void storedValues();
    void echoKey_data();
    void echoKey();
    void showKeystrokeAppendsLines();
    void failedSkipDropsTheKey();
    void failedSpeakReachesTheCaller();
};

void TestKeyEcho::designState()
{
    Window w;
    QCOMPARE(w.marks(), expected(0, false, false, false));
    QCOMPARE(w.echo->mode(), EchoMode::None);
    for (QAction *a : w.mainItems + w.trayItems)
        QVERIFY(a->isCheckable());
}

void TestKeyEcho::radioGroups()
{
    Window w;
    QCOMPARE(w.echo->mainModeGroup()->actions(), (QList<QAction *>{w.mainItems[1], w.mainItems[2], w.mainItems[3]}));
    QCOMPARE(w.echo->trayModeGroup()->actions(), w.trayItems.mid(0, 4));
    QVERIFY(w.echo->mainModeGroup()->isExclusive());  // drawn as radio items
    QVERIFY(w.echo->trayModeGroup()->isExclusive());
    QVERIFY(!w.mainItems[0]->actionGroup());  // a plain check item in the main menu
    for (QAction *a : w.mainItems.mid(4) + w.trayItems.mid(4))
        QVERIFY(!a->actionGroup());
}

void TestKeyEcho::clickShowsInAllThreePlaces_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("modeBefore");
    QTest::addColumn<bool>("switchBefore");
    const char *const places[] = {"box", "main menu", "tray menu"};
    const char *const options[] = {"All", "LetterDigit", "Letter", "Digit", "SpeakClipBrd", "ShowKeyWord",
                                   "ShowClipBrdText"};
    for (int p = 0; p < 3; ++p) {
        for (int o = 0; o < 7; ++o) {
            if (o < 4) {
                for (int before = 0; before <= 4; ++before)
                    QTest::addRow("%s %s, mode %s before", places[p], options[o], kModes[before])
                        << p << o << before << false;
            } else {
                for (bool on : {false, true})
                    QTest::addRow("%s %s, %s before", places[p], options[o], on ? "on" : "off") << p << o << 2 << on;
            }
        }
    }
}

// Every click, in each place, shows the same outcome in all three places.
void TestKeyEcho::clickShowsInAllThreePlaces()
{
    QFETCH(int, place);
    QFETCH(int, option);
    QFETCH(int, modeBefore);
    QFETCH(bool, switchBefore);
    Window w;
    // The other switches are set differently so that a stray change shows.
    bool sw[3] = {true, false, true};
    if (option >= 4)
        sw[option - 4] = switchBefore;
    w.applyStored(kModes[modeBefore], yesNo(sw[1]), yesNo(sw[2]), yesNo(sw[0]));
    QCOMPARE(w.marks(), expected(modeBefore, sw[0], sw[1], sw[2]));

    w.click(place, option);

    int modeAfter = modeBefore;
    if (option < 4)
        modeAfter = (modeBefore == option + 1) ? 0 : option + 1;  // the chosen mode's click leaves None
    else
        sw[option - 4] = !sw[option - 4];
    QCOMPARE(w.marks(), expected(modeAfter, sw[0], sw[1], sw[2]));
    QCOMPARE(int(w.echo->mode()), modeAfter);
}

void TestKeyEcho::boxSetByCodeRunsTheRule()
{
    Window w;
    w.boxes[2]->setChecked(true);
    QCOMPARE(w.marks(), expected(3, false, false, false));
    w.boxes[0]->setChecked(true);
    QCOMPARE(w.marks(), expected(1, false, false, false));
    w.boxes[5]->setChecked(true);
    QCOMPARE(w.marks(), expected(1, false, true, false));
    w.boxes[0]->setChecked(false);
    QCOMPARE(w.marks(), expected(0, false, true, false));
}

void TestKeyEcho::onlyNumbersFromTheMainMenu()
{
    Window w;
    w.applyStored("All", "No", "No", "Yes");
    w.mainItems[3]->trigger();
    QVERIFY(w.boxes[3]->isChecked());
    QVERIFY(w.trayItems[3]->isChecked());
    QVERIFY(w.mainItems[3]->isChecked());
    for (QAction *a : {w.mainItems[0], w.mainItems[1], w.mainItems[2],
                       w.trayItems[0], w.trayItems[1], w.trayItems[2]})
        QVERIFY(!a->isChecked());
    QVERIFY(w.boxes[4]->isChecked());
}

void TestKeyEcho::startUp_data()
{
    QTest::addColumn<QString>("before");  // a mode already chosen, or empty
    QTest::addColumn<QStringList>("stored");  // mode, ShowkeyWord, ShowClipBrdText, SpeakClipBrd
    QTest::addColumn<QString>("marks");
    QTest::newRow("first run defaults") << "" << QStringList{"All", "No", "No", "Yes"}
                                        << expected(1, true, false, false);
    QTest::newRow("letters and numbers, all on") << "" << QStringList{"LetterDigit", "Yes", "Yes", "Yes"}
                                                 << expected(2, true, true, true);
    QTest::newRow("letter") << "" << QStringList{"Letter", "Yes", "No", "No"} << expected(3, false, true, false);
    QTest::newRow("digit") << "" << QStringList{"Digit", "No", "Yes", "No"} << expected(4, false, false, true);
    QTest::newRow("none") << "" << QStringList{"None", "No", "No", "No"} << expected(0, false, false, false);
    QTest::newRow("none over a chosen mode") << "Digit" << QStringList{"None", "No", "No", "No"}
                                             << expected(0, false, false, false);
    QTest::newRow("lower-case mode changes nothing") << "" << QStringList{"all", "No", "No", "Yes"}
                                                     << expected(0, true, false, false);
    QTest::newRow("unknown mode keeps the chosen one") << "Letter" << QStringList{"Everything", "No", "No", "No"}
                                                       << expected(3, false, false, false);
    QTest::newRow("unknown switch values stay off") << "" << QStringList{"Digit", "yes", "YES", "1"}
                                                    << expected(4, false, false, false);
}

void TestKeyEcho::startUp()
{
    QFETCH(QString, before);
    QFETCH(QStringList, stored);
    QFETCH(QString, marks);
    Window w;
    if (!before.isEmpty())
        w.applyStored(before, "No", "No", "No");
    w.applyStored(stored[0], stored[1], stored[2], stored[3]);
    QCOMPARE(w.marks(), marks);
    QVERIFY(w.spoken.isEmpty());  // nothing is spoken when an option changes
}

void TestKeyEcho::storedValues()
{
    Window w;
    QCOMPARE(w.echo->mode(), EchoMode::None);
    for (const char *mode : {"All", "LetterDigit", "Letter", "Digit"}) {
        w.applyStored(mode, "Yes", "No", "Yes");
        QCOMPARE(echoModeText(w.echo->mode()), QString(mode));
    }
    QVERIFY(w.echo->showKeystroke());
    QVERIFY(w.echo->speakClipboard());
    QVERIFY(!w.echo->showClipboard());
    QCOMPARE(parseEchoMode("LetterDigit"), std::optional<EchoMode>(EchoMode::LetterDigit));
    QCOMPARE(parseEchoMode("letterdigit"), std::optional<EchoMode>());

    // Several mode boxes on (set behind the rules' back): the last wins.
    for (int i : {0, 1, 3}) {
        const QSignalBlocker block(w.boxes[i]);
        w.boxes[i]->setChecked(true);
    }
    QCOMPARE(w.echo->mode(), EchoMode::Digit);
}

void TestKeyEcho::echoKey_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<KeyClass>("keyClass");
    QTest::addColumn<bool>("spoken");
    struct Key {
        const char *name;
        KeyClass cls;
    } keys[] = {{"A", KeyClass::Letter}, {"q", KeyClass::Letter}, {"7", KeyClass::Digit},
                {"Space", KeyClass::Other}, {";", KeyClass::Other}, {"", KeyClass::Other}};
    for (const char *mode : {"None", "All", "LetterDigit", "Letter", "Digit"}) {
        for (const Key &k : keys) {
            const QString m = mode;
            const bool spoken = m == "All" || (m == "LetterDigit" && k.cls != KeyClass::Other)
                || (m == "Letter" && k.cls == KeyClass::Letter) || (m == "Digit" && k.cls == KeyClass::Digit);
            QTest::addRow("%s: \"%s\"", mode, k.name) << m << QString(k.name) << k.cls << spoken;
        }
    }
}

void TestKeyEcho::echoKey()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(KeyClass, keyClass);
    QFETCH(bool, spoken);
    Window w;
    w.applyStored(mode, "No", "No", "No");
    w.echo->echoKey(name, keyClass);
    QCOMPARE(w.spoken, spoken ? QStringList{name} : QStringList{});
    QCOMPARE(w.editor.toPlainText(), QString());  // Show Keystroke off
}

void TestKeyEcho::showKeystrokeAppendsLines()
{
    Window w;
    w.applyStored("None", "Yes", "No", "No");
    w.echo->echoKey("A", KeyClass::Letter);
    QCOMPARE(w.editor.toPlainText(), QString("A"));
    w.echo->echoKey("Space", KeyClass::Other);
    QCOMPARE(w.editor.toPlainText(), QString("A\nSpace"));
    QVERIFY(w.spoken.isEmpty());  // mode None: shown, not spoken

    // Also while a document is shown, whatever the cursor.
    w.editor.setPlainText("Chapter one\nIt was late.");
    QTextCursor c = w.editor.textCursor();
    c.setPosition(3);
    w.editor.setTextCursor(c);
    w.applyStored("Digit", "Yes", "No", "No");
    w.echo->echoKey("7", KeyClass::Digit);
    w.echo->echoKey("<00>", KeyClass::Other);
    QCOMPARE(w.editor.toPlainText(), QString("Chapter one\nIt was late.\n7\n<00>"));
    QCOMPARE(w.spoken, QStringList{"7"});
    QCOMPARE(w.editor.textCursor().position(), 3);
}

void TestKeyEcho::failedSkipDropsTheKey()
{
    Window w;
    w.applyStored("All", "Yes", "No", "No");
    w.speak = [](const QString &) { return false; };
    w.echo->echoKey("A", KeyClass::Letter);
    QCOMPARE(w.editor.toPlainText(), QString());
    // A key that is not to be spoken is still shown.
    w.applyStored("Digit", "Yes", "No", "No");
    w.echo->echoKey("A", KeyClass::Letter);
    QCOMPARE(w.editor.toPlainText(), QString("A"));
}

void TestKeyEcho::failedSpeakReachesTheCaller()
{
    Window w;
    w.applyStored("All", "Yes", "No", "No");
    w.speak = [](const QString &) -> bool { throw VocarnError("Speak failed"); };
    QVERIFY_THROWS_EXCEPTION(VocarnError, w.echo->echoKey("A", KeyClass::Letter));
    QCOMPARE(w.editor.toPlainText(), QString());
}

QTEST_MAIN(TestKeyEcho)
#include "tst_keyecho.moc"
