/*
 * Turns a word from the command line into the index of an open, close or turn effect, and lists
 * those choices back, all from the English captions. The typed word and every caption both pass
 * through Normalised, so matching ignores case, hyphens, underscores and extra spaces.
 * EffectChoiceWords writes each caption with hyphens for spaces, so each word it lists is one the
 * parser accepts.
 */
#include "cli/effectwords.h"

#include "model/fixedtexts.h"

namespace {

// Lower case, '-' and '_' made spaces, then runs of white space made one and trimmed:
// "Left_to--Right " gives "left to right".
QString Normalised(const QString &words)
{
    QString out = words.toLower();
    out.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    return out.simplified();
}

// Turn breaks out to the last line, which also serves any value outside the three cases.
QStringList Captions(EffectList list)
{
    switch (list) {
    case EffectList::Open:
        return OpenEffectCaptions(InputMode::Eng);
    case EffectList::Close:
        return CloseEffectCaptions(InputMode::Eng);
    case EffectList::Turn:
        break;
    }
    return TurnModeCaptions(InputMode::Eng);
}

} // namespace

std::optional<int> ParseEffectChoice(EffectList list, const QString &word)
{
    const QStringList captions = Captions(list);
    bool number = false;
    const int value = word.toInt(&number);
    // A word that reads as a whole number is only ever an index: "7" against three captions gives
    // nullopt, never a caption match.
    if (number)
        return value >= 0 && value < captions.size() ? std::optional<int>(value) : std::nullopt;
    const QString wanted = Normalised(word);
    for (int i = 0; i < captions.size(); ++i) {
        const QString caption = Normalised(captions[i]);
        // A caption starting "from " also matches without it: mid(5) drops those five characters.
        if (wanted == caption || (caption.startsWith(QLatin1String("from ")) && wanted == caption.mid(5)))
            return i;
    }
    return std::nullopt;
}

QString EffectChoiceSummary(EffectList list)
{
    const QStringList words = EffectChoiceWords(list);
    QStringList items;
    for (int i = 0; i < words.size(); ++i)
        items.append(QStringLiteral("%1 %2").arg(i).arg(words[i]));
    return items.join(QStringLiteral(", "));
}

QStringList EffectChoiceWords(EffectList list)
{
    QStringList words;
    for (const QString &caption : Captions(list))
        words.append(Normalised(caption).replace(QLatin1Char(' '), QLatin1Char('-')));
    return words;
}
