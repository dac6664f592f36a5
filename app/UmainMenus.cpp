// The main menu, the editor's pop-up menu and the tray menu.
#include "Icons.h"
#include "Umain.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTextEdit>

namespace {

struct LanguageItem {
    const char *mainName;
    const char *trayName;
    const char *caption;   // UTF-8
};

// The fourteen interface languages, in menu order.
const LanguageItem kLanguages[] = {
    {"NEnglish", "NNEnglish", "English(English)"},
    {"NChineseSimplified", "NNChineseSimplified", "中文简体(ChineseSimplified)"},
    {"NChineseTraditional", "NNChineseTraditional", "中文繁體(ChineseTraditional)"},
    {"NSpanish", "NNSpanish", "Español(Spanish)"},
    {"NGerman", "NNGerman", "Deutsch(German)"},
    {"NFrench", "NNFrench", "Français(French)"},
    {"NPortuguese", "NNPortuguese", "Português(Portuguese)"},
    {"NJapanese", "NNJapanese", "日本語(Japanese)"},
    {"NKorean", "NNKorean", "한국어(Korean)"},
    {"NItalian", "NNItalian", "Italiano(Italian)"},
    {"NArabic", "NNArabic", "عربيّة(Arabic)"},
    {"NRussian", "NNRussian", "Русско(Russian)"},
    {"NDutch", "NNDutch", "Nederlands(Dutch)"},
    {"NGreek", "NNGreak", "Ελληνικα(Greek)"},
};

QMenu *namedMenu(QWidget *parent, const char *name, const QString &title)
{
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction *checkable(QAction *action)
{
    action->setCheckable(true);
    return action;
}

} // namespace

QAction *TFmain::addItem(QMenu *menu, const char *name, const QString &caption, void (TFmain::*handler)(),
                         const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (handler) {
        connect(action, &QAction::triggered, this, [this, action, handler](bool checked) {
            // A checkable item does not change its own mark when chosen:
            // undo Qt's toggle, and let the handler set every mark.
            if (action->isCheckable()) {
                QSignalBlocker block(action);
                action->setChecked(!checked);
            }
            (this->*handler)();
        });
    }
    menu->addAction(action);
    return action;
}

void TFmain::createMainMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    NFileMenu = namedMenu(this, "NFileMenu", QStringLiteral("File(&F)"));
    NOpen = addItem(NFileMenu, "NOpen", QStringLiteral("Open(&O)"), &TFmain::BtnOpenClick);
    NSave = addItem(NFileMenu, "NSave", QStringLiteral("Save(&S)"), &TFmain::NSaveClick);
    NFileMenu->addSeparator();
    NExport = addItem(NFileMenu, "NExport", QStringLiteral("Convert To Wav(&W)"), &TFmain::NExportClick);
    NExportLineWav = addItem(NFileMenu, "NExportLineWav", QStringLiteral("Convert Each Line To Wav(&L)"),
                             &TFmain::NExportLineWavClick);
    NFileMenu->addSeparator();
    NPrintSetup = addItem(NFileMenu, "NPrintSetup", QStringLiteral("Print Setup(&U)"), &TFmain::NPrintSetupClick);
    NPrint = addItem(NFileMenu, "NPrint", QStringLiteral("Print(&P)"), &TFmain::NPrintClick,
                     QKeySequence(Qt::CTRL | Qt::Key_P));
    NFileMenu->addSeparator();
    NExit = addItem(NFileMenu, "NExit", QStringLiteral("Exit(&X)"), &TFmain::NExitClick);
    NFileMenu->addSeparator();
    NExportAudio = addItem(NFileMenu, "NExportAudio", QStringLiteral("Export Audio..."), &TFmain::NExportAudioClick);
    bar->addMenu(NFileMenu);

