#pragma once
#include <QString>

// What kind of key a cleaned key name stands for.
enum class KeyClass { Letter, Digit, Other };

// Letter: exactly one character A-Z or a-z. Digit: exactly one of 0-9.
// Other: anything else, including several characters and the empty name.
KeyClass keyClassOf(const QString &name);

// Removes every "Num ", then every "Right ", then every "Left " (exact case,
// each on the result of the one before): "Num 7" -> "7", "Right Shift" ->
// "Shift", "Num Lock" -> "Lock".
QString cleanKeyName(QString name);
