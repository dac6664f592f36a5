#include <languages/FileDialogTexts.h>
#include <languages/LanguageProperties.h>
#include <languages/UnicodeLanguage.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

template <typename W>
W *named(W *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A main window and an about box shaped like the program's: named controls
// in nested panels, menus with actions owned by the window, a status bar,
// file-dialog texts, a real file dialog, and the language items.
struct Windows {
    std::unique_ptr<QMainWindow> main;
    std::unique_ptr<QDialog> about;
    QToolButton *BtnOpen;
    QLabel *lblUrl;
    QComboBox *CUrl;
    QCheckBox *CBSpeakKeyAll;
    QSlider *TBRate;
    QTextEdit *RichEdit1;
    QMenu *NFileMenu;
    QAction *NOpen;
    QAction *NGreek;
    QAction *NDutch;
    QStatusBar *StatusBar1;
    FileDialogTexts *OpenDialog1;
    QFileDialog *SaveDialog1;
    QLabel *mainTntLabel4;
    QLabel *aboutTntLabel4;
    QLabel *lblTitle;
    QPushButton *BtnClose;

    Windows()
    {
        main = std::make_unique<QMainWindow>();
        main->setObjectName("Fmain");
        main->setWindowTitle("Vocarn");
        auto *central = named(new QWidget, "Panel1");
        auto *col = new QVBoxLayout(central);
        auto *bar = named(new QWidget(central), "PToolBar");
        col->addWidget(bar);
        BtnOpen = named(new QToolButton(bar), "BtnOpen");
        BtnOpen->setText("Open");
        BtnOpen->setToolTip("Open a file");
        lblUrl = named(new QLabel("Address:", central), "lblUrl");
        CUrl = named(new QComboBox(central), "CUrl");
        CUrl->setEditable(true);
        CUrl->setEditText("C:\\start.txt");
        CBSpeakKeyAll = named(new QCheckBox("Speak keys", central), "CBSpeakKeyAll");
        TBRate = named(new QSlider(central), "TBRate");
        RichEdit1 = named(new QTextEdit(central), "RichEdit1");
        RichEdit1->setPlainText("Hello");
        mainTntLabel4 = named(new QLabel("100", central), "TntLabel4");
        for (QWidget *w : std::initializer_list<QWidget *>{lblUrl, CUrl, CBSpeakKeyAll, TBRate, RichEdit1, mainTntLabel4})
            col->addWidget(w);
        main->setCentralWidget(central);

        main->menuBar()->setObjectName("MainMenu1");
        NFileMenu = named(new QMenu("File(&F)", main.get()), "NFileMenu");
        NOpen = named(new QAction("Open(&O)", main.get()), "NOpen");
        NFileMenu->addAction(NOpen);
        main->menuBar()->addMenu(NFileMenu);
        auto *NLanguage = named(new QMenu("Language(&L)", main.get()), "NLanguage");
        NDutch = named(new QAction("Nederlands(Dutch)", main.get()), "NDutch");
        NGreek = named(new QAction(QString::fromUtf8("Ελληνικα(Greek)"), main.get()), "NGreek");
        NLanguage->addAction(NDutch);
        NLanguage->addAction(NGreek);
        main->menuBar()->addMenu(NLanguage)->setVisible(false);

        StatusBar1 = named(new QStatusBar, "StatusBar1");
        main->setStatusBar(StatusBar1);
        OpenDialog1 = new FileDialogTexts("OpenDialog1", "Open", "Text files (*.txt)|*.txt", main.get());
        SaveDialog1 = named(new QFileDialog(main.get(), "Save as"), "SaveDialog1");
        SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);

        about = std::make_unique<QDialog>();
        about->setObjectName("FAbout");
        about->setWindowTitle("About Vocarn");
        auto *acol = new QVBoxLayout(about.get());
        lblTitle = named(new QLabel("Vocarn 2.0", about.get()), "lblTitle");
        QFont titleFont("DejaVu Sans");
        titleFont.setPointSize(14);
        lblTitle->setFont(titleFont);
        aboutTntLabel4 = named(new QLabel("support@example.org", about.get()), "TntLabel4");
        BtnClose = named(new QPushButton("Close", about.get()), "BtnClose");
        acol->addWidget(lblTitle);
        acol->addWidget(aboutTntLabel4);
        acol->addWidget(BtnClose);
    }

    QList<QPointer<QWidget>> list() const { return {main.get(), about.get()}; }
};