    NEditMenu = namedMenu(this, "NEditMenu", QStringLiteral("Edit(&E)"));
    NUndo = addItem(NEditMenu, "NUndo", QStringLiteral("Undo(&U)"), &TFmain::NUndoClick, QKeySequence(Qt::CTRL | Qt::Key_Z));
    NRedo = addItem(NEditMenu, "NRedo", QStringLiteral("Redo(&R)"), &TFmain::NRedoClick, QKeySequence(Qt::CTRL | Qt::Key_Y));
    NEditMenu->addSeparator();
    Ncut = addItem(NEditMenu, "Ncut", QStringLiteral("Cut(&X)"), &TFmain::NcutClick, QKeySequence(Qt::CTRL | Qt::Key_X));
    NCopy = addItem(NEditMenu, "NCopy", QStringLiteral("Copy(&C)"), &TFmain::NCopyClick, QKeySequence(Qt::CTRL | Qt::Key_C));
    // Paste shows Ctrl+P like Print; the first item with a key wins, so
    // the key prints and Paste only shows it. Ctrl+V pastes in the editor.
    NPaste = addItem(NEditMenu, "NPaste", QStringLiteral("Paste(&P)"), &TFmain::NPasteClick,
                     QKeySequence(Qt::CTRL | Qt::Key_P));
    NPaste->setShortcutContext(Qt::WidgetShortcut);
    NDelete = addItem(NEditMenu, "NDelete", QStringLiteral("Delete(&D)"), &TFmain::NDeleteClick);
    NSeleteAll = addItem(NEditMenu, "NSeleteAll", QStringLiteral("Select All(&A)"), &TFmain::NSeleteAllClick,
                         QKeySequence(Qt::CTRL | Qt::Key_A));
    NEditMenu->addSeparator();
    Nfind = addItem(NEditMenu, "Nfind", QStringLiteral("Find(&F)"), &TFmain::NfindClick, QKeySequence(Qt::CTRL | Qt::Key_F));
    NReplace = addItem(NEditMenu, "NReplace", QStringLiteral("Replace(&R)"), &TFmain::NReplaceClick,
                       QKeySequence(Qt::CTRL | Qt::Key_H));
    NEditMenu->addSeparator();
    NDateTime = addItem(NEditMenu, "NDateTime", QStringLiteral("Date/Time(&D)"), &TFmain::NDateTimeClick,
                        QKeySequence(Qt::Key_F5));
    bar->addMenu(NEditMenu);

    NFormatMenu = namedMenu(this, "NFormatMenu", QStringLiteral("Format(&O)"));
    NWordWrap = checkable(addItem(NFormatMenu, "NWordWrap", QStringLiteral("Word Wrap(&W)"), &TFmain::NWordWrapClick));
    NWordWrap->setChecked(true);
    NFont = addItem(NFormatMenu, "NFont", QStringLiteral("Font(&F)..."), &TFmain::NFontClick);
    NBackColor = addItem(NFormatMenu, "NBackColor", QStringLiteral("Background Color(&B)"), &TFmain::NBackColorClick);
    NFormatMenu->addSeparator();
    NLeft = addItem(NFormatMenu, "NLeft", QStringLiteral("Align Left(&L)"), &TFmain::NLeftClick);
    NCenter = addItem(NFormatMenu, "NCenter", QStringLiteral("Align Center(&C)"), &TFmain::NCenterClick);
    NRight = addItem(NFormatMenu, "NRight", QStringLiteral("Align Right(&R)"), &TFmain::NRightClick);
    bar->addMenu(NFormatMenu);

    NSpeakI = namedMenu(this, "NSpeakI", QStringLiteral("Speak(&S)"));
    NAloud = addItem(NSpeakI, "NAloud", QStringLiteral("Speak(&S)"), &TFmain::BtnAloudClick);
    NPause = addItem(NSpeakI, "NPause", QStringLiteral("Pause(&U)"), &TFmain::BtnPauseClick);
    NStop = addItem(NSpeakI, "NStop", QStringLiteral("Stop(&O)"), &TFmain::BtnStopClick);
    NSpeakI->addSeparator();
    NSpeakKeyAll = checkable(addItem(NSpeakI, "NSpeakKeyAll", QStringLiteral("Speak keys(All)"), &TFmain::NSpeakKeyAllClick));
    NspeakLetterDigit = checkable(addItem(NSpeakI, "NspeakLetterDigit", QStringLiteral("Speak keys(Letters and numbers)"),
                                          &TFmain::NspeakLetterDigitClick));
    NspeakLetter = checkable(addItem(NSpeakI, "NspeakLetter", QStringLiteral("Speak keys(Only letters)"), &TFmain::NspeakLetterClick));
    NSpeakdigit = checkable(addItem(NSpeakI, "NSpeakdigit", QStringLiteral("Speak keys(Only numbers)"), &TFmain::NSpeakdigitClick));
    NspeakClipBrd = checkable(addItem(NSpeakI, "NspeakClipBrd", QStringLiteral("Speak Clipboard Text"), &TFmain::NspeakClipBrdClick));
    NSpeakI->addSeparator();
    NshowKeyWord = checkable(addItem(NSpeakI, "NshowKeyWord", QStringLiteral("Show Keystroke"), &TFmain::NshowKeyWordClick));
    NshowclipBrdText = checkable(addItem(NSpeakI, "NshowclipBrdText", QStringLiteral("Show Clipboard Text"),
                                         &TFmain::NshowclipBrdTextClick));
    NSpeakI->addSeparator();
    NDefaultRate = addItem(NSpeakI, "NDefaultRate", QStringLiteral("Default Rate"), &TFmain::NDefaultRateClick);
    NDefaultvolume = addItem(NSpeakI, "NDefaultvolume", QStringLiteral("Default Volume"), &TFmain::NDefaultvolumeClick);
    NSpeakI->addSeparator();
    NPronunciation = addItem(NSpeakI, "NPronunciation", QStringLiteral("Pronunciation..."), &TFmain::NPronunciationClick);
    // Answered by the reading follower (createSpeech).
    NSpeakFromCursor = addItem(NSpeakI, "NSpeakFromCursor", QStringLiteral("Speak From Cursor"), nullptr,
                               QKeySequence(Qt::CTRL | Qt::Key_R));
    // Connected by the speech subsystem (NaturalVoiceAdder).
    NAddNaturalVoice = addItem(NSpeakI, "NAddNaturalVoice", QStringLiteral("Add Natural Voice..."), nullptr);
    bar->addMenu(NSpeakI);

