// Start-up applies what set.ini holds to the controls; shut-down stores
// the controls' state back.
#include "Umain.h"

#include <ColorValue.h>
#include <Settings.h>
#include <xFonts.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QSlider>
#include <QTextEdit>

void TFmain::readSettings()
{
    m_stored = readStartupSettings(settingsFilePath(), m_services.localeLanguageName);
}

void TFmain::applyBars()
{
    const std::pair<QAction *, QWidget *> bars[] = {
        {NToolbar, PToolBar}, {NAddressBar, PAddressBar}, {NProgressbar, ProgressBar1}, {NPropertybar, PPropertyBar}};
    const bool shown[] = {m_stored.toolBar, m_stored.addressBar, m_stored.progressBar, m_stored.propertyBar};
    for (int i = 0; i < 4; ++i) {
        bars[i].first->setChecked(shown[i]);
        bars[i].second->setVisible(shown[i]);
    }
}

void TFmain::applyFont()
{
    if (m_stored.font.isEmpty())
        return;
    QFont font = RichEdit1->document()->defaultFont();
    quint32 color = m_fontColorValue;
    StringToFont(m_stored.font, font, color);
    RichEdit1->document()->setDefaultFont(font);
    RichEdit1->setFont(font);
    m_fontColorValue = color;
    QPalette pal = RichEdit1->palette();
    pal.setColor(QPalette::Text, colorValueToQColor(color, palette(), ColorUse::Text));
    RichEdit1->setPalette(pal);
}

void TFmain::applyColor()
{
    m_backColorValue = m_stored.color;
    QPalette pal = RichEdit1->palette();
    pal.setColor(QPalette::Base, colorValueToQColor(m_backColorValue, palette(), ColorUse::Background));
    RichEdit1->setPalette(pal);
}

void TFmain::applyWordWrap()
{
    RichEdit1->setLineWrapMode(m_stored.wordWrapOn() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    NWordWrap->setChecked(RichEdit1->lineWrapMode() != QTextEdit::NoWrap);
}

ShutdownValues TFmain::shutdownValues() const
{
    ShutdownValues v;
    v.rate = TBRate->value();
    v.volume = TBVolume->value();
    v.fontText = FontToString(RichEdit1->document()->defaultFont(), m_fontColorValue);
    v.colorValue = m_backColorValue;
    v.wordWrap = RichEdit1->lineWrapMode() != QTextEdit::NoWrap;
    // The bars' own visibility flag, also while the window is in the tray.
    v.toolBar = !PToolBar->isHidden();
    v.addressBar = !PAddressBar->isHidden();
    v.progressBar = !ProgressBar1->isHidden();
    v.propertyBar = !PPropertyBar->isHidden();
    v.speakKeyAll = CBSpeakKeyAll->isChecked();
    v.speakLetterDigit = CBSpeakletterdigit->isChecked();
    v.speakLetter = CBSpeakLetter->isChecked();
    v.speakDigit = CBSpeakdigit->isChecked();
    v.showKeyWord = CBShowKeyWord->isChecked();
    v.speakClipBrd = CBSpeakClipBrd->isChecked();
    v.showClipBrdText = CBShowClipBrdText->isChecked();
    if (cbVoices->currentIndex() >= 0)
        v.engine = cbVoices->currentIndex();
    return v;
}

void TFmain::writeSettings()
{
    writeShutdownSettings(settingsFilePath(), shutdownValues());
}