// Every text-valued Qt property of every named object of both windows.
QMap<QString, QString> texts(const Windows &w)
{
    QMap<QString, QString> out;
    for (QWidget *window : {static_cast<QWidget *>(w.main.get()), static_cast<QWidget *>(w.about.get())}) {
        QList<QObject *> objects{window};
        objects += window->findChildren<QObject *>();
        for (QObject *o : objects) {
            if (o->objectName().isEmpty())
                continue;
            const QMetaObject *meta = o->metaObject();
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QMetaProperty p = meta->property(i);
                // "html" restates the text with its font, which changes on purpose.
                if (p.metaType().id() == QMetaType::QString && p.isReadable() && qstrcmp(p.name(), "html") != 0)
                    out.insert(window->objectName() + '.' + o->objectName() + '.' + p.name(),
                               p.read(o).toString());
            }
        }
        if (auto *mw = qobject_cast<QMainWindow *>(window))
            out.insert("status", mw->statusBar()->currentMessage());
    }
    return out;
}

// What differs between two snapshots, as "key: before -> after".
QStringList changes(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList out;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            out << it.key() + ": " + before.value(it.key()) + " -> " + it.value();
    }
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray utf16le(const QString &text)
{
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return out;
}

bool isTahoma9(const QWidget *w)
{
    return w->font().family() == QLatin1String("Tahoma") && w->font().pointSize() == 9;
}

} // namespace

class ApplyTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void oneKeyChangesExactlyThatTextAndSetsFonts();
    void unknownComponentsAndPropertiesAreIgnored();
    void everyPropertyReachesItsControl();
    void subfolderFileWinsOverApplicationFolder();
    void noFileChangesNothing();
    void keysFoundWhateverTheirCase();
    void blankAndEmptyValues();
    void utf16FileWithByteOrderMark();
    void markupIsShownAsText();
    void fileWithoutLanguageSectionOnlySetsFonts();
    void menuItemAppliesGreek();
    void menuItemNamingAPathAppliesNothing();
    void propertyOperations();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->path() + '/'; }
};

void ApplyTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void ApplyTest::oneKeyChangesExactlyThatTextAndSetsFonts()
{
    Windows w;
    QVERIFY(!isTahoma9(w.main.get()));
    const auto before = texts(w);
    writeFile(folder() + "German.ini", QByteArray("[Language]\nFmain.BtnOpen.Caption=\xC3\x96" "ffnen\n"));
    QString applied;
    UnicodeLanguage(w.list(), folder()).applyLanguage("German", applied);
    QCOMPARE(applied, QString("German"));
    QCOMPARE(changes(before, texts(w)).join(" | "), QString::fromUtf8("Fmain.BtnOpen.text: Open -> Öffnen"));

    QVERIFY(isTahoma9(w.main.get()));
    QVERIFY(isTahoma9(w.about.get()));
    QVERIFY(isTahoma9(w.BtnOpen));       // follows its window
    QVERIFY(isTahoma9(w.BtnClose));
    QCOMPARE(w.lblTitle->font().pointSize(), 14);   // keeps a font of its own
}

