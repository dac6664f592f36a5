// The subsystems behind the controls: each is made with the controls it
// owns, and every command is bound, in one table, to the subsystem that
// does the job.
#include "Umain.h"

#include "LinkLabel.h"
#include "PronunciationSetup.h"
#include "TrayKeeper.h"
#include "UAbout.h"

#include <common/AppFolder.h>
#include <common/HandlerGuard.h>
#include <dialogs/Dialogs.h>
#include <documents/DocumentLoader.h>
#include <documents/Documents.h>
#include <documents/TextSaver.h>
#include <documents/convert/DocumentConverters.h>
#include <documents/webtext/WebBrowser.h>
#include <echo/EchoService.h>
#include <editor/EditCommands.h>
#include <editor/FindDialogs.h>
#include <editor/FindReplace.h>
#include <editor/Formatting.h>
#include <editor/Printing.h>
#include <editor/ReadingFollower.h>
#include <editor/RichTextEditor.h>
#include <languages/FileDialogTexts.h>
#include <speech/Reader.h>
#include <speech/SpVoice.h>
#include <speech/SpeechTypes.h>
#include <speech/ui/AudioExporter.h>
#include <speech/ui/NaturalVoiceAdder.h>
#include <speech/ui/VoiceControls.h>
#include <speech/ui/WavExporter.h>
#include <windows-only/installtts/TokenRegistry.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

void TFmain::createSubsystems()
{
    m_editCommands = new EditCommands(RichEdit1, EditActions{NUndo, NRedo, Ncut, NCopy, NDelete}, this);
    if (auto *rich = qobject_cast<RichTextEditor *>(RichEdit1)) rich->setErrorReport(&m_dialogs);
    m_findReplace = new FindReplace(RichEdit1, m_dialogs, this, this);
    m_formatting = new Formatting(RichEdit1, m_dialogs, NWordWrap, this);
    m_printing = new Printing(RichEdit1, m_dialogs, this);
    createSpeech();
    createDocuments();
    createEcho();
    createDialogTexts();
}

void TFmain::createSpeech()
{
    SpVoice1 = new SpVoice(this);
    SpVoice1->setObjectName(QStringLiteral("SpVoice1"));
    // The bar keeps the last level it was given when the stream ends.
    connect(SpVoice1, &SpVoice::AudioLevel, ProgressBar1,
            [bar = ProgressBar1](int, qint64, int level) { bar->setValue(Reader::progressPosition(level)); });
    m_reader = std::make_unique<Reader>(*SpVoice1);
    m_voiceControls =
        std::make_unique<VoiceControls>(*SpVoice1, m_platform, cbVoices, TBRate, lblRate, TBVolume, lblVolume);
    // What a reading or a conversion speaks with: what the controls show.
    auto voiceSettings = [this] {
        return WavVoiceSettings{m_voiceControls->selectedToken(), TBRate->value(), TBVolume->value(),
                                SpeechEvents::All};
    };
    // Speak reads through the follower, which highlights the word heard.
    m_follower = new ReadingFollower(
        RichEdit1,
        [this, voiceSettings](const QString &text) {
            const WavVoiceSettings v = voiceSettings();
            return m_reader->speak(text, v.token, v.rate, v.volume, v.eventInterests);
        },
        this);
    m_follower->setObjectName(QStringLiteral("ReadingFollower1"));
    m_follower->bindActions(NSpeakFromCursor, NNSpeakFromCursor, NHighlightWords);
    m_reader->setReleaseHandler([follower = QPointer<ReadingFollower>(m_follower)] {
        if (follower)
            follower->readingReleased();
    });
    connect(SpVoice1, &SpVoice::Word, m_follower, &ReadingFollower::wordHeard);
    connect(SpVoice1, &SpVoice::EndStream, m_follower, &ReadingFollower::streamEnded);
    new NaturalVoiceAdder(NAddNaturalVoice, m_dialogs, *m_voiceControls, this);
    m_wavExporter = std::make_unique<WavExporter>(RichEdit1, *SpVoice1, voiceSettings, m_dialogs, m_platform);
    m_audioExporter = std::make_unique<AudioExporter>(
        RichEdit1, voiceSettings, [this] { return CUrl->currentText(); }, m_dialogs);
    m_pronunciation = new PronunciationSetup(
        *SpVoice1, *m_audioExporter, cbVoices,
        [this, voiceSettings](const QString &spoken) {
            const WavVoiceSettings v = voiceSettings();
            m_reader->speak(spoken, v.token, v.rate, v.volume, v.eventInterests, SpeakFlags::AsWritten);
        },
        m_dialogs, this);
}

