// The subsystems behind the main window's controls: each is made with the
// controls it owns, and every command is bound, in one table, to the
// subsystem that does the job.
#include "Subsystems.h"

#include "FmainUi.h"
#include "LinkLabel.h"
#include "PronunciationSetup.h"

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

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QComboBox>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QSlider>
#include <QTextEdit>

void bindCommand(QObject *context, ErrorReport &report, std::initializer_list<QObject *> controls,
                 std::function<void()> handler)
{
    for (QObject *control : controls) {
        auto run = [control, handler] {
            if (auto *action = qobject_cast<QAction *>(control); action && action->isCheckable()) {
                const QSignalBlocker block(action);
                action->setChecked(!action->isChecked());
            }
            handler();
        };
        if (auto *action = qobject_cast<QAction *>(control))
            QObject::connect(action, &QAction::triggered, context, guarded(report, run));
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            QObject::connect(button, &QAbstractButton::clicked, context, guarded(report, run));
    }
}

Subsystems::Subsystems(QMainWindow *window, const FmainUi &ui, Dialogs &dialogs, Platform &platform)
    : m_window(window), m_ui(ui), m_dialogs(dialogs), m_platform(platform)
{
    QTextEdit *editor = ui.RichEdit1;
    m_editCommands = new EditCommands(editor, EditActions{ui.NUndo, ui.NRedo, ui.Ncut, ui.NCopy, ui.NDelete}, window);
    if (auto *rich = qobject_cast<RichTextEditor *>(editor))
        rich->setErrorReport(&m_dialogs);
    m_findReplace = new FindReplace(editor, m_dialogs, window, window);
    m_formatting = new Formatting(editor, m_dialogs, ui.NWordWrap, window);
    m_printing = new Printing(editor, m_dialogs, window);
    createSpeech();
    createDocuments();
    createEcho();
    createDialogTexts();
    bindCommands();
}

Subsystems::~Subsystems() = default;

void Subsystems::bind(std::initializer_list<QObject *> controls, std::function<void()> handler)
{
    bindCommand(m_window, m_dialogs, controls, std::move(handler));
}

void Subsystems::createSpeech()
{
    const FmainUi &ui = m_ui;
    m_voice = new SpVoice(m_window);
    m_voice->setObjectName(QStringLiteral("SpVoice1"));
    // The bar keeps the last level it was given when the stream ends.
    QObject::connect(m_voice, &SpVoice::AudioLevel, ui.ProgressBar1,
                     [bar = ui.ProgressBar1](int, qint64, int level) { bar->setValue(Reader::progressPosition(level)); });
    m_reader = std::make_unique<Reader>(*m_voice);
    m_voiceControls = std::make_unique<VoiceControls>(*m_voice, m_platform, ui.cbVoices, ui.TBRate, ui.lblRate,
                                                      ui.TBVolume, ui.lblVolume);
    // What a reading or a conversion speaks with: what the controls show.
    auto voiceSettings = [this] {
        return WavVoiceSettings{m_voiceControls->selectedToken(), m_ui.TBRate->value(), m_ui.TBVolume->value(),
                                SpeechEvents::All};
    };
    // Speak reads through the follower, which highlights the word heard.
    m_follower = new ReadingFollower(
        ui.RichEdit1,
        [this, voiceSettings](const QString &text) {
            const WavVoiceSettings v = voiceSettings();
            return m_reader->speak(text, v.token, v.rate, v.volume, v.eventInterests);
        },
        m_window);
    m_follower->setObjectName(QStringLiteral("ReadingFollower1"));
    m_follower->bindActions(ui.NSpeakFromCursor, ui.NNSpeakFromCursor, ui.NHighlightWords, m_dialogs);
    m_reader->setReleaseHandler([follower = QPointer<ReadingFollower>(m_follower)] {
        if (follower)
            follower->readingReleased();
    });
    QObject::connect(m_voice, &SpVoice::Word, m_follower, &ReadingFollower::wordHeard);
    QObject::connect(m_voice, &SpVoice::EndStream, m_follower, &ReadingFollower::streamEnded);
    new NaturalVoiceAdder(ui.NAddNaturalVoice, m_dialogs, *m_voiceControls, m_window);
    m_wavExporter = std::make_unique<WavExporter>(ui.RichEdit1, *m_voice, voiceSettings, m_dialogs, m_platform);
    m_audioExporter = std::make_unique<AudioExporter>(
        ui.RichEdit1, voiceSettings, [url = ui.CUrl] { return url->currentText(); }, m_dialogs);
    m_pronunciation = new PronunciationSetup(
        *m_voice, *m_audioExporter, ui.cbVoices,
        [this, voiceSettings](const QString &spoken) {
            const WavVoiceSettings v = voiceSettings();
            m_reader->speak(spoken, v.token, v.rate, v.volume, v.eventInterests, SpeakFlags::AsWritten);
        },
        m_dialogs, m_window);
}

void Subsystems::createDocuments()
{
    m_browser = new WebBrowser(m_window);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    QObject::connect(m_browser, &WebBrowser::documentComplete, m_window,
                     [editor = m_ui.RichEdit1](const WebDocument &document) { captureWebText(editor, document); });

    DocumentCallbacks callbacks;
    callbacks.navigate = [this](const QString &name) { m_browser->Navigate(name); };
    callbacks.loadWordDocument = [this](const QString &name) { m_converters->loadWordDocument(name); };
    callbacks.loadPdfDocument = [this](const QString &name) { m_converters->loadPdfDocument(name); };
    m_documents = std::make_unique<Documents>(m_ui.RichEdit1, m_ui.CUrl, m_dialogs, callbacks, m_window);
    m_converters = std::make_unique<DocumentConverters>(m_documents->editorFile(), m_dialogs,
                                                        ConverterTools::locate(applicationFolder()));
}

