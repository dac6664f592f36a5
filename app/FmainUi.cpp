// The main window's controls, menus and tray, and their arrangement.
#include "FmainUi.h"

#include "Icons.h"
#include "LinkLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <editor/RichTextEditor.h>

namespace {

template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QMenu *namedMenu(QWidget *parent, const char *name, const QString &title)
{
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction *item(QWidget *window, QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
    auto *action = new QAction(caption, window);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

QAction *checkable(QAction *action)
{
    action->setCheckable(true);
    return action;
}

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

struct EchoPlace {
    QAction *FmainUi::*member;
    const char *name;
    const char *caption;
};

// One echo option: its check box in the property bar, its item in the
// Speak menu and its item in the tray's Speak Options, in EchoOption order.
struct EchoOptionRow {
    QCheckBox *FmainUi::*box;
    const char *boxName;
    const char *boxCaption;
    EchoPlace main;
    EchoPlace tray;
};

const EchoOptionRow kEchoOptions[EchoOptionCount] = {
    {&FmainUi::CBSpeakKeyAll, "CBSpeakKeyAll", "Speak Keys(All)",
     {&FmainUi::NSpeakKeyAll, "NSpeakKeyAll", "Speak keys(All)"},
     {&FmainUi::NNSpeakKeyAll, "NNSpeakKeyAll", "Speak Keys(All)"}},
    {&FmainUi::CBSpeakletterdigit, "CBSpeakletterdigit", "Speak Keys(Letters and numbers)",
     {&FmainUi::NspeakLetterDigit, "NspeakLetterDigit", "Speak keys(Letters and numbers)"},
     {&FmainUi::NNSpeakLetterDigit, "NNSpeakLetterDigit", "Speak Keys(Letters and numbers)"}},
    {&FmainUi::CBSpeakLetter, "CBSpeakLetter", "Speak key(Only letter)",
     {&FmainUi::NspeakLetter, "NspeakLetter", "Speak keys(Only letters)"},
     {&FmainUi::NNSpeakLetter, "NNSpeakLetter", "Speak keys(Only letter)"}},
    {&FmainUi::CBSpeakdigit, "CBSpeakdigit", "Speak keys(Only number)",
     {&FmainUi::NSpeakdigit, "NSpeakdigit", "Speak keys(Only numbers)"},
     {&FmainUi::NNSpeakdigit, "NNSpeakdigit", "Speak Keys(Only number)"}},
    {&FmainUi::CBSpeakClipBrd, "CBSpeakClipBrd", "Speak Clipboard Text",
     {&FmainUi::NspeakClipBrd, "NspeakClipBrd", "Speak Clipboard Text"},
     {&FmainUi::NNspeakClipBrd, "NNspeakClipBrd", "Speak Clipboard Text"}},
    {&FmainUi::CBShowKeyWord, "CBShowKeyWord", "Show Keystroke",
     {&FmainUi::NshowKeyWord, "NshowKeyWord", "Show Keystroke"},
     {&FmainUi::NNshowkeyword, "NNshowkeyword", "Show Keystroke"}},
    {&FmainUi::CBShowClipBrdText, "CBShowClipBrdText", "Show Clipboard Text",
     {&FmainUi::NshowclipBrdText, "NshowclipBrdText", "Show Clipboard Text"},
     {&FmainUi::NNShowclipBrdText, "NNShowclipBrdText", "Show Clipboard Text"}},
};

// The echo items of one place (the Speak menu or the tray's Speak
// Options): the four modes and Speak Clipboard Text, then the two Show items.
void addEchoItems(FmainUi &ui, QWidget *window, QMenu *menu, EchoPlace EchoOptionRow::*place)
{
    for (int i = 0; i < EchoOptionCount; ++i) {
        const EchoPlace &p = kEchoOptions[i].*place;
        if (EchoOption(i) == EchoOption::ShowKeystroke)
            menu->addSeparator();
        ui.*p.member = checkable(item(window, menu, p.name, QString::fromLatin1(p.caption)));
    }
}

} // namespace

void FmainUi::setupUi(QMainWindow *window)
{
    createControls(window);
    createMainMenu(window);
    createEditorMenu(window);
    createTray(window);
}

KeyEchoControls FmainUi::echoControls() const
{
    KeyEchoControls controls;
    for (int i = 0; i < EchoOptionCount; ++i) {
        const EchoOptionRow &row = kEchoOptions[i];
        controls[i] = {this->*row.box, this->*row.main.member, this->*row.tray.member};
    }
    return controls;
}

void FmainUi::createControls(QMainWindow *window)
{
    auto *central = named(new QWidget(window), "TFmainClient");
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    outer->addWidget(createToolBar(window));
    outer->addWidget(createAddressBar(window));

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);

    Panel1 = named(new QWidget(central), "Panel1");
    Panel1->setFixedWidth(3);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    middle->addWidget(Panel1);

    RichEdit1 = named(new RichTextEditor(central), "RichEdit1");
    RichEdit1->setAcceptRichText(true);
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The editor's initial font: Tahoma at 8 points (fontconfig substitutes
    // a look-alike where Tahoma is missing; the name stays).
    QFont editorFont(QStringLiteral("Tahoma"));
    editorFont.setPointSize(8);
    RichEdit1->document()->setDefaultFont(editorFont);
    RichEdit1->setFont(editorFont);
    middle->addWidget(RichEdit1, 1);

    middle->addWidget(createPropertyBar(window));
    outer->addLayout(middle, 1);

    ProgressBar1 = named(new QProgressBar(central), "ProgressBar1");
    ProgressBar1->setRange(0, 10);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(25);
    outer->addWidget(ProgressBar1);

    window->setCentralWidget(central);
    RichEdit1->setFocus();
}

QWidget *FmainUi::createToolBar(QWidget *parent)
{
    PToolBar = named(new QWidget(parent), "PToolBar");
    PToolBar->setFixedHeight(88);
    auto *row = new QHBoxLayout(PToolBar);
    row->setContentsMargins(4, 7, 4, 7);
    row->setSpacing(2);
    struct ButtonDef {
        QToolButton **member;
        const char *name;
        const char *caption;
        QString hint;
        const char *icon;
    };
    const ButtonDef buttons[] = {
        {&BtnOpen, "BtnOpen", "Open", QStringLiteral("打开"), "open"},
        {&BtnPaste, "BtnPaste", "Paste", QStringLiteral("Paste"), "paste"},
        {&BtnExport, "BtnExport", "Export", QStringLiteral("Export Wav"), "export"},
        {&BtnAloud, "BtnAloud", "Speak", QStringLiteral("Aloud"), "speak"},
        {&BtnPause, "BtnPause", "Pause", QStringLiteral("Pause"), "pause"},
        {&BtnStop, "BtnStop", "Stop", QStringLiteral("停止朗读"), "stop"},
        {&BtnHelp, "BtnHelp", "Help", QStringLiteral("帮助"), "help"},
        {&BtnAbout, "BtnAbout", "About", QStringLiteral("关于"), "about"},
    };
    for (const ButtonDef &s : buttons) {
        auto *b = named(new QToolButton(PToolBar), s.name);
        b->setText(QString::fromLatin1(s.caption));
        b->setToolTip(s.hint);
        b->setIcon(Icons::toolIcon(QString::fromLatin1(s.icon)));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(74, 74);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        *s.member = b;
        row->addWidget(b);
    }
    row->addStretch(1);
    return PToolBar;
}

QWidget *FmainUi::createAddressBar(QWidget *parent)
{
    PAddressBar = named(new QWidget(parent), "PAddressBar");
    PAddressBar->setFixedHeight(40);
    auto *row = new QHBoxLayout(PAddressBar);
    row->setContentsMargins(8, 6, 8, 6);
    lblUrl = named(new QLabel(QStringLiteral("Address(&D):"), PAddressBar), "lblUrl");
    CUrl = named(new QComboBox(PAddressBar), "CUrl");
    CUrl->setEditable(true);
    CUrl->setInsertPolicy(QComboBox::NoInsert);
    CUrl->setToolTip(QStringLiteral("Enter file name or url in here ,then press Enter."));
    CUrl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lblUrl->setBuddy(CUrl);
    BtnGo = named(new QPushButton(QStringLiteral("Go"), PAddressBar), "BtnGo");
    row->addWidget(lblUrl);
    row->addWidget(CUrl, 1);
    row->addWidget(BtnGo);
    return PAddressBar;
}

QWidget *FmainUi::createPropertyBar(QWidget *parent)
{
    PPropertyBar = named(new QWidget(parent), "PPropertyBar");
    PPropertyBar->setFixedWidth(201);
    QFont small = PPropertyBar->font();
    small.setPointSizeF(qMin<qreal>(small.pointSizeF(), 7.5));
    PPropertyBar->setFont(small);
    auto *col = new QVBoxLayout(PPropertyBar);
    col->setContentsMargins(4, 6, 2, 6);
    col->setSpacing(4);

    lblengine = named(new QLabel(QStringLiteral("Engine:"), PPropertyBar), "lblengine");
    cbVoices = named(new QComboBox(PPropertyBar), "cbVoices");
    cbVoices->setEditable(true);
    cbVoices->setInsertPolicy(QComboBox::NoInsert);
    cbVoices->setToolTip(QStringLiteral("Select Voice Engine To Change Souds."));
    // Long voice names must not widen the bar.
    cbVoices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbVoices->setMinimumContentsLength(8);
    TntLabel1 = makeLinkLabel(PPropertyBar, "TntLabel1", QStringLiteral("Get More Voice Engines..."));
    col->addWidget(lblengine);
    col->addWidget(cbVoices);
    col->addWidget(TntLabel1);
    col->addSpacing(8);

    auto trackBar = [this](QSlider *&slider, const char *name, int lo, int hi, const QString &hint) {
        slider = named(new QSlider(Qt::Horizontal, PPropertyBar), name);
        slider->setRange(lo, hi);
        slider->setToolTip(hint);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(hi - lo > 20 ? 10 : 1);
        return slider;
    };

    auto *rateHead = new QHBoxLayout;
    lblRate1 = named(new QLabel(QStringLiteral("Rate:"), PPropertyBar), "lblRate1");
    lblRate = named(new QLabel(QStringLiteral("0"), PPropertyBar), "lblRate");
    rateHead->addWidget(lblRate1);
    rateHead->addWidget(lblRate);
    rateHead->addStretch(1);
    col->addLayout(rateHead);
    col->addWidget(trackBar(TBRate, "TBRate", -10, 10, QStringLiteral("Drag this bar to change rate(Default:0)")));
    TBRate->setPageStep(1);
    auto *rateEnds = new QHBoxLayout;
    lblMinSpeed = named(new QLabel(QStringLiteral("-10"), PPropertyBar), "lblMinSpeed");
    lblMaxSpeed = named(new QLabel(QStringLiteral("10"), PPropertyBar), "lblMaxSpeed");
    rateEnds->addWidget(lblMinSpeed);
    rateEnds->addStretch(1);
    rateEnds->addWidget(lblMaxSpeed);
    col->addLayout(rateEnds);

    auto *volHead = new QHBoxLayout;
    lblVolume1 = named(new QLabel(QStringLiteral("Volume:"), PPropertyBar), "lblVolume1");
    lblVolume = named(new QLabel(QStringLiteral("0"), PPropertyBar), "lblVolume");
    volHead->addWidget(lblVolume1);
    volHead->addWidget(lblVolume);
    volHead->addStretch(1);
    col->addLayout(volHead);
    col->addWidget(trackBar(TBVolume, "TBVolume", 0, 100, QStringLiteral("Drag this bar to change volume(Default:80)")));
    TBVolume->setSingleStep(0);
    TBVolume->setPageStep(10);
    auto *volEnds = new QHBoxLayout;
    lblMinVolume = named(new QLabel(QStringLiteral("0"), PPropertyBar), "lblMinVolume");
    TntLabel4 = named(new QLabel(QStringLiteral("100"), PPropertyBar), "TntLabel4");
    volEnds->addWidget(lblMinVolume);
    volEnds->addStretch(1);
    volEnds->addWidget(TntLabel4);
    col->addLayout(volEnds);
    col->addSpacing(8);

    for (int i = 0; i < EchoOptionCount; ++i) {
        const EchoOptionRow &row = kEchoOptions[i];
        if (EchoOption(i) == EchoOption::ShowKeystroke)
            col->addSpacing(12);
        auto *box = named(new QCheckBox(QString::fromLatin1(row.boxCaption), PPropertyBar), row.boxName);
        box->setToolTip(box->text());
        this->*row.box = box;
        col->addWidget(box);
    }
    col->addStretch(1);
    return PPropertyBar;
}

void FmainUi::createMainMenu(QMainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    NFileMenu = namedMenu(window, "NFileMenu", QStringLiteral("File(&F)"));
    NOpen = item(window, NFileMenu, "NOpen", QStringLiteral("Open(&O)"));
    NSave = item(window, NFileMenu, "NSave", QStringLiteral("Save(&S)"));
    NFileMenu->addSeparator();
    NExport = item(window, NFileMenu, "NExport", QStringLiteral("Convert To Wav(&W)"));
    NExportLineWav = item(window, NFileMenu, "NExportLineWav", QStringLiteral("Convert Each Line To Wav(&L)"));
    NFileMenu->addSeparator();
    NPrintSetup = item(window, NFileMenu, "NPrintSetup", QStringLiteral("Print Setup(&U)"));
    NPrint = item(window, NFileMenu, "NPrint", QStringLiteral("Print(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P));
    NFileMenu->addSeparator();
    NExit = item(window, NFileMenu, "NExit", QStringLiteral("Exit(&X)"));
    NFileMenu->addSeparator();
    NExportAudio = item(window, NFileMenu, "NExportAudio", QStringLiteral("Export Audio..."));
    bar->addMenu(NFileMenu);

    NEditMenu = namedMenu(window, "NEditMenu", QStringLiteral("Edit(&E)"));
    NUndo = item(window, NEditMenu, "NUndo", QStringLiteral("Undo(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    NRedo = item(window, NEditMenu, "NRedo", QStringLiteral("Redo(&R)"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    NEditMenu->addSeparator();
    Ncut = item(window, NEditMenu, "Ncut", QStringLiteral("Cut(&X)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    NCopy = item(window, NEditMenu, "NCopy", QStringLiteral("Copy(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    // Paste shows Ctrl+P like Print; the first item with a key wins, so
    // the key prints and Paste only shows it. Ctrl+V pastes in the editor.
    NPaste = item(window, NEditMenu, "NPaste", QStringLiteral("Paste(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P));
    NPaste->setShortcutContext(Qt::WidgetShortcut);
    NDelete = item(window, NEditMenu, "NDelete", QStringLiteral("Delete(&D)"));
    NSeleteAll = item(window, NEditMenu, "NSeleteAll", QStringLiteral("Select All(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A));
    NEditMenu->addSeparator();
    Nfind = item(window, NEditMenu, "Nfind", QStringLiteral("Find(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F));
    NReplace = item(window, NEditMenu, "NReplace", QStringLiteral("Replace(&R)"), QKeySequence(Qt::CTRL | Qt::Key_H));
    NEditMenu->addSeparator();
    NDateTime = item(window, NEditMenu, "NDateTime", QStringLiteral("Date/Time(&D)"), QKeySequence(Qt::Key_F5));
    bar->addMenu(NEditMenu);

    NFormatMenu = namedMenu(window, "NFormatMenu", QStringLiteral("Format(&O)"));
    NWordWrap = checkable(item(window, NFormatMenu, "NWordWrap", QStringLiteral("Word Wrap(&W)")));
    NWordWrap->setChecked(true);
    NFont = item(window, NFormatMenu, "NFont", QStringLiteral("Font(&F)..."));
    NBackColor = item(window, NFormatMenu, "NBackColor", QStringLiteral("Background Color(&B)"));
    NFormatMenu->addSeparator();
    NLeft = item(window, NFormatMenu, "NLeft", QStringLiteral("Align Left(&L)"));
    NCenter = item(window, NFormatMenu, "NCenter", QStringLiteral("Align Center(&C)"));
    NRight = item(window, NFormatMenu, "NRight", QStringLiteral("Align Right(&R)"));
    bar->addMenu(NFormatMenu);

    NSpeakI = namedMenu(window, "NSpeakI", QStringLiteral("Speak(&S)"));
    NAloud = item(window, NSpeakI, "NAloud", QStringLiteral("Speak(&S)"));
    NPause = item(window, NSpeakI, "NPause", QStringLiteral("Pause(&U)"));
    NStop = item(window, NSpeakI, "NStop", QStringLiteral("Stop(&O)"));
    NSpeakI->addSeparator();
    addEchoItems(*this, window, NSpeakI, &EchoOptionRow::main);
    NSpeakI->addSeparator();
    NDefaultRate = item(window, NSpeakI, "NDefaultRate", QStringLiteral("Default Rate"));
    NDefaultvolume = item(window, NSpeakI, "NDefaultvolume", QStringLiteral("Default Volume"));
    NSpeakI->addSeparator();
    NPronunciation = item(window, NSpeakI, "NPronunciation", QStringLiteral("Pronunciation..."));
    // Answered by the reading follower.
    NSpeakFromCursor = item(window, NSpeakI, "NSpeakFromCursor", QStringLiteral("Speak From Cursor"), QKeySequence(Qt::CTRL | Qt::Key_R));
    // Connected by the speech subsystem (NaturalVoiceAdder).
    NAddNaturalVoice = item(window, NSpeakI, "NAddNaturalVoice", QStringLiteral("Add Natural Voice..."));
    bar->addMenu(NSpeakI);

    NViewMenu = namedMenu(window, "NViewMenu", QStringLiteral("View(&V)"));
    NToolbar = checkable(item(window, NViewMenu, "NToolbar", QStringLiteral("Toolbar(&T)")));
    NAddressBar = checkable(item(window, NViewMenu, "NAddressBar", QStringLiteral("Address Bar(&A)")));
    NProgressbar = checkable(item(window, NViewMenu, "NProgressbar", QStringLiteral("Progress Bar(&P)")));
    NPropertybar = checkable(item(window, NViewMenu, "NPropertybar", QStringLiteral("Propery Bar(&O)")));
    for (QAction *a : {NToolbar, NAddressBar, NProgressbar, NPropertybar})
        a->setChecked(true);
    NHighlightWords = checkable(item(window, NViewMenu, "NHighlightWords", QStringLiteral("Highlight Words While Reading")));
    NHighlightWords->setChecked(true);
    bar->addMenu(NViewMenu);

    NLanguage = namedMenu(window, "NLanguage", QStringLiteral("Language(&L)"));
    for (const LanguageItem &l : kLanguages)
        mainLanguageItems << item(window, NLanguage, l.mainName, QString::fromUtf8(l.caption));
    bar->addMenu(NLanguage)->setVisible(false);

    NHelpMenu = namedMenu(window, "NHelpMenu", QStringLiteral("Help(&H)"));
    NHelp = item(window, NHelpMenu, "NHelp", QStringLiteral("Help(&H)"), QKeySequence(Qt::Key_F1));
    NHomePage = item(window, NHelpMenu, "NHomePage", QStringLiteral("Homepage(&V)"));
    NHelpMenu->addSeparator();
    NAbout = item(window, NHelpMenu, "NAbout", QStringLiteral("About(&A)"));
    bar->addMenu(NHelpMenu);

}

void FmainUi::createEditorMenu(QWidget *window)
{
    PMRight = namedMenu(window, "PMRight", QString());
    NNCut = item(window, PMRight, "NNCut", QStringLiteral("Cut(&X)"));
    NNcopy = item(window, PMRight, "NNcopy", QStringLiteral("Copy(&C)"));
    NNPaste = item(window, PMRight, "NNPaste", QStringLiteral("Paste(&P)"));
    PMRight->addSeparator();
    NNAloud = item(window, PMRight, "NNAloud", QStringLiteral("Speak(&S)"));
    NNPause = item(window, PMRight, "NNPause", QStringLiteral("Pause(&U)"));
    NNStop = item(window, PMRight, "NNStop", QStringLiteral("Stop(&O)"));
    NNSpeakFromCursor = item(window, PMRight, "NNSpeakFromCursor", QStringLiteral("Speak From Cursor"));
    QObject::connect(RichEdit1, &QWidget::customContextMenuRequested, PMRight,
                     [menu = PMRight, editor = RichEdit1](const QPoint &pos) {
                         menu->popup(editor->viewport()->mapToGlobal(pos));
                     });
}

void FmainUi::createTray(QWidget *window)
{
    PMBar = namedMenu(window, "PMBar", QString());
    NHideShow = item(window, PMBar, "NHideShow", QStringLiteral("Restore"));
    PMBar->addSeparator();
    NNNOpen = item(window, PMBar, "NNNOpen", QStringLiteral("Open"));
    NNNPaste = item(window, PMBar, "NNNPaste", QStringLiteral("Paste"));
    PMBar->addSeparator();
    NNNAloud = item(window, PMBar, "NNNAloud", QStringLiteral("Speak"));
    NNNPause = item(window, PMBar, "NNNPause", QStringLiteral("Pause"));
    NNNStop = item(window, PMBar, "NNNStop", QStringLiteral("Stop"));
    PMBar->addSeparator();
    NNNExport = item(window, PMBar, "NNNExport", QStringLiteral("Convert To Wav"));
    NNNExportLineWav = item(window, PMBar, "NNNExportLineWav", QStringLiteral("Convert Each Line To Wav"));
    PMBar->addSeparator();

    NAloudItems = namedMenu(window, "NAloudItems", QStringLiteral("Speak Options"));
    addEchoItems(*this, window, NAloudItems, &EchoOptionRow::tray);
    PMBar->addMenu(NAloudItems);

    NNLanguage = namedMenu(window, "NNLanguage", QStringLiteral("Select Language"));
    for (const LanguageItem &l : kLanguages)
        trayLanguageItems << item(window, NNLanguage, l.trayName, QString::fromUtf8(l.caption));
    PMBar->addMenu(NNLanguage)->setVisible(false);
    PMBar->addSeparator();
    NNNHelp = item(window, PMBar, "NNNHelp", QStringLiteral("Help"));
    NNNHomePage = item(window, PMBar, "NNNHomePage", QStringLiteral("Home Page"));
    NNNAbout = item(window, PMBar, "NNNAbout", QStringLiteral("About"));
    PMBar->addSeparator();
    NNExit = item(window, PMBar, "NNExit", QStringLiteral("Exit"));

    TrayIcon1 = new QSystemTrayIcon(Icons::appIcon(), window);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("Vocarn(Click left button to restore,click right button to pop-up menu.)"));
    TrayIcon1->setContextMenu(PMBar);
    TrayIcon1->show();
}
