/*
 * Writes a bash, zsh or fish completion script from the command table. DescribeAll turns each
 * visible CommandEntry's syntax into Described records that hold shell-neutral Option values, and
 * adds help to every command. BashScript, ZshScript and FishScript each render that list into one
 * raw-string template. The Eng and Cn pictogram names are written into the script, so it can
 * switch on --cn without calling the program. Text passes through the shell's own quoting helper
 * before it reaches a script. CompletionScript ties these steps together and rebuilds the whole
 * text on every call.
 */
#include "cli/shellcompletions.h"

#include "model/pictogramnames.h"

#include <QCommandLineOption>
#include <QStringList>

namespace {

// An option as every shell sees it.
struct Option
{
    QStringList shortNames; // without their dash
    QStringList longNames;  // without their dashes
    // Set by Describe from a non-empty value name alone.
    bool takesValue = false;
    QString valueName;
    QString summary;
    // Read only when takesValue is set: each script writes a value completion for valued options
    // only.
    ValueOffer offer = ValueOffer::Nothing;
    // The fixed choices offered for ValueOffer::Words.
    QStringList words;
};

// A command as every shell sees it.
struct Described
{
    QString name;
    QString summary;
    QList<Option> options;
    // Adds a positional completion of .led files and folders after the command's options.
    bool takesMessageFile = false;
};

// The first clause of a help text: a completion menu has one line for it.
QString Summary(const QString &description)
{
    QString text = description;
    // Cuts at the first ". " and then at the first "; " in what remains. A match at index 0 is
    // ignored, so the text never empties this way. Example: "Reads rows; one a line. More" becomes
    // "Reads rows; one a line" and then "Reads rows".
    for (const QString &end : {QStringLiteral(". "), QStringLiteral("; ")}) {
        const qsizetype at = text.indexOf(end);
        if (at > 0)
            text.truncate(at);
    }
    // A one-sentence text loses its final period, e.g. "Displays version information." becomes
    // "Displays version information".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

Option Describe(const QCommandLineOption &option, ValueOffer offer = ValueOffer::Nothing, const QStringList &words = {})
{
    Option out;
    // A one-character name is a short option and any longer one a long option, so "r" is typed -r
    // and "row" is typed --row.
    for (const QString &name : option.names())
        (name.size() == 1 ? out.shortNames : out.longNames).append(name);
    out.valueName = option.valueName();
    // An option that takes a value must declare a value name, or every script treats it as a flag.
    out.takesValue = !out.valueName.isEmpty();
    out.summary = Summary(option.description());
    out.offer = offer;
    out.words = words;
    return out;
}

// The program's own options: help, and the version option Qt adds, in
// Qt's words.
QList<Option> ProgramOptions()
{
    return {Describe(HelpOption()), Describe({{QStringLiteral("v"), QStringLiteral("version")},
                                              QStringLiteral("Displays version information.")})};
}

QList<Described> DescribeAll(const QList<CommandEntry> &commands)
{
    QList<Described> out;
    for (const CommandEntry &entry : commands) {
        if (entry.hidden)
            continue;
        const CommandSyntax syntax = entry.syntax();
        // The command's name and summary are C strings, read here as Latin-1.
        Described command{QLatin1String(entry.name), QLatin1String(entry.summary), {}, syntax.takesMessageFile};
        for (const CommandOption &declared : syntax.options)
            command.options.append(Describe(declared.option, declared.offer, declared.words));
        // Help comes after each command's declared options, so every visible command offers it.
        command.options.append(Describe(HelpOption()));
        out.append(command);
    }
    return out;
}

QStringList NamesOf(InputMode mode)
{
    QStringList names;
    for (const Pictogram &pictogram : Pictograms(mode))
        names.append(pictogram.name);
    return names;
}

// "-r", "--row": an option's names as typed.
QStringList Spellings(const Option &option)
{
    QStringList out;
    // Short spellings come first, so "-r" comes before "--row" in every list built from this.
    for (const QString &name : option.shortNames)
        out.append(QLatin1Char('-') + name);
    for (const QString &name : option.longNames)
        out.append(QStringLiteral("--") + name);
    return out;
}

// Text in single quotes, for bash and zsh.
QString Quoted(QString text)
{
    // Each ' becomes '\'': close the quote, add an escaped quote, reopen. Example: it's becomes
    // 'it'\''s'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

QString Heading(const QString &shell)
{
    return QStringLiteral("# %1 completion for vortigram-cli.\n"
                          "# Written by \"vortigram-cli completions %1\" from the program's own table of\n"
                          "# commands and options; run it again rather than editing this.\n")
        .arg(shell);
}

// ---- bash ----------------------------------------------------------------
// Plain bash, no bash-completion helpers: the script works wherever it is
// sourced, also where the bash-completion package is not installed.

QString BashValue(const Option &option)
{
    // Every arm ends in return 0, so a value position never falls through to option or file
    // completion. Nothing returns with COMPREPLY still empty.
    switch (option.offer) {
    case ValueOffer::Nothing:
        return QStringLiteral("return 0");
    case ValueOffer::MessageFiles:
        return QStringLiteral("_vortigram_cli_files '*.led'; return 0");
    case ValueOffer::AnyFiles:
        return QStringLiteral("_vortigram_cli_files; return 0");
    case ValueOffer::Words:
        return QStringLiteral("COMPREPLY=($(compgen -W %1 -- \"$cur\")); return 0")
            .arg(Quoted(option.words.join(QLatin1Char(' '))));
    case ValueOffer::PictogramNames:
        return QStringLiteral("_vortigram_cli_row_text \"$names\"; return 0");
    }
    return QStringLiteral("return 0");
}

QString BashScript(const QList<Described> &commands)
{
    QStringList programOptions;
    for (const Option &option : ProgramOptions())
        programOptions.append(Spellings(option));
    QStringList names;
    for (const Described &command : commands)
        names.append(command.name);

    // Each command becomes one arm of the script's case on $command. The arm first runs a case on
    // $prev that completes a value after an option taking one. After that it lists option
    // spellings when the word starts with -, or else .led files for commands that take a message
    // file.
    QString cases;
    for (const Described &command : commands) {
        QString values;
        QStringList spellings;
        for (const Option &option : command.options) {
            spellings.append(Spellings(option));
            // Only options with values get a $prev arm; a flag seen as $prev falls through to the
            // option list.
            if (option.takesValue)
                values += QStringLiteral("        %1) %2 ;;\n")
                              .arg(Spellings(option).join(QLatin1Char('|')), BashValue(option));
        }
        cases += QStringLiteral("    %1)\n").arg(command.name);
        if (!values.isEmpty())
            cases += QStringLiteral("        case $prev in\n%1        esac\n").arg(values);
        cases += QStringLiteral("        if [[ $cur == -* ]]; then\n"
                                "            COMPREPLY=($(compgen -W %1 -- \"$cur\"))\n")
                     .arg(Quoted(spellings.join(QLatin1Char(' '))));
        if (command.takesMessageFile)
            cases += QStringLiteral("        else\n            _vortigram_cli_files '*.led'\n");
        cases += QStringLiteral("        fi\n        ;;\n");
    }

    // The helpers read cur and names from _vortigram_cli's locals, which bash's dynamic scoping
    // makes visible to the functions it calls. In the row-text helper, "Hi {he" gives before "Hi "
    // and name "he". "{{he" ends before in one brace, an odd run, so nothing is offered. The five
    // placeholders are filled by one multi-argument arg call, so a % inside inserted text is not
    // read as a placeholder.
    return Heading(QStringLiteral("bash"))
           + QStringLiteral(R"(
# Files matching the pattern $1 (any file without one), and folders to
# reach them.
_vortigram_cli_files()
{
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    if [[ -n $1 ]]; then
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X "!$1" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

# A row's text: after a { that starts a name ({{ is a brace), the names
# in $1 that begin with what follows it, each closed with }.
_vortigram_cli_row_text()
{
    [[ $cur == *'{'* ]] || return 0
    local before=${cur%'{'*} name=${cur##*'{'}
    [[ $name == *'}'* ]] && return 0
    local braces=${before##*[!{]}
    (( ${#braces} % 2 == 0 )) || return 0
    # Readline replaces the word from after an opening quote on.
    before=${before#[\"\']}
    local word
    for word in $1; do
        [[ $word == "$name"* ]] && COMPREPLY+=("$before{$word}")
    done
}

_vortigram_cli()
{
    local IFS=$' \t\n'
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits --option=value at the = sign.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    COMPREPLY=()

    # The command: the first word after the program's own options.
    local command= i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            command=${COMP_WORDS[i]}
            break
        fi
    done
    local names=%1
    [[ " ${COMP_WORDS[*]} " == *' --cn '* ]] && names=%2

    case $command in
    '')
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W %3 -- "$cur"))
        else
            COMPREPLY=($(compgen -W %4 -- "$cur"))
        fi
        ;;
%5    esac
    return 0
}

complete -F _vortigram_cli vortigram-cli
)")
                 .arg(Quoted(NamesOf(InputMode::Eng).join(QLatin1Char(' '))),
                      Quoted(NamesOf(InputMode::Cn).join(QLatin1Char(' '))),
                      Quoted(programOptions.join(QLatin1Char(' '))), Quoted(names.join(QLatin1Char(' '))), cases);
}

// ---- zsh -----------------------------------------------------------------

// A description in an _arguments entry, inside single quotes and brackets.
QString ZshDescription(QString text)
{
    // _arguments ends a description at ], so brackets are escaped; quotes are then escaped as in
    // Quoted, because each entry sits in single quotes.
    text.replace(QLatin1Char('['), QStringLiteral("\\[")).replace(QLatin1Char(']'), QStringLiteral("\\]"));
    return text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
}

QString ZshAction(const Option &option)
{
    // A lone space makes _arguments show the value's message with no matches, and "(a b c)" is
    // zsh's literal list of choices.
    switch (option.offer) {
    case ValueOffer::Nothing:
        return QStringLiteral(" ");
    case ValueOffer::MessageFiles:
        return QStringLiteral("_files -g \"*.led\"");
    case ValueOffer::AnyFiles:
        return QStringLiteral("_files");
    case ValueOffer::Words:
        return QStringLiteral("(%1)").arg(option.words.join(QLatin1Char(' ')));
    case ValueOffer::PictogramNames:
        return QStringLiteral("_vortigram_cli_row_text");
    }
    return QStringLiteral(" ");
}

// One _arguments entry a spelling: the short one takes its value in the
// same word or the next (-rText, -r Text), the long one after = or in the
// next word. An option with a value can be given again, as a row can.
QStringList ZshEntries(const Option &option)
{
    QStringList entries;
    const QString description = ZshDescription(option.summary);
    // Help and the version end the command line: nothing goes with them.
    if (option.longNames.contains(QLatin1String("help")) || option.longNames.contains(QLatin1String("version"))) {
        for (const QString &spelling : Spellings(option))
            entries.append(QStringLiteral("'(- : *)%1[%2]'").arg(spelling, description));
        return entries;
    }
    for (const QString &name : option.shortNames + option.longNames) {
        const bool isShort = name.size() == 1;
        const QString spelling = (isShort ? QStringLiteral("-") : QStringLiteral("--")) + name;
        // A flag carries no leading *, so zsh stops offering it once it is given.
        if (!option.takesValue) {
            entries.append(QStringLiteral("'%1[%2]'").arg(spelling, description));
            continue;
        }
        entries.append(QStringLiteral("'*%1%2[%3]:%4:%5'")
                           .arg(spelling, isShort ? QStringLiteral("+") : QStringLiteral("="), description,
                                option.valueName, ZshAction(option)));
    }
    return entries;
}

QString ZshScript(const QList<Described> &commands)
{
    QStringList programEntries;
    for (const Option &option : ProgramOptions())
        programEntries.append(ZshEntries(option));
    QString list;
    QString cases;
    for (const Described &command : commands) {
        // Each command goes in as 'name:summary', the form _describe splits into a match and its
        // description.
        list += QStringLiteral("      %1\n").arg(Quoted(command.name + QLatin1Char(':') + command.summary));
        QStringList entries;
        for (const Option &option : command.options)
            entries.append(ZshEntries(option));
        if (command.takesMessageFile)
            entries.append(QStringLiteral("':message file:_files -g \"*.led\"'"));
        // _arguments -s lets single-letter options be stacked in one word.
        cases += QStringLiteral("    (%1)\n      _arguments -s \\\n        %2 && ret=0\n      ;;\n")
                     .arg(command.name, entries.join(QStringLiteral(" \\\n        ")));
    }
    // '*:: :->argument' narrows words to the command and what follows, so $words[1] names the
    // command in the inner case. names is local to _vortigram-cli and read by the row-text helper
    // through compadd -a names. compset -P moves what stands before the name, with its pattern
    // characters quoted by (b), into the ignored prefix, so only the name is replaced.
    return QStringLiteral("#compdef vortigram-cli\n") + Heading(QStringLiteral("zsh"))
           + QStringLiteral(R"(
# A row's text: after a { that starts a name ({{ is a brace), the names
# in $names, each closed with }. Unquoted, zsh reads the braces as a brace
# expansion's and leaves them out of PREFIX, so the word itself tells.
_vortigram_cli_row_text() {
  local word=$words[CURRENT]
  if [[ $compstate[quote] != '' ]]; then
    word=$PREFIX
  fi
  local before=${word%'{'*} name=${word##*'{'}
  local braces=${before##*[^\{]}
  if [[ $word != *'{'* || $name == *'}'* ]] || (( ${#braces} % 2 )); then
    _message 'row text'
    return 1
  fi
  # What stands before the name, as PREFIX holds it, is kept as it is.
  compset -P "${(b)PREFIX%$name}"
  compadd "$@" -S '}' -a names
}

_vortigram-cli() {
  local curcontext=$curcontext state line ret=1
  local -a names commands
  _arguments -C \
    %1 \
    '1: :->command' \
    '*:: :->argument' && ret=0
  case $state in
  (command)
    commands=(
%2    )
    _describe -t commands 'vortigram-cli command' commands && ret=0
    ;;
  (argument)
    curcontext=${curcontext%:*:*}:vortigram-cli-$words[1]:
    names=(%3)
    (( ${words[(I)--cn]} )) && names=(%4)
    case $words[1] in
%5    esac
    ;;
  esac
  return ret
}

_vortigram-cli "$@"
)")
                 .arg(programEntries.join(QStringLiteral(" \\\n    ")), list,
                      NamesOf(InputMode::Eng).join(QLatin1Char(' ')), NamesOf(InputMode::Cn).join(QLatin1Char(' ')),
                      cases);
}

// ---- fish ----------------------------------------------------------------

QString FishQuoted(QString text)
{
    // Backslashes are doubled before quotes are escaped, because the reverse order would double
    // the backslash just added to each quote. Example: a'b becomes 'a\'b'.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString FishValue(const Option &option)
{
    // -x requires a value and offers no files. AnyFiles instead uses -r -F, which requires a value
    // and forces file completion despite the script-wide -f.
    switch (option.offer) {
    case ValueOffer::Nothing:
        return QStringLiteral(" -x");
    case ValueOffer::MessageFiles:
        return QStringLiteral(" -x -a '(__vortigram_cli_message_files)'");
    case ValueOffer::AnyFiles:
        return QStringLiteral(" -r -F");
    case ValueOffer::Words:
        return QStringLiteral(" -x -a %1").arg(FishQuoted(option.words.join(QLatin1Char(' '))));
    case ValueOffer::PictogramNames:
        return QStringLiteral(" -x -a '(__vortigram_cli_row_text)'");
    }
    return QStringLiteral(" -x");
}

QString FishOption(const QString &condition, const Option &option)
{
    // The condition is quoted whole, so fish gets "__vortigram_cli_using send" as one -n argument.
    QString line = QStringLiteral("complete -c vortigram-cli -n %1").arg(FishQuoted(condition));
    for (const QString &name : option.shortNames)
        line += QStringLiteral(" -s ") + name;
    for (const QString &name : option.longNames)
        line += QStringLiteral(" -l ") + name;
    if (option.takesValue)
        line += FishValue(option);
    return line + QStringLiteral(" -d %1\n").arg(FishQuoted(option.summary));
}

QString FishScript(const QList<Described> &commands)
{
    QString lines;
    // Program options and command names share __vortigram_cli_needs_command, so they are offered
    // only until a word without a leading dash appears.
    for (const Option &option : ProgramOptions())
        lines += FishOption(QStringLiteral("__vortigram_cli_needs_command"), option);
    for (const Described &command : commands)
        lines += QStringLiteral("complete -c vortigram-cli -n __vortigram_cli_needs_command -a %1 -d %2\n")
                     .arg(command.name, FishQuoted(command.summary));
    // Each command's lines run only while __vortigram_cli_using finds that command as the first
    // word that is not an option.
    for (const Described &command : commands) {
        const QString condition = QStringLiteral("__vortigram_cli_using ") + command.name;
        lines += QLatin1Char('\n');
        for (const Option &option : command.options)
            lines += FishOption(condition, option);
        if (command.takesMessageFile)
            lines += QStringLiteral("complete -c vortigram-cli -n %1 -a '(__vortigram_cli_message_files)'\n")
                         .arg(FishQuoted(condition));
    }
    // "complete -c vortigram-cli -f" turns off file completion wherever no offer above adds it.
    // Fish functions cannot see their callers' locals, so the row-text helper chooses its names
    // from --cn itself.
    return Heading(QStringLiteral("fish"))
           + QStringLiteral(R"(
# The command: the first word after the program that is no option.
function __vortigram_cli_command
    set -l words (commandline -opc)
    set -e words[1]
    for word in $words
        if not string match -q -- '-*' $word
            echo $word
            return 0
        end
    end
    return 1
end

function __vortigram_cli_needs_command
    set -l command (__vortigram_cli_command)
    test -z "$command"
end

function __vortigram_cli_using
    set -l command (__vortigram_cli_command)
    test "$command" = "$argv[1]"
end

# .led files, and folders to reach them.
function __vortigram_cli_message_files
    __fish_complete_path (commandline -ct) | string match -r -- '^[^\t]*(?:\.led|/)(?:\t.*)?$'
end

# A row's text: after a { that starts a name ({{ is a brace), the mode's
# names, each closed with }. fish expands braces itself: such a text goes
# in quotes.
function __vortigram_cli_row_text
    set -l token (commandline -ct)
    string match -q -r -- '\{[^{}]*$' $token; or return 0
    set -l before (string replace -r -- '\{[^{}]*$' '' $token)
    # fish matches against the token without the quote it opens with.
    set before (string replace -r -- '^[\'"]' '' $before)
    set -l braces (string match -r -- '\{*$' $before)
    test (math (string length -- "$braces") % 2) -eq 0; or return 0
    set -l names %1
    if contains -- --cn (commandline -opc)
        set names %2
    end
    for name in $names
        echo "$before{$name}"
    end
end

complete -c vortigram-cli -f
%3)")
                 .arg(NamesOf(InputMode::Eng).join(QLatin1Char(' ')), NamesOf(InputMode::Cn).join(QLatin1Char(' ')),
                      lines);
}

} // namespace

std::optional<Shell> ParseShell(const QString &name)
{
    // Matching is exact and case-sensitive, so "Bash" gives nullopt.
    if (name == QLatin1String("bash"))
        return Shell::Bash;
    if (name == QLatin1String("zsh"))
        return Shell::Zsh;
    if (name == QLatin1String("fish"))
        return Shell::Fish;
    return std::nullopt;
}

QStringList ShellNames()
{
    // The names are in the same order as Shell's enumerators.
    return {QStringLiteral("bash"), QStringLiteral("zsh"), QStringLiteral("fish")};
}

QString CompletionScript(Shell shell, const QList<CommandEntry> &commands)
{
    // Hidden commands are dropped here, once, for all three shells.
    const QList<Described> described = DescribeAll(commands);
    switch (shell) {
    case Shell::Bash:
        return BashScript(described);
    case Shell::Zsh:
        return ZshScript(described);
    case Shell::Fish:
        // Fish leaves the switch for the return below, which also serves any value outside the
        // three enumerators.
        break;
    }
    return FishScript(described);
}