void Subsystems::createEcho()
{
    // Key names are said as written, without the pronunciation rules.
    m_echo = new EchoService(
        m_ui.echoControls(), m_ui.RichEdit1,
        [this](const QString &text) { return m_reader->speakNow(text, SpeakFlags::AsWritten); },
        [this](const QString &text) { return m_reader->speakNow(text); }, m_dialogs, m_window);
}

// The standard dialogs' texts (titles, file types) under their object
// names, which language files may replace; read each time a dialog is shown.
void Subsystems::createDialogTexts()
{
    auto fileDialog = [this](const char *name, const QString &filter) {
        auto *texts = new FileDialogTexts(QLatin1String(name), QString(), QString(), m_window);
        texts->setQtFilter(filter);
        return texts;
    };
    auto dialog = [this](const char *name) { return new DialogTexts(QLatin1String(name), QString(), m_window); };
    m_documents->loader().setDialogTexts(fileDialog("OpenDialog1", DocumentLoader::openFilter()));
    m_documents->saver().setDialogTexts(fileDialog("SaveDialogTxt", TextSaver::saveFilter()));
    m_wavExporter->setDialogTexts(fileDialog("SaveDialogWav", WavExporter::saveFilter()));
    DialogTexts *font = dialog("FontDialog1");
    DialogTexts *color = dialog("ColorDialog1");
    m_formatting->setDialogTexts(font, color);
    DialogTexts *print = dialog("PrintDialog1");
    DialogTexts *printerSetup = dialog("PrinterSetupDialog1");
    m_printing->setDialogTexts(print, printerSetup);
    // The find and replace dialogs exist from the start, so that a language
    // applied before their first use reaches them too.
    m_findReplace->findDialog();
    m_findReplace->replaceDialog();
}

// Every command of the menus, the tool bar and the bars that a subsystem
// answers, with the controls that choose it. The echo options, Speak From
// Cursor, Highlight Words and Add Natural Voice are connected, guarded, by
// their owners (KeyEcho, ReadingFollower, NaturalVoiceAdder); the window
// binds the few it answers itself.
void Subsystems::bindCommands()
{
    const FmainUi &ui = m_ui;
    Documents &documents = *m_documents;
    bind({ui.BtnOpen, ui.NOpen, ui.NNNOpen}, [&documents] { documents.openFromDialog(); });
    bind({ui.NSave}, [&documents] { documents.save(); });
    bind({ui.BtnPaste, ui.NNNPaste}, [&documents] { documents.paste(); });
    bind({ui.BtnGo}, [&documents] { documents.goToAddress(); });

    bind({ui.BtnExport, ui.NExport, ui.NNNExport}, [this] { m_wavExporter->exportWav(); });
    bind({ui.NExportLineWav, ui.NNNExportLineWav}, [this] { m_wavExporter->exportEachLine(); });
    bind({ui.NExportAudio}, [this] { m_audioExporter->exportAudio(); });
    bind({ui.NPrintSetup}, [this] { m_printing->printSetup(); });
    bind({ui.NPrint}, [this] { m_printing->print(); });

    EditCommands *edit = m_editCommands;
    bind({ui.NUndo}, [edit] { edit->undo(); });
    bind({ui.NRedo}, [edit] { edit->redo(); });
    bind({ui.Ncut, ui.NNCut}, [edit] { edit->cut(); });
    bind({ui.NCopy, ui.NNcopy}, [edit] { edit->copy(); });
    bind({ui.NPaste, ui.NNPaste}, [edit] { edit->paste(); });
    bind({ui.NDelete}, [edit] { edit->deleteSelection(); });
    bind({ui.NSeleteAll}, [edit] { edit->selectAll(); });
    bind({ui.Nfind}, [this] { m_findReplace->showFindDialog(); });
    bind({ui.NReplace}, [this] { m_findReplace->showReplaceDialog(); });
    bind({ui.NDateTime}, [this] { m_formatting->insertDateTime(); });

    bind({ui.NWordWrap}, [this] { m_formatting->toggleWordWrap(); });
    bind({ui.NLeft}, [this] { m_formatting->alignLeft(); });
    bind({ui.NCenter}, [this] { m_formatting->alignCenter(); });
    bind({ui.NRight}, [this] { m_formatting->alignRight(); });

    bind({ui.BtnAloud, ui.NAloud, ui.NNAloud, ui.NNNAloud}, [this] { m_follower->speak(); });
    bind({ui.BtnPause, ui.NPause, ui.NNPause, ui.NNNPause}, [this] { m_reader->pause(); });
    bind({ui.BtnStop, ui.NStop, ui.NNStop, ui.NNNStop}, [this] { m_reader->stop(); });
    bind({ui.NDefaultRate}, [this] { m_voiceControls->setDefaultRate(); });
    bind({ui.NDefaultvolume}, [this] { m_voiceControls->setDefaultVolume(); });
    bind({ui.NPronunciation}, [this] { m_pronunciation->editRules(); });
    VoiceControls *voice = m_voiceControls.get();
    QObject::connect(ui.cbVoices, qOverload<int>(&QComboBox::currentIndexChanged), m_window,
                     guarded(m_dialogs, [voice] { voice->voiceChosen(); }));
    QObject::connect(ui.TBRate, &QSlider::valueChanged, m_window, guarded(m_dialogs, [voice] { voice->rateChanged(); }));
    QObject::connect(ui.TBVolume, &QSlider::valueChanged, m_window,
                     guarded(m_dialogs, [voice] { voice->volumeChanged(); }));
    installClickHandler(ui.TntLabel1, guarded(m_dialogs, [voice] { voice->openMoreVoicesPage(); }));
}
