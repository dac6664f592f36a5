#pragma once
#include <functional>
#include <initializer_list>
#include <memory>

class AudioExporter;
class Dialogs;
class DocumentConverters;
class Documents;
class EchoService;
class EditCommands;
class ErrorReport;
class FindReplace;
class Formatting;
class Platform;
class PronunciationSetup;
class Printing;
class QMainWindow;
class QObject;
class Reader;
class ReadingFollower;
class SpVoice;
class VoiceControls;
class WavExporter;
class WebBrowser;
struct FmainUi;

// Runs handler, guarded, whenever one of the controls (actions and
// buttons) is chosen. A checkable item does not change its own mark when
// chosen: Qt's toggle is undone and the handler sets every mark.
void bindCommand(QObject *context, ErrorReport &report, std::initializer_list<QObject *> controls,
                 std::function<void()> handler);

// The subsystems behind the main window's controls, made once the controls
// exist, each given the controls it owns; every command of the menus, the
// tool bar and the bars is bound here to the subsystem that does the job.
// The non-visual components (SpVoice1, WebBrowser1, the dialogs' texts)
// are children of the window under their object names, where language
// files find them.
class Subsystems {
public:
    Subsystems(QMainWindow *window, const FmainUi &ui, Dialogs &dialogs, Platform &platform);
    ~Subsystems();

    SpVoice &voice() { return *m_voice; }
    Reader &reader() { return *m_reader; }
    VoiceControls &voiceControls() { return *m_voiceControls; }
    const VoiceControls &voiceControls() const { return *m_voiceControls; }
    ReadingFollower &follower() const { return *m_follower; }
    Documents &documents() { return *m_documents; }
    EchoService &echo() const { return *m_echo; }
    Formatting &formatting() const { return *m_formatting; }
    EditCommands &editCommands() { return *m_editCommands; }

private:
    void createSpeech();
    void createDocuments();
    void createEcho();
    void createDialogTexts();
    void bindCommands();
    void bind(std::initializer_list<QObject *> controls, std::function<void()> handler);

    QMainWindow *m_window;
    const FmainUi &m_ui;
    Dialogs &m_dialogs;
    Platform &m_platform;
    EditCommands *m_editCommands = nullptr;
    FindReplace *m_findReplace = nullptr;
    Formatting *m_formatting = nullptr;
    Printing *m_printing = nullptr;
    SpVoice *m_voice = nullptr;
    std::unique_ptr<Reader> m_reader;
    std::unique_ptr<VoiceControls> m_voiceControls;
    std::unique_ptr<WavExporter> m_wavExporter;
    std::unique_ptr<AudioExporter> m_audioExporter;
    ReadingFollower *m_follower = nullptr;
    WebBrowser *m_browser = nullptr;
    std::unique_ptr<Documents> m_documents;
    std::unique_ptr<DocumentConverters> m_converters;
    EchoService *m_echo = nullptr;
    PronunciationSetup *m_pronunciation = nullptr;
};
