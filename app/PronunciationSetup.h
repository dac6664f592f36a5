#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AudioExporter;
class Dialogs;
class PronunciationStore;
class QComboBox;
class QWidget;
class SpVoice;

// Pronunciation rules in the program: read from the data folder once the
// voice exists, applied to every sentence the voice and the audio export
// say (key names excepted), edited in the Pronunciation dialog.
class PronunciationSetup : public QObject {
    Q_OBJECT
public:
    // Says a sample as written, with what the voice controls show.
    using SpeakSample = std::function<void(const QString &text)>;

    // Reads the rules and applies them; a problem reading them is shown
    // once the window is up.
    PronunciationSetup(SpVoice &voice, AudioExporter &exporter, QComboBox *voiceList, SpeakSample speakSample,
                       Dialogs &dialogs, QWidget *window);
    ~PronunciationSetup() override;

    // Speak > Pronunciation...: the dialog; on OK the rules are saved and
    // applied.
    void editRules();

private:
    void applyRules();

    SpVoice &m_voice;
    AudioExporter &m_exporter;
    QComboBox *m_voiceList;
    SpeakSample m_speakSample;
    Dialogs &m_dialogs;
    QWidget *m_window;
    std::unique_ptr<PronunciationStore> m_store;
};