    NViewMenu = namedMenu(this, "NViewMenu", QStringLiteral("View(&V)"));
    NToolbar = checkable(addItem(NViewMenu, "NToolbar", QStringLiteral("Toolbar(&T)"), &TFmain::NToolbarClick));
    NAddressBar = checkable(addItem(NViewMenu, "NAddressBar", QStringLiteral("Address Bar(&A)"), &TFmain::NAddressBarClick));
    NProgressbar = checkable(addItem(NViewMenu, "NProgressbar", QStringLiteral("Progress Bar(&P)"), &TFmain::NProgressbarClick));
    NPropertybar = checkable(addItem(NViewMenu, "NPropertybar", QStringLiteral("Propery Bar(&O)"), &TFmain::NPropertybarClick));
    for (QAction *a : {NToolbar, NAddressBar, NProgressbar, NPropertybar})
        a->setChecked(true);
    NHighlightWords = checkable(addItem(NViewMenu, "NHighlightWords", QStringLiteral("Highlight Words While Reading"), nullptr));
    NHighlightWords->setChecked(true);
    bar->addMenu(NViewMenu);

    NLanguage = namedMenu(this, "NLanguage", QStringLiteral("Language(&L)"));
    for (const LanguageItem &l : kLanguages)
        mainLanguageItems << addItem(NLanguage, l.mainName, QString::fromUtf8(l.caption), &TFmain::NEnglishClick);
    bar->addMenu(NLanguage)->setVisible(false);

    NHelpMenu = namedMenu(this, "NHelpMenu", QStringLiteral("Help(&H)"));
    NHelp = addItem(NHelpMenu, "NHelp", QStringLiteral("Help(&H)"), &TFmain::NHelpClick, QKeySequence(Qt::Key_F1));
    NHomePage = addItem(NHelpMenu, "NHomePage", QStringLiteral("Homepage(&V)"), &TFmain::NHomePageClick);
    NHelpMenu->addSeparator();
    NAbout = addItem(NHelpMenu, "NAbout", QStringLiteral("About(&A)"), &TFmain::NAboutClick);
    bar->addMenu(NHelpMenu);

    // Letters-and-numbers, letters and digits are radio items of one group.
    auto *speakGroup = new QActionGroup(this);
    speakGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *a : {NspeakLetterDigit, NspeakLetter, NSpeakdigit})
        speakGroup->addAction(a);
}

void TFmain::createEditorMenu()
{
    PMRight = namedMenu(this, "PMRight", QString());
    NNCut = addItem(PMRight, "NNCut", QStringLiteral("Cut(&X)"), &TFmain::NcutClick);
    NNcopy = addItem(PMRight, "NNcopy", QStringLiteral("Copy(&C)"), &TFmain::NCopyClick);
    NNPaste = addItem(PMRight, "NNPaste", QStringLiteral("Paste(&P)"), &TFmain::NPasteClick);
    PMRight->addSeparator();
    NNAloud = addItem(PMRight, "NNAloud", QStringLiteral("Speak(&S)"), &TFmain::BtnAloudClick);
    NNPause = addItem(PMRight, "NNPause", QStringLiteral("Pause(&U)"), &TFmain::BtnPauseClick);
    NNStop = addItem(PMRight, "NNStop", QStringLiteral("Stop(&O)"), &TFmain::BtnStopClick);
    NNSpeakFromCursor = addItem(PMRight, "NNSpeakFromCursor", QStringLiteral("Speak From Cursor"), nullptr);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PMRight->popup(RichEdit1->viewport()->mapToGlobal(pos)); });
}

