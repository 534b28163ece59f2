#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// An effect choice given by its number or by the words of its English
// caption, case and hyphens aside ("left-to-right", "Clockwise"); a
// closing caption may leave out its leading "from".
enum class EffectList { Open, Close, Turn };
std::optional<int> ParseEffectChoice(EffectList list, const QString &word);
// "0 left-to-right, 1 right-to-left, ...", for the help text.
QString EffectChoiceSummary(EffectList list);
// "left-to-right", "right-to-left", ...: each choice's caption as one word.
QStringList EffectChoiceWords(EffectList list);
