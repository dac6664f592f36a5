#include "PronunciationDialog.h"

#include <common/HandlerGuard.h>

#include "internal/PronunciationRuleDialog.h"

#include <dialogs/Dialogs.h>
#include <pronunciation/PronunciationFile.h>
#include <pronunciation/PronunciationRules.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int RuleRole = Qt::UserRole + 1;
const char *const FileFilter = "Pronunciation rules (*.json);;All files (*)";

template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

PronunciationRule ruleOf(const QListWidgetItem *item)
{
    return item->data(RuleRole).value<PronunciationRule>();
}

} // namespace

PronunciationDialog::PronunciationDialog(const PronunciationRuleList &rules, const QStringList &voiceNames,
                                         const QString &currentVoiceName, Dialogs &dialogs, SayIt sayIt,
                                         QWidget *parent)
    : QDialog(parent), m_voiceNames(voiceNames), m_voiceName(currentVoiceName), m_dialogs(dialogs),
      m_sayIt(std::move(sayIt))
{
    setObjectName(QStringLiteral("FPronunciation"));
    setWindowTitle(QStringLiteral("Pronunciation"));
    LBRules = named(new QListWidget(this), "LBRules");
    BtnAddRule = named(new QPushButton(QStringLiteral("Add..."), this), "BtnAddRule");
    BtnEditRule = named(new QPushButton(QStringLiteral("Edit..."), this), "BtnEditRule");
    BtnRemoveRule = named(new QPushButton(QStringLiteral("Remove"), this), "BtnRemoveRule");
    BtnMoveUp = named(new QPushButton(QStringLiteral("Move Up"), this), "BtnMoveUp");
    BtnMoveDown = named(new QPushButton(QStringLiteral("Move Down"), this), "BtnMoveDown");
    BtnImportRules = named(new QPushButton(QStringLiteral("Import..."), this), "BtnImportRules");
    BtnExportRules = named(new QPushButton(QStringLiteral("Export..."), this), "BtnExportRules");
    lblTest = named(new QLabel(QStringLiteral("Test:"), this), "lblTest");
    ETest = named(new QLineEdit(this), "ETest");
    BtnSayIt = named(new QPushButton(QStringLiteral("Say it"), this), "BtnSayIt");
    lblSpokenAs = named(new QLabel(this), "lblSpokenAs");
    lblSpokenAs->setWordWrap(true);
    lblSpokenAs->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "BtnCancel");
    // Enter in the test field says the sample; no button takes it.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    for (const PronunciationRule &r : rules)
        insertRule(LBRules->count(), r);

    connect(BtnAddRule, &QPushButton::clicked, this, guarded(m_dialogs, [this] { addRule(); }));
    connect(BtnEditRule, &QPushButton::clicked, this, guarded(m_dialogs, [this] { editSelectedRule(); }));
    connect(LBRules, &QListWidget::itemDoubleClicked, this, guarded(m_dialogs, [this] { editSelectedRule(); }));
    connect(BtnRemoveRule, &QPushButton::clicked, this, guarded(m_dialogs, [this] { removeSelectedRule(); }));
    connect(BtnMoveUp, &QPushButton::clicked, this, guarded(m_dialogs, [this] { moveRuleUp(); }));
    connect(BtnMoveDown, &QPushButton::clicked, this, guarded(m_dialogs, [this] { moveRuleDown(); }));
    connect(BtnImportRules, &QPushButton::clicked, this, guarded(m_dialogs, [this] { importRules(); }));
    connect(BtnExportRules, &QPushButton::clicked, this, guarded(m_dialogs, [this] { exportRules(); }));
    connect(BtnSayIt, &QPushButton::clicked, this, guarded(m_dialogs, [this] { saySample(); }));
    connect(ETest, &QLineEdit::returnPressed, this, guarded(m_dialogs, [this] { saySample(); }));
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(LBRules, &QListWidget::currentRowChanged, this, &PronunciationDialog::updateButtons);
    // The check mark enables the rule.
    connect(LBRules, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        PronunciationRule r = ruleOf(item);
        const bool on = item->checkState() == Qt::Checked;
        if (r.enabled != on) {
            r.enabled = on;
            item->setData(RuleRole, QVariant::fromValue(r));
        }
    });

    auto *side = new QVBoxLayout;
    for (QPushButton *b : {BtnAddRule, BtnEditRule, BtnRemoveRule, BtnMoveUp, BtnMoveDown})
        side->addWidget(b);
    side->addSpacing(12);
    side->addWidget(BtnImportRules);
    side->addWidget(BtnExportRules);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(LBRules, 1);
    top->addLayout(side);
    auto *test = new QHBoxLayout;
    test->addWidget(lblTest);
    test->addWidget(ETest, 1);
    test->addWidget(BtnSayIt);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(test);
    layout->addWidget(lblSpokenAs);
    layout->addLayout(bottom);
    resize(620, 420);
    if (LBRules->count() > 0)
        LBRules->setCurrentRow(0);
    updateButtons();
}

