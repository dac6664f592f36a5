#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <app/UAbout.h>
#include <app/Umain.h>
#include <common/VocarnError.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// The visible items of a menu as "name|caption|shortcut", separators as "-".
QStringList itemsOf(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << QStringLiteral("menu:%1|%2|%3").arg(a->menu()->objectName(), a->text(),
                                                         a->isVisible() ? "shown" : "hidden");
        else
            out << QStringLiteral("%1|%2|%3").arg(a->objectName(), a->text(), a->shortcut().toString());
    }
    return out;
}

struct Fixture {
    ScriptedDialogs dialogs;
    FakePlatform platform;
    QStringList observed;
    QString failAt;
    std::unique_ptr<TFmain> window;

    explicit Fixture(const QString &language = QStringLiteral("0409"), const QString &fail = {})
    {
        platform.language = language;
        failAt = fail;
        MainServices s;
        s.dialogs = &dialogs;
        s.platform = &platform;
        s.stepObserver = [this](const QString &step) {
            observed << step;
            if (step == failAt)
                throw VocarnError(QStringLiteral("step failed: ") + step);
        };
        window = std::make_unique<TFmain>(s);
    }
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        // Settings go to a folder of the test's own.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void toolBarButtonsInOrder();
    void propertyBarControls();
    void mainMenuItems();
    void trayAndPopupMenus();
    void startupRunsItsStepsInOrder();
    void startupErrorGivesOneReportAndUsableWindow();
    void chineseLocaleAsksToEndButFinishesStartup();
    void closeThenDestroyStages();
    void closeStageErrorStillCloses();
    void errorEscapingAnItemIsReported_data();
    void errorEscapingAnItemIsReported();
    void barTogglesFollowCheckMarks();
    void helpTextIsExact();
    void helpAndHomePageAndMail();
    void aboutIsShownOnlyOnceAtATime();
    void minimiseHidesAndTrayRestoresState();
    void withoutTrayTheWindowStaysReachable();
};

void WindowTest::toolBarButtonsInOrder()
{
    Fixture f;
    const QList<QToolButton *> buttons = f.window->PToolBar->findChildren<QToolButton *>();
    QStringList got;
    for (QToolButton *b : buttons) {
        got << QStringLiteral("%1|%2|%3").arg(b->objectName(), b->text(), b->toolTip());
        QCOMPARE(b->size(), QSize(74, 74));
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
    }
    const QStringList want{
        QStringLiteral("BtnOpen|Open|打开"),      QStringLiteral("BtnPaste|Paste|Paste"),
        QStringLiteral("BtnExport|Export|Export Wav"), QStringLiteral("BtnAloud|Speak|Aloud"),
        QStringLiteral("BtnPause|Pause|Pause"),   QStringLiteral("BtnStop|Stop|停止朗读"),
        QStringLiteral("BtnHelp|Help|帮助"),       QStringLiteral("BtnAbout|About|关于"),
    };
    QCOMPARE(got, want);
    // Left to right on screen as well.
    f.window->resize(1028, 800);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    for (int i = 1; i < buttons.size(); ++i)
        QVERIFY(buttons[i - 1]->x() < buttons[i]->x());
    QCOMPARE(f.window->PToolBar->height(), 88);
    QCOMPARE(f.window->PAddressBar->height(), 40);
    QCOMPARE(f.window->PPropertyBar->width(), 201);
    QCOMPARE(f.window->ProgressBar1->height(), 25);
    QCOMPARE(f.window->Panel1->width(), 3);
    QCOMPARE(f.window->Panel1->palette().color(QPalette::Window), QColor(Qt::white));
}

