#include "FindDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The action buttons stay usable only while there is something to find.
void enableWhileText(QLineEdit *edit, std::initializer_list<QPushButton *> buttons)
{
    const auto update = [edit, buttons = QList<QPushButton *>(buttons)] {
        for (QPushButton *b : buttons)
            b->setEnabled(!edit->text().isEmpty());
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, update);
    update();
}

} // namespace

FindDialog::FindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    auto *label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findEdit = named(new QLineEdit(this), "FindText");
    label->setBuddy(findEdit);
    matchCase = named(new QCheckBox(QStringLiteral("Match &case"), this), "MatchCase");
    wholeWord = named(new QCheckBox(QStringLiteral("Match &whole word only"), this), "WholeWord");

    auto *direction = named(new QGroupBox(QStringLiteral("Direction"), this), "Direction");
    directionUp = named(new QRadioButton(QStringLiteral("&Up"), direction), "Up");
    directionDown = named(new QRadioButton(QStringLiteral("&Down"), direction), "Down");
    directionDown->setChecked(true);
    auto *directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(directionUp);
    directionRow->addWidget(directionDown);

    findNextButton = named(new QPushButton(QStringLiteral("&Find Next"), this), "FindNext");
    findNextButton->setDefault(true);
    cancelButton = named(new QPushButton(QStringLiteral("Cancel"), this), "Cancel");
    cancelButton->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(findEdit, 0, 1, 1, 2);
    auto *options = new QVBoxLayout;
    options->addWidget(wholeWord);
    options->addWidget(matchCase);
    options->addStretch();
    grid->addLayout(options, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(findNextButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    auto *top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    enableWhileText(findEdit, {findNextButton});
    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString FindDialog::findText() const
{
    return findEdit->text();
}

void FindDialog::setFindText(const QString &text)
{
    findEdit->setText(text);
}

SearchOptions FindDialog::options() const
{
    return {matchCase->isChecked(), wholeWord->isChecked()};
}

ReplaceDialog::ReplaceDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReplaceDialog1"));
    setWindowTitle(QStringLiteral("Replace"));
    setModal(false);

    auto *findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findEdit = named(new QLineEdit(this), "FindText");
    findLabel->setBuddy(findEdit);
    auto *replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceEdit = named(new QLineEdit(this), "ReplaceText");
    replaceLabel->setBuddy(replaceEdit);
    matchCase = named(new QCheckBox(QStringLiteral("Match &case"), this), "MatchCase");
    wholeWord = named(new QCheckBox(QStringLiteral("Match &whole word only"), this), "WholeWord");

    findNextButton = named(new QPushButton(QStringLiteral("&Find Next"), this), "FindNext");
    replaceButton = named(new QPushButton(QStringLiteral("&Replace"), this), "Replace");
    replaceAllButton = named(new QPushButton(QStringLiteral("Replace &All"), this), "ReplaceAll");
    cancelButton = named(new QPushButton(QStringLiteral("Cancel"), this), "Cancel");
    // Enter presses Find Next, as in the standard replace dialog: it never
    // replaces text by itself.
    for (QPushButton *b : {findNextButton, replaceButton, replaceAllButton, cancelButton})
        b->setAutoDefault(false);
    findNextButton->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findEdit, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replaceEdit, 1, 1);
    grid->addWidget(wholeWord, 2, 0, 1, 2);
    grid->addWidget(matchCase, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {findNextButton, replaceButton, replaceAllButton, cancelButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    enableWhileText(findEdit, {findNextButton, replaceButton, replaceAllButton});
    connect(replaceButton, &QPushButton::clicked, this, [this] { emit replace(false); });
    connect(replaceAllButton, &QPushButton::clicked, this, [this] { emit replace(true); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString ReplaceDialog::findText() const
{
    return findEdit->text();
}

void ReplaceDialog::setFindText(const QString &text)
{
    findEdit->setText(text);
}

QString ReplaceDialog::replaceText() const
{
    return replaceEdit->text();
}

void ReplaceDialog::setReplaceText(const QString &text)
{
    replaceEdit->setText(text);
}

SearchOptions ReplaceDialog::options() const
{
    return {matchCase->isChecked(), wholeWord->isChecked()};
}
