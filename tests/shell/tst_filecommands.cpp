/*
 * Tests the main window's file commands (Save, Open, Clear, the mode switches, close and Exit)
 * through WindowFixture. ScriptedPrompts supplies dialog answers and file names and records every
 * prompt shown. Files live in a QTemporaryDir owned by the test class, LedFixture writes message
 * files with FormatLedFile, and Snapshot captures the window state that a refused or cancelled
 * command must leave as it was. Some tests force write failures with POSIX means: LockFolder
 * blocks new files in a folder, FileSizeLimit lowers RLIMIT_FSIZE, and mkfifo makes pipes. A test
 * that cannot lock a folder skips instead of failing.
 */
#include "support/messagefixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "windowfixture.h"

#include "editor/imagecanvas.h"
#include "files/ledfile.h"
#include "shell/windowstatusbar.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The YesNo question shown before Open, a mode switch, close and Exit when text is unsaved.
// Questions counts prompts by exactly this text.
const QString kAskToSave = QStringLiteral("You want to save the data?");

// Makes a folder take no new files (root is not stopped by permissions,
// so it gets the immutable attribute); the way back, or empty when this
// system cannot do it.
std::function<void()> LockFolder(const QString &path)
{
    // An effective uid of 0 passes permission checks, which is why root needs chattr.
    const bool root = ::geteuid() == 0;
    const QStringList lock = root ? QStringList{"chattr", "+i", path} : QStringList{"chmod", "a-w", path};
    // A non-zero result, including a command that cannot be started, means nothing was locked. The
    // empty function tells callers to skip.
    if (QProcess::execute(lock[0], lock.mid(1)) != 0)
        return {};
    // The closure undoes the lock with chattr -i or chmod u+w, and captures path by value so it
    // stays valid after the caller's string is gone.
    return [root, path] { QProcess::execute(root ? "chattr" : "chmod", {root ? "-i" : "u+w", path}); };
}

// Writes past the limit fail for as long as this lives, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Past the limit SIGXFSZ would end the process. Ignoring it makes the write fail with an
        // error instead, which the code under test must report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes. The hard limit is kept, so the destructor can raise the
        // soft limit back.
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores both the limit and the previous signal handler, so later tests write normally
    // again.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the same state twice.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

int Questions(const ScriptedPrompts &prompts, const QString &text)
{
    // Counts YesNo prompts with exactly this text.
    return prompts.count(ScriptedPrompts::Kind::YesNo, text);
}

// Everything of a window a failed open must leave alone.
struct Snapshot
{
    // Records the message, the modified flag, the current row, each row's text and enabled state,
    // the three effect box indexes and the Start caption. operator== compares all of them, so one
    // QVERIFY covers the whole window.
    explicit Snapshot(WindowFixture &w)
        : message(w.message())
        , modified(w.modified())
        , currentRow(w.form.currentRow())
    {
        for (int r = 0; r < kRowCount; ++r) {
            texts << w.edit(r)->text();
            enabled << w.rowEnabled(r);
            // Three indexes per row, appended in open, close, turn order.
            effects << OpenBox(w.form, r)->currentIndex() << CloseBox(w.form, r)->currentIndex()
                    << TurnBox(w.form, r)->currentIndex();
        }
        startCaption = Button(w.form, "BtnStart")->text();
    }
    bool operator==(const Snapshot &o) const
    {
        return message == o.message && modified == o.modified && currentRow == o.currentRow && texts == o.texts
               && enabled == o.enabled && effects == o.effects && startCaption == o.startCaption;
    }

    Message message;
    bool modified;
    int currentRow;
    QStringList texts;
    QList<bool> enabled;
    QList<int> effects;
    QString startCaption;
};

} // namespace

class FileCommandsTest : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole class, so data rows and tests share it. Tests that check whether a
    // name exists remove it first.
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // Writes content as a message file of that name; the path, or empty.
    QString LedFixture(const QString &name, const Message &content) const
    {
        const QString path = Path(name);
        // An empty path means the write failed; callers check for it.
        return WriteAll(path, FormatLedFile(content)) ? path : QString();
    }

