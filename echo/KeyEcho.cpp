#include "KeyEcho.h"

#include <common/HandlerGuard.h>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

constexpr EchoOption kModes[] = {EchoOption::SpeakAll, EchoOption::SpeakLetterDigit, EchoOption::SpeakLetter,
                                 EchoOption::SpeakDigit};

} // namespace

KeyEcho::KeyEcho(const KeyEchoControls &controls, QTextEdit *editor, SpeakNowFn speakNow, ErrorReport &report,
                 QObject *parent)
    : QObject(parent), m_options(controls), m_editor(editor), m_speakNow(std::move(speakNow))
{
    for (const EchoOptionControls &o : m_options) {
        Q_ASSERT(o.box && o.mainItem && o.trayItem);
        o.mainItem->setCheckable(true);
        o.trayItem->setCheckable(true);
    }

    // Radio groups that still let the chosen item be unchecked: the rules
    // below decide every mark.
    auto group = [this](std::initializer_list<Option> options, QAction *EchoOptionControls::*place) {
        auto *g = new QActionGroup(this);
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (Option o : options)
            g->addAction(m_options[int(o)].*place);
        return g;
    };
    m_mainGroup = group({Option::SpeakLetterDigit, Option::SpeakLetter, Option::SpeakDigit},
                        &EchoOptionControls::mainItem);
    m_trayGroup = group({Option::SpeakAll, Option::SpeakLetterDigit, Option::SpeakLetter, Option::SpeakDigit},
                        &EchoOptionControls::trayItem);

    for (int i = 0; i < EchoOptionCount; ++i) {
        const Option o = Option(i);
        const EchoOptionControls &c = m_options[i];
        connect(c.box, &QCheckBox::toggled, this, guarded(report, [this, o] { boxChanged(o); }));
        connect(c.mainItem, &QAction::triggered, this, guarded(report, [this, o] { itemChosen(o); }));
        connect(c.trayItem, &QAction::triggered, this, guarded(report, [this, o] { itemChosen(o); }));
    }
}

bool KeyEcho::checked(Option o) const
{
    return m_options[int(o)].box->isChecked();
}

// Sets a box the way a rule or start-up does: a box that changes runs its
// rule once, here, whatever the window has connected to its signals.
void KeyEcho::setBox(Option o, bool on)
{
    QCheckBox *box = m_options[int(o)].box;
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
    m_options[int(o)].mainItem->setChecked(on);
    m_options[int(o)].trayItem->setChecked(on);
}

// A box changed state; its state now is the new one.
void KeyEcho::boxChanged(Option o)
{
    const bool on = checked(o);
    if (!isMode(o) || !on) {
        setMarks(o, on);
        return;
    }
    for (Option m : kModes)
        if (m != o)
            setBox(m, false);
    for (Option m : kModes)
        setMarks(m, m == o);
}

// An item was picked. Its mark mirrors the option's box, so the toggled
// mark is the opposite of the box; whether Qt has already flipped the mark
// itself does not matter, as every mark is set here.
void KeyEcho::itemChosen(Option o)
{
    const bool on = !checked(o);
    setMarks(o, on);
    setBox(o, on);
    if (!isMode(o))
        return;
    // Choosing a mode leaves the others off; un-choosing the chosen mode
    // leaves no mode at all.
    for (Option m : kModes) {
        if (m == o)
            continue;
        setMarks(m, false);
        setBox(m, false);
    }
}

void KeyEcho::echoKey(const QString &name, KeyClass keyClass)
{
    const bool letter = keyClass == KeyClass::Letter;
    const bool digit = keyClass == KeyClass::Digit;
    const bool speak[] = {checked(Option::SpeakAll), checked(Option::SpeakLetterDigit) && (letter || digit),
                          checked(Option::SpeakLetter) && letter, checked(Option::SpeakDigit) && digit};
    for (bool s : speak) {
        if (s && m_speakNow && !m_speakNow(name))
            return;  // the speech could not be cut short: the key is dropped
    }
    if (checked(Option::ShowKeystroke))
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

void KeyEcho::applyStored(std::optional<EchoMode> mode, std::optional<bool> showKeystroke,
                          std::optional<bool> showClipboard, std::optional<bool> speakClipboard)
{
    if (mode) {
        const int chosen = int(*mode) - int(EchoMode::All);   // -1 for None
        if (chosen >= 0)
            setBox(Option(chosen), true);
        for (Option o : kModes)
            if (int(o) != chosen)
                setBox(o, false);
        for (Option o : kModes)
            setMarks(o, int(o) == chosen);
    }
    const std::pair<Option, std::optional<bool>> switches[] = {{Option::ShowKeystroke, showKeystroke},
                                                               {Option::ShowClipboard, showClipboard},
                                                               {Option::SpeakClipboard, speakClipboard}};
    for (const auto &[o, value] : switches) {
        if (!value)
            continue;
        setBox(o, *value);
        setMarks(o, *value);
    }
}

EchoMode KeyEcho::mode() const
{
    EchoMode chosen = EchoMode::None;
    for (Option o : kModes)
        if (checked(o))
            chosen = EchoMode(int(EchoMode::All) + int(o));
    return chosen;
}

bool KeyEcho::showKeystroke() const { return checked(Option::ShowKeystroke); }
bool KeyEcho::speakClipboard() const { return checked(Option::SpeakClipboard); }
bool KeyEcho::showClipboard() const { return checked(Option::ShowClipboard); }
