#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include <settings/Settings.h>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QSystemTrayIcon;
class QTextEdit;
class QToolButton;
class QDragEnterEvent;
class QDropEvent;
class QMouseEvent;
class QTimer;
class QWidget;

class ClipboardWatcher;
class Dialogs;
class DialogTexts;
class FileDialogTexts;
class DocumentConverters;
class Documents;
class EditCommands;
class KeyEcho;
class KeyHookLink;
class KeyMessageFilter;
class KeyNameLookup;
class Reader;
class ReadingFollower;
class SpVoice;
class VoiceControls;
class AudioExporter;
class WavExporter;
class WebBrowser;
class XkbCharacterKeys;
struct WebDocument;
class FindReplace;
class Formatting;
class Platform;
class PronunciationStore;
class Printing;
class TFAbout;
class TokenRegistry;
namespace InstallTTS {
struct Paths;
}

// What the main window needs from outside. The program passes the real
// desktop; tests pass scripted ones.
struct MainServices {
    Dialogs *dialogs = nullptr;
    Platform *platform = nullptr;
    // Where voice tokens are registered; none on this platform when null.
    TokenRegistry *tokenRegistry = nullptr;
    // Called at every start-up and shut-down step with the step's name;
    // tests record the order and may raise an error from it.
    std::function<void(const QString &step)> stepObserver;
};

// The main window: the composition root. It owns the controls, binds each
// to its handler, and runs the start-up and shut-down sequences; the work
// itself is done by the subsystem each handler calls.
class TFmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFmain(const MainServices &services, QWidget *parent = nullptr);
    ~TFmain() override;

    // The about box, created hidden right after the main window.
    void setAbout(TFAbout *about);

    // Second stage of shut-down, run once the message loop has ended.
    void TntFormDestroy();

    // True when start-up asked the application to end.
    bool terminateRequested() const { return m_terminateRequested; }

    // Names of the steps that ran, in order (start-up, close, destroy).
    const QStringList &lifecycleTrace() const { return m_trace; }

    // The text of the help box, lines joined by CR LF.
    static QString helpText(const QString &supportAddress);

    // ---- Components, named as the program's design names them ----
    // Tool bar
    QWidget *PToolBar = nullptr;
    QToolButton *BtnOpen = nullptr, *BtnPaste = nullptr, *BtnExport = nullptr, *BtnAloud = nullptr,
                *BtnPause = nullptr, *BtnStop = nullptr, *BtnHelp = nullptr, *BtnAbout = nullptr;
    // Address bar
    QWidget *PAddressBar = nullptr;
    QLabel *lblUrl = nullptr;
    QComboBox *CUrl = nullptr;
    QPushButton *BtnGo = nullptr;
    // Property bar
    QWidget *PPropertyBar = nullptr;
    QLabel *lblengine = nullptr;
    QComboBox *cbVoices = nullptr;
    QLabel *TntLabel1 = nullptr;
    QLabel *lblRate1 = nullptr, *lblRate = nullptr, *lblMinSpeed = nullptr, *lblMaxSpeed = nullptr;
    QSlider *TBRate = nullptr;
    QLabel *lblVolume1 = nullptr, *lblVolume = nullptr, *lblMinVolume = nullptr, *TntLabel4 = nullptr;
    QSlider *TBVolume = nullptr;
    QCheckBox *CBSpeakKeyAll = nullptr, *CBSpeakletterdigit = nullptr, *CBSpeakLetter = nullptr,
              *CBSpeakdigit = nullptr, *CBSpeakClipBrd = nullptr, *CBShowKeyWord = nullptr,
              *CBShowClipBrdText = nullptr;
    // Bottom, left, centre
    QProgressBar *ProgressBar1 = nullptr;
    QWidget *Panel1 = nullptr;
    QTextEdit *RichEdit1 = nullptr;

    // Main menu MainMenu1
    QMenu *NFileMenu = nullptr, *NEditMenu = nullptr, *NFormatMenu = nullptr, *NSpeakI = nullptr,
          *NViewMenu = nullptr, *NLanguage = nullptr, *NHelpMenu = nullptr;
    QAction *NOpen = nullptr, *NSave = nullptr, *NExport = nullptr, *NExportLineWav = nullptr,
            *NPrintSetup = nullptr, *NPrint = nullptr, *NExit = nullptr;
    QAction *NUndo = nullptr, *NRedo = nullptr, *Ncut = nullptr, *NCopy = nullptr, *NPaste = nullptr,
            *NDelete = nullptr, *NSeleteAll = nullptr, *Nfind = nullptr, *NReplace = nullptr,
            *NDateTime = nullptr;
    QAction *NWordWrap = nullptr, *NFont = nullptr, *NBackColor = nullptr, *NLeft = nullptr,
            *NCenter = nullptr, *NRight = nullptr;
    QAction *NAloud = nullptr, *NPause = nullptr, *NStop = nullptr, *NSpeakKeyAll = nullptr,
            *NspeakLetterDigit = nullptr, *NspeakLetter = nullptr, *NSpeakdigit = nullptr,
            *NspeakClipBrd = nullptr, *NshowKeyWord = nullptr, *NshowclipBrdText = nullptr,
            *NDefaultRate = nullptr, *NDefaultvolume = nullptr, *NPronunciation = nullptr;
    QAction *NToolbar = nullptr, *NAddressBar = nullptr, *NProgressbar = nullptr, *NPropertybar = nullptr;
    QAction *NHelp = nullptr, *NHomePage = nullptr, *NAbout = nullptr;
    QList<QAction *> mainLanguageItems;   // NEnglish ... NGreek

    // Editor pop-up menu
    QMenu *PMRight = nullptr;
    QAction *NNCut = nullptr, *NNcopy = nullptr, *NNPaste = nullptr, *NNAloud = nullptr,
            *NNPause = nullptr, *NNStop = nullptr;

    // Tray icon and its menu PMBar
    QSystemTrayIcon *TrayIcon1 = nullptr;
    QMenu *PMBar = nullptr, *NAloudItems = nullptr, *NNLanguage = nullptr;
    QAction *NHideShow = nullptr, *NNNOpen = nullptr, *NNNPaste = nullptr, *NNNAloud = nullptr,
            *NNNPause = nullptr, *NNNStop = nullptr, *NNNExport = nullptr, *NNNExportLineWav = nullptr,
            *NNSpeakKeyAll = nullptr, *NNSpeakLetterDigit = nullptr, *NNSpeakLetter = nullptr,
            *NNSpeakdigit = nullptr, *NNspeakClipBrd = nullptr, *NNshowkeyword = nullptr,
            *NNShowclipBrdText = nullptr, *NNNHelp = nullptr, *NNNHomePage = nullptr,
            *NNNAbout = nullptr, *NNExit = nullptr;
    QList<QAction *> trayLanguageItems;   // NNEnglish ... NNGreak

    // Non-visual components
    SpVoice *SpVoice1 = nullptr;
    WebBrowser *WebBrowser1 = nullptr;
    // The standard dialogs' texts (titles, file types), which language
    // files may replace; read each time a dialog is shown.
    FileDialogTexts *OpenDialog1 = nullptr, *SaveDialogTxt = nullptr, *SaveDialogWav = nullptr;
    DialogTexts *FontDialog1 = nullptr, *ColorDialog1 = nullptr, *PrintDialog1 = nullptr,
                *PrinterSetupDialog1 = nullptr;

    // Cuts the current speech short and queues the text (key and clipboard
    // echo) with these Speak flags. False when the speech could not be cut
    // short.
    bool SpeakNow(const QString &text, int flags = 1);

    // ---- Handlers ----
