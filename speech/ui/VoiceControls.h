#pragma once
#include <QObject>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QSlider;
class Platform;
class SpeechVoice;

// The property bar's voice list and rate and volume track bars, acting on
// the voice object. The window keeps the widgets and binds their signals to
// the methods here. Errors of the voice object are not caught: they reach
// the window's error report.
class VoiceControls {
public:
    // The widgets belong to the window and must outlive this object.
    VoiceControls(SpeechVoice &voice, Platform &platform, QComboBox *cbVoices, QSlider *TBRate, QLabel *lblRate,
                  QSlider *TBVolume, QLabel *lblVolume);

    // Start-up: event interests, the voice list and the chosen voice (saved
    // "Engine" index, -1 when none was saved). The list's own change signal
    // is held back while it fills; the chosen voice is set once, by
    // voiceChosen. Start-up then sets rate and volume with
    // applyRateAndVolume.
    void fillAtStartUp(int savedEngine);

    // The index start-up chooses among `names`, or -1 for an empty list.
    static int chooseIndex(const QStringList &names, int savedEngine, int osMajorVersion, const QString &languageId);

    // Sets the rate and the volume on the voice, reads them back into the
    // track bars and shows the bars' positions in the labels.
    void applyRateAndVolume(int savedRate, int savedVolume);

    // Fills the list again from the voice object (a voice was added); the
    // chosen voice stays chosen.
    void refreshVoiceList();

    void voiceChosen();
    void rateChanged();
    void volumeChanged();
    void setDefaultRate();   // rate 0
    void setDefaultVolume(); // volume 80

    // Opens the page that offers more voices (outcome not looked at).
    void openMoreVoicesPage();
    static QString moreVoicesUrl();

    // The chosen item's index (what shut-down saves as "Engine") and token.
    std::optional<int> selectedEngineIndex() const;
    QString selectedToken() const;

    static constexpr int DefaultRate = 0;
    static constexpr int DefaultVolume = 80;

private:
    SpeechVoice &m_voice;
    Platform &m_platform;
    QComboBox *m_cbVoices;
    QSlider *m_TBRate;
    QLabel *m_lblRate;
    QSlider *m_TBVolume;
    QLabel *m_lblVolume;
};