void ApplyTest::unknownComponentsAndPropertiesAreIgnored()
{
    Windows w;
    const auto before = texts(w);
    writeFile(folder() + "x.ini", "[Language]\n"
                                  "Fmain.NoSuchButton.Caption=a\n"
                                  "Fmain.BtnOpen.Colour=b\n"
                                  "Fmain.BtnOpen.Text=c\n"
                                  "Fmain.RichEdit1.Caption=d\n"
                                  "Fmain.lblUrl.Text=e\n"
                                  "Fmain.TBRate.Caption=f\n"
                                  "Fmain.BtnClose.Caption=g\n"
                                  "FAbout.BtnOpen.Caption=h\n"
                                  "Fmain.BtnOpen.objectName=i\n"
                                  "Fmain.SaveDialog1.fileNameEdit.Text=j\n"
                                  "Fmain.fileNameEdit.Text=k\n"
                                  "Nowhere.Caption=l\n");
    UnicodeLanguage(w.list(), folder()).applyLanguageFile(folder() + "x.ini");
    QCOMPARE(changes(before, texts(w)).join(" | "), QString());
    QCOMPARE(w.BtnOpen->objectName(), QString("BtnOpen"));
}

void ApplyTest::everyPropertyReachesItsControl()
{
    Windows w;
    writeFile(folder() + "Spanish.ini", QString::fromUtf8(
        "[Language]\n"
        "Fmain.Caption=Vocarn ES\n"
        "FAbout.Caption=Acerca de\n"
        "Fmain.BtnOpen.Caption=Abrir\n"
        "Fmain.BtnOpen.Hint=Abrir un archivo\n"
        "Fmain.lblUrl.Caption=Dirección:\n"
        "Fmain.CBSpeakKeyAll.Caption=Teclas\n"
        "Fmain.CUrl.Text=C:\\inicio.txt\n"
        "Fmain.RichEdit1.Text=Hola\n"
        "Fmain.NFileMenu.Caption=Archivo(&F)\n"
        "Fmain.NOpen.Caption=Abrir(&O)\n"
        "Fmain.NOpen.Hint=Abre\n"
        "Fmain.StatusBar1.SimpleText=Listo\n"
        "Fmain.OpenDialog1.Title=Abrir archivo\n"
        "Fmain.OpenDialog1.Filter=Texto|*.txt;*.ini|Todos|*.*\n"
        "Fmain.SaveDialog1.Title=Guardar como\n"
        "Fmain.SaveDialog1.Filter=Texto Unicode (*.txt)|*.txt|RTF|*.rtf\n"
        "Fmain.TntLabel4.Caption=cien\n"
        "FAbout.TntLabel4.Caption=soporte\n"
        "FAbout.BtnClose.Caption=Cerrar\n").toUtf8());
    QString applied = "before";
    UnicodeLanguage(w.list(), folder()).applyLanguage("Spanish", applied);
    QCOMPARE(applied, QString("Spanish"));

    QCOMPARE(w.main->windowTitle(), QString("Vocarn ES"));
    QCOMPARE(w.about->windowTitle(), QString("Acerca de"));
    QCOMPARE(w.BtnOpen->text(), QString("Abrir"));
    QCOMPARE(w.BtnOpen->toolTip(), QString("Abrir un archivo"));
    QCOMPARE(w.lblUrl->text(), QString::fromUtf8("Dirección:"));
    QCOMPARE(w.CBSpeakKeyAll->text(), QString("Teclas"));
    QCOMPARE(w.CUrl->currentText(), QString("C:\\inicio.txt"));
    QCOMPARE(w.RichEdit1->toPlainText(), QString("Hola"));
    QCOMPARE(w.NFileMenu->title(), QString("Archivo(&F)"));
    QCOMPARE(w.NOpen->text(), QString("Abrir(&O)"));
    QCOMPARE(w.NOpen->toolTip(), QString("Abre"));
    QCOMPARE(w.StatusBar1->currentMessage(), QString("Listo"));
    QCOMPARE(w.OpenDialog1->title(), QString("Abrir archivo"));
    QCOMPARE(w.OpenDialog1->filter(), QString("Texto (*.txt *.ini);;Todos (*.*)"));
    QCOMPARE(w.SaveDialog1->windowTitle(), QString("Guardar como"));
    QCOMPARE(w.SaveDialog1->nameFilters(), (QStringList{"Texto Unicode (*.txt)", "RTF (*.rtf)"}));
    // Components of the same name in two windows take their own window's key.
    QCOMPARE(w.mainTntLabel4->text(), QString("cien"));
    QCOMPARE(w.aboutTntLabel4->text(), QString("soporte"));
    QCOMPARE(w.BtnClose->text(), QString("Cerrar"));
}