void WindowTest::propertyBarControls()
{
    Fixture f;
    TFmain &w = *f.window;
    QCOMPARE(w.lblUrl->text(), QStringLiteral("Address(&D):"));
    QCOMPARE(w.lblUrl->buddy(), w.CUrl);
    QCOMPARE(w.CUrl->toolTip(), QStringLiteral("Enter file name or url in here ,then press Enter."));
    QCOMPARE(w.BtnGo->text(), QStringLiteral("Go"));
    QCOMPARE(w.lblengine->text(), QStringLiteral("Engine:"));
    QCOMPARE(w.cbVoices->toolTip(), QStringLiteral("Select Voice Engine To Change Souds."));
    QCOMPARE(w.TntLabel1->text(), QStringLiteral("Get More Voice Engines..."));
    QVERIFY(w.TntLabel1->font().underline());
    QCOMPARE(w.TBRate->minimum(), -10);
    QCOMPARE(w.TBRate->maximum(), 10);
    QCOMPARE(w.TBRate->toolTip(), QStringLiteral("Drag this bar to change rate(Default:0)"));
    QCOMPARE(w.TBVolume->minimum(), 0);
    QCOMPARE(w.TBVolume->maximum(), 100);
    QCOMPARE(w.TBVolume->toolTip(), QStringLiteral("Drag this bar to change volume(Default:80)"));
    QCOMPARE(w.lblMinSpeed->text() + w.lblMaxSpeed->text() + w.lblMinVolume->text() + w.TntLabel4->text(),
             QStringLiteral("-1010" "0100"));
    QCOMPARE(w.ProgressBar1->minimum(), 0);
    QCOMPARE(w.ProgressBar1->maximum(), 10);

    QStringList boxes;
    for (QCheckBox *b : w.PPropertyBar->findChildren<QCheckBox *>())
        boxes << b->objectName() + '|' + b->text() + '|' + (b->isChecked() ? "on" : "off");
    QCOMPARE(boxes, (QStringList{
                        // A first run: every key spoken, clipboard text spoken.
                        QStringLiteral("CBSpeakKeyAll|Speak Keys(All)|on"),
                        QStringLiteral("CBSpeakletterdigit|Speak Keys(Letters and numbers)|off"),
                        QStringLiteral("CBSpeakLetter|Speak key(Only letter)|off"),
                        QStringLiteral("CBSpeakdigit|Speak keys(Only number)|off"),
                        QStringLiteral("CBSpeakClipBrd|Speak Clipboard Text|on"),
                        QStringLiteral("CBShowKeyWord|Show Keystroke|off"),
                        QStringLiteral("CBShowClipBrdText|Show Clipboard Text|off"),
                    }));
    QCOMPARE(w.RichEdit1->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(w.RichEdit1->font().pointSize(), 8);
    QCOMPARE(w.RichEdit1->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vocarn"));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
}

void WindowTest::mainMenuItems()
{
    Fixture f;
    QStringList menus;
    for (QAction *a : f.window->menuBar()->actions())
        menus << a->text() + (a->isVisible() ? "" : " (hidden)");
    QCOMPARE(menus, (QStringList{"File(&F)", "Edit(&E)", "Format(&O)", "Speak(&S)", "View(&V)",
                                 "Language(&L) (hidden)", "Help(&H)"}));

    QCOMPARE(itemsOf(f.window->NFileMenu),
             (QStringList{"NOpen|Open(&O)|", "NSave|Save(&S)|", "-", "NExport|Convert To Wav(&W)|",
                          "NExportLineWav|Convert Each Line To Wav(&L)|", "-", "NPrintSetup|Print Setup(&U)|",
                          "NPrint|Print(&P)|Ctrl+P", "-", "NExit|Exit(&X)|", "-",
                          "NExportAudio|Export Audio...|"}));
    QCOMPARE(itemsOf(f.window->NEditMenu),
             (QStringList{"NUndo|Undo(&U)|Ctrl+Z", "NRedo|Redo(&R)|Ctrl+Y", "-", "Ncut|Cut(&X)|Ctrl+X",
                          "NCopy|Copy(&C)|Ctrl+C", "NPaste|Paste(&P)|Ctrl+P", "NDelete|Delete(&D)|",
                          "NSeleteAll|Select All(&A)|Ctrl+A", "-", "Nfind|Find(&F)|Ctrl+F",
                          "NReplace|Replace(&R)|Ctrl+H", "-", "NDateTime|Date/Time(&D)|F5"}));
    QCOMPARE(itemsOf(f.window->NFormatMenu),
             (QStringList{"NWordWrap|Word Wrap(&W)|", "NFont|Font(&F)...|", "NBackColor|Background Color(&B)|", "-",
                          "NLeft|Align Left(&L)|", "NCenter|Align Center(&C)|", "NRight|Align Right(&R)|"}));
    QCOMPARE(itemsOf(f.window->NSpeakI),
             (QStringList{"NAloud|Speak(&S)|", "NPause|Pause(&U)|", "NStop|Stop(&O)|", "-",
                          "NSpeakKeyAll|Speak keys(All)|", "NspeakLetterDigit|Speak keys(Letters and numbers)|",
                          "NspeakLetter|Speak keys(Only letters)|", "NSpeakdigit|Speak keys(Only numbers)|",
                          "NspeakClipBrd|Speak Clipboard Text|", "-", "NshowKeyWord|Show Keystroke|",
                          "NshowclipBrdText|Show Clipboard Text|", "-", "NDefaultRate|Default Rate|",
                          "NDefaultvolume|Default Volume|", "-", "NPronunciation|Pronunciation...|",
                          "NSpeakFromCursor|Speak From Cursor|Ctrl+R",
                          "NAddNaturalVoice|Add Natural Voice...|"}));
    QCOMPARE(itemsOf(f.window->NViewMenu),
             (QStringList{"NToolbar|Toolbar(&T)|", "NAddressBar|Address Bar(&A)|", "NProgressbar|Progress Bar(&P)|",
                          "NPropertybar|Propery Bar(&O)|", "NHighlightWords|Highlight Words While Reading|"}));
    for (QAction *a : f.window->NViewMenu->actions())
        QVERIFY2(a->isChecked(), qPrintable(a->objectName()));
    QCOMPARE(itemsOf(f.window->NHelpMenu),
             (QStringList{"NHelp|Help(&H)|F1", "NHomePage|Homepage(&V)|", "-", "NAbout|About(&A)|"}));

    // Ctrl+P prints: Paste shows the key but only Print answers it.
    QCOMPARE(f.window->NPrint->shortcutContext(), Qt::WindowShortcut);
    QCOMPARE(f.window->NPaste->shortcutContext(), Qt::WidgetShortcut);

    QCOMPARE(f.window->mainLanguageItems.size(), 14);
    QCOMPARE(f.window->mainLanguageItems.last()->objectName(), QStringLiteral("NGreek"));
    QCOMPARE(f.window->mainLanguageItems.last()->text(), QStringLiteral("Ελληνικα(Greek)"));
    QCOMPARE(f.window->trayLanguageItems.last()->objectName(), QStringLiteral("NNGreak"));
    QCOMPARE(f.window->trayLanguageItems[1]->text(), QStringLiteral("中文简体(ChineseSimplified)"));
}

void WindowTest::trayAndPopupMenus()
{
    Fixture f;
    QCOMPARE(itemsOf(f.window->PMRight),
             (QStringList{"NNCut|Cut(&X)|", "NNcopy|Copy(&C)|", "NNPaste|Paste(&P)|", "-", "NNAloud|Speak(&S)|",
                          "NNPause|Pause(&U)|", "NNStop|Stop(&O)|",
                          "NNSpeakFromCursor|Speak From Cursor|"}));
    QCOMPARE(itemsOf(f.window->PMBar),
             (QStringList{"NHideShow|Restore|", "-", "NNNOpen|Open|", "NNNPaste|Paste|", "-", "NNNAloud|Speak|",
                          "NNNPause|Pause|", "NNNStop|Stop|", "-", "NNNExport|Convert To Wav|",
                          "NNNExportLineWav|Convert Each Line To Wav|", "-",
                          "menu:NAloudItems|Speak Options|shown", "menu:NNLanguage|Select Language|hidden", "-",
                          "NNNHelp|Help|", "NNNHomePage|Home Page|", "NNNAbout|About|", "-", "NNExit|Exit|"}));
    QCOMPARE(itemsOf(f.window->NAloudItems),
             (QStringList{"NNSpeakKeyAll|Speak Keys(All)|", "NNSpeakLetterDigit|Speak Keys(Letters and numbers)|",
                          "NNSpeakLetter|Speak keys(Only letter)|", "NNSpeakdigit|Speak Keys(Only number)|",
                          "NNspeakClipBrd|Speak Clipboard Text|", "-", "NNshowkeyword|Show Keystroke|",
                          "NNShowclipBrdText|Show Clipboard Text|"}));
    QCOMPARE(f.window->TrayIcon1->toolTip(),
             QStringLiteral("Vocarn(Click left button to restore,click right button to pop-up menu.)"));
    QCOMPARE(f.window->TrayIcon1->contextMenu(), f.window->PMBar);
    QVERIFY(f.window->TrayIcon1->isVisible());
}

static const QStringList kStartup{
    "localeTest",     "readSettings",     "acceptDrops",        "fillVoices",  "applyRateVolume",
    "StartKeyHook",   "applyBars",        "applyEchoOptions",   "applyFont",   "applyColor",
    "applyWordWrap",  "joinClipboardChain", "loadHistory",      "oleInitialize"};

void WindowTest::startupRunsItsStepsInOrder()
{
    Fixture f;
    QCOMPARE(f.observed, kStartup);
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(!f.window->terminateRequested());
    QVERIFY(f.window->acceptDrops());

    // Version 5 of the older platform adds the voice installation step.
    ScriptedDialogs d;
    FakePlatform p;
    p.major = 5;
    MainServices s{&d, &p, {}};
    TFmain old(s);
    QCOMPARE(old.lifecycleTrace().indexOf("installVoices"), old.lifecycleTrace().indexOf("acceptDrops") + 1);
}

void WindowTest::startupErrorGivesOneReportAndUsableWindow()
{
    Fixture f(QStringLiteral("0409"), QStringLiteral("applyBars"));
    QCOMPARE(f.dialogs.errors, QStringList{"step failed: applyBars"});
    QCOMPARE(f.observed, kStartup.mid(0, kStartup.indexOf("applyBars") + 1));
    // The window still works: a handler runs and the bars keep their design state.
    f.window->NToolbar->trigger();
    QVERIFY(!f.window->NToolbar->isChecked());
}

void WindowTest::chineseLocaleAsksToEndButFinishesStartup()
{
    Fixture f(QStringLiteral("0804"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Vocarn do not support this platform!"));
    QVERIFY(f.window->terminateRequested());
    QCOMPARE(f.observed, kStartup);   // the rest of start-up still ran
    // The loop ends as soon as it runs; the destroy stage still follows.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(5000);
    bool timedOut = false;
    connect(&guard, &QTimer::timeout, qApp, [&] { timedOut = true; qApp->quit(); });
    qApp->exec();
    QVERIFY(!timedOut);
    f.window->finishShutdown();
    QVERIFY(f.observed.contains("writeSettings"));
    QVERIFY(!f.observed.contains("oleUninitialize"));
}

void WindowTest::closeThenDestroyStages()
{
    Fixture f;
    f.window->show();
    f.observed.clear();
    f.window->NExit->trigger();
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.observed, (QStringList{"oleUninitialize", "leaveClipboardChain", "skipSpeech", "StopKeyHook"}));
    f.window->finishShutdown();
    f.window->finishShutdown();   // runs once only
    QCOMPARE(f.observed.mid(4), (QStringList{"writeSettings", "writeHistory", "hideTray"}));
    QVERIFY(!f.window->TrayIcon1->isVisible());
}

void WindowTest::closeStageErrorStillCloses()
{
    Fixture f(QStringLiteral("0409"), QStringLiteral("skipSpeech"));
    f.window->show();
    f.window->NNExit->trigger();
    QVERIFY(!f.window->isVisible());
    QVERIFY(!f.observed.contains("StopKeyHook"));
    QCOMPARE(f.dialogs.errors.size(), 1);

    // set.ini failing does not cost the history: files.ini is still
    // written and the tray icon hidden, and the one failure is reported.
    Fixture g(QStringLiteral("0409"), QStringLiteral("writeSettings"));
    g.window->finishShutdown();
    QVERIFY(g.observed.contains("writeHistory"));
    QVERIFY(!g.window->TrayIcon1->isVisible());
    QCOMPARE(g.dialogs.errors, QStringList{"step failed: writeSettings"});
    // A failing history write is reported on its own after set.ini is written.
    Fixture h(QStringLiteral("0409"), QStringLiteral("writeHistory"));
    h.window->finishShutdown();
    QVERIFY(h.observed.contains("writeSettings"));
    QCOMPARE(h.dialogs.errors, QStringList{"step failed: writeHistory"});
}

// Whoever connects a control (the command table, the window, an owner
// that keeps its own state), an error escaping its handler is shown by the
// standard error report, and the program goes on.
void WindowTest::errorEscapingAnItemIsReported_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("command table: Open button") << "BtnOpen";
    QTest::newRow("command table: Convert Each Line To Wav") << "NExportLineWav";
    QTest::newRow("command table: Pronunciation") << "NPronunciation";
    QTest::newRow("window: Font") << "NFont";
    QTest::newRow("owner: Add Natural Voice") << "NAddNaturalVoice";
}

void WindowTest::errorEscapingAnItemIsReported()
{
    QFETCH(QString, control);
    Fixture f;
    f.dialogs.failWith = QStringLiteral("The dialog failed.");
    if (auto *button = f.window->findChild<QAbstractButton *>(control))
        button->click();
    else
        f.window->findChild<QAction *>(control)->trigger();
    QCOMPARE(f.dialogs.asked.size(), 1);
    QCOMPARE(f.dialogs.errors, QStringList{"The dialog failed."});
    f.dialogs.failWith.clear();
    f.window->NBackColor->trigger();   // the window still answers
    QCOMPARE(f.dialogs.asked.size(), 2);
    QCOMPARE(f.dialogs.errors.size(), 1);
}

void WindowTest::barTogglesFollowCheckMarks()
{
    Fixture f;
    TFmain &w = *f.window;
    w.resize(1028, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int editorWidth = w.RichEdit1->width();
    // Through the menu items themselves, as a user chooses them.
    w.NToolbar->trigger();
    w.NAddressBar->trigger();
    w.NProgressbar->trigger();
    w.NPropertybar->trigger();
    for (QAction *a : {w.NToolbar, w.NAddressBar, w.NProgressbar, w.NPropertybar})
        QVERIFY2(!a->isChecked(), qPrintable(a->objectName()));
    for (QWidget *bar : {w.PToolBar, w.PAddressBar, static_cast<QWidget *>(w.ProgressBar1), w.PPropertyBar})
        QVERIFY2(!bar->isVisible(), qPrintable(bar->objectName()));
    QTRY_VERIFY(w.RichEdit1->width() > editorWidth);
    w.NPropertybar->trigger();
    QVERIFY(w.NPropertybar->isChecked());
    QVERIFY(w.PPropertyBar->isVisible());
}

void WindowTest::helpTextIsExact()
{
    const QStringList lines = TFmain::helpText(QStringLiteral("help@example.org")).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 41);
    const QString sep(79, '-');
    for (int i : {1, 10, 17, 29, 32, 38})
        QCOMPARE(lines[i], sep);
    QCOMPARE(lines[0], QStringLiteral("Welcome to Vocarn!"));
    QCOMPARE(lines[7], QStringLiteral("Aloud ClipBoard Text,You Can Select The Aloud Text,And then click\"Copy\"menu item."));
    QCOMPARE(lines[13], QStringLiteral("Save:Save the file as  text or rtf files."));
    QCOMPARE(lines[15], QStringLiteral("Convert Lines To Wav:Convert each lines text to  a wav files."));
    QCOMPARE(lines[21], QStringLiteral("Stop:Stop speaking. "));
    QCOMPARE(lines[36], QStringLiteral("Check for Updates:Check Vocarn New Version Online."));
    QCOMPARE(lines[40], QStringLiteral("Please Contact us:help@example.org."));
    QVERIFY(!TFmain::helpText("x").contains('\n' + QString("\n")));
}

void WindowTest::helpAndHomePageAndMail()
{
    Fixture f;
    f.window->NHelp->trigger();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Vocarn Help"));
    QCOMPARE(f.dialogs.messages[0].text, TFmain::helpText(QStringLiteral(VOCARN_SUPPORT_EMAIL)));
    // F1, the tool bar button and the tray item reach the same box.
    f.window->BtnHelp->click();
    f.window->NNNHelp->trigger();
    QCOMPARE(f.dialogs.messages.size(), 3);

    f.window->NNNHomePage->trigger();
    QCOMPARE(f.platform.opened, QList<QUrl>{QUrl(QStringLiteral(VOCARN_HOME_PAGE))});

    TFAbout about(f.platform, QStringLiteral("https://www.example.org/vocarn/"), QStringLiteral("help@example.org"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About Vocarn"));
    QCOMPARE(about.size(), QSize(279, 227));
    QCOMPARE(about.TntLabel3->text(), QStringLiteral("https://www.example.org/vocarn/"));
    QCOMPARE(about.TntLabel4->text(), QStringLiteral("help@example.org"));
    QCOMPARE(about.BtnClose->text(), QStringLiteral("Close"));
    QVERIFY(about.lblTitle->font().bold());
    QCOMPARE(about.lblTitle->text(), QStringLiteral("Vocarn 2.0"));
    QTest::mouseClick(about.TntLabel4, Qt::LeftButton);
    const QUrl mail = f.platform.opened.last();
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), QStringLiteral("help@example.org"));
    QCOMPARE(QUrlQuery(mail).queryItemValue("subject"), QStringLiteral("Vocarn 1.0"));
    QTest::mouseClick(about.TntLabel3, Qt::LeftButton);
    QCOMPARE(f.platform.opened.last(), QUrl(QStringLiteral("https://www.example.org/vocarn/")));
}

void WindowTest::aboutIsShownOnlyOnceAtATime()
{
    Fixture f;
    TFAbout about(f.platform, QStringLiteral("h"), QStringLiteral("s"));
    f.window->setAbout(&about);
    int nested = 0;
    f.dialogs.onModal = [&](QDialog *dialog) {
        dialog->show();
        if (nested++ == 0) {
            // Chosen again from the tray while the box is showing.
            f.window->NNNAbout->trigger();
            f.window->BtnAbout->click();
        }
        dialog->hide();
        return int(QDialog::Accepted);
    };
    f.window->NAbout->trigger();
    QCOMPARE(f.dialogs.asked, QStringList{"modal:About Vocarn"});
    // Once closed it can be opened again.
    f.window->NAbout->trigger();
    QCOMPARE(f.dialogs.asked.size(), 2);
}

void WindowTest::minimiseHidesAndTrayRestoresState()
{
    Fixture f;
    TFmain &w = *f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    w.setWindowState(w.windowState() | Qt::WindowMinimized);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!(w.windowState() & Qt::WindowMinimized));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QVERIFY(w.TrayIcon1->isVisible());
    emit w.TrayIcon1->activated(QSystemTrayIcon::Trigger);
    QVERIFY(w.isVisible());
    QVERIFY(w.windowState() & Qt::WindowMaximized);

    // A normal window comes back normal, through "Restore".
    w.setWindowState(Qt::WindowNoState);
    w.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!w.isVisible());
    w.NHideShow->trigger();
    QVERIFY(w.isVisible());
    QVERIFY(!(w.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)));
}

// A desktop without a tray: minimise is an ordinary minimise, and a tray that
// goes away while the window is hidden in it gives the window back.
void WindowTest::withoutTrayTheWindowStaysReachable()
{
    Fixture f;
    TFmain &w = *f.window;
    f.platform.tray = false;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setWindowState(w.windowState() | Qt::WindowMinimized);
    QTest::qWait(200);
    QVERIFY(w.isVisible());
    QVERIFY(w.windowState() & Qt::WindowMinimized);

    w.setWindowState(Qt::WindowMaximized);
    f.platform.tray = true;
    w.setWindowState(w.windowState() | Qt::WindowMinimized);
    QTRY_VERIFY(!w.isVisible());
    f.platform.tray = false;
    QTRY_VERIFY(w.isVisible());
    QVERIFY(w.windowState() & Qt::WindowMaximized);
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
