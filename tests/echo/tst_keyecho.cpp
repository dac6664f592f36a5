#include <echo/KeyEcho.h>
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

using Handler = void (KeyEcho::*)();
const Handler kBoxHandlers[] = {&KeyEcho::CBSpeakKeyAllClick, &KeyEcho::CBSpeakletterdigitClick,
                                &KeyEcho::CBSpeakLetterClick, &KeyEcho::CBSpeakdigitClick,
                                &KeyEcho::CBSpeakClipBrdClick, &KeyEcho::CBShowKeyWordClick,
                                &KeyEcho::CBShowClipBrdTextClick};
const Handler kMainHandlers[] = {&KeyEcho::NSpeakKeyAllClick, &KeyEcho::NspeakLetterDigitClick,
                                 &KeyEcho::NspeakLetterClick, &KeyEcho::NSpeakdigitClick,
                                 &KeyEcho::NspeakClipBrdClick, &KeyEcho::NshowKeyWordClick,
                                 &KeyEcho::NshowclipBrdTextClick};
const Handler kTrayHandlers[] = {&KeyEcho::NNSpeakKeyAllClick, &KeyEcho::NNSpeakLetterDigitClick,
                                 &KeyEcho::NNSpeakLetterClick, &KeyEcho::NNSpeakdigitClick,
                                 &KeyEcho::NNspeakClipBrdClick, &KeyEcho::NNshowkeywordClick,
                                 &KeyEcho::NNShowclipBrdTextClick};

// How the window hands clicks over.
enum class Wiring {
    Echo,    // KeyEcho::connectControls(): box toggled, item triggered
    Window,  // box clicked; item triggered with Qt's own toggle undone, in
             // radio groups the window made
};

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
    std::unique_ptr<KeyEcho> echo;

    explicit Window(Wiring wiring = Wiring::Echo)
    {
        auto box = [&](const char *caption) {
            auto *b = new QCheckBox(QString::fromLatin1(caption), &bar);
            boxes.append(b);
            return b;
        };
        auto item = [&](QMenu &menu, QList<QAction *> &list, const char *caption) {
            QAction *a = menu.addAction(QString::fromLatin1(caption));
            list.append(a);
            return a;
        };
        KeyEchoControls &c = controls;
        c.CBSpeakKeyAll = box("Speak Keys(All)");
        c.CBSpeakletterdigit = box("Speak Keys(Letters and numbers)");
        c.CBSpeakLetter = box("Speak key(Only letter)");
        c.CBSpeakdigit = box("Speak keys(Only number)");
        c.CBSpeakClipBrd = box("Speak Clipboard Text");
        c.CBShowKeyWord = box("Show Keystroke");
        c.CBShowClipBrdText = box("Show Clipboard Text");
        c.NSpeakKeyAll = item(speakMenu, mainItems, "Speak keys(All)");
        c.NspeakLetterDigit = item(speakMenu, mainItems, "Speak keys(Letters and numbers)");
        c.NspeakLetter = item(speakMenu, mainItems, "Speak keys(Only letters)");
        c.NSpeakdigit = item(speakMenu, mainItems, "Speak keys(Only numbers)");
        c.NspeakClipBrd = item(speakMenu, mainItems, "Speak Clipboard Text");
        c.NshowKeyWord = item(speakMenu, mainItems, "Show Keystroke");
        c.NshowclipBrdText = item(speakMenu, mainItems, "Show Clipboard Text");
        c.NNSpeakKeyAll = item(trayOptions, trayItems, "Speak Keys(All)");
        c.NNSpeakLetterDigit = item(trayOptions, trayItems, "Speak Keys(Letters and numbers)");
        c.NNSpeakLetter = item(trayOptions, trayItems, "Speak keys(Only letter)");
        c.NNSpeakdigit = item(trayOptions, trayItems, "Speak Keys(Only number)");
        c.NNspeakClipBrd = item(trayOptions, trayItems, "Speak Clipboard Text");
        c.NNshowkeyword = item(trayOptions, trayItems, "Show Keystroke");
        c.NNShowclipBrdText = item(trayOptions, trayItems, "Show Clipboard Text");
        if (wiring == Wiring::Window) {
            auto *mainGroup = new QActionGroup(&speakMenu);
            auto *trayGroup = new QActionGroup(&trayOptions);
            for (int i : {1, 2, 3})
                mainGroup->addAction(mainItems[i]);
            for (int i : {0, 1, 2, 3})
                trayGroup->addAction(trayItems[i]);
        }
        echo = std::make_unique<KeyEcho>(c, &editor, [this](const QString &t) { return speak(t); });
        if (wiring == Wiring::Echo) {
            echo->connectControls();
            return;
        }
        for (int i = 0; i < 7; ++i) {
            QObject::connect(boxes[i], &QCheckBox::clicked, echo.get(), kBoxHandlers[i]);
            for (auto [item, handler] : {std::pair{mainItems[i], kMainHandlers[i]}, {trayItems[i], kTrayHandlers[i]}}) {
                QObject::connect(item, &QAction::triggered, echo.get(), [this, item, handler](bool on) {
                    {
                        const QSignalBlocker block(item);
                        item->setChecked(!on);
                    }
                    (echo.get()->*handler)();
                });
            }
        }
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

Q_DECLARE_METATYPE(Wiring)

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
    const KeyEchoControls &c = w.controls;
    QCOMPARE(w.echo->mainModeGroup()->actions(),
             (QList<QAction *>{c.NspeakLetterDigit, c.NspeakLetter, c.NSpeakdigit}));
    QCOMPARE(w.echo->trayModeGroup()->actions(),
             (QList<QAction *>{c.NNSpeakKeyAll, c.NNSpeakLetterDigit, c.NNSpeakLetter, c.NNSpeakdigit}));
    QVERIFY(w.echo->mainModeGroup()->isExclusive());  // drawn as radio items
    QVERIFY(w.echo->trayModeGroup()->isExclusive());
    QVERIFY(!c.NSpeakKeyAll->actionGroup());  // a plain check item in the main menu
    for (QAction *a : {c.NspeakClipBrd, c.NshowKeyWord, c.NshowclipBrdText, c.NNspeakClipBrd, c.NNshowkeyword,
                       c.NNShowclipBrdText})
        QVERIFY(!a->actionGroup());

    Window windowMade(Wiring::Window);  // the window's own groups are kept
    QCOMPARE(windowMade.echo->mainModeGroup()->parent(), &windowMade.speakMenu);
    QCOMPARE(windowMade.echo->trayModeGroup()->parent(), &windowMade.trayOptions);
    QCOMPARE(windowMade.echo->trayModeGroup()->actions().size(), 4);
}

