#include "VoiceControls.h"

#include <speech/SpeechTypes.h>
#include <speech/SpeechVoice.h>

#include <common/Platform.h>

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QUrl>

#ifndef VOCARN_MORE_VOICES_URL
#define VOCARN_MORE_VOICES_URL "https://www.example.org/vocarn/moretts.htm"
#endif

namespace {

void addVoices(QComboBox *box, const VoiceList &voices)
{
    // The rows as addItem() makes them, inserted together: the box and its
    // completer hear of one insertion rather than one a voice.
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    if (!model) {
        for (const auto &v : voices)
            box->addItem(v.displayName, v.token);
        return;
    }
    QList<QStandardItem *> rows;
    rows.reserve(voices.size());
    for (const auto &v : voices) {
        auto *row = new QStandardItem(v.displayName);
        row->setData(v.token, Qt::UserRole);
        rows.append(row);
    }
    model->invisibleRootItem()->appendRows(rows);
}

} // namespace

VoiceControls::VoiceControls(SpeechVoice &voice, Platform &platform, QComboBox *cbVoices, QSlider *TBRate,
                             QLabel *lblRate, QSlider *TBVolume, QLabel *lblVolume)
    : m_voice(voice), m_platform(platform), m_cbVoices(cbVoices), m_TBRate(TBRate), m_lblRate(lblRate),
      m_TBVolume(TBVolume), m_lblVolume(lblVolume)
{
}

int VoiceControls::chooseIndex(const QStringList &names, int savedEngine, int osMajorVersion,
                               const QString &languageId)
{
    if (names.isEmpty())
        return -1;
    if (savedEngine >= 0) {
        if (savedEngine < names.size() && !names.at(savedEngine).isEmpty())
            return savedEngine;
        return 0;
    }
    if (osMajorVersion == 5 && languageId == QLatin1String("0804"))
        return int(names.size()) - 1;
    return 0;
}

void VoiceControls::fillAtStartUp(int savedEngine)
{
    m_voice.setEventInterests(SpeechEvents::All);
    const VoiceList voices = m_voice.GetVoices();
    {
        const QSignalBlocker block(m_cbVoices);
        m_cbVoices->setInsertPolicy(QComboBox::NoInsert);
        addVoices(m_cbVoices, voices);
        QStringList names;
        for (const auto &v : voices)
            names.append(v.displayName);
        const int chosen =
            chooseIndex(names, savedEngine, m_platform.osMajorVersion(), m_platform.languageId());
        m_cbVoices->setCurrentIndex(chosen);
    }
    if (!voices.isEmpty())
        voiceChosen();
}

void VoiceControls::applyRateAndVolume(int savedRate, int savedVolume)
{
    m_voice.setRate(savedRate);
    m_TBRate->setValue(m_voice.rate());
    m_lblRate->setText(QString::number(m_TBRate->value()));
    m_voice.setVolume(savedVolume);
    m_TBVolume->setValue(m_voice.volume());
    m_lblVolume->setText(QString::number(m_TBVolume->value()));
}

void VoiceControls::refreshVoiceList()
{
    const QString chosen = selectedToken();
    const VoiceList voices = m_voice.GetVoices();
    const QSignalBlocker block(m_cbVoices);
    m_cbVoices->clear();
    addVoices(m_cbVoices, voices);
    const int at = m_cbVoices->findData(chosen);
    m_cbVoices->setCurrentIndex(at >= 0 ? at : (voices.isEmpty() ? -1 : 0));
}

void VoiceControls::voiceChosen()
{
    const QString token = selectedToken();
    if (token.isEmpty())
        return; // typed text that names no item: the voice stays as it was
    m_voice.setVoice(token);
}

void VoiceControls::rateChanged()
{
    m_voice.setRate(m_TBRate->value());
    m_lblRate->setText(QString::number(m_TBRate->value()));
}

void VoiceControls::volumeChanged()
{
    m_voice.setVolume(m_TBVolume->value());
    m_lblVolume->setText(QString::number(m_TBVolume->value()));
}

void VoiceControls::setDefaultRate()
{
    m_voice.setRate(DefaultRate);
    m_TBRate->setValue(m_voice.rate());
    m_lblRate->setText(QString::number(m_TBRate->value()));
}

void VoiceControls::setDefaultVolume()
{
    m_voice.setVolume(DefaultVolume);
    m_TBVolume->setValue(m_voice.volume());
    m_lblVolume->setText(QString::number(m_TBVolume->value()));
}

QString VoiceControls::moreVoicesUrl()
{
    return QStringLiteral(VOCARN_MORE_VOICES_URL);
}

void VoiceControls::openMoreVoicesPage()
{
    m_platform.openUrl(QUrl(moreVoicesUrl()));
}

std::optional<int> VoiceControls::selectedEngineIndex() const
{
    const int index = m_cbVoices->currentIndex();
    if (index < 0)
        return std::nullopt;
    return index;
}

QString VoiceControls::selectedToken() const
{
    const int index = m_cbVoices->currentIndex();
    if (index < 0)
        return QString();
    return m_cbVoices->itemData(index).toString();
}