void TFmain::createDocuments()
{
    WebBrowser1 = new WebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    connect(WebBrowser1, &WebBrowser::documentComplete, this,
            [this](const WebDocument &document) { captureWebText(RichEdit1, document); });

    DocumentCallbacks callbacks;
    callbacks.navigate = [this](const QString &name) { WebBrowser1->Navigate(name); };
    callbacks.loadWordDocument = [this](const QString &name) { m_converters->LoadWordDocument(name); };
    callbacks.loadPdfDocument = [this](const QString &name) { m_converters->LoadPdfDocument(name); };
    m_documents = std::make_unique<Documents>(RichEdit1, CUrl, m_dialogs, callbacks, this);
    m_converters = std::make_unique<DocumentConverters>(m_documents->editorFile(), m_dialogs,
                                                        ConverterTools::locate(applicationFolder()));
    // Enter in the address bar, whatever the modifiers. The combo box takes
    // the keys first and hands them on to its line edit: watch both.
    CUrl->installEventFilter(this);
    CUrl->lineEdit()->installEventFilter(this);
    // The editor and the address bar take drops themselves (as text): files
    // dropped on them are opened as on the rest of the window.
    RichEdit1->viewport()->installEventFilter(this);
}

void TFmain::createEcho()
{
    // Key names are said as written, without the pronunciation rules.
    m_echo = new EchoService(
        echoControls(), RichEdit1,
        [this](const QString &text) { return m_reader->speakNow(text, SpeakFlags::AsWritten); },
        [this](const QString &text) { return m_reader->speakNow(text); }, m_dialogs, this);
}

void TFmain::createDialogTexts()
{
    auto fileDialog = [this](const char *name, const QString &filter) {
        auto *texts = new FileDialogTexts(QLatin1String(name), QString(), QString(), this);
        texts->setQtFilter(filter);
        return texts;
    };
    OpenDialog1 = fileDialog("OpenDialog1", DocumentLoader::openFilter());
    SaveDialogTxt = fileDialog("SaveDialogTxt", TextSaver::saveFilter());
    SaveDialogWav = fileDialog("SaveDialogWav", WavExporter::saveFilter());
    FontDialog1 = new DialogTexts(QStringLiteral("FontDialog1"), QString(), this);
    ColorDialog1 = new DialogTexts(QStringLiteral("ColorDialog1"), QString(), this);
    PrintDialog1 = new DialogTexts(QStringLiteral("PrintDialog1"), QString(), this);
    PrinterSetupDialog1 = new DialogTexts(QStringLiteral("PrinterSetupDialog1"), QString(), this);
    m_documents->loader().setDialogTexts(OpenDialog1);
    m_documents->saver().setDialogTexts(SaveDialogTxt);
    m_wavExporter->setDialogTexts(SaveDialogWav);
    m_formatting->setDialogTexts(FontDialog1, ColorDialog1);
    m_printing->setDialogTexts(PrintDialog1, PrinterSetupDialog1);
    // The find and replace dialogs exist from the start, so that a language
    // applied before their first use reaches them too.
    m_findReplace->findDialog();
    m_findReplace->replaceDialog();
}

void TFmain::bind(std::initializer_list<QObject *> controls, std::function<void()> handler)
{
    for (QObject *control : controls) {
        auto run = [this, control, handler] {
            // A checkable item does not change its own mark when chosen:
            // undo Qt's toggle, and let the handler set every mark.
            if (auto *action = qobject_cast<QAction *>(control); action && action->isCheckable()) {
                const QSignalBlocker block(action);
                action->setChecked(!action->isChecked());
            }
            runGuarded(m_dialogs, handler);
        };
        if (auto *action = qobject_cast<QAction *>(control))
            connect(action, &QAction::triggered, this, run);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            connect(button, &QAbstractButton::clicked, this, run);
    }
}