void TestKeyEcho::clickShowsInAllThreePlaces_data()
{
    QTest::addColumn<Wiring>("wiring");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("modeBefore");
    QTest::addColumn<bool>("switchBefore");
    const char *const places[] = {"box", "main menu", "tray menu"};
    const char *const options[] = {"All", "LetterDigit", "Letter", "Digit", "SpeakClipBrd", "ShowKeyWord",
                                   "ShowClipBrdText"};
    for (Wiring wiring : {Wiring::Echo, Wiring::Window}) {
        const char *w = wiring == Wiring::Echo ? "echo-wired" : "window-wired";
        for (int p = 0; p < 3; ++p) {
            for (int o = 0; o < 7; ++o) {
                if (o < 4) {
                    for (int before = 0; before <= 4; ++before)
                        QTest::addRow("%s: %s %s, mode %s before", w, places[p], options[o], kModes[before])
                            << wiring << p << o << before << false;
                } else {
                    for (bool on : {false, true})
                        QTest::addRow("%s: %s %s, %s before", w, places[p], options[o], on ? "on" : "off")
                            << wiring << p << o << 2 << on;
                }
            }
        }
    }
}

// Every click, in each place, shows the same outcome in all three places.
void TestKeyEcho::clickShowsInAllThreePlaces()
{
    QFETCH(Wiring, wiring);
    QFETCH(int, place);
    QFETCH(int, option);
    QFETCH(int, modeBefore);
    QFETCH(bool, switchBefore);
    Window w(wiring);
    // The other switches are set differently so that a stray change shows.
    bool sw[3] = {true, false, true};
    if (option >= 4)
        sw[option - 4] = switchBefore;
    w.echo->applyStored(kModes[modeBefore], yesNo(sw[1]), yesNo(sw[2]), yesNo(sw[0]));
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
    w.controls.CBSpeakLetter->setChecked(true);
    QCOMPARE(w.marks(), expected(3, false, false, false));
    w.controls.CBSpeakKeyAll->setChecked(true);
    QCOMPARE(w.marks(), expected(1, false, false, false));
    w.controls.CBShowKeyWord->setChecked(true);
    QCOMPARE(w.marks(), expected(1, false, true, false));
    w.controls.CBSpeakKeyAll->setChecked(false);
    QCOMPARE(w.marks(), expected(0, false, true, false));
}