public slots:
    // Lifecycle
    void TrayIcon1Click();
    void NHideShowClick();
    void NExitClick();
    void NNExitClick();
    // View bars, help, home page, about
    void NToolbarClick();
    void NAddressBarClick();
    void NProgressbarClick();
    void NPropertybarClick();
    void NHelpClick();
    void NHomePageClick();
    void NAboutClick();
    // Filled in by the subsystems that own them
    void BtnOpenClick();
    void NNNOpenClick();
    void NSaveClick();
    void BtnPasteClick();
    void NExportClick();
    void NExportLineWavClick();
    void NExportAudioClick();
    void NPrintSetupClick();
    void NPrintClick();
    void NUndoClick();
    void NRedoClick();
    void NcutClick();
    void NCopyClick();
    void NPasteClick();
    void NDeleteClick();
    void NSeleteAllClick();
    void NfindClick();
    void NReplaceClick();
    void NDateTimeClick();
    void NWordWrapClick();
    void NFontClick();
    void NBackColorClick();
    void NLeftClick();
    void NCenterClick();
    void NRightClick();
    void BtnAloudClick();
    void BtnPauseClick();
    void BtnStopClick();
    void NDefaultRateClick();
    void NDefaultvolumeClick();
    void cbVoicesChange();
    void TBRateChange();
    void TBVolumeChange();
    void TntLabel1Click();
    void NPronunciationClick();
    void BtnGoClick();
    void CUrlSelect();
    void NEnglishClick();
    void CBSpeakKeyAllClick();
    void CBSpeakletterdigitClick();
    void CBSpeakLetterClick();
    void CBSpeakdigitClick();
    void CBSpeakClipBrdClick();
    void CBShowKeyWordClick();
    void CBShowClipBrdTextClick();
    void NSpeakKeyAllClick();
    void NspeakLetterDigitClick();
    void NspeakLetterClick();
    void NSpeakdigitClick();
    void NspeakClipBrdClick();
    void NshowKeyWordClick();
    void NshowclipBrdTextClick();
    void NNSpeakKeyAllClick();
    void NNSpeakLetterDigitClick();
    void NNSpeakLetterClick();
    void NNSpeakdigitClick();
    void NNspeakClipBrdClick();
    void NNshowkeywordClick();
    void NNShowclipBrdTextClick();
    void TntFormMouseUp();
    void CUrlKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void WMDropFiles(const QStringList &fileNames);
    void SpVoice1AudioLevel(int streamNumber, qint64 streamPosition, int level);
    void SpVoice1EndStream(int streamNumber, qint64 streamPosition);
    void WebBrowser1DocumentComplete(const WebDocument &document);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Layout and menus (UmainLayout.cpp, UmainMenus.cpp)
    void createControls();
    QWidget *createToolBar();
    QWidget *createAddressBar();
    QWidget *createPropertyBar();
    void createMainMenu();
    void createEditorMenu();
    void createTray();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption, void (TFmain::*handler)(),
                     const QKeySequence &shortcut = {});

    // Subsystems (UmainWiring.cpp and the Umain<Subsystem>.cpp files): made
    // once the controls exist.
    void createSubsystems();
    void createDialogTexts();
    void createSpeech();
    void createDocuments();
    void createEcho();
    void createPronunciation();
    void applyPronunciationRules();
    void startKeyHook();
    void stopKeyHook();
    void applyEchoOptions();
    void joinClipboardChain();
    void leaveClipboardChain();
    void loadHistory();
    void saveHistory();
    TokenRegistry &tokenRegistry();
    InstallTTS::Paths voicePaths() const;

    // Settings (UmainSettings.cpp): applying what start-up read, and the
    // values shut-down stores.
    void readSettings();
    void applyBars();
    void applyFont();
    void applyColor();
    void applyWordWrap();
    ShutdownValues shutdownValues() const;
    void writeSettings();

    // Lifecycle (Umain.cpp)
    void TntFormCreate();
    void TntFormClose();
    void step(const QString &name);
    void hideToTray(Qt::WindowStates keep);
    void restoreFromTray();
    void toggleBar(QAction *item, QWidget *bar);
    // Runs a handler; an error that escapes it goes to the standard error report.
    void guarded(const std::function<void()> &handler);

    MainServices m_services;
    Dialogs &m_dialogs;
    Platform &m_platform;
    QPointer<TFAbout> FAbout;
    QStringList m_trace;
    // Subsystems that own the behaviour behind the handlers.
    EditCommands *m_editCommands = nullptr;
    FindReplace *m_findReplace = nullptr;
    Formatting *m_formatting = nullptr;
    Printing *m_printing = nullptr;
    std::unique_ptr<Reader> m_reader;
    std::unique_ptr<VoiceControls> m_voiceControls;
    std::unique_ptr<WavExporter> m_wavExporter;
    std::unique_ptr<AudioExporter> m_audioExporter;
