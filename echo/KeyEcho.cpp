#include "KeyEcho.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

constexpr const char *kModeNames[] = {"All", "LetterDigit", "Letter", "Digit"};

} // namespace

KeyEcho::KeyEcho(const KeyEchoControls &c, QTextEdit *RichEdit1, SpeakNowFn speakNow, QObject *parent)
    : QObject(parent), m_editor(RichEdit1), m_speakNow(std::move(speakNow))
{
    m_options = {{
        {c.CBSpeakKeyAll, {c.NSpeakKeyAll, c.NNSpeakKeyAll}},
        {c.CBSpeakletterdigit, {c.NspeakLetterDigit, c.NNSpeakLetterDigit}},
        {c.CBSpeakLetter, {c.NspeakLetter, c.NNSpeakLetter}},
        {c.CBSpeakdigit, {c.NSpeakdigit, c.NNSpeakdigit}},
        {c.CBSpeakClipBrd, {c.NspeakClipBrd, c.NNspeakClipBrd}},
        {c.CBShowKeyWord, {c.NshowKeyWord, c.NNshowkeyword}},
        {c.CBShowClipBrdText, {c.NshowclipBrdText, c.NNShowclipBrdText}},
    }};
    for (const Controls &o : m_options) {
        Q_ASSERT(o.box && o.item[MainMenu] && o.item[TrayMenu]);
        o.item[MainMenu]->setCheckable(true);
        o.item[TrayMenu]->setCheckable(true);
    }

    // Radio groups that still let the chosen item be unchecked: the rules
    // below decide every mark.
    m_mainGroup = new QActionGroup(this);
    m_trayGroup = new QActionGroup(this);
    m_mainGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_trayGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (Option o : {LetterDigit, Letter, Digit})
        m_mainGroup->addAction(m_options[o].item[MainMenu]);
    for (Option o : {All, LetterDigit, Letter, Digit})
        m_trayGroup->addAction(m_options[o].item[TrayMenu]);
}

void KeyEcho::connectControls()
{
    using Handler = void (KeyEcho::*)();
    static constexpr Handler boxHandlers[OptionCount] = {
        &KeyEcho::CBSpeakKeyAllClick, &KeyEcho::CBSpeakletterdigitClick, &KeyEcho::CBSpeakLetterClick,
        &KeyEcho::CBSpeakdigitClick, &KeyEcho::CBSpeakClipBrdClick, &KeyEcho::CBShowKeyWordClick,
        &KeyEcho::CBShowClipBrdTextClick};
    static constexpr Handler mainHandlers[OptionCount] = {
        &KeyEcho::NSpeakKeyAllClick, &KeyEcho::NspeakLetterDigitClick, &KeyEcho::NspeakLetterClick,
        &KeyEcho::NSpeakdigitClick, &KeyEcho::NspeakClipBrdClick, &KeyEcho::NshowKeyWordClick,
        &KeyEcho::NshowclipBrdTextClick};
    static constexpr Handler trayHandlers[OptionCount] = {
        &KeyEcho::NNSpeakKeyAllClick, &KeyEcho::NNSpeakLetterDigitClick, &KeyEcho::NNSpeakLetterClick,
        &KeyEcho::NNSpeakdigitClick, &KeyEcho::NNspeakClipBrdClick, &KeyEcho::NNshowkeywordClick,
        &KeyEcho::NNShowclipBrdTextClick};
    for (int i = 0; i < OptionCount; ++i) {
        const Controls &o = m_options[i];
        connect(o.box, &QCheckBox::toggled, this, boxHandlers[i]);
        connect(o.item[MainMenu], &QAction::triggered, this, mainHandlers[i]);
        connect(o.item[TrayMenu], &QAction::triggered, this, trayHandlers[i]);
    }
}

void KeyEcho::CBSpeakKeyAllClick() { boxChanged(All); }
void KeyEcho::CBSpeakletterdigitClick() { boxChanged(LetterDigit); }
void KeyEcho::CBSpeakLetterClick() { boxChanged(Letter); }
void KeyEcho::CBSpeakdigitClick() { boxChanged(Digit); }
void KeyEcho::CBSpeakClipBrdClick() { boxChanged(SpeakClipBrd); }
void KeyEcho::CBShowKeyWordClick() { boxChanged(ShowKeyWord); }
void KeyEcho::CBShowClipBrdTextClick() { boxChanged(ShowClipBrdText); }

void KeyEcho::NSpeakKeyAllClick() { itemClicked(All, MainMenu); }
void KeyEcho::NspeakLetterDigitClick() { itemClicked(LetterDigit, MainMenu); }
void KeyEcho::NspeakLetterClick() { itemClicked(Letter, MainMenu); }
void KeyEcho::NSpeakdigitClick() { itemClicked(Digit, MainMenu); }
void KeyEcho::NspeakClipBrdClick() { itemClicked(SpeakClipBrd, MainMenu); }
void KeyEcho::NshowKeyWordClick() { itemClicked(ShowKeyWord, MainMenu); }
void KeyEcho::NshowclipBrdTextClick() { itemClicked(ShowClipBrdText, MainMenu); }

