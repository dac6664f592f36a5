#include "PronunciationSetup.h"

#include <common/VocarnError.h>
#include <dialogs/Dialogs.h>
#include <pronunciation/PronunciationFile.h>
#include <pronunciation/PronunciationRules.h>
#include <pronunciation/ui/PronunciationDialog.h>
#include <settings/GetPath.h>
#include <speech/SpVoice.h>
#include <speech/SpeechTypes.h>
#include <speech/ui/AudioExporter.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

PronunciationSetup::PronunciationSetup(SpVoice &voice, AudioExporter &exporter, QComboBox *voiceList,
                                       SpeakSample speakSample, Dialogs &dialogs, QWidget *window)
    : QObject(window), m_voice(voice), m_exporter(exporter), m_voiceList(voiceList),
      m_speakSample(std::move(speakSample)), m_dialogs(dialogs), m_window(window)
{
    QString problem;
    QString path;
    try {
        path = PronunciationFile::pathIn(DataFolder());
    } catch (const VocarnError &e) {
        problem = e.message();
    }
    m_store = std::make_unique<PronunciationStore>(path);
    if (!path.isEmpty())
        problem = m_store->load();
    applyRules();
    // Once, when the window is up.
    if (!problem.isEmpty())
        QTimer::singleShot(0, this, [this, problem] { m_dialogs.message(problem, QStringLiteral("Vocarn"), m_window); });
}

PronunciationSetup::~PronunciationSetup() = default;

void PronunciationSetup::applyRules()
{
    // A rule given up while speaking is reported on the window's thread.
    QPointer<PronunciationSetup> self(this);
    auto report = [self](int, const QString &message) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, message] {
                if (self)
                    self->m_dialogs.message(message, QStringLiteral("Vocarn"), self->m_window);
            },
            Qt::QueuedConnection);
    };
    auto rules = std::make_shared<const PronunciationRules>(m_store->rules(), report);
    SentenceRewrite rewrite;
    MappedSentenceRewrite mapped;
    if (!rules->isEmpty()) {
        rewrite = [rules](QStringView sentence, const QString &voiceName) { return rules->apply(sentence, voiceName); };
        // Read aloud, words are highlighted where the user wrote them.
        mapped = [rules](QStringView sentence, const QString &voiceName) {
            RewrittenText r = rules->rewrite(sentence, voiceName);
            return RewrittenSentence{std::move(r.text),
                                     [map = std::move(r.map)](qsizetype p) { return map.toOriginal(p); }};
        };
    }
    m_voice.setSentenceRewrite(mapped);
    m_exporter.setSentenceRewrite(rewrite);
}

void PronunciationSetup::editRules()
{
    QStringList voiceNames;
    for (int i = 0; i < m_voiceList->count(); ++i)
        voiceNames << m_voiceList->itemText(i);
    PronunciationDialog dialog(m_store->rules(), voiceNames, m_voiceList->currentText(), m_dialogs, m_speakSample,
                               m_window);
    if (m_dialogs.execModal(&dialog) != QDialog::Accepted)
        return;
    const QString problem = m_store->save(dialog.rules());
    applyRules();
    if (!problem.isEmpty())
        m_dialogs.message(problem, QStringLiteral("Vocarn"), m_window);
}
