/*
 * Runs the generated shell completion scripts in the shells themselves. For bash, kCompleteInBash
 * goes to bash -c with the script path and a command line as positional arguments. It sources the
 * script, finds the registered function, calls it as Tab would and prints COMPREPLY, which the
 * test sorts and compares with the expected words. initTestCase fills a temporary folder with
 * files that file-name completion can offer, and each bash run uses it as its working directory.
 * Other slots check that each script parses in its own shell, skipping shells not installed, and
 * that an unknown shell name is rejected.
 */
#include "clifixture.h"
#include "support/testregistry.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString CompletionFile(const QString &relative)
{
    // VORTIGRAM_COMPLETIONS_DIR must expand to a string literal, since adjacent literals are
    // joined with the slash at compile time.
    return QStringLiteral(VORTIGRAM_COMPLETIONS_DIR "/") + relative;
}

// Sources the script as bash-completion would, finds the function it
// registered for vortigram-cli, and calls it as bash does on Tab: with
// COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT set for a command line
// whose last word is the one being completed. Prints COMPREPLY, a line each.
const char *const kCompleteInBash = R"(
source "$1" || exit 1
shift
registered=$(complete -p vortigram-cli) || exit 1
read -r -a registered <<<"$registered"
for ((i = 0; i < ${#registered[@]}; i++)); do
    [[ ${registered[i]} == -F ]] && function=${registered[i + 1]}
done
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
COMPREPLY=()
"$function" vortigram-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

} // namespace

// The shell completions the build writes from the command table, run by
// the shells themselves.
class CliCompletionsTest : public QObject
{
    Q_OBJECT

private:
    // Holds the files completion may offer; it lives for the whole test case, so every row sees
    // the same folder.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir here(m_dir.path());
        // One folder and three files: message-file completion must offer greeting.led and messages
        // but not photo.png or notes.txt, while picture completion offers photo.png.
        QVERIFY(here.mkpath(QStringLiteral("messages")));
        for (const char *name : {"greeting.led", "photo.png", "notes.txt"})
            QVERIFY(WriteAll(here.filePath(QString::fromLatin1(name)), "x"));
    }

    void bashCompletes_data()
    {
        QTest::addColumn<QStringList>("line"); // after the program's name; the last word is completed
        // The expected COMPREPLY words; order does not matter, because both lists are sorted
        // before comparing.
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("a command") << QStringList{"pi"} << QStringList{"pictograms"};
        // For c, only compose may be offered; any other command starting with c that shows up
        // makes the row fail.
        QTest::newRow("no hidden command") << QStringList{"c"} << QStringList{"compose"};
        QTest::newRow("the program's options") << QStringList{"--"} << QStringList{"--help", "--version"};
        QTest::newRow("an option of compose") << QStringList{"compose", "--te"} << QStringList{"--text-picture"};
        QTest::newRow("options of show") << QStringList{"show", "-"} << QStringList{"--ascii", "-h", "--help"};
        QTest::newRow("an effect") << QStringList{"compose", "-r", "Hi", "--turn", "c"}
                                   << QStringList{"clockwise", "counterclockwise"};
        // The = stands as a word of its own, as bash splits --close=value at = in COMP_WORDS, and
        // the effect after it must still be completed.
        QTest::newRow("an effect after =")
            << QStringList{"compose", "--close", "=", "from-m"} << QStringList{"from-middle-to-two-nearby"};
        QTest::newRow("options of send") << QStringList{"send", "--"}
                                         << QStringList{"--all",      "--device",         "--help",   "--on-plug",
                                                        "--simulate", "--simulate-fault", "--timeout"};
        QTest::newRow("a fault") << QStringList{"send", "--simulate-fault", "s"} << QStringList{"silent", "stall"};
        QTest::newRow("a pictogram name") << QStringList{"compose", "-r", "{he"} << QStringList{"{heart}"};
        // Completion inside a word keeps the text before the brace, so each candidate is the whole
        // word with the name filled in.
        QTest::newRow("a pictogram name inside a text")
            << QStringList{"compose", "--row", "I{s"} << QStringList{"I{smile}", "I{star}", "I{sun}"};
        QTest::newRow("a pictogram name in quotes")
            << QStringList{"compose", "-r", "\"I {h"} << QStringList{"I {heart}"};
        QTest::newRow("a Cn pictogram name")
            << QStringList{"compose", "--cn", "-r", "{h"} << QStringList{"{heart}", "{hollow-heart}", "{house}"};
        // A doubled brace starts no name, so nothing is offered.
        QTest::newRow("a brace, no name") << QStringList{"compose", "-r", "{{h"} << QStringList{};
        QTest::newRow("a name closed") << QStringList{"compose", "-r", "{heart}"} << QStringList{};
        // An empty word offers only .led files and folders from the working directory.
        QTest::newRow("message files") << QStringList{"show", ""} << QStringList{"greeting.led", "messages"};
        QTest::newRow("any picture") << QStringList{"compose", "--picture", "p"} << QStringList{"photo.png"};
        QTest::newRow("a message file to write")
            << QStringList{"compose", "-r", "Hi", "-o", ""} << QStringList{"greeting.led", "messages"};
    }
    void bashCompletes()
    {
        QFETCH(QStringList, line);
        QFETCH(QStringList, offered);
        // bash -c takes the script text, then bash as $0, then the positional arguments: the
        // completion file as $1, which the script sources and shifts off, then the program name
        // and the line, which become COMP_WORDS.
        const ProgramRun run =
            RunProgram(QStringLiteral("/bin/bash"),
                       QStringList{"-c", QString::fromLatin1(kCompleteInBash), "bash",
                                   CompletionFile(QStringLiteral("bash/vortigram-cli")), "vortigram-cli"}
                           + line,
                       {}, 60000, [this](QProcess &process) { process.setWorkingDirectory(m_dir.path()); });
        QCOMPARE(run.status, 0);
        QCOMPARE(run.errText(), QString());
        // SkipEmptyParts drops the empty piece after the final newline; an empty COMPREPLY prints
        // just a newline and so yields an empty list, matching the rows that expect nothing.
        QStringList got = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        got.sort();
        offered.sort();
        QCOMPARE(got, offered);
    }

    // Each script is one its shell reads without a syntax error. zsh and
    // fish are checked where they are installed; the project needs neither.
    void scriptsParse_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QStringList>("check");
        QTest::addColumn<QString>("script");
        QTest::newRow("bash") << "bash" << QStringList{"-n"} << "bash/vortigram-cli";
        QTest::newRow("zsh") << "zsh" << QStringList{"-n"} << "zsh/_vortigram-cli";
        QTest::newRow("fish") << "fish" << QStringList{"--no-execute"} << "fish/vortigram-cli.fish";
    }
    void scriptsParse()
    {
        QFETCH(QString, shell);
        QFETCH(QStringList, check);
        QFETCH(QString, script);
        // findExecutable searches PATH; an empty result means the shell is not installed, and the
        // row is skipped rather than failed.
        const QString program = QStandardPaths::findExecutable(shell);
        if (program.isEmpty())
            QSKIP(qPrintable(shell + QStringLiteral(" is not installed")));
        // Each shell's check flag, -n or --no-execute, reads the script without running it, so a
        // syntax error shows on standard error and in the status.
        const ProgramRun run = RunProgram(program, check + QStringList{CompletionFile(script)});
        QCOMPARE(run.errText(), QString());
        QCOMPARE(run.status, 0);
    }

    void unknownShell()
    {
        // tcsh is not supported, so the command must fail with status 2, print nothing on standard
        // output and begin its error with the list of shells.
        const ProgramRun run = RunCliProgram({"completions", "tcsh"});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.errText().startsWith(QStringLiteral("completions takes one shell: bash, zsh, fish.")),
                 run.err.constData());
    }
};

VORTIGRAM_TEST_CLASS(CliCompletionsTest);
#include "tst_clicompletions.moc"
