#include "PronunciationRuleDialog.h"

#include <pronunciation/PronunciationRules.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

PronunciationRuleDialog::PronunciationRuleDialog(const PronunciationRule &rule, const QStringList &voiceNames,
                                                 QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FPronunciationRule"));
    setWindowTitle(QStringLiteral("Pronunciation Rule"));
    lblPattern = named(new QLabel(QStringLiteral("Pattern:"), this), "lblPattern");
    EPattern = named(new QLineEdit(rule.pattern, this), "EPattern");
    lblReplacement = named(new QLabel(QStringLiteral("Say instead:"), this), "lblReplacement");
    EReplacement = named(new QLineEdit(rule.replacement, this), "EReplacement");
    EReplacement->setToolTip(QStringLiteral("With a regular expression, \\1 to \\9 stand for its groups."));
    CBWholeWord = named(new QCheckBox(QStringLiteral("Whole word"), this), "CBWholeWord");
    CBMatchCase = named(new QCheckBox(QStringLiteral("Match case"), this), "CBMatchCase");
    CBRegex = named(new QCheckBox(QStringLiteral("Regular expression"), this), "CBRegex");
    CBEnabled = named(new QCheckBox(QStringLiteral("Enabled"), this), "CBEnabled");
    CBWholeWord->setChecked(rule.wholeWord);
    CBMatchCase->setChecked(rule.matchCase);
    CBRegex->setChecked(rule.regex);
    CBEnabled->setChecked(rule.enabled);
    lblVoice = named(new QLabel(QStringLiteral("Voice:"), this), "lblVoice");
    cbRuleVoice = named(new QComboBox(this), "cbRuleVoice");
    cbRuleVoice->addItem(QStringLiteral("All voices"), QString());
    for (const QString &name : voiceNames)
        cbRuleVoice->addItem(name, name);
    if (!rule.voice.isEmpty() && cbRuleVoice->findData(rule.voice) < 0)
        cbRuleVoice->addItem(rule.voice, rule.voice);   // a voice not installed now keeps its rules
    cbRuleVoice->setCurrentIndex(std::max(0, cbRuleVoice->findData(rule.voice)));
    lblProblem = named(new QLabel(this), "lblProblem");
    lblProblem->setWordWrap(true);
    lblProblem->setStyleSheet(QStringLiteral("color: #b00020"));
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "BtnCancel");
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &PronunciationRuleDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &PronunciationRuleDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(lblPattern, EPattern);
    form->addRow(lblReplacement, EReplacement);
    form->addRow(lblVoice, cbRuleVoice);
    auto *options = new QHBoxLayout;
    for (QCheckBox *box : {CBWholeWord, CBMatchCase, CBRegex, CBEnabled})
        options->addWidget(box);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(options);
    layout->addWidget(lblProblem);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());
}

PronunciationRule PronunciationRuleDialog::rule() const
{
    PronunciationRule r;
    r.pattern = EPattern->text();
    r.replacement = EReplacement->text();
    r.wholeWord = CBWholeWord->isChecked();
    r.matchCase = CBMatchCase->isChecked();
    r.regex = CBRegex->isChecked();
    r.voice = cbRuleVoice->currentData().toString();
    r.enabled = CBEnabled->isChecked();
    return r;
}

void PronunciationRuleDialog::accept()
{
    const QString problem = PronunciationRules::problem(rule());
    lblProblem->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}
