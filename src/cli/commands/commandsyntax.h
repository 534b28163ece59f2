#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

// A command's help: Qt's, with the first line naming the command instead of
// the path the program was started by.
QString HelpText(const QCommandLineParser &parser, const QString &usage);

// -h and --help. Qt's own help option also offers --help-all, for Qt's
// options, which a program without a display has none of to offer.
QCommandLineOption HelpOption();
QCommandLineOption AddHelpOption(QCommandLineParser &parser);

// What a shell can offer where a command takes a value.
enum class ValueOffer {
    Nothing,        // a number, a path on the fan's bus, free text
    MessageFiles,   // .led files, and the folders on the way to them
    AnyFiles,       // pictures, and files of any kind
    Words,          // one of a fixed list of words
    PictogramNames, // a row's text, in which a { starts a pictogram's name
};

struct CommandOption
{
    QCommandLineOption option;
    ValueOffer offer = ValueOffer::Nothing;
    QStringList words; // ValueOffer::Words: the choices
};

// A command's options and arguments, declared once: the command parses its
// arguments with them, and the shell completions are written from them, so
// the two cannot disagree.
struct CommandSyntax
{
    QList<CommandOption> options;
    bool takesMessageFile = false; // one argument, the message file

    CommandSyntax &add(const QCommandLineOption &option, ValueOffer offer = ValueOffer::Nothing,
                       const QStringList &words = {});
    // The option declared with that name.
    QCommandLineOption option(const QString &name) const;
    void addTo(QCommandLineParser &parser) const;
};

// --simulate and --simulate-fault, for the commands that reach a fan.
void AddSimulateOptions(CommandSyntax &syntax);