void ApplyTest::subfolderFileWinsOverApplicationFolder()
{
    Windows w;
    writeFile(folder() + "French.ini", "[Language]\n"
                                       "Fmain.BtnOpen.Caption=Ouvrir (folder)\n"
                                       "Fmain.NOpen.Caption=Ouvrir menu (folder only)\n");
    writeFile(folder() + "Language/French.ini", "[Language]\n"
                                                "Fmain.BtnOpen.Caption=Ouvrir (subfolder)\n"
                                                "FAbout.BtnClose.Caption=Fermer (subfolder only)\n");
    QString applied;
    UnicodeLanguage(w.list(), folder()).applyLanguage("French", applied);
    QCOMPARE(applied, QString("French"));
    QCOMPARE(w.BtnOpen->text(), QString("Ouvrir (subfolder)"));
    QCOMPARE(w.NOpen->text(), QString("Ouvrir menu (folder only)"));
    QCOMPARE(w.BtnClose->text(), QString("Fermer (subfolder only)"));

    // The subfolder alone serves as well.
    Windows w2;
    writeFile(folder() + "Language/Italian.ini", "[Language]\nFmain.BtnOpen.Caption=Apri\n");
    applied.clear();
    UnicodeLanguage(w2.list(), folder()).applyLanguage("Italian", applied);
    QCOMPARE(applied, QString("Italian"));
    QCOMPARE(w2.BtnOpen->text(), QString("Apri"));
}

void ApplyTest::noFileChangesNothing()
{
    Windows w;
    const auto before = texts(w);
    const QFont fontBefore = w.main->font();
    QVERIFY(QDir().mkpath(folder() + "Korean.ini"));   // a folder is no file
    QString applied = "Greek";
    UnicodeLanguage(w.list(), folder()).applyLanguage("Korean", applied);
    UnicodeLanguage(w.list(), folder()).applyLanguage("Russian", applied);
    QCOMPARE(applied, QString("Greek"));
    QCOMPARE(changes(before, texts(w)).join(" | "), QString());
    QCOMPARE(w.main->font(), fontBefore);

    // A window that no longer exists is passed over.
    writeFile(folder() + "Arabic.ini", "[Language]\nFAbout.BtnClose.Caption=x\nFmain.BtnOpen.Caption=y\n");
    const UnicodeLanguage language(w.list(), folder());
    w.about.reset();
    applied.clear();
    language.applyLanguage("Arabic", applied);
    QCOMPARE(applied, QString("Arabic"));
    QCOMPARE(w.BtnOpen->text(), QString("y"));
}

void ApplyTest::keysFoundWhateverTheirCase()
{
    Windows w;
    writeFile(folder() + "Russian.ini", QString::fromUtf8("[language]\n"
                                                         "fmain.btnopen.caption=Открыть\n"
                                                         "FMAIN.CAPTION=Вокарн\n"
                                                         "fabout.btnclose.CAPTION=Закрыть\n").toUtf8());
    QString applied;
    UnicodeLanguage(w.list(), folder()).applyLanguage("Russian", applied);
    QCOMPARE(w.BtnOpen->text(), QString::fromUtf8("Открыть"));
    QCOMPARE(w.main->windowTitle(), QString::fromUtf8("Вокарн"));
    QCOMPARE(w.BtnClose->text(), QString::fromUtf8("Закрыть"));
}