void KeyEcho::NNSpeakKeyAllClick() { itemClicked(All, TrayMenu); }
void KeyEcho::NNSpeakLetterDigitClick() { itemClicked(LetterDigit, TrayMenu); }
void KeyEcho::NNSpeakLetterClick() { itemClicked(Letter, TrayMenu); }
void KeyEcho::NNSpeakdigitClick() { itemClicked(Digit, TrayMenu); }
void KeyEcho::NNspeakClipBrdClick() { itemClicked(SpeakClipBrd, TrayMenu); }
void KeyEcho::NNshowkeywordClick() { itemClicked(ShowKeyWord, TrayMenu); }
void KeyEcho::NNShowclipBrdTextClick() { itemClicked(ShowClipBrdText, TrayMenu); }

bool KeyEcho::checked(Option o) const
{
    return m_options[o].box->isChecked();
}

// A box changed state (clicked, or set by a rule or at start-up).
void KeyEcho::boxChanged(Option o)
{
    const Controls &c = m_options[o];
    const bool on = c.box->isChecked();
    if (!isMode(o)) {
        c.item[MainMenu]->setChecked(on);
        c.item[TrayMenu]->setChecked(on);
        return;
    }
    if (!on) {
        c.item[MainMenu]->setChecked(false);
        c.item[TrayMenu]->setChecked(false);
        return;
    }
    for (Option m : {All, LetterDigit, Letter, Digit})
        if (m != o)
            m_options[m].box->setChecked(false);  // runs this rule for that box
    for (Option m : {All, LetterDigit, Letter, Digit})
        for (Place p : {MainMenu, TrayMenu})
            m_options[m].item[p]->setChecked(m == o);
}

// An item was picked; its own mark already shows the new state.
void KeyEcho::itemClicked(Option o, Place place)
{
    const bool on = m_options[o].item[place]->isChecked();
    const Place other = place == MainMenu ? TrayMenu : MainMenu;
    m_options[o].item[other]->setChecked(on);
    m_options[o].box->setChecked(on);
    if (!isMode(o))
        return;
    // Choosing a mode leaves the others off; un-choosing the chosen mode
    // leaves no mode at all.
    for (Option m : {All, LetterDigit, Letter, Digit}) {
        if (m == o)
            continue;
        m_options[m].item[other]->setChecked(false);
        m_options[m].box->setChecked(false);
    }
}

void KeyEcho::EchoKey(const QString &name, KeyClass keyClass)
{
    const bool letter = keyClass == KeyClass::Letter;
    const bool digit = keyClass == KeyClass::Digit;
    const bool speak[] = {checked(All), checked(LetterDigit) && (letter || digit), checked(Letter) && letter,
                          checked(Digit) && digit};
    for (bool s : speak) {
        if (s && m_speakNow && !m_speakNow(name))
            return;  // the speech could not be cut short: the key is dropped
    }
    if (checked(ShowKeyWord))
        appendLine(name);
}

void KeyEcho::appendLine(const QString &text)
{
    if (!m_editor)
        return;
    QScrollBar *bar = m_editor->verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    QTextDocument *doc = m_editor->document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    if (!doc->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    if (atBottom)
        bar->setValue(bar->maximum());
}

std::optional<EchoMode> KeyEcho::parseMode(const QString &stored)
{
    static constexpr EchoMode modes[] = {EchoMode::All, EchoMode::LetterDigit, EchoMode::Letter, EchoMode::Digit};
    for (int i = 0; i < 4; ++i)
        if (stored == QLatin1String(kModeNames[i]))
            return modes[i];
    if (stored == QLatin1String("None"))
        return EchoMode::None;
    return std::nullopt;
}

void KeyEcho::applyStored(const QString &mode, const QString &showKeyWord, const QString &showClipBrdText,
                          const QString &speakClipBrd)
{
    if (const auto m = parseMode(mode)) {
        const int chosen = *m == EchoMode::None ? -1 : int(*m) - int(EchoMode::All);
        for (Option o : {All, LetterDigit, Letter, Digit})
            m_options[o].box->setChecked(o == chosen);
        for (Option o : {All, LetterDigit, Letter, Digit})
            for (Place p : {MainMenu, TrayMenu})
                m_options[o].item[p]->setChecked(o == chosen);
    }
    const std::pair<Option, const QString *> switches[] = {
        {ShowKeyWord, &showKeyWord}, {ShowClipBrdText, &showClipBrdText}, {SpeakClipBrd, &speakClipBrd}};
    for (const auto &[o, value] : switches) {
        if (*value != QLatin1String("Yes") && *value != QLatin1String("No"))
            continue;
        const bool on = *value == QLatin1String("Yes");
        m_options[o].box->setChecked(on);
        m_options[o].item[MainMenu]->setChecked(on);
        m_options[o].item[TrayMenu]->setChecked(on);
    }
}

QString KeyEcho::storedMode() const
{
    QString value = QStringLiteral("None");
    for (Option o : {All, LetterDigit, Letter, Digit})
        if (checked(o))
            value = QLatin1String(kModeNames[o]);
    return value;
}

EchoMode KeyEcho::mode() const
{
    for (Option o : {All, LetterDigit, Letter, Digit})
        if (checked(o))
            return EchoMode(int(EchoMode::All) + o);
    return EchoMode::None;
}

bool KeyEcho::showKeystroke() const { return checked(ShowKeyWord); }
bool KeyEcho::speakClipboard() const { return checked(SpeakClipBrd); }
bool KeyEcho::showClipboard() const { return checked(ShowClipBrdText); }
