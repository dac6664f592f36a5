// Reading aloud and the voice, rate and volume controls: one-line calls
// into the speech subsystem.
#include "Umain.h"

#include <editor/EditorText.h>
#include <speech/Reader.h>
#include <speech/SpVoice.h>
#include <speech/SpeechTypes.h>
#include <speech/ui/VoiceControls.h>
#include <speech/ui/AudioExporter.h>
#include <speech/ui/WavExporter.h>

#include <QComboBox>

#include <QProgressBar>
#include <QSlider>
#include <QTextEdit>

void TFmain::createSpeech()
{
    SpVoice1 = new SpVoice(this);
    SpVoice1->setObjectName(QStringLiteral("SpVoice1"));
    connect(SpVoice1, &SpVoice::AudioLevel, this, &TFmain::SpVoice1AudioLevel);
    connect(SpVoice1, &SpVoice::EndStream, this, &TFmain::SpVoice1EndStream);
    m_reader = std::make_unique<Reader>(*SpVoice1);
    m_voiceControls =
        std::make_unique<VoiceControls>(*SpVoice1, m_platform, cbVoices, TBRate, lblRate, TBVolume, lblVolume);
    // The WAV conversions speak with what the controls show, as Speak does.
    m_wavExporter = std::make_unique<WavExporter>(
        RichEdit1, *SpVoice1,
        [this] {
            return WavVoiceSettings{m_voiceControls->selectedToken(), TBRate->value(), TBVolume->value(),
                                    SpeechEvents::All};
        },
        m_dialogs, m_platform);
    m_audioExporter = std::make_unique<AudioExporter>(
        RichEdit1,
        [this] {
            return WavVoiceSettings{m_voiceControls->selectedToken(), TBRate->value(), TBVolume->value(),
                                    SpeechEvents::All};
        },
        [this] { return CUrl->currentText(); }, m_dialogs);
}

void TFmain::NExportAudioClick() { guarded([this] { m_audioExporter->exportAudio(); }); }

void TFmain::NExportClick() { guarded([this] { m_wavExporter->NExportClick(); }); }
void TFmain::NExportLineWavClick() { guarded([this] { m_wavExporter->NExportLineWavClick(); }); }

void TFmain::BtnAloudClick()
{
    const QString text = selectionOrWholeText(RichEdit1);
    m_reader->speak(text, m_voiceControls->selectedToken(), TBRate->value(), TBVolume->value(), SpeechEvents::All);
}

void TFmain::BtnPauseClick() { m_reader->pause(); }
void TFmain::BtnStopClick() { m_reader->stop(); }

bool TFmain::SpeakNow(const QString &text, int flags)
{
    try {
        SpVoice1->Skip(QStringLiteral("Sentence"), 2147483647);
    } catch (...) {
        return false;
    }
    SpVoice1->Speak(text, flags);
    return true;
}

void TFmain::SpVoice1AudioLevel(int, qint64, int level)
{
    ProgressBar1->setValue(Reader::progressPosition(level));
}

void TFmain::SpVoice1EndStream(int, qint64)
{
    // The bar keeps the last level it was given.
}

void TFmain::cbVoicesChange() { guarded([this] { m_voiceControls->cbVoicesChange(); }); }
void TFmain::TBRateChange() { guarded([this] { m_voiceControls->TBRateChange(); }); }
void TFmain::TBVolumeChange() { guarded([this] { m_voiceControls->TBVolumeChange(); }); }
void TFmain::NDefaultRateClick() { guarded([this] { m_voiceControls->NDefaultRateClick(); }); }
void TFmain::NDefaultvolumeClick() { guarded([this] { m_voiceControls->NDefaultvolumeClick(); }); }
void TFmain::TntLabel1Click() { m_voiceControls->openMoreVoicesPage(); }
