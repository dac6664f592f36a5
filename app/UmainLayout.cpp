// The main window's controls and their arrangement.
#include "Icons.h"
#include "LinkLabel.h"
#include "Umain.h"

#include <editor/RichTextEditor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace


void TFmain::createControls()
{
    auto *central = named(new QWidget(this), "TFmainClient");
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    outer->addWidget(createToolBar());
    outer->addWidget(createAddressBar());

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

    middle->addWidget(createPropertyBar());
    outer->addLayout(middle, 1);

    ProgressBar1 = named(new QProgressBar(central), "ProgressBar1");
    ProgressBar1->setRange(0, 10);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(25);
    outer->addWidget(ProgressBar1);

    setCentralWidget(central);
    RichEdit1->setFocus();
}

QWidget *TFmain::createToolBar()
{
    PToolBar = named(new QWidget(this), "PToolBar");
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
        void (TFmain::*handler)();
    };
    const ButtonDef buttons[] = {
        {&BtnOpen, "BtnOpen", "Open", QStringLiteral("打开"), "open", &TFmain::BtnOpenClick},
        {&BtnPaste, "BtnPaste", "Paste", QStringLiteral("Paste"), "paste", &TFmain::BtnPasteClick},
        {&BtnExport, "BtnExport", "Export", QStringLiteral("Export Wav"), "export", &TFmain::NExportClick},
        {&BtnAloud, "BtnAloud", "Speak", QStringLiteral("Aloud"), "speak", &TFmain::BtnAloudClick},
        {&BtnPause, "BtnPause", "Pause", QStringLiteral("Pause"), "pause", &TFmain::BtnPauseClick},
        {&BtnStop, "BtnStop", "Stop", QStringLiteral("停止朗读"), "stop", &TFmain::BtnStopClick},
        {&BtnHelp, "BtnHelp", "Help", QStringLiteral("帮助"), "help", &TFmain::NHelpClick},
        {&BtnAbout, "BtnAbout", "About", QStringLiteral("关于"), "about", &TFmain::NAboutClick},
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
        connect(b, &QToolButton::clicked, this, s.handler);
        *s.member = b;
        row->addWidget(b);
    }
    row->addStretch(1);
    return PToolBar;
}

QWidget *TFmain::createAddressBar()
{
    PAddressBar = named(new QWidget(this), "PAddressBar");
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
    connect(BtnGo, &QPushButton::clicked, this, &TFmain::BtnGoClick);
    connect(CUrl, qOverload<int>(&QComboBox::activated), this, [this](int) { CUrlSelect(); });
    row->addWidget(lblUrl);
    row->addWidget(CUrl, 1);
    row->addWidget(BtnGo);
    return PAddressBar;
}

QWidget *TFmain::createPropertyBar()
{
    PPropertyBar = named(new QWidget(this), "PPropertyBar");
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
    connect(cbVoices, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { cbVoicesChange(); });
    TntLabel1 = makeLinkLabel(PPropertyBar, "TntLabel1", QStringLiteral("Get More Voice Engines..."));
    installClickHandler(TntLabel1, [this] { TntLabel1Click(); });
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
    connect(TBRate, &QSlider::valueChanged, this, [this](int) { TBRateChange(); });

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
    connect(TBVolume, &QSlider::valueChanged, this, [this](int) { TBVolumeChange(); });
    col->addSpacing(8);

    struct Box {
        QCheckBox **member;
        const char *name;
        const char *caption;
        void (TFmain::*handler)();
    };
    const Box boxes[] = {
        {&CBSpeakKeyAll, "CBSpeakKeyAll", "Speak Keys(All)", &TFmain::CBSpeakKeyAllClick},
        {&CBSpeakletterdigit, "CBSpeakletterdigit", "Speak Keys(Letters and numbers)", &TFmain::CBSpeakletterdigitClick},
        {&CBSpeakLetter, "CBSpeakLetter", "Speak key(Only letter)", &TFmain::CBSpeakLetterClick},
        {&CBSpeakdigit, "CBSpeakdigit", "Speak keys(Only number)", &TFmain::CBSpeakdigitClick},
        {&CBSpeakClipBrd, "CBSpeakClipBrd", "Speak Clipboard Text", &TFmain::CBSpeakClipBrdClick},
        {&CBShowKeyWord, "CBShowKeyWord", "Show Keystroke", &TFmain::CBShowKeyWordClick},
        {&CBShowClipBrdText, "CBShowClipBrdText", "Show Clipboard Text", &TFmain::CBShowClipBrdTextClick},
    };
    for (const Box &b : boxes) {
        if (b.member == &CBShowKeyWord)
            col->addSpacing(12);
        auto *box = named(new QCheckBox(QString::fromLatin1(b.caption), PPropertyBar), b.name);
        box->setToolTip(box->text());
        // A click reaches the handler; changes made by the program do not.
        connect(box, &QCheckBox::clicked, this, b.handler);
        *b.member = box;
        col->addWidget(box);
    }
    col->addStretch(1);
    return PPropertyBar;
}
