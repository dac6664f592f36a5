// Start-up applies what set.ini holds to the controls; shut-down stores
// the controls' state back.
#include "Umain.h"

#include "Subsystems.h"

#include <settings/ColorValue.h>
#include <speech/ui/VoiceControls.h>
#include <settings/Settings.h>
#include <settings/xFonts.h>
#include <editor/Formatting.h>
#include <echo/EchoService.h>
#include <echo/KeyEcho.h>
#include <editor/ReadingFollower.h>
#include <languages/LocaleTable.h>
#include <common/Platform.h>

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QProgressBar>
#include <QSlider>
#include <QTextEdit>

void TFmain::readSettings()
{
    // "LanguageName" is read with the locale's language as its default and
    // nothing is applied from it.
    const QString path = settingsFilePath();
    removeLeftoverTemporaries(QFileInfo(path).path());
    m_stored = readStartupSettings(path, languageNameForId(m_platform.languageId()));
    // Anything but "Yes" or "No" keeps the option on.
    if (const std::optional<bool> highlight = parseYesNo(m_stored.highlightWords))
        m_subsystems->follower().setHighlightWords(*highlight);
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
    QFont font = m_subsystems->formatting().baseFont();
    StringToFont(m_stored.font, font, m_fontColorValue);
    m_subsystems->formatting().setBaseFont(font);
    m_subsystems->formatting().setBaseFontColor(colorValueToQColor(m_fontColorValue, palette(), ColorUse::Text));
}

void TFmain::applyColor()
{
    m_backColorValue = m_stored.color;
    m_subsystems->formatting().setBackgroundColor(colorValueToQColor(m_backColorValue, palette(), ColorUse::Background));
}

ShutdownValues TFmain::shutdownValues() const
{
    ShutdownValues v;
    v.rate = TBRate->value();
    v.volume = TBVolume->value();
    v.fontText = FontToString(m_subsystems->formatting().baseFont(), m_fontColorValue);
    v.colorValue = m_backColorValue;
    v.wordWrap = m_subsystems->formatting().wordWrap();
    // The bars' own visibility flag, also while the window is in the tray.
    v.toolBar = !PToolBar->isHidden();
    v.addressBar = !PAddressBar->isHidden();
    v.progressBar = !ProgressBar1->isHidden();
    v.propertyBar = !PPropertyBar->isHidden();
    v.keyEchoMode = m_subsystems->echo().options().mode();
    v.showKeyWord = m_subsystems->echo().options().showKeystroke();
    v.speakClipBrd = m_subsystems->echo().options().speakClipboard();
    v.showClipBrdText = m_subsystems->echo().options().showClipboard();
    v.engine = m_subsystems->voiceControls().selectedEngineIndex();
    v.highlightWords = m_subsystems->follower().highlightWords();
    return v;
}

// Font and background colour: the stored colour stays a desktop colour
// until the user picks another.
void TFmain::chooseFont()
{
    const QColor before = m_subsystems->formatting().baseFontColor();
    m_subsystems->formatting().chooseFont();
    if (m_subsystems->formatting().baseFontColor() != before)
        m_fontColorValue = qColorToColorValue(m_subsystems->formatting().baseFontColor());
}

void TFmain::chooseBackgroundColor()
{
    const QColor before = m_subsystems->formatting().backgroundColor();
    m_subsystems->formatting().chooseBackgroundColor();
    if (m_subsystems->formatting().backgroundColor() != before)
        m_backColorValue = qColorToColorValue(m_subsystems->formatting().backgroundColor());
}
