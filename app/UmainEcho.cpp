// Key and clipboard echo: the hook link, the echo options in their three
// places, the clipboard watcher.
#include "Umain.h"

#include <common/AppFolder.h>
#include <echo/ClipboardWatcher.h>
#include <dialogs/Dialogs.h>
#include <echo/KeyEcho.h>
#include <echo/KeyHookLink.h>
#include <echo/KeyMessageFilter.h>
#include <echo/KeyNames.h>
#include <echo/XkbCharacterKeys.h>

#include <speech/SpeechTypes.h>

#include <QGuiApplication>
#include <QTimer>

void TFmain::createEcho()
{
    KeyEchoControls c;
    c.CBSpeakKeyAll = CBSpeakKeyAll;
    c.CBSpeakletterdigit = CBSpeakletterdigit;
    c.CBSpeakLetter = CBSpeakLetter;
    c.CBSpeakdigit = CBSpeakdigit;
    c.CBSpeakClipBrd = CBSpeakClipBrd;
    c.CBShowKeyWord = CBShowKeyWord;
    c.CBShowClipBrdText = CBShowClipBrdText;
    c.NSpeakKeyAll = NSpeakKeyAll;
    c.NspeakLetterDigit = NspeakLetterDigit;
    c.NspeakLetter = NspeakLetter;
    c.NSpeakdigit = NSpeakdigit;
    c.NspeakClipBrd = NspeakClipBrd;
    c.NshowKeyWord = NshowKeyWord;
    c.NshowclipBrdText = NshowclipBrdText;
    c.NNSpeakKeyAll = NNSpeakKeyAll;
    c.NNSpeakLetterDigit = NNSpeakLetterDigit;
    c.NNSpeakLetter = NNSpeakLetter;
    c.NNSpeakdigit = NNSpeakdigit;
    c.NNspeakClipBrd = NNspeakClipBrd;
    c.NNshowkeyword = NNshowkeyword;
    c.NNShowclipBrdText = NNShowclipBrdText;
    const SpeakNowFn speakNow = [this](const QString &text) { return SpeakNow(text); };
    // Key names are said as written, without the pronunciation rules.
    const SpeakNowFn speakKey = [this](const QString &text) { return SpeakNow(text, 1 | SpeakFlags::AsWritten); };
    m_keyEcho = new KeyEcho(c, RichEdit1, speakKey, this);

    m_characterKeys = XkbCharacterKeys::forApplication();
    m_keyNames = std::make_unique<KeyNameLookup>(m_characterKeys.get());
    m_keyFilter = new KeyMessageFilter(
        m_keyNames.get(), [this](const QString &name, KeyClass keyClass) { m_keyEcho->EchoKey(name, keyClass); },
        &m_dialogs, this);
    m_keyHook = std::make_unique<KeyHookLink>();
    m_clipWatcher = new ClipboardWatcher(QGuiApplication::clipboard(), CBSpeakClipBrd, CBShowClipBrdText, RichEdit1,
                                         speakNow, &m_dialogs, this);
}

void TFmain::startKeyHook()
{
    // No library, no export or no X display: no key echo, and no message.
    // A shared block that cannot be made safely: no key echo, and the user
    // is told why once the window is up.
    m_keyHook->StartKeyHook(applicationFolder(), KeyHookLink::windowIdOf(this));
    m_keyFilter->setCookie(m_keyHook->cookie());
    m_keyFilter->install();
    if (const QString why = m_keyHook->failure(); !why.isEmpty())
        QTimer::singleShot(0, this, [this, why] {
            m_dialogs.message(QStringLiteral("Key echo cannot start: %1.").arg(why), QStringLiteral("Vocarn"), this);
        });
}

void TFmain::stopKeyHook()
{
    m_keyHook->StopKeyHook();
    m_keyFilter->remove();
}

void TFmain::applyEchoOptions()
{
    m_keyEcho->applyStored(m_stored.speakKey, m_stored.showKeyWord, m_stored.showClipBrdText, m_stored.speakClipBrd);
}

void TFmain::joinClipboardChain() { m_clipWatcher->join(); }
void TFmain::leaveClipboardChain() { m_clipWatcher->leave(); }

void TFmain::CBSpeakKeyAllClick() { m_keyEcho->CBSpeakKeyAllClick(); }
void TFmain::CBSpeakletterdigitClick() { m_keyEcho->CBSpeakletterdigitClick(); }
void TFmain::CBSpeakLetterClick() { m_keyEcho->CBSpeakLetterClick(); }
void TFmain::CBSpeakdigitClick() { m_keyEcho->CBSpeakdigitClick(); }
void TFmain::CBSpeakClipBrdClick() { m_keyEcho->CBSpeakClipBrdClick(); }
void TFmain::CBShowKeyWordClick() { m_keyEcho->CBShowKeyWordClick(); }
void TFmain::CBShowClipBrdTextClick() { m_keyEcho->CBShowClipBrdTextClick(); }
void TFmain::NSpeakKeyAllClick() { m_keyEcho->NSpeakKeyAllClick(); }
void TFmain::NspeakLetterDigitClick() { m_keyEcho->NspeakLetterDigitClick(); }
void TFmain::NspeakLetterClick() { m_keyEcho->NspeakLetterClick(); }
void TFmain::NSpeakdigitClick() { m_keyEcho->NSpeakdigitClick(); }
void TFmain::NspeakClipBrdClick() { m_keyEcho->NspeakClipBrdClick(); }
void TFmain::NshowKeyWordClick() { m_keyEcho->NshowKeyWordClick(); }
void TFmain::NshowclipBrdTextClick() { m_keyEcho->NshowclipBrdTextClick(); }
void TFmain::NNSpeakKeyAllClick() { m_keyEcho->NNSpeakKeyAllClick(); }
void TFmain::NNSpeakLetterDigitClick() { m_keyEcho->NNSpeakLetterDigitClick(); }
void TFmain::NNSpeakLetterClick() { m_keyEcho->NNSpeakLetterClick(); }
void TFmain::NNSpeakdigitClick() { m_keyEcho->NNSpeakdigitClick(); }
void TFmain::NNspeakClipBrdClick() { m_keyEcho->NNspeakClipBrdClick(); }
void TFmain::NNshowkeywordClick() { m_keyEcho->NNshowkeywordClick(); }
void TFmain::NNShowclipBrdTextClick() { m_keyEcho->NNShowclipBrdTextClick(); }