void TestKeyEcho::onlyNumbersFromTheMainMenu()
{
    Window w;
    w.echo->applyStored("All", "No", "No", "Yes");
    w.controls.NSpeakdigit->trigger();
    QVERIFY(w.controls.CBSpeakdigit->isChecked());
    QVERIFY(w.controls.NNSpeakdigit->isChecked());
    QVERIFY(w.controls.NSpeakdigit->isChecked());
    for (QAction *a : {w.controls.NSpeakKeyAll, w.controls.NspeakLetterDigit, w.controls.NspeakLetter,
                       w.controls.NNSpeakKeyAll, w.controls.NNSpeakLetterDigit, w.controls.NNSpeakLetter})
        QVERIFY(!a->isChecked());
    QVERIFY(w.controls.CBSpeakClipBrd->isChecked());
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
        w.echo->applyStored(before, "No", "No", "No");
    w.echo->applyStored(stored[0], stored[1], stored[2], stored[3]);
    QCOMPARE(w.marks(), marks);
    QVERIFY(w.spoken.isEmpty());  // nothing is spoken when an option changes
}

void TestKeyEcho::storedValues()
{
    Window w;
    QCOMPARE(w.echo->storedMode(), QString("None"));
    for (const char *mode : {"All", "LetterDigit", "Letter", "Digit"}) {
        w.echo->applyStored(mode, "Yes", "No", "Yes");
        QCOMPARE(w.echo->storedMode(), QString(mode));
    }
    QVERIFY(w.echo->showKeystroke());
    QVERIFY(w.echo->speakClipboard());
    QVERIFY(!w.echo->showClipboard());
    QCOMPARE(KeyEcho::storedFlag(true), QString("Yes"));
    QCOMPARE(KeyEcho::storedFlag(false), QString("No"));
    QCOMPARE(KeyEcho::parseMode("LetterDigit"), std::optional<EchoMode>(EchoMode::LetterDigit));
    QCOMPARE(KeyEcho::parseMode("letterdigit"), std::optional<EchoMode>());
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
    w.echo->applyStored(mode, "No", "No", "No");
    w.echo->EchoKey(name, keyClass);
    QCOMPARE(w.spoken, spoken ? QStringList{name} : QStringList{});
    QCOMPARE(w.editor.toPlainText(), QString());  // Show Keystroke off
}

void TestKeyEcho::showKeystrokeAppendsLines()
{
    Window w;
    w.echo->applyStored("None", "Yes", "No", "No");
    w.echo->EchoKey("A", KeyClass::Letter);
    QCOMPARE(w.editor.toPlainText(), QString("A"));
    w.echo->EchoKey("Space", KeyClass::Other);
    QCOMPARE(w.editor.toPlainText(), QString("A\nSpace"));
    QVERIFY(w.spoken.isEmpty());  // mode None: shown, not spoken

    // Also while a document is shown, whatever the cursor.
    w.editor.setPlainText("Chapter one\nIt was late.");
    QTextCursor c = w.editor.textCursor();
    c.setPosition(3);
    w.editor.setTextCursor(c);
    w.echo->applyStored("Digit", "Yes", "No", "No");
    w.echo->EchoKey("7", KeyClass::Digit);
    w.echo->EchoKey("<00>", KeyClass::Other);
    QCOMPARE(w.editor.toPlainText(), QString("Chapter one\nIt was late.\n7\n<00>"));
    QCOMPARE(w.spoken, QStringList{"7"});
    QCOMPARE(w.editor.textCursor().position(), 3);
}

void TestKeyEcho::failedSkipDropsTheKey()
{
    Window w;
    w.echo->applyStored("All", "Yes", "No", "No");
    w.speak = [](const QString &) { return false; };
    w.echo->EchoKey("A", KeyClass::Letter);
    QCOMPARE(w.editor.toPlainText(), QString());
    // A key that is not to be spoken is still shown.
    w.echo->applyStored("Digit", "Yes", "No", "No");
    w.echo->EchoKey("A", KeyClass::Letter);
    QCOMPARE(w.editor.toPlainText(), QString("A"));
}

void TestKeyEcho::failedSpeakReachesTheCaller()
{
    Window w;
    w.echo->applyStored("All", "Yes", "No", "No");
    w.speak = [](const QString &) -> bool { throw VocarnError("Speak failed"); };
    QVERIFY_THROWS_EXCEPTION(VocarnError, w.echo->EchoKey("A", KeyClass::Letter));
    QCOMPARE(w.editor.toPlainText(), QString());
}

QTEST_MAIN(TestKeyEcho)
#include "tst_keyecho.moc"
