// Pronunciation rules: read from the data folder once the voice exists,
// applied to every sentence the voice says except key names, edited in the
// Pronunciation dialog.
#include "Umain.h"

#include <speech/ui/AudioExporter.h>
#include <settings/GetPath.h>
#include <pronunciation/ui/PronunciationDialog.h>
#include <pronunciation/PronunciationFile.h>
#include <pronunciation/PronunciationRules.h>
#include <speech/Reader.h>
#include <speech/SpVoice.h>
#include <speech/SpeechTypes.h>
#include <common/VocarnError.h>
#include <speech/ui/VoiceControls.h>

#include <dialogs/Dialogs.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QPointer>
#include <QSlider>
#include <QTimer>

void TFmain::createPronunciation()
{
    QString problem;
    QString path;
    try {
        path = PronunciationFile::pathIn(DataFolder());
    } catch (const VocarnError &e) {
        problem = e.message();
    }
    m_pronunciation = std::make_unique<PronunciationStore>(path);
    if (!path.isEmpty())
        problem = m_pronunciation->load();
    applyPronunciationRules();
    // Once, when the window is up.
    if (!problem.isEmpty())
        QTimer::singleShot(0, this, [this, problem] { m_dialogs.message(problem, QStringLiteral("Vocarn"), this); });
}

void TFmain::applyPronunciationRules()
{
    // A rule given up while speaking is reported on the window's thread.
    QPointer<TFmain> window(this);
    auto report = [window](int, const QString &message) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, message] {
                if (window)
                    window->m_dialogs.message(message, QStringLiteral("Vocarn"), window);
            },
            Qt::QueuedConnection);
    };
    auto rules = std::make_shared<const PronunciationRules>(m_pronunciation->rules(), report);
    SentenceRewrite rewrite;
    if (!rules->isEmpty())
        rewrite = [rules](QStringView sentence, const QString &voiceName) { return rules->apply(sentence, voiceName); };
    SpVoice1->setSentenceRewrite(rewrite);
    m_audioExporter->setSentenceRewrite(rewrite);
}

void TFmain::NPronunciationClick()
{
    guarded([this] {
        QStringList voiceNames;
        for (int i = 0; i < cbVoices->count(); ++i)
            voiceNames << cbVoices->itemText(i);
        PronunciationDialog dialog(
            m_pronunciation->rules(), voiceNames, cbVoices->currentText(), m_dialogs,
            [this](const QString &spoken) {
                m_reader->speak(spoken, m_voiceControls->selectedToken(), TBRate->value(), TBVolume->value(),
                                SpeechEvents::All, SpeakFlags::AsWritten);
            },
            this);
        if (m_dialogs.execModal(&dialog) != QDialog::Accepted)
            return;
        const QString problem = m_pronunciation->save(dialog.rules());
        applyPronunciationRules();
        if (!problem.isEmpty())
            m_dialogs.message(problem, QStringLiteral("Vocarn"), this);
    });
}