void ApplyTest::blankAndEmptyValues()
{
    Windows w;
    writeFile(folder() + "x.ini", "[Language]\n"
                                  "Fmain.BtnOpen.Caption=   \n"
                                  "Fmain.NOpen.Caption=\n"
                                  "Fmain.Caption=\n");
    UnicodeLanguage(w.list(), folder()).applyLanguageFile(folder() + "x.ini");
    QCOMPARE(w.BtnOpen->text(), QString("   "));
    QCOMPARE(w.NOpen->text(), QString("Open(&O)"));
    QCOMPARE(w.main->windowTitle(), QString("Vocarn"));
}

void ApplyTest::utf16FileWithByteOrderMark()
{
    Windows w;
    writeFile(folder() + "Language/Japanese.ini",
              utf16le(QString::fromUtf8("[Language]\r\nFmain.BtnOpen.Caption=開く\r\nFmain.NFileMenu.Caption=ファイル(&F)\r\n")));
    QString applied;
    UnicodeLanguage(w.list(), folder()).applyLanguage("Japanese", applied);
    QCOMPARE(applied, QString("Japanese"));
    QCOMPARE(w.BtnOpen->text(), QString::fromUtf8("開く"));
    QCOMPARE(w.NFileMenu->title(), QString::fromUtf8("ファイル(&F)"));
}

void ApplyTest::markupIsShownAsText()
{
    Windows w;
    w.lblUrl->setTextFormat(Qt::AutoText);
    writeFile(folder() + "x.ini", "[Language]\n"
                                  "Fmain.lblUrl.Caption=<b>Address</b> &amp; <img src=x>\n"
                                  "Fmain.BtnOpen.Hint=<i>Open</i> &lt;file&gt;\n"
                                  "Fmain.NOpen.Hint=plain < tip\n");
    UnicodeLanguage(w.list(), folder()).applyLanguageFile(folder() + "x.ini");

    QCOMPARE(w.lblUrl->textFormat(), Qt::PlainText);
    QCOMPARE(w.lblUrl->text(), QString("<b>Address</b> &amp; <img src=x>"));

    // A tool tip is shown as rich text when Qt takes it for markup; what it
    // shows must be the text as written.
    const QString tip = w.BtnOpen->toolTip();
    QTextDocument doc;
    if (Qt::mightBeRichText(tip))
        doc.setHtml(tip);
    else
        doc.setPlainText(tip);
    QCOMPARE(doc.toPlainText(), QString("<i>Open</i> &lt;file&gt;"));
    QCOMPARE(w.NOpen->toolTip(), QString("plain < tip"));
}

void ApplyTest::fileWithoutLanguageSectionOnlySetsFonts()
{
    Windows w;
    const auto before = texts(w);
    writeFile(folder() + "Portuguese.ini", "[Other]\nFmain.BtnOpen.Caption=Abrir\n");
    QString applied;
    UnicodeLanguage(w.list(), folder()).applyLanguage("Portuguese", applied);
    QCOMPARE(applied, QString("Portuguese"));
    QCOMPARE(changes(before, texts(w)).join(" | "), QString());
    QVERIFY(isTahoma9(w.main.get()));
    QVERIFY(isTahoma9(w.about.get()));
}

void ApplyTest::menuItemAppliesGreek()
{
    Windows w;
    writeFile(folder() + "Language/Greek.ini",
              utf16le(QString::fromUtf8("[Language]\r\nFmain.BtnOpen.Caption=Άνοιγμα\r\n"
                                        "FAbout.BtnClose.Caption=Κλείσιμο\r\n")));
    const UnicodeLanguage language(w.list(), folder());
    QString FLanguageName;

    // The one handler of every language item, as the window wires it.
    auto chooseLanguage = [&](QAction *item) { language.applyLanguageItem(item->text(), FLanguageName); };
    QObject::connect(w.NGreek, &QAction::triggered, [&] { chooseLanguage(w.NGreek); });
    QObject::connect(w.NDutch, &QAction::triggered, [&] { chooseLanguage(w.NDutch); });

    w.NGreek->trigger();
    QCOMPARE(FLanguageName, QString("Greek"));
    QCOMPARE(w.BtnOpen->text(), QString::fromUtf8("Άνοιγμα"));
    QCOMPARE(w.BtnClose->text(), QString::fromUtf8("Κλείσιμο"));
    QVERIFY(isTahoma9(w.main.get()));

    // Dutch has no file: nothing changes, the name stays.
    const auto before = texts(w);
    w.NDutch->trigger();
    QCOMPARE(FLanguageName, QString("Greek"));
    QCOMPARE(changes(before, texts(w)).join(" | "), QString());
}

