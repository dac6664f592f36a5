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

QAction *item(QWidget *window, QMenu *menu, const char *name, const QString &caption)
{
    auto *action = new QAction(caption, window);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    return action;
}

enum ItemFlag {
    Checkable = 1,
    Checked = 2 | Checkable,
    KeyShownOnly = 4,   // the key works only while the item has focus (never)
    EchoItemsHere = 8,  // the echo options' items of this menu go here
};

// One row of a menu: the member, object name, caption, shortcut (as
// QKeySequence reads it) and flags. A row without a member is a
// separator, unless it carries EchoItemsHere.
struct ItemRow {
    QAction *FmainUi::*member = nullptr;
    const char *name = nullptr;
    const char *caption = nullptr;
    const char *shortcut = nullptr;
    int flags = 0;
};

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
        QAction *action = ui.*p.member = item(window, menu, p.name, QString::fromLatin1(p.caption));
        action->setCheckable(true);
    }
}

// The items of a menu, made in the order of the rows.
void addItems(FmainUi &ui, QWidget *window, QMenu *menu, std::initializer_list<ItemRow> rows,
              EchoPlace EchoOptionRow::*echoPlace = nullptr)
{
    for (const ItemRow &row : rows) {
        if (row.flags & EchoItemsHere) {
            addEchoItems(ui, window, menu, echoPlace);
        } else if (!row.member) {
            menu->addSeparator();
        } else {
            QAction *action = ui.*row.member = item(window, menu, row.name, QString::fromLatin1(row.caption));
            if (row.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
            if (row.flags & KeyShownOnly)
                action->setShortcutContext(Qt::WidgetShortcut);
            action->setCheckable(row.flags & Checkable);
            action->setChecked((row.flags & Checked) == Checked);
        }
    }
}

QMenu *makeMenu(FmainUi &ui, QWidget *window, QMenu *FmainUi::*member, const char *name, const QString &title,
                std::initializer_list<ItemRow> rows, EchoPlace EchoOptionRow::*echoPlace = nullptr)
{
    QMenu *menu = ui.*member = new QMenu(title, window);
    menu->setObjectName(QString::fromLatin1(name));
    addItems(ui, window, menu, rows, echoPlace);
    return menu;
}

QList<QAction *> languageItems(QWidget *window, QMenu *menu, const char *LanguageItem::*name)
{
    QList<QAction *> items;
    for (const LanguageItem &l : kLanguages)
        items << item(window, menu, l.*name, QString::fromUtf8(l.caption));
    return items;
}

using F = FmainUi;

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
    bar->addMenu(makeMenu(*this, window, &F::NFileMenu, "NFileMenu", QStringLiteral("File(&F)"), {
        {&F::NOpen, "NOpen", "Open(&O)"},
        {&F::NSave, "NSave", "Save(&S)"},
        {},
        {&F::NExport, "NExport", "Convert To Wav(&W)"},
        {&F::NExportLineWav, "NExportLineWav", "Convert Each Line To Wav(&L)"},
        {},
        {&F::NPrintSetup, "NPrintSetup", "Print Setup(&U)"},
        {&F::NPrint, "NPrint", "Print(&P)", "Ctrl+P"},
        {},
        {&F::NExit, "NExit", "Exit(&X)"},
        {},
        {&F::NExportAudio, "NExportAudio", "Export Audio..."},
    }));
    // Paste shows Ctrl+P like Print; the first item with a key wins, so
    // the key prints and Paste only shows it. Ctrl+V pastes in the editor.
    bar->addMenu(makeMenu(*this, window, &F::NEditMenu, "NEditMenu", QStringLiteral("Edit(&E)"), {
        {&F::NUndo, "NUndo", "Undo(&U)", "Ctrl+Z"},
        {&F::NRedo, "NRedo", "Redo(&R)", "Ctrl+Y"},
        {},
        {&F::Ncut, "Ncut", "Cut(&X)", "Ctrl+X"},
        {&F::NCopy, "NCopy", "Copy(&C)", "Ctrl+C"},
        {&F::NPaste, "NPaste", "Paste(&P)", "Ctrl+P", KeyShownOnly},
        {&F::NDelete, "NDelete", "Delete(&D)"},
        {&F::NSeleteAll, "NSeleteAll", "Select All(&A)", "Ctrl+A"},
        {},
        {&F::Nfind, "Nfind", "Find(&F)", "Ctrl+F"},
        {&F::NReplace, "NReplace", "Replace(&R)", "Ctrl+H"},
        {},
        {&F::NDateTime, "NDateTime", "Date/Time(&D)", "F5"},
    }));
    bar->addMenu(makeMenu(*this, window, &F::NFormatMenu, "NFormatMenu", QStringLiteral("Format(&O)"), {
        {&F::NWordWrap, "NWordWrap", "Word Wrap(&W)", nullptr, Checked},
        {&F::NFont, "NFont", "Font(&F)..."},
        {&F::NBackColor, "NBackColor", "Background Color(&B)"},
        {},
        {&F::NLeft, "NLeft", "Align Left(&L)"},
        {&F::NCenter, "NCenter", "Align Center(&C)"},
        {&F::NRight, "NRight", "Align Right(&R)"},
    }));
    bar->addMenu(makeMenu(*this, window, &F::NSpeakI, "NSpeakI", QStringLiteral("Speak(&S)"), {
        {&F::NAloud, "NAloud", "Speak(&S)"},
        {&F::NPause, "NPause", "Pause(&U)"},
        {&F::NStop, "NStop", "Stop(&O)"},
        {},
        {nullptr, nullptr, nullptr, nullptr, EchoItemsHere},
        {},
        {&F::NDefaultRate, "NDefaultRate", "Default Rate"},
        {&F::NDefaultvolume, "NDefaultvolume", "Default Volume"},
        {},
        {&F::NPronunciation, "NPronunciation", "Pronunciation..."},
        {&F::NSpeakFromCursor, "NSpeakFromCursor", "Speak From Cursor", "Ctrl+R"},
        {&F::NAddNaturalVoice, "NAddNaturalVoice", "Add Natural Voice..."},
    }, &EchoOptionRow::main));
    bar->addMenu(makeMenu(*this, window, &F::NViewMenu, "NViewMenu", QStringLiteral("View(&V)"), {
        {&F::NToolbar, "NToolbar", "Toolbar(&T)", nullptr, Checked},
        {&F::NAddressBar, "NAddressBar", "Address Bar(&A)", nullptr, Checked},
        {&F::NProgressbar, "NProgressbar", "Progress Bar(&P)", nullptr, Checked},
        {&F::NPropertybar, "NPropertybar", "Propery Bar(&O)", nullptr, Checked},
        {&F::NHighlightWords, "NHighlightWords", "Highlight Words While Reading", nullptr, Checked},
    }));
    makeMenu(*this, window, &F::NLanguage, "NLanguage", QStringLiteral("Language(&L)"), {});
    mainLanguageItems = languageItems(window, NLanguage, &LanguageItem::mainName);
    bar->addMenu(NLanguage)->setVisible(false);
    bar->addMenu(makeMenu(*this, window, &F::NHelpMenu, "NHelpMenu", QStringLiteral("Help(&H)"), {
        {&F::NHelp, "NHelp", "Help(&H)", "F1"},
        {&F::NHomePage, "NHomePage", "Homepage(&V)"},
        {},
        {&F::NAbout, "NAbout", "About(&A)"},
    }));
}

