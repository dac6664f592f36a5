#include "KeyEcho.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QScrollBar>
#include <QSignalBlocker>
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
    // below decide every mark. Groups the window made already are kept.
    auto group = [this](std::initializer_list<QAction *> actions) {
        QActionGroup *g = nullptr;
        for (QAction *a : actions)
            if (a->actionGroup())
                g = a->actionGroup();
        if (!g)
            g = new QActionGroup(this);
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (QAction *a : actions)
            if (a->actionGroup() != g)
                g->addAction(a);
        return g;
    };
    m_mainGroup = group({c.NspeakLetterDigit, c.NspeakLetter, c.NSpeakdigit});
    m_trayGroup = group({c.NNSpeakKeyAll, c.NNSpeakLetterDigit, c.NNSpeakLetter, c.NNSpeakdigit});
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

// Sets a box the way a rule or start-up does: a box that changes runs its
// rule once, here, whatever the window has connected to its signals.
void KeyEcho::setBox(Option o, bool on)
{
    QCheckBox *box = m_options[o].box;
    if (box->isChecked() == on)
        return;
    {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
    boxChanged(o);
}

void KeyEcho::setMarks(Option o, bool on)
{
    m_options[o].item[MainMenu]->setChecked(on);
    m_options[o].item[TrayMenu]->setChecked(on);
}

// A box changed state; its state now is the new one.
void KeyEcho::boxChanged(Option o)
{
    const bool on = checked(o);
    if (!isMode(o) || !on) {
        setMarks(o, on);
        return;
    }
    for (Option m : {All, LetterDigit, Letter, Digit})
        if (m != o)
            setBox(m, false);
    for (Option m : {All, LetterDigit, Letter, Digit})
        setMarks(m, m == o);
}

// An item was picked. Its mark mirrors the option's box, so the toggled
// mark is the opposite of the box; whether Qt has already flipped the mark
// itself does not matter, as every mark is set here.
void KeyEcho::itemClicked(Option o, Place)
{
    const bool on = !checked(o);
    setMarks(o, on);
    setBox(o, on);
    if (!isMode(o))
        return;
    // Choosing a mode leaves the others off; un-choosing the chosen mode
    // leaves no mode at all.
    for (Option m : {All, LetterDigit, Letter, Digit}) {
        if (m == o)
            continue;
        setMarks(m, false);
        setBox(m, false);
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
        if (chosen >= 0)
            setBox(Option(chosen), true);
        for (Option o : {All, LetterDigit, Letter, Digit})
            if (o != chosen)
                setBox(o, false);
        for (Option o : {All, LetterDigit, Letter, Digit})
            setMarks(o, o == chosen);
    }
    const std::pair<Option, const QString *> switches[] = {
        {ShowKeyWord, &showKeyWord}, {ShowClipBrdText, &showClipBrdText}, {SpeakClipBrd, &speakClipBrd}};
    for (const auto &[o, value] : switches) {
        if (*value != QLatin1String("Yes") && *value != QLatin1String("No"))
            continue;
        const bool on = *value == QLatin1String("Yes");
        setBox(o, on);
        setMarks(o, on);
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