void ApplyTest::menuItemNamingAPathAppliesNothing()
{
    Windows w;
    QTemporaryDir outside;
    writeFile(outside.path() + "/Evil.ini", "[Language]\nFmain.BtnOpen.Caption=evil\n");
    const QString relative = QDir(folder()).relativeFilePath(outside.path() + "/Evil");
    QString FLanguageName = "English";
    const UnicodeLanguage language(w.list(), folder());
    QVERIFY(!language.applyLanguageItem("Evil(" + relative + ")", FLanguageName));
    QVERIFY(!language.applyLanguageItem("Evil(" + outside.path() + "/Evil)", FLanguageName));
    QVERIFY(!language.applyLanguageItem("English", FLanguageName));
    QCOMPARE(FLanguageName, QString("English"));
    QCOMPARE(w.BtnOpen->text(), QString("Open"));
}

void ApplyTest::propertyOperations()
{
    Windows w;
    // Text properties by the names of the design.
    QVERIFY(HasProperty(w.BtnOpen, "Caption"));
    QVERIFY(HasProperty(w.BtnOpen, "caption"));
    QVERIFY(!HasProperty(w.BtnOpen, "Text"));
    QVERIFY(!HasProperty(w.lblUrl, "Text"));
    QVERIFY(!HasProperty(w.RichEdit1, "Caption"));
    QVERIFY(!HasProperty(w.BtnOpen, "NoSuchProperty"));
    QVERIFY(!HasProperty(nullptr, "Caption"));
    QVERIFY(!SetTextProperty(w.RichEdit1, "Caption", "x"));
    QVERIFY(!SetIntegerProperty(w.BtnOpen, "Caption", 3));
    QCOMPARE(w.BtnOpen->text(), QString("Open"));

    // Other names are Qt's own properties, by type.
    QVERIFY(HasProperty(w.TBRate, "maximum"));
    QVERIFY(!SetTextProperty(w.TBRate, "maximum", "10"));
    QVERIFY(SetIntegerProperty(w.TBRate, "Maximum", 10));
    QCOMPARE(w.TBRate->maximum(), 10);
    QVERIFY(HasProperty(w.TBRate, "orientation"));   // an enumeration: neither
    QVERIFY(!SetIntegerProperty(w.TBRate, "orientation", 1));
    QVERIFY(SetTextProperty(w.lblUrl, "Caption", "x"));
    QLabel picture(w.about.get());
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    picture.setPixmap(pixmap);
    QVERIFY(!HasProperty(&picture, "Caption"));
    QVERIFY(HasProperty(&picture, "Hint"));
    QVERIFY(!GetObjectProperty(w.lblUrl, "Caption"));

    // The font is an object with a Name and a Size.
    QVERIFY(HasProperty(w.main.get(), "Font"));
    QObject *font = GetObjectProperty(w.main.get(), "Font");
    QVERIFY(font);
    QCOMPARE(GetObjectProperty(w.main.get(), "font"), font);   // one per window
    QVERIFY(!SetIntegerProperty(font, "Name", 1));
    QVERIFY(SetTextProperty(font, "Name", "Tahoma"));
    QVERIFY(SetIntegerProperty(font, "Size", 9));
    QVERIFY(!HasProperty(w.OpenDialog1, "Font"));
    QVERIFY(isTahoma9(w.main.get()));
}

QTEST_MAIN(ApplyTest)
#include "tst_apply.moc"
