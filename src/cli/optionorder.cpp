/*
 * Merges the values of several options back into the order they were typed.
 */
#include "cli/optionorder.h"

#include <QCommandLineParser>
#include <QStringList>

QList<RowSourceValue> ValuesInOrder(const QCommandLineParser &parser, const QList<QCommandLineOption> &options)
{
    QList<QStringList> values;
    for (const QCommandLineOption &option : options)
        values.append(parser.values(option));
    QList<qsizetype> taken(options.size(), 0);
    QList<RowSourceValue> ordered;
    for (const QString &name : parser.optionNames()) {
        for (qsizetype i = 0; i < options.size(); ++i) {
            // taken[i] counts values already used, so the n-th time a name appears takes that
            // option's n-th value; a name no listed option has is skipped.
            if (options[i].names().contains(name) && taken[i] < values[i].size()) {
                ordered.append({i, values[i][taken[i]++]});
                break;
            }
        }
    }
    return ordered;
}
