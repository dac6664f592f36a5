#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

// One pronunciation rule: what to look for in the text a voice is given and
// what to say instead. The defaults are those of a new rule and of a key
// missing from the rules file.
struct PronunciationRule {
    QString pattern;
    QString replacement;
    bool wholeWord = true;
    bool matchCase = false;
    // The pattern is a regular expression (QRegularExpression syntax) and
    // \0..\9 in the replacement stand for its groups.
    bool regex = false;
    // The voice's name as the voice list shows it; empty: every voice.
    QString voice;
    bool enabled = true;

    friend bool operator==(const PronunciationRule &, const PronunciationRule &) = default;
};
using PronunciationRuleList = QList<PronunciationRule>;
Q_DECLARE_METATYPE(PronunciationRule)