void FmainUi::createEditorMenu(QWidget *window)
{
    makeMenu(*this, window, &F::PMRight, "PMRight", QString(), {
        {&F::NNCut, "NNCut", "Cut(&X)"},
        {&F::NNcopy, "NNcopy", "Copy(&C)"},
        {&F::NNPaste, "NNPaste", "Paste(&P)"},
        {},
        {&F::NNAloud, "NNAloud", "Speak(&S)"},
        {&F::NNPause, "NNPause", "Pause(&U)"},
        {&F::NNStop, "NNStop", "Stop(&O)"},
        {&F::NNSpeakFromCursor, "NNSpeakFromCursor", "Speak From Cursor"},
    });
    QObject::connect(RichEdit1, &QWidget::customContextMenuRequested, PMRight,
                     [menu = PMRight, editor = RichEdit1](const QPoint &pos) {
                         menu->popup(editor->viewport()->mapToGlobal(pos));
                     });
}

void FmainUi::createTray(QWidget *window)
{
    makeMenu(*this, window, &F::PMBar, "PMBar", QString(), {
        {&F::NHideShow, "NHideShow", "Restore"},
        {},
        {&F::NNNOpen, "NNNOpen", "Open"},
        {&F::NNNPaste, "NNNPaste", "Paste"},
        {},
        {&F::NNNAloud, "NNNAloud", "Speak"},
        {&F::NNNPause, "NNNPause", "Pause"},
        {&F::NNNStop, "NNNStop", "Stop"},
        {},
        {&F::NNNExport, "NNNExport", "Convert To Wav"},
        {&F::NNNExportLineWav, "NNNExportLineWav", "Convert Each Line To Wav"},
        {},
    });
    PMBar->addMenu(makeMenu(*this, window, &F::NAloudItems, "NAloudItems", QStringLiteral("Speak Options"),
                            {{nullptr, nullptr, nullptr, nullptr, EchoItemsHere}}, &EchoOptionRow::tray));
    makeMenu(*this, window, &F::NNLanguage, "NNLanguage", QStringLiteral("Select Language"), {});
    trayLanguageItems = languageItems(window, NNLanguage, &LanguageItem::trayName);
    PMBar->addMenu(NNLanguage)->setVisible(false);
    addItems(*this, window, PMBar, {
        {},
        {&F::NNNHelp, "NNNHelp", "Help"},
        {&F::NNNHomePage, "NNNHomePage", "Home Page"},
        {&F::NNNAbout, "NNNAbout", "About"},
        {},
        {&F::NNExit, "NNExit", "Exit"},
    });

    TrayIcon1 = new QSystemTrayIcon(Icons::appIcon(), window);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("Vocarn(Click left button to restore,click right button to pop-up menu.)"));
    TrayIcon1->setContextMenu(PMBar);
    TrayIcon1->show();
}