PronunciationRuleList PronunciationDialog::rules() const
{
    PronunciationRuleList list;
    for (int i = 0; i < LBRules->count(); ++i)
        list.append(ruleOf(LBRules->item(i)));
    return list;
}

void PronunciationDialog::showRule(QListWidgetItem *item, const PronunciationRule &rule)
{
    QStringList notes;
    if (rule.regex)
        notes << QStringLiteral("regular expression");
    if (!rule.wholeWord)
        notes << QStringLiteral("inside words");
    if (rule.matchCase)
        notes << QStringLiteral("match case");
    notes << (rule.voice.isEmpty() ? QStringLiteral("all voices") : rule.voice);
    const QSignalBlocker block(LBRules);
    item->setText(QStringLiteral("%1  \u2192  %2    (%3)").arg(rule.pattern, rule.replacement, notes.join(u", ")));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(rule.enabled ? Qt::Checked : Qt::Unchecked);
    item->setData(RuleRole, QVariant::fromValue(rule));
}

void PronunciationDialog::insertRule(int row, const PronunciationRule &rule)
{
    auto *item = new QListWidgetItem;
    showRule(item, rule);
    const QSignalBlocker block(LBRules);
    LBRules->insertItem(row, item);
}

bool PronunciationDialog::editRule(PronunciationRule &rule, const QString &title)
{
    PronunciationRuleDialog editor(rule, m_voiceNames, this);
    editor.setWindowTitle(title);
    if (m_dialogs.execModal(&editor) != QDialog::Accepted)
        return false;
    rule = editor.rule();
    return true;
}

void PronunciationDialog::addRule()
{
    PronunciationRule rule;
    if (!editRule(rule, QStringLiteral("Add Rule")))
        return;
    const int row = LBRules->currentRow() < 0 ? LBRules->count() : LBRules->currentRow() + 1;
    insertRule(row, rule);
    LBRules->setCurrentRow(row);
}

void PronunciationDialog::editSelectedRule()
{
    QListWidgetItem *item = LBRules->currentItem();
    if (!item)
        return;
    PronunciationRule rule = ruleOf(item);
    if (editRule(rule, QStringLiteral("Edit Rule")))
        showRule(item, rule);
}

void PronunciationDialog::removeSelectedRule()
{
    const int row = LBRules->currentRow();
    if (row < 0)
        return;
    delete LBRules->takeItem(row);
    LBRules->setCurrentRow(std::min(row, LBRules->count() - 1));
    updateButtons();
}

void PronunciationDialog::move(int by)
{
    const int row = LBRules->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= LBRules->count())
        return;
    const QSignalBlocker block(LBRules);
    QListWidgetItem *item = LBRules->takeItem(row);
    LBRules->insertItem(to, item);
    LBRules->setCurrentRow(to);
    updateButtons();
}

void PronunciationDialog::moveRuleUp() { move(-1); }
void PronunciationDialog::moveRuleDown() { move(1); }

void PronunciationDialog::importRules()
{
    const QString path =
        m_dialogs.openFileName(this, QStringLiteral("Import Pronunciation Rules"), QString(), QString::fromLatin1(FileFilter));
    if (path.isEmpty())
        return;
    QString error;
    const auto imported = PronunciationFile::read(path, &error);
    if (!imported) {
        m_dialogs.message(error, windowTitle(), this);
        return;
    }
    // Imported rules go after the list's own, so nothing is lost.
    for (const PronunciationRule &r : *imported)
        insertRule(LBRules->count(), r);
    updateButtons();
}

void PronunciationDialog::exportRules()
{
    const QString path = m_dialogs.saveFileName(this, QStringLiteral("Export Pronunciation Rules"), QString(),
                                                QString::fromLatin1(FileFilter), QStringLiteral("json"));
    if (path.isEmpty())
        return;
    QString error;
    if (!PronunciationFile::write(path, rules(), &error))
        m_dialogs.message(error, windowTitle(), this);
}

void PronunciationDialog::saySample()
{
    const QString sample = ETest->text();
    if (sample.trimmed().isEmpty())
        return;
    QString problems;
    const PronunciationRules compiled(rules(), [&problems](int, const QString &message) { problems += message; });
    const QString spoken = compiled.apply(sample, m_voiceName);
    lblSpokenAs->setText(QStringLiteral("Spoken as: %1").arg(spoken) + (problems.isEmpty() ? QString() : u'\n' + problems));
    if (m_sayIt)
        m_sayIt(spoken);
}

void PronunciationDialog::updateButtons()
{
    const int row = LBRules->currentRow();
    BtnEditRule->setEnabled(row >= 0);
    BtnRemoveRule->setEnabled(row >= 0);
    BtnMoveUp->setEnabled(row > 0);
    BtnMoveDown->setEnabled(row >= 0 && row + 1 < LBRules->count());
    BtnExportRules->setEnabled(LBRules->count() > 0);
}