// Every command of the menus, the tool bar and the bars, with the controls
// that choose it. The echo options, Speak From Cursor, Highlight Words and
// Add Natural Voice are connected by their owners (KeyEcho, ReadingFollower,
// NaturalVoiceAdder).
void TFmain::bindCommands()
{
    Documents &documents = *m_documents;
    bind({BtnOpen, NOpen, NNNOpen}, [&documents] { documents.openFromDialog(); });
    bind({NSave}, [&documents] { documents.save(); });
    bind({BtnPaste, NNNPaste}, [&documents] { documents.paste(); });
    bind({BtnGo}, [&documents] { documents.goToAddress(); });
    connect(CUrl, qOverload<int>(&QComboBox::activated), this,
            [this] { runGuarded(m_dialogs, [this] { m_documents->addressChosen(); }); });

    bind({BtnExport, NExport, NNNExport}, [this] { m_wavExporter->exportWav(); });
    bind({NExportLineWav, NNNExportLineWav}, [this] { m_wavExporter->exportEachLine(); });
    bind({NExportAudio}, [this] { m_audioExporter->exportAudio(); });
    bind({NPrintSetup}, [this] { m_printing->printSetup(); });
    bind({NPrint}, [this] { m_printing->print(); });
    bind({NExit, NNExit}, [this] { close(); });

    EditCommands *edit = m_editCommands;
    bind({NUndo}, [edit] { edit->undo(); });
    bind({NRedo}, [edit] { edit->redo(); });
    bind({Ncut, NNCut}, [edit] { edit->cut(); });
    bind({NCopy, NNcopy}, [edit] { edit->copy(); });
    bind({NPaste, NNPaste}, [edit] { edit->paste(); });
    bind({NDelete}, [edit] { edit->deleteSelection(); });
    bind({NSeleteAll}, [edit] { edit->selectAll(); });
    bind({Nfind}, [this] { m_findReplace->showFindDialog(); });
    bind({NReplace}, [this] { m_findReplace->showReplaceDialog(); });
    bind({NDateTime}, [this] { m_formatting->insertDateTime(); });

    bind({NWordWrap}, [this] { m_formatting->toggleWordWrap(); });
    bind({NFont}, [this] { chooseFont(); });
    bind({NBackColor}, [this] { chooseBackgroundColor(); });
    bind({NLeft}, [this] { m_formatting->alignLeft(); });
    bind({NCenter}, [this] { m_formatting->alignCenter(); });
    bind({NRight}, [this] { m_formatting->alignRight(); });

    bind({BtnAloud, NAloud, NNAloud, NNNAloud}, [this] { m_follower->speak(); });
    bind({BtnPause, NPause, NNPause, NNNPause}, [this] { m_reader->pause(); });
    bind({BtnStop, NStop, NNStop, NNNStop}, [this] { m_reader->stop(); });
    bind({NDefaultRate}, [this] { m_voiceControls->setDefaultRate(); });
    bind({NDefaultvolume}, [this] { m_voiceControls->setDefaultVolume(); });
    bind({NPronunciation}, [this] { m_pronunciation->editRules(); });
    VoiceControls *voice = m_voiceControls.get();
    connect(cbVoices, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, voice] { runGuarded(m_dialogs, [voice] { voice->voiceChosen(); }); });
    connect(TBRate, &QSlider::valueChanged, this, [this, voice] { runGuarded(m_dialogs, [voice] { voice->rateChanged(); }); });
    connect(TBVolume, &QSlider::valueChanged, this,
            [this, voice] { runGuarded(m_dialogs, [voice] { voice->volumeChanged(); }); });
    installClickHandler(TntLabel1, [this, voice] { runGuarded(m_dialogs, [voice] { voice->openMoreVoicesPage(); }); });

    bind({NToolbar}, [this] { toggleBar(NToolbar, PToolBar); });
    bind({NAddressBar}, [this] { toggleBar(NAddressBar, PAddressBar); });
    bind({NProgressbar}, [this] { toggleBar(NProgressbar, ProgressBar1); });
    bind({NPropertybar}, [this] { toggleBar(NPropertybar, PPropertyBar); });
    for (QAction *item : mainLanguageItems + trayLanguageItems)
        bind({item}, [this, item] { applyLanguage(item); });
    bind({BtnHelp, NHelp, NNNHelp}, [this] { showHelp(); });
    bind({NHomePage, NNNHomePage}, [this] { openHomePage(m_platform, QStringLiteral(VOCARN_HOME_PAGE)); });
    bind({BtnAbout, NAbout, NNNAbout}, [this] { showAbout(); });
    bind({NHideShow}, [this] { m_tray->restore(); });
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_tray->restore();
    });
}

void TFmain::openFiles(const QStringList &fileNames)
{
    runGuarded(m_dialogs, [&] { m_documents->openFiles(fileNames); });
}

TokenRegistry &TFmain::tokenRegistry()
{
    if (m_services.tokenRegistry)
        return *m_services.tokenRegistry;
    if (!m_noRegistry)
        m_noRegistry = std::make_unique<NoTokenRegistry>();
    return *m_noRegistry;
}