private slots:
    // Every other test writes into m_dir, so an unusable folder fails here first.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void saveWritesTheSetUnderTheLedName()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("HI"));
        CloseBox(w.form, 0)->setCurrentIndex(1);
        TurnBox(w.form, 0)->setCurrentIndex(2);
        QVERIFY(w.modified());
        // The dialog returns a .txt name. The checks below show the save goes to the .led name
        // instead and no .txt file appears.
        w.prompts.fileNames << Path(QStringLiteral("save1.txt"));
        Button(w.form, "BtnSave")->click();

        QCOMPARE(w.prompts.shown[0].kind, ScriptedPrompts::Kind::SaveFile);
        QCOMPARE(w.prompts.shown[0].caption, QStringLiteral("*.led(LED Files)"));
        QCOMPARE(w.prompts.shown[0].text, QStringLiteral("*.led"));
        QVERIFY(!QFile::exists(Path(QStringLiteral("save1.txt"))));
        const QByteArray file = ReadAll(Path(QStringLiteral("save1.led")));
        // The header, then row 1: length 02, text HI, then 0, 1 and 2 from the open, close and
        // turn boxes set above.
        QVERIFY(file.startsWith("Row:01Eng:1\r\n02HI012\r\n"));
        // Ten line ends in all: the header, one row line and eight dot lines.
        QCOMPARE(file.count("\r\n"), 10);
        QVERIFY(!w.modified());
    }

    void replacingAnExistingFileAsksFirst()
    {
        const QString target = Path(QStringLiteral("replace.led"));
        QVERIFY(WriteAll(target, "old"));
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("NEW"));
        w.prompts.fileNames << Path(QStringLiteral("replace.txt"));
        // The first save declines the replace question, so the old bytes stay and the set stays
        // modified. The second names the .led file directly and accepts.
        w.prompts.answers << false;
        w.form.BtnSaveClick();
        // The question names the .led path even though the dialog gave replace.txt.
        QCOMPARE(Questions(w.prompts, target + QStringLiteral(" Has existed!You want replace it?")), 1);
        // Index 1, because index 0 is the save dialog itself.
        QCOMPARE(w.prompts.shown[1].caption, QStringLiteral("Warring"));
        QCOMPARE(ReadAll(target), QByteArray("old"));
        QVERIFY(w.modified());

        w.prompts.fileNames << target;
        w.prompts.answers << true;
        w.form.BtnSaveClick();
        QVERIFY(ReadAll(target).startsWith("Row:01Eng:1\r\n03NEW000\r\n"));
        QVERIFY(!w.modified());
    }

    // After a save the status bar says where the file went, for a few
    // seconds.
    void saveSaysWhereItWent()
    {
        const QString target = Path(QStringLiteral("where.led"));
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("HI"));
        w.prompts.fileNames << target;
        w.form.BtnSaveClick();
        QCOMPARE(StatusPanel(w.form, 0)->text(), QStringLiteral("Saved to %1").arg(target));
        // The notice clears after WindowStatusBar::kNoticeTime; the extra two seconds allow for a
        // slow event loop.
        QTRY_COMPARE_WITH_TIMEOUT(StatusPanel(w.form, 0)->text(), QString(), WindowStatusBar::kNoticeTime + 2000);
    }

    void cancelledDialogsDoNothing()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("X"));
        const Snapshot before(w);
        // No file names are scripted, so both dialogs come back with nothing.
        w.form.BtnSaveClick();
        w.form.BtnOpenClick();
        // Open asks about the unsaved text before its dialog.
        QCOMPARE(w.prompts.shown.size(), 3);
        QCOMPARE(w.prompts.shown.at(1).kind, ScriptedPrompts::Kind::YesNo);
        QCOMPARE(w.prompts.shown.at(2).kind, ScriptedPrompts::Kind::OpenFile);
        QVERIFY(Snapshot(w) == before);
    }

    // A folder may forbid new files while its files may still be written:
    // the save then goes into the file itself instead of failing.
    void saveIntoAFolderTakingNoNewFiles()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(QStringLiteral("kept.led"));
        // The old 5000 bytes are more than the new content, so the exact size check below shows
        // the save cut the file to its new length.
        QVERIFY(WriteAll(target, QByteArray(5000, 'o')));
        const std::function<void()> unlock = LockFolder(folder.path());
        if (!unlock)
            QSKIP("cannot make a folder take no new files here");
        // Unlocks even when a check below fails, so the temporary folder can still be removed.
        const auto unlocked = qScopeGuard(unlock);

        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("NEW"));
        // The first name replaces kept.led in place. The second asks for a new file, which the
        // locked folder cannot take.
        w.prompts.fileNames << target << folder.filePath(QStringLiteral("new.led"));
        w.prompts.answers << true;
        w.form.BtnSaveClick();
        QVERIFY(w.prompts.messages().isEmpty());
        QVERIFY(ReadAll(target).startsWith("Row:01Eng:1\r\n03NEW000\r\n"));
        // The expected size comes from formatting the same text with the window's current dots,
        // since the saved file carries the dots too.
        QCOMPARE(ReadAll(target).size(), FormatLedFile([&] {
                                             Message saved = MessageOf(InputMode::Eng, {{"NEW", {}}});
                                             for (int r = 0; r < kRowCount; ++r)
                                                 saved.Rows[r].dots = w.message().Rows[r].dots;
                                             return saved;
                                         }())
                                             .size());
        QVERIFY(!w.modified());

        // A new name there cannot be made: said once, nothing lost.
        w.document().setModified(true);
        w.form.BtnSaveClick();
        QCOMPARE(w.prompts.messages().size(), 1);
        // The single message starts with the failing path and a colon.
        QVERIFY(w.prompts.messages()[0].startsWith(folder.filePath(QStringLiteral("new.led: "))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("new.led"))));
        QVERIFY(w.modified());
    }

    // With the disk full a save fails where it is written, not later: the
    // old file stays whole, the failure is said once, and the set stays
    // unsaved. A file-size limit stands in for the full disk.
    void saveOnAFullDiskLosesNothing_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("beside the file") << false;
        // The in place row locks the folder, so the save can only write into the target itself.
        QTest::newRow("in place") << true;
    }
    void saveOnAFullDiskLosesNothing()
    {
        QFETCH(bool, inPlace);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(QStringLiteral("full.led"));
        const QByteArray old = "Row:00Eng:1\r\nthe old message";
        QVERIFY(WriteAll(target, old));
        std::function<void()> unlock;
        if (inPlace) {
            unlock = LockFolder(folder.path());
            if (!unlock)
                QSKIP("cannot make a folder take no new files here");
        }
        // Runs unlock only when a lock was actually taken.
        const auto unlocked = qScopeGuard([&] {
            if (unlock)
                unlock();
        });

        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("NEW"));
        w.prompts.fileNames << target;
        w.prompts.answers << true;
        {
            // The limit lives only for this block, so reading the file back below is not limited.
            const FileSizeLimit full(1000); // a message file is about 4 KB
            w.form.BtnSaveClick();
        }
        QCOMPARE(ReadAll(target), old);
        QCOMPARE(w.prompts.messages().size(), 1);
        QVERIFY(w.prompts.messages()[0].startsWith(target + QStringLiteral(": ")));
        QVERIFY(w.modified());
        // Exactly one file is left in the folder, hidden files included, so no partly written file
        // stays beside the target.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A link at the chosen name that leads nowhere is still a name in use:
    // the replace question comes before anything is written through it.
    void aDanglingLinkAtTheTargetIsAskedAbout()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString link = folder.filePath(QStringLiteral("link.led"));
        const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.led"));
        // The link points at a name that does not exist, so QFile::exists reports false for it,
        // yet the name is in use.
        QVERIFY(QFile::link(elsewhere, link));
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("NEW"));
        w.prompts.fileNames << link;
        w.prompts.answers << false;
        w.form.BtnSaveClick();
        QCOMPARE(Questions(w.prompts, link + QStringLiteral(" Has existed!You want replace it?")), 1);
        // Declining means nothing was written through the link, so its target is still absent.
        QVERIFY(!QFile::exists(elsewhere));
        QVERIFY(w.modified());
    }

    void openingACnFileSwitchesToCnMode()
    {
        Message content = MessageOf(InputMode::Cn, {{"\xd6\xd0\xce\xc4\x01", RowEffects::FromItems(2, 3, 1)},
                                                    {"abc", RowEffects::FromItems(0, 5, 2)},
                                                    {"", RowEffects::FromItems(4, 4, 0)}});
        // Non-zero dots in rows 0 and 6 let the comparison below tell dots loaded from the file
        // from rendered ones.
        content.Rows[0].dots.fill(0x11);
        content.Rows[6].dots[3] = 0x42;
        const QString path = LedFixture(QStringLiteral("cn.led"), content);
        QVERIFY(!path.isEmpty());

        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("old"));
        // Started first, so the check below shows that Open stops the display timer.
        w.form.BtnStartClick();
        w.prompts.fileNames << path;
        Button(w.form, "BtnOpen")->click();

        QVERIFY(!DisplayTimer(w.form)->isActive());
        QCOMPARE(w.message().Mode, InputMode::Cn);
        QCOMPARE(Button(w.form, "BtnStart")->text(), QStringLiteral("开始   "));
        QVERIFY(!Control<QFrame>(w.form, "EngPanel")->isVisible());
        QCOMPARE(w.edit(0)->maxLength(), 30);
        QCOMPARE(w.edit(0)->text(), QStringLiteral("中文") + Pictogram(1));
        QCOMPARE(w.edit(1)->text(), QStringLiteral("abc"));
        QCOMPARE(OpenBox(w.form, 0)->currentIndex(), 2);
        QCOMPARE(CloseBox(w.form, 1)->currentIndex(), 5);
        QCOMPARE(TurnBox(w.form, 1)->currentIndex(), 2);
        for (int r = 0; r < kRowCount; ++r)
            QCOMPARE(w.rowEnabled(r), r <= 3);
        QCOMPARE(w.edit(3)->text(), QString());
        QCOMPARE(w.message().RowsInUse, 3);
        QCOMPARE(MessageDots(w.message()), MessageDots(content)); // from the file, not rendered
        QVERIFY(!w.modified());
        QVERIFY(w.prompts.messages().isEmpty());
    }

    // Open and a dropped file ask about unsaved text, as closing does. Yes
    // saves first, and a save that does not happen stops the Open; No opens
    // (and Ctrl+Z still brings the text back).
    void openAsksAboutUnsavedText_data()
    {
        QTest::addColumn<QList<bool>>("answers");   // the question, then a replace question
        QTest::addColumn<QStringList>("fileNames"); // the save dialog's, then the open dialog's
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("saved");
        // Each row: the scripted answers, the dialog names, whether the file opens, and whether
        // kept.led gets saved.
        QTest::newRow("no") << QList<bool>{false} << QStringList{QStringLiteral("other.led")} << true << false;
        QTest::newRow("yes, saved") << QList<bool>{true}
                                    << QStringList{QStringLiteral("kept.led"), QStringLiteral("other.led")} << true
                                    << true;
        // An empty name makes the save dialog return nothing, so Yes leads to no save and Open
        // stops.
        QTest::newRow("yes, save dialog cancelled") << QList<bool>{true} << QStringList{QString()} << false << false;
        // The save dialog picks the existing other.led and the replace question is declined, so
        // nothing is saved and Open stops.
        QTest::newRow("yes, not replaced")
            << QList<bool>{true, false} << QStringList{QStringLiteral("other.led")} << false << false;
    }
    void openAsksAboutUnsavedText()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, fileNames);
        QFETCH(bool, opens);
        QFETCH(bool, saved);
        const QString other = LedFixture(QStringLiteral("other.led"), MessageOf(InputMode::Eng, {{"OTHER", {}}}));
        // An earlier data row may have left kept.led behind. Removing it keeps the saved column
        // meaningful.
        QFile::remove(Path(QStringLiteral("kept.led")));
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("MINE"));
        w.prompts.answers = answers;
        for (const QString &name : fileNames)
            w.prompts.fileNames << (name.isEmpty() ? name : Path(name));
        const Snapshot before(w);
        w.form.BtnOpenClick();

        QCOMPARE(Questions(w.prompts, kAskToSave), 1);
        QCOMPARE(w.prompts.shown.first().caption, QStringLiteral("Warring"));
        QCOMPARE(QFile::exists(Path(QStringLiteral("kept.led"))), saved);
        // When Open is stopped, the window is as it was and the open dialog never appeared.
        if (!opens) {
            QVERIFY(Snapshot(w) == before);
            QVERIFY(std::none_of(w.prompts.shown.begin(), w.prompts.shown.end(),
                                 [](const auto &prompt) { return prompt.kind == ScriptedPrompts::Kind::OpenFile; }));
            return;
        }
        QCOMPARE(w.edit(0)->text(), QStringLiteral("OTHER"));
        QVERIFY(!w.modified());
        // Undo after Open brings back the typed text, which then counts as modified.
        w.form.UndoClick();
        QCOMPARE(w.edit(0)->text(), QStringLiteral("MINE"));
        QVERIFY(w.modified()); // it is no longer what the file opened last holds
    }

    // After Open the current row is the first: a row the file leaves
    // closed never takes the palette's characters.
    void openMakesTheFirstRowCurrent()
    {
        const QString path = LedFixture(QStringLiteral("one.led"), MessageOf(InputMode::Eng, {{"ONE", {}}}));
        WindowFixture w;
        for (int r = 0; r < 5; ++r)
            w.edit(r)->setText(QStringLiteral("R"));
        // Row 5 is made current by a click. The opened file leaves row 5 closed, so it must not
        // stay current.
        QTest::mouseClick(w.edit(5), Qt::LeftButton);
        QCOMPARE(w.form.currentRow(), 5);
        // Cleared so that Open asks no unsaved-text question here.
        w.document().setModified(false);
        w.prompts.fileNames << path;
        w.form.BtnOpenClick();
        QVERIFY(!w.rowEnabled(5));
        QCOMPARE(w.form.currentRow(), 0);
        // The palette's Z button types into the current row. ZONE shows the Z went to row 0, ahead
        // of the opened text, while row 5's text stays empty.
        EngButton(w.form, 11 + ('Z' - ' '))->click();
        QCOMPARE(w.edit(0)->text(), QStringLiteral("ZONE"));
        QVERIFY(w.message().Rows[5].text.isEmpty());
    }

    // A FIFO or a device picked in the save dialog is written into, never
    // replaced by a file; one that nobody reads is refused at once.
    void saveIntoAFifo()
    {
        const QString fifo = Path(QStringLiteral("fifo.led"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("PIPED"));
        // Replacing is accepted, but with no reader the save is refused with one message and the
        // set stays modified.
        w.prompts.answers << true; // replace it
        w.prompts.fileNames << fifo;
        w.form.BtnSaveClick();
        QCOMPARE(w.prompts.messages().size(), 1);
        QVERIFY(w.prompts.messages().first().contains(QLatin1String("nothing is reading from it")));
        QVERIFY(w.modified());

        QFile reader(fifo);
        // Opened non-blocking so this call returns at once though no writer exists yet. The
        // descriptor is handed to QFile, which closes it.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        QVERIFY(reader.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        w.prompts.answers << true;
        w.prompts.fileNames << fifo;
        w.form.BtnSaveClick();
        // Still one message in total: the second save reports nothing new.
        QCOMPARE(w.prompts.messages().size(), 1);
        QVERIFY(!w.modified());
        QVERIFY(reader.readAll().startsWith("Row:01Eng:1\r\n05PIPED000\r\n"));
        struct stat info = {};
        QVERIFY(::stat(QFile::encodeName(fifo).constData(), &info) == 0);
        // The name is still a FIFO afterwards, so the save wrote into it rather than putting a
        // file in its place.
        QVERIFY(S_ISFIFO(info.st_mode));
    }

    // The file's dots are kept even where its texts would render otherwise.
    void openedEngTextsAreNotRendered()
    {
        Message content = MessageOf(InputMode::Eng, {{"AB", {}}});
        const QString path = LedFixture(QStringLiteral("dark.led"), content);
        QVERIFY(!path.isEmpty());
        WindowFixture w;
        // ReadLedFile is called directly, with no dialog. Row 0's dots stay empty although its
        // text is AB.
        QVERIFY(w.form.ReadLedFile(path));
        QCOMPARE(w.edit(0)->text(), QStringLiteral("AB"));
        QVERIFY(IsEmptyRow(w.message().Rows[0].dots));
    }

    // Bytes that are no GBK character cannot be shown in an edit as they
    // are; saving a row nobody changed still writes them back unchanged.
    void openAndSaveKeepsBytesNoEditCanShow()
    {
        Message content = MessageOf(InputMode::Cn, {{"\xff\xfe ok \x81\x20", RowEffects::FromItems(1, 2, 1)}});
        content.Rows[0].dots.fill(0x08);
        const QString path = LedFixture(QStringLiteral("raw.led"), content);
        QVERIFY(!path.isEmpty());
        WindowFixture w;
        const QString again = Path(QStringLiteral("raw2.led"));
        // The first name goes to the Open dialog, the second to Save.
        w.prompts.fileNames << path << again;
        w.form.BtnOpenClick();
        w.form.BtnSaveClick();
        QVERIFY(w.prompts.messages().isEmpty());
        // The saved file equals the opened one byte for byte.
        QCOMPARE(ReadAll(again), ReadAll(path));
    }

    // A file may hold a row longer than its mode allows: opening keeps it
    // whole (saving again loses nothing), the first change cuts it.
    void overlongTextFromAFileIsKeptUntilChanged()
    {
        Message content = MessageOf(InputMode::Eng, {{QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXY"), {}}, {"", {}}});
        content.Rows[0].dots.fill(0x01);
        content.Rows[1].dots.fill(0x02);
        const QString path = LedFixture(QStringLiteral("long.led"), content);
        QVERIFY(!path.isEmpty());
        WindowFixture w;
        w.prompts.fileNames << path << Path(QStringLiteral("long2.led"));
        w.form.BtnOpenClick();
        QCOMPARE(w.edit(0)->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
        w.form.BtnSaveClick();
        // Saving right after Open writes all 25 characters with length field 25.
        QVERIFY(ReadAll(Path(QStringLiteral("long2.led"))).contains("\r\n25ABCDEFGHIJKLMNOPQRSTUVWXY000\r\n"));

        w.edit(0)->setFocus();
        w.edit(0)->end(false);
        // One backspace at the end cuts the text to the 20 characters the Eng edit allows, and row
        // 0 is rendered again from that text.
        QTest::keyClick(w.edit(0), Qt::Key_Backspace);
        QCOMPARE(w.edit(0)->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        QCOMPARE(w.message().Rows[0].dots, w.rendered("ABCDEFGHIJKLMNOPQRST"));
        QCOMPARE(w.message().Rows[1].dots[0], 0x02); // the next row's dots are not touched
        QCOMPARE(w.edit(0)->maxLength(), 20);
    }

    void zeroRowCountStillLoadsTheDots()
    {
        // A default Message has no rows in use. Row 4's dots must still load, and row 0's text is
        // cleared.
        Message content;
        content.Rows[4].dots.fill(0x55);
        const QString path = LedFixture(QStringLiteral("dots.led"), content);
        QVERIFY(!path.isEmpty());
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("gone"));
        QVERIFY(w.form.ReadLedFile(path));
        QCOMPARE(MessageDots(w.message()), MessageDots(content));
        QCOMPARE(w.message().RowsInUse, 0);
        QCOMPARE(w.edit(0)->text(), QString());
    }

    void badFilesLeaveTheWindowAsItWas_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // One dot line: 120 columns, each written as 0 and a comma, then CRLF.
        QByteArray columns = QByteArray("0,").repeated(120) + "\r\n";
        // %1 becomes the path, and each message is checked only as a prefix.
        QTest::newRow("no lines") << QByteArray() << "%1 error!";
        QTest::newRow("bad count") << "Row:x1Eng:0\r\n" + columns.repeated(8)
                                   << "%1 is not a message file this program can read: line 1: ";
        QTest::newRow("bad effect in row 2") << "Row:02Eng:0\r\n00000\r\n01Ax00\r\n" + columns.repeated(8)
                                             << "%1 is not a message file this program can read: line 3: ";
        QTest::newRow("missing column line") << "Row:01Eng:0\r\n00000\r\n" + columns.repeated(7)
                                             << "%1 is not a message file this program can read: line 10: ";
    }
    void badFilesLeaveTheWindowAsItWas()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const QString path = Path(QStringLiteral("bad.led"));
        QVERIFY(WriteAll(path, file));
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("KEEP"));
        w.edit(1)->setText(QStringLiteral("ME"));
        OpenBox(w.form, 1)->setCurrentIndex(4);
        const Snapshot before(w);

        w.prompts.fileNames << path;
        w.form.BtnOpenClick();
        QVERIFY(Snapshot(w) == before);
        QCOMPARE(w.prompts.messages().size(), 1);
        // The message text is printed when the prefix check fails.
        QVERIFY2(w.prompts.messages()[0].startsWith(message.arg(path)), qPrintable(w.prompts.messages()[0]));
    }

    // Open reads regular files only, and none far larger than a message:
    // a FIFO would block the window for good, a device could feed it
    // without end. Each is refused at once with one message.
    void openRefusesWhatIsNoMessageFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("a FIFO") << "fifo" << "it is not a regular file";
        QTest::newRow("an endless device") << "/dev/zero" << "it is not a regular file";
        QTest::newRow("a folder") << "folder" << "it is not a regular file";
        // 60000 two-byte pairs come to about 120 KB, above the 64 KB bound.
        QTest::newRow("far too large") << "large" << "it is larger than 64 KB";
        // clang-format on
    }
    void openRefusesWhatIsNoMessageFile()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        // For /dev/zero the data value is the path itself.
        QString path = what;
        if (what == QLatin1String("fifo")) {
            path = Path(QStringLiteral("pipe.led"));
            // mkfifo fails on an existing name, which an earlier run could have left.
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what == QLatin1String("folder")) {
            path = Path(QStringLiteral("folder.led"));
            // mkpath also succeeds when the folder already exists.
            QVERIFY(QDir().mkpath(path));
        } else if (what == QLatin1String("large")) {
            path = Path(QStringLiteral("large.led"));
            QVERIFY(WriteAll(path, "Row:00Eng:1\r\n" + QByteArray("0,").repeated(60000)));
        }
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("KEEP"));
        const Snapshot before(w);
        w.prompts.fileNames << path;
        w.form.BtnOpenClick();
        QVERIFY(Snapshot(w) == before);
        QCOMPARE(w.prompts.messages().size(), 1);
        QVERIFY2(w.prompts.messages()[0].startsWith(
                     QStringLiteral("%1 is not a message file this program can read: %2").arg(path, reason)),
                 qPrintable(w.prompts.messages()[0]));
    }

    // A header with no rows in use and nothing after it sets the mode, as
    // any file does, and leaves the dots alone.
    void aHeaderAloneSetsTheModeAndKeepsTheDots()
    {
        const QString path = Path(QStringLiteral("header.led"));
        // Header only, with no rows in use; the checks below show the window ends in Cn mode.
        QVERIFY(WriteAll(path, "Row:00Eng:0\r\n"));
        WindowFixture w;
        w.fillDots(3, 0x21);
        w.edit(0)->setText(QStringLiteral("GONE"));
        const RowBitmapSet dots = MessageDots(w.message());
        w.prompts.fileNames << path;
        w.form.BtnOpenClick();
        QVERIFY(w.prompts.messages().isEmpty());
        QCOMPARE(w.message().Mode, InputMode::Cn);
        QCOMPARE(Button(w.form, "BtnStart")->text(), QStringLiteral("开始   "));
        QCOMPARE(w.edit(0)->text(), QString());
        QVERIFY(!w.modified());
        // Row 3's dots from fillDots survive the Open.
        QCOMPARE(w.message().Rows[3].dots, dots[3]);
    }

    void openingAMissingFileDoesNothing()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("X"));
        const Snapshot before(w);
        // A name that does not exist is handled like a cancelled dialog: nothing changes and no
        // message appears.
        w.prompts.fileNames << Path(QStringLiteral("nowhere.led"));
        w.form.BtnOpenClick();
        QVERIFY(Snapshot(w) == before);
        QVERIFY(w.prompts.messages().isEmpty());
    }

    // A file named on the command line opens as Open opens it; a missing
    // one, unlike a dialog's choice, is said to be missing.
    void openingAFileNamedOnTheCommandLine()
    {
        const QString path = Path(QStringLiteral("named.led"));
        {
            WindowFixture w;
            QTest::keyClicks(w.edit(0), QStringLiteral("Named"));
            w.prompts.fileNames << path;
            w.form.BtnSaveClick();
        }
        WindowFixture w;
        QVERIFY(w.form.OpenLedFile(path));
        QCOMPARE(w.edit(0)->text(), QStringLiteral("Named"));
        QVERIFY(!w.modified());
        w.form.close();
        QCOMPARE(Questions(w.prompts, kAskToSave), 0);

        WindowFixture missing;
        const Snapshot before(missing);
        // OpenLedFile returns false for a missing file and reports it once, by name.
        QVERIFY(!missing.form.OpenLedFile(Path(QStringLiteral("nowhere.led"))));
        QVERIFY(Snapshot(missing) == before);
        QCOMPARE(missing.prompts.messages().size(), 1);
        QVERIFY(missing.prompts.messages().first().contains(QStringLiteral("nowhere.led")));
    }

    void closingAsksOnlyAboutUnsavedText()
    {
        {
            WindowFixture w; // Clear marks the set modified, but there is no text
            w.form.BtnClearClick();
            QVERIFY(w.modified());
            w.form.close();
            QCOMPARE(Questions(w.prompts, kAskToSave), 0);
        }
        {
            WindowFixture w;
            QTest::keyClicks(w.edit(0), QStringLiteral("A"));
            w.form.close();
            QCOMPARE(Questions(w.prompts, kAskToSave), 1);
            QCOMPARE(w.prompts.shown.last().caption, QStringLiteral("Warring"));
        }
        {
            WindowFixture w; // a picture without text is not asked about
            w.fillDots(0, 1);
            w.document().setModified(true);
            w.form.close();
            QCOMPARE(Questions(w.prompts, kAskToSave), 0);
        }
    }

    // A session that ends cannot answer: unsaved text or not, nothing is
    // asked on the way out.
    void anEndingSessionAsksNothing()
    {
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("unsaved"));
        w.form.BtnStartClick();
        // The spy is set up before EndSession, so the single emission is caught.
        QSignalSpy ended(&w.form, &TMainForm::sessionEnded);
        w.form.EndSession();
        QCOMPARE(ended.size(), 1);
        QVERIFY(!DisplayTimer(w.form)->isActive());
        // Closing after the session ended shows no prompt, though the text is unsaved.
        w.form.close();
        QVERIFY(w.prompts.shown.isEmpty());
        QVERIFY(!w.form.isVisible());

        // The window only announces the end; ending the loops is main()'s.
        // An event loop after it still runs until it is told to stop.
        QEventLoop after;
        bool ran = false;
        QTimer::singleShot(10, &after, [&] {
            ran = true;
            after.quit();
        });
        after.exec();
        QVERIFY(ran);
    }

    void closingRightAfterASaveOrAnOpenAsksNothing()
    {
        const QString path = Path(QStringLiteral("saved.led"));
        WindowFixture w;
        QTest::keyClicks(w.edit(0), QStringLiteral("A"));
        w.prompts.fileNames << path;
        // Save clears the modified state, and Open of that file in a new window starts unmodified,
        // so neither close asks.
        w.form.BtnSaveClick();
        w.form.close();
        QCOMPARE(Questions(w.prompts, kAskToSave), 0);

        WindowFixture other;
        other.prompts.fileNames << path;
        other.form.BtnOpenClick();
        QCOMPARE(other.edit(0)->text(), QStringLiteral("A"));
        other.form.close();
        QCOMPARE(Questions(other.prompts, kAskToSave), 0);
    }

    void choosingAnEffectAfterAnOpenAsksOnClose()
    {
        Message content = MessageOf(InputMode::Eng, {{"TEXT", {}}});
        const QString path = LedFixture(QStringLiteral("effects.led"), content);
        QVERIFY(!path.isEmpty());
        WindowFixture w;
        w.prompts.fileNames << path;
        w.form.BtnOpenClick();
        QVERIFY(!w.modified());
        TurnBox(w.form, 0)->setFocus();
        // After Open the set is unmodified. A Down key on the focused box selects index 1 and
        // marks it modified.
        QTest::keyClick(TurnBox(w.form, 0), Qt::Key_Down); // a user's choice
        QCOMPARE(TurnBox(w.form, 0)->currentIndex(), 1);
        QVERIFY(w.modified());
        w.prompts.answers << true;
        w.prompts.fileNames << Path(QStringLiteral("effects2.led"));
        w.form.close();
        QCOMPARE(Questions(w.prompts, kAskToSave), 1);
        // The row line now ends 001: open and close indexes 0, turn index 1.
        QVERIFY(ReadAll(Path(QStringLiteral("effects2.led"))).contains("\r\n04TEXT001\r\n"));
    }

    // Choosing from the list the item it already shows changes nothing.
    void pickingTheShownItemIsNoChange()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("A"));
        w.document().setModified(false);
        QComboBox *box = CloseBox(w.form, 0);
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        // Enter on the item already shown closes the popup with no change. Down then Enter picks
        // index 1 and marks the set modified.
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(box->currentIndex(), 0);
        QVERIFY(!w.modified());

        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QCOMPARE(box->currentIndex(), 1);
        QVERIFY(w.modified());
    }

    void effectChangesInLaterRowsCountAsChanges()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("A"));
        w.document().setModified(false);
        OpenBox(w.form, 1)->setFocus();
        // Row 1's open box marks the set modified too, not only row 0's.
        QTest::keyClick(OpenBox(w.form, 1), Qt::Key_Down);
        QVERIFY(w.modified());
    }

    void clearResetsTheSet()
    {
        WindowFixture w;
        w.form.SetCnMode();
        w.edit(0)->setText(QStringLiteral("one"));
        w.edit(1)->setText(QStringLiteral("two"));
        w.fillDots(0, 0x7F);
        w.fillDots(5, 0x01);
        w.form.BtnStartClick();
        // One tick by hand, so the preview is not empty before Clear.
        w.form.DisplayTimerTimer();
        w.document().setModified(false);

        Button(w.form, "BtnClear")->click();
        QVERIFY(!DisplayTimer(w.form)->isActive());
        QVERIFY(IsEmptyRow(Preview(w.form).state().PreviewDisplay));
        for (int r = 0; r < kRowCount; ++r) {
            QVERIFY(IsEmptyRow(w.message().Rows[r].dots));
            QCOMPARE(w.edit(r)->text(), QString());
            // Only row 0 stays enabled after Clear, and it takes focus with the cursor at 0.
            QCOMPARE(w.rowEnabled(r), r == 0);
        }
        QCOMPARE(w.message().Mode, InputMode::Cn); // the mode stays
        QCOMPARE(w.message().RowsInUse, 0);
        QCOMPARE(w.form.currentRow(), 0);
        QVERIFY(w.modified());
        QVERIFY(w.edit(0)->hasFocus());
        QCOMPARE(w.edit(0)->cursorPosition(), 0);
    }

    void switchingToTheCurrentModeDoesNothing()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("stay"));
        w.edit(1)->setFocus();
        const Snapshot before(w);
        // The window already writes in Eng mode, so BtnEng changes nothing, asks nothing and
        // leaves focus on row 1.
        w.form.BtnEngClick();
        QVERIFY(Snapshot(w) == before);
        QVERIFY(w.prompts.shown.isEmpty());
        QVERIFY(w.edit(1)->hasFocus());
    }

    void switchingModesAsksAboutUnsavedTextThenResets_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void switchingModesAsksAboutUnsavedTextThenResets()
    {
        QFETCH(bool, answer);
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("text"));
        w.prompts.answers << answer;
        w.prompts.fileNames << Path(QStringLiteral("switch.led"));
        w.form.BtnCnClick();
        QCOMPARE(Questions(w.prompts, kAskToSave), 1);
        // Yes saves to the scripted name before switching. The file is removed afterwards because
        // all data rows share the folder.
        QCOMPARE(QFile::exists(Path(QStringLiteral("switch.led"))), answer);
        if (answer) // saved in the mode it was written in
            QVERIFY(ReadAll(Path(QStringLiteral("switch.led"))).startsWith("Row:01Eng:1"));
        QFile::remove(Path(QStringLiteral("switch.led")));
        QCOMPARE(w.message().Mode, InputMode::Cn);
        QCOMPARE(w.edit(0)->text(), QString());
        QCOMPARE(w.form.currentRow(), 0);
    }

    void exitAsksAndCloses()
    {
        WindowFixture w;
        w.edit(0)->setText(QStringLiteral("bye"));
        // Started first, so the checks show Exit stops the display timer and asks once before the
        // window closes.
        w.form.BtnStartClick();
        Button(w.form, "BtnExit")->click();
        QVERIFY(!DisplayTimer(w.form)->isActive());
        QCOMPARE(Questions(w.prompts, kAskToSave), 1);
        QVERIFY(!w.form.isVisible());
    }
};

VORTIGRAM_TEST_CLASS(FileCommandsTest);
#include "tst_filecommands.moc"