public:
    // Export Audio (File menu, last item).
    QAction *NExportAudio = nullptr;
    // Add Natural Voice... (Speak menu, last item).
    QAction *NAddNaturalVoice = nullptr;
    AudioExporter *audioExporter() const { return m_audioExporter.get(); }
    // Following the reading: Speak From Cursor (last in the Speak menu and
    // the editor's pop-up menu), Highlight Words While Reading (last in the
    // View menu), and the follower that answers them.
    QAction *NSpeakFromCursor = nullptr, *NNSpeakFromCursor = nullptr, *NHighlightWords = nullptr;
    ReadingFollower *readingFollower() const { return m_follower; }
private:
    ReadingFollower *m_follower = nullptr;
    std::unique_ptr<Documents> m_documents;
    std::unique_ptr<DocumentConverters> m_converters;
    std::unique_ptr<XkbCharacterKeys> m_characterKeys;
    std::unique_ptr<KeyNameLookup> m_keyNames;
    std::unique_ptr<KeyHookLink> m_keyHook;
    KeyMessageFilter *m_keyFilter = nullptr;
    KeyEcho *m_keyEcho = nullptr;
    ClipboardWatcher *m_clipWatcher = nullptr;
    std::unique_ptr<PronunciationStore> m_pronunciation;
    StoredSettings m_stored;                   // held for the start-up sequence
    quint32 m_fontColorValue = 0xFF000008;     // the editor font's colour (window text)
    quint32 m_backColorValue = 0xFF000005;     // the editor's background (window colour)
    QString FLanguageName;   // the language last applied from a language item
    std::unique_ptr<TokenRegistry> m_noRegistry;
    bool m_terminateRequested = false;
    bool m_closeStageDone = false;
    bool m_destroyed = false;
    Qt::WindowStates m_trayState = Qt::WindowMaximized;   // state kept while in the tray
    QTimer *m_trayWatch = nullptr;   // runs while in the tray: is the tray still there?
};