void TFmain::createTray()
{
    PMBar = namedMenu(this, "PMBar", QString());
    NHideShow = addItem(PMBar, "NHideShow", QStringLiteral("Restore"), &TFmain::NHideShowClick);
    PMBar->addSeparator();
    NNNOpen = addItem(PMBar, "NNNOpen", QStringLiteral("Open"), &TFmain::NNNOpenClick);
    NNNPaste = addItem(PMBar, "NNNPaste", QStringLiteral("Paste"), &TFmain::BtnPasteClick);
    PMBar->addSeparator();
    NNNAloud = addItem(PMBar, "NNNAloud", QStringLiteral("Speak"), &TFmain::BtnAloudClick);
    NNNPause = addItem(PMBar, "NNNPause", QStringLiteral("Pause"), &TFmain::BtnPauseClick);
    NNNStop = addItem(PMBar, "NNNStop", QStringLiteral("Stop"), &TFmain::BtnStopClick);
    PMBar->addSeparator();
    NNNExport = addItem(PMBar, "NNNExport", QStringLiteral("Convert To Wav"), &TFmain::NExportClick);
    NNNExportLineWav = addItem(PMBar, "NNNExportLineWav", QStringLiteral("Convert Each Line To Wav"),
                               &TFmain::NExportLineWavClick);
    PMBar->addSeparator();

    NAloudItems = namedMenu(this, "NAloudItems", QStringLiteral("Speak Options"));
    NNSpeakKeyAll = checkable(addItem(NAloudItems, "NNSpeakKeyAll", QStringLiteral("Speak Keys(All)"), &TFmain::NNSpeakKeyAllClick));
    NNSpeakLetterDigit = checkable(addItem(NAloudItems, "NNSpeakLetterDigit", QStringLiteral("Speak Keys(Letters and numbers)"),
                                           &TFmain::NNSpeakLetterDigitClick));
    NNSpeakLetter = checkable(addItem(NAloudItems, "NNSpeakLetter", QStringLiteral("Speak keys(Only letter)"),
                                      &TFmain::NNSpeakLetterClick));
    NNSpeakdigit = checkable(addItem(NAloudItems, "NNSpeakdigit", QStringLiteral("Speak Keys(Only number)"),
                                     &TFmain::NNSpeakdigitClick));
    NNspeakClipBrd = checkable(addItem(NAloudItems, "NNspeakClipBrd", QStringLiteral("Speak Clipboard Text"),
                                       &TFmain::NNspeakClipBrdClick));
    NAloudItems->addSeparator();
    NNshowkeyword = checkable(addItem(NAloudItems, "NNshowkeyword", QStringLiteral("Show Keystroke"), &TFmain::NNshowkeywordClick));
    NNShowclipBrdText = checkable(addItem(NAloudItems, "NNShowclipBrdText", QStringLiteral("Show Clipboard Text"),
                                          &TFmain::NNShowclipBrdTextClick));
    auto *trayGroup = new QActionGroup(this);
    trayGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *a : {NNSpeakKeyAll, NNSpeakLetterDigit, NNSpeakLetter, NNSpeakdigit})
        trayGroup->addAction(a);
    PMBar->addMenu(NAloudItems);

    NNLanguage = namedMenu(this, "NNLanguage", QStringLiteral("Select Language"));
    for (const LanguageItem &l : kLanguages)
        trayLanguageItems << addItem(NNLanguage, l.trayName, QString::fromUtf8(l.caption), &TFmain::NEnglishClick);
    PMBar->addMenu(NNLanguage)->setVisible(false);
    PMBar->addSeparator();
    NNNHelp = addItem(PMBar, "NNNHelp", QStringLiteral("Help"), &TFmain::NHelpClick);
    NNNHomePage = addItem(PMBar, "NNNHomePage", QStringLiteral("Home Page"), &TFmain::NHomePageClick);
    NNNAbout = addItem(PMBar, "NNNAbout", QStringLiteral("About"), &TFmain::NAboutClick);
    PMBar->addSeparator();
    NNExit = addItem(PMBar, "NNExit", QStringLiteral("Exit"), &TFmain::NNExitClick);

    TrayIcon1 = new QSystemTrayIcon(Icons::appIcon(), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("Vocarn(Click left button to restore,click right button to pop-up menu.)"));
    TrayIcon1->setContextMenu(PMBar);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            TrayIcon1Click();
    });
    TrayIcon1->show();
}
