#pragma once
#include <echo/EchoControls.h>

#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QSystemTrayIcon;
class QTextEdit;
class QToolButton;
class QWidget;

// The main window's controls, made and arranged by setupUi, as a form
// made with Qt Designer would be: nothing here is connected. Each member
// carries the object name it is named after, which language files, stored
// files and tests address.
struct FmainUi {
    void setupUi(QMainWindow *window);

    // The seven echo options in their three places (echo/KeyEcho).
    KeyEchoControls echoControls() const;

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
            *NPrintSetup = nullptr, *NPrint = nullptr, *NExit = nullptr, *NExportAudio = nullptr;
    QAction *NUndo = nullptr, *NRedo = nullptr, *Ncut = nullptr, *NCopy = nullptr, *NPaste = nullptr,
            *NDelete = nullptr, *NSeleteAll = nullptr, *Nfind = nullptr, *NReplace = nullptr,
            *NDateTime = nullptr;
    QAction *NWordWrap = nullptr, *NFont = nullptr, *NBackColor = nullptr, *NLeft = nullptr,
            *NCenter = nullptr, *NRight = nullptr;
    QAction *NAloud = nullptr, *NPause = nullptr, *NStop = nullptr, *NSpeakKeyAll = nullptr,
            *NspeakLetterDigit = nullptr, *NspeakLetter = nullptr, *NSpeakdigit = nullptr,
            *NspeakClipBrd = nullptr, *NshowKeyWord = nullptr, *NshowclipBrdText = nullptr,
            *NDefaultRate = nullptr, *NDefaultvolume = nullptr, *NPronunciation = nullptr,
            *NSpeakFromCursor = nullptr, *NAddNaturalVoice = nullptr;
    QAction *NToolbar = nullptr, *NAddressBar = nullptr, *NProgressbar = nullptr, *NPropertybar = nullptr,
            *NHighlightWords = nullptr;
    QAction *NHelp = nullptr, *NHomePage = nullptr, *NAbout = nullptr;
    QList<QAction *> mainLanguageItems;   // NEnglish ... NGreek

    // Editor pop-up menu
    QMenu *PMRight = nullptr;
    QAction *NNCut = nullptr, *NNcopy = nullptr, *NNPaste = nullptr, *NNAloud = nullptr,
            *NNPause = nullptr, *NNStop = nullptr, *NNSpeakFromCursor = nullptr;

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

private:
    void createControls(QMainWindow *window);
    QWidget *createToolBar(QWidget *parent);
    QWidget *createAddressBar(QWidget *parent);
    QWidget *createPropertyBar(QWidget *parent);
    void createMainMenu(QMainWindow *window);
    void createEditorMenu(QWidget *window);
    void createTray(QWidget *window);
};
