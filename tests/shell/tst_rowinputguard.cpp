/*
 * Tests RowInputGuard against a bare QLineEdit. The cases cover trimming a row to its input mode's
 * room, measuring what an insertion would leave out, and reading the inserted text from each kind
 * of event. They also cover filtering typed keys, pasting, and the word said after a change.
 * GuardFixture owns scripted prompts, the guard built on them, the edit and a spy on the guard's
 * said signal. Refusals are therefore read back from the prompts, and spoken words from the spy.
 * Weighing routes every event the edit receives into weighInput under a fixed row index, and
 * ChangedPart is checked on its own.
 */
#include "shell/rowinputguard.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include "shell/windowtexts.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

// The row input guard on an edit of its own: what it lets into a row, what
// it cuts off, and what it says about it.

namespace {

// Weighs every event the edit is sent, as the rows do.
class Weighing : public QObject
{
public:
    // Installing itself as the edit's event filter lets weighInput see each event before the edit
    // does; the filter stays active only while this object lives.
    Weighing(RowInputGuard &guard, QLineEdit &edit, int row)
        : m_guard(guard)
        , m_row(row)
    {
        edit.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The static_cast holds because the constructor installs the filter on one QLineEdit only;
        // returning true from weighInput keeps the event from reaching the edit.
        return m_guard.weighInput(static_cast<QLineEdit *>(watched), m_row, event);
    }

private:
    // Held by reference, so the guard must outlive the filter; in the tests the fixture is created
    // before the Weighing local and outlasts it.
    RowInputGuard &m_guard;
    // Zero-based: a Weighing built with 2 produces words that name "Row 3".
    int m_row;
};

struct GuardFixture
{
    // Starting the edit at kEngRowLimit gives leftOutOf, weighInput and paste the same room that a
    // row's edit has, unless a case sets another length.
    GuardFixture()
    {
        edit.setMaxLength(kEngRowLimit);
        edit.show();
    }
    // Returns the first argument of the latest said emission, or an empty string when nothing was
    // said, so a case expecting no word can compare against "".
    QString lastWord() const { return said.isEmpty() ? QString() : said.last().at(0).toString(); }

    ScriptedPrompts prompts;
    // Declared after prompts, which it is built on, and before the spy that watches it; members
    // are built in declaration order.
    RowInputGuard guard{prompts};
    QLineEdit edit;
    QSignalSpy said{&guard, &RowInputGuard::said};
};

// The expectations treat these twenty letters as one full Eng row: twenty more characters or any
// addition beyond them is left out.
const QString kTwenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");

} // namespace

class RowInputGuardTest : public QObject
{
    Q_OBJECT

private slots:
    // After a change the text is cut to the mode's room, and a byte the
    // mode refuses is said in the one box; an edit that allowed a longer
    // text from a file allows the mode's room from then on.
    void admit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("leftOut");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("maxLengthAfter");
        // Sixteen copies of the same CJK character; the Cn case below expects fifteen kept and one
        // left out although maxLength is 30.
        const QString cn16(16, QChar(0x4E2D));
        // clang-format off
        QTest::newRow("Eng, within the room") << int(InputMode::Eng) << "HELLO" << 20 << "HELLO" << "" << false << 20;
        // The maxLength of 30 does not widen the room: "UV" is cut off and maxLength drops to 20,
        // as in the file case further down.
        QTest::newRow("Eng, past the room") << int(InputMode::Eng) << kTwenty + "UV" << 30 << kTwenty << "UV" << false
                                           << 20;
        // A refused character is not removed: the text stays whole, nothing is left out, and only
        // the prompt box reports it.
        QTest::newRow("Eng, a byte it refuses") << int(InputMode::Eng) << QStringLiteral("A中") << 20
                                                << QStringLiteral("A中") << "" << true << 20;
        // In Cn mode the maxLength of 30 is left as it was, while the text is still cut to fifteen
        // characters.
        QTest::newRow("Cn, wider than the row") << int(InputMode::Cn) << cn16 << 30 << cn16.left(15)
                                                << QStringLiteral("中") << false << 30;
        QTest::newRow("Cn, a control byte") << int(InputMode::Cn) << QStringLiteral("A\t") << 30
                                            << QStringLiteral("A\t") << "" << true << 30;
        QTest::newRow("a longer text from a file, changed") << int(InputMode::Eng) << kTwenty + "XYZ" << 25 << kTwenty
                                                            << "XYZ" << false << 20;
        // clang-format on
    }
    void admit()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QString, kept);
        QFETCH(QString, leftOut);
        QFETCH(bool, refused);
        QFETCH(int, maxLengthAfter);
        GuardFixture f;
        f.edit.setMaxLength(maxLength);
        f.edit.setText(text);
        // admit returns the cut-off tail, which a caller can pass on to tellAfterChange once the
        // change is in.
        QCOMPARE(f.guard.admit(static_cast<InputMode>(mode), &f.edit), leftOut);
        QCOMPARE(f.edit.text(), kept);
        QCOMPARE(f.edit.maxLength(), maxLengthAfter);
        // Refusals go through the prompts, never through said, so said stays empty even when
        // refused is true.
        QCOMPARE(f.prompts.messages(), refused ? QStringList{kRefusedCharacterMessage} : QStringList{});
        if (refused)
            QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("LED"));
        QVERIFY(f.said.isEmpty()); // the word comes once the change is in
    }

    // The edit keeps what fits of an insertion, replacing a selection, and
    // drops the rest.
    void leftOutOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selected"); // characters selected at the end
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("leftOut");
        // clang-format off
        QTest::newRow("room for all") << "AB" << 0 << "XYZ" << "";
        // Eighteen characters plus three inserted exceeds twenty by one, so only "Z" is left out.
        QTest::newRow("two of three fit") << kTwenty.left(18) << 0 << "XYZ" << "Z";
        // Replacing the two selected characters frees two places, so "XY" fits into a full row and
        // "Z" does not.
        QTest::newRow("a selection makes room") << kTwenty << 2 << "XYZ" << "Z";
        QTest::newRow("a full row") << kTwenty << 0 << "X" << "X";
        QTest::newRow("nothing inserted") << kTwenty << 0 << "" << "";
        // clang-format on
    }
    void leftOutOf()
    {
        QFETCH(QString, text);
        QFETCH(int, selected);
        QFETCH(QString, inserted);
        QFETCH(QString, leftOut);
        GuardFixture f;
        f.edit.setText(text);
        // A negative length selects backwards from the end of the text, so the last `selected`
        // characters are selected.
        f.edit.setSelection(static_cast<int>(text.size()), -selected);
        // Static: it works out the result from the edit's text, selection and maxLength plus the
        // insertion, without inserting anything.
        QCOMPARE(RowInputGuard::leftOutOf(f.edit, inserted), leftOut);
    }

    // What an event would insert, however the text comes.
    void insertionOf_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("inserted");
        // clang-format off
        QTest::newRow("a key typed") << "key" << "A";
        // A control-modified letter is expected to insert nothing, even though the key event
        // carries the text "a"; only Ctrl+V below counts as an insertion.
        QTest::newRow("a shortcut") << "ctrl+a" << "";
        QTest::newRow("a move") << "left" << "";
        QTest::newRow("Ctrl+V") << "paste" << "CLIP";
        QTest::newRow("an input method") << "compose" << QStringLiteral("中文");
        QTest::newRow("text dropped") << "drop text" << "DROPPED";
        QTest::newRow("a file dropped") << "drop file" << "";
        QTest::newRow("a focus change") << "focus" << "";
        // clang-format on
    }
    void insertionOf()
    {
        QFETCH(QString, kind);
        QFETCH(QString, inserted);
        // Ctrl+V is expected to insert the clipboard's contents, so the clipboard is set before
        // every case.
        QGuiApplication::clipboard()->setText(QStringLiteral("CLIP"));
        QMimeData data;
        // The file case carries both a URL and text, and insertionOf is still expected to return
        // nothing for it.
        if (kind == QLatin1String("drop file"))
            data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
        data.setText(QStringLiteral("DROPPED"));
        std::unique_ptr<QEvent> event;
        if (kind == QLatin1String("key"))
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
        else if (kind == QLatin1String("ctrl+a"))
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
        else if (kind == QLatin1String("left"))
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        else if (kind == QLatin1String("paste"))
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
        else if (kind == QLatin1String("compose")) {
            // Only a commit string is set, with no preedit, so the committed text is the whole
            // insertion.
            auto commit = std::make_unique<QInputMethodEvent>();
            commit->setCommitString(QStringLiteral("中文"));
            event = std::move(commit);
        } else if (kind.startsWith(QLatin1String("drop")))
            event = std::make_unique<QDropEvent>(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        else
            event = std::make_unique<QFocusEvent>(QEvent::FocusIn);
        QCOMPARE(RowInputGuard::insertionOf(*event), inserted);
    }

    // An input that does not fit whole reaches the edit once, through the
    // guard, and the word after it names what was left out.
    void weighInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("word");
        // clang-format off
        QTest::newRow("fits") << "AB" << "CD" << "ABCD" << "";
        QTest::newRow("the last key fits") << kTwenty.left(19) << "T" << kTwenty << "";
        QTest::newRow("a key into a full row") << kTwenty << "X" << kTwenty
                                               << QStringLiteral("Row 3 is full: \"X\" was left out");
        // clang-format on
    }
    void weighInput()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, word);
        GuardFixture f;
        f.edit.setText(text);
        // Row index 2 makes a word read "Row 3"; the filter is active only for the rest of this
        // scope.
        const Weighing weighing(f.guard, f.edit, 2);
        // keyClicks sends one key per character, so each keystroke is weighed on its own against
        // the room left by the ones before it.
        QTest::keyClicks(&f.edit, typed);
        QCOMPARE(f.edit.text(), kept);
        // An overflowing key reaches the edit at most once and yields exactly one word; a key that
        // fits yields none.
        QCOMPARE(f.said.size(), word.isEmpty() ? 0 : 1);
        QCOMPARE(f.lastWord(), word);
    }

    void pasteNamesWhatDidNotFit()
    {
        GuardFixture f;
        f.edit.setText(kTwenty.left(18));
        // Moving the caret to the end without selecting makes the paste append after the eighteen
        // characters.
        f.edit.end(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
        // Row 0 is named "Row 1"; of "XYZ" two characters fit, so "Z" alone is named.
        f.guard.paste(&f.edit, 0);
        QCOMPARE(f.edit.text(), kTwenty.left(18) + QStringLiteral("XY"));
        QCOMPARE(f.lastWord(), QStringLiteral("Row 1 is full: \"Z\" was left out"));
    }

    // After a change: what was left out comes first; in Cn mode the
    // characters just entered that the fan draws as others are named, not
    // those that were there before.
    void tellAfterChange_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("leftOut");
        QTest::addColumn<QString>("word");
        // clang-format off
        QTest::newRow("left out") << int(InputMode::Eng) << "" << "ABC" << "D"
                                  << QStringLiteral("Row 2 is full: \"D\" was left out");
        QTest::newRow("nothing to say in Eng") << int(InputMode::Eng) << "" << "ABC" << "" << "";
        QTest::newRow("Cn, a misdrawn character entered") << int(InputMode::Cn) << QStringLiteral("中")
                                                          << QStringLiteral("中說") << ""
                                                          << QStringLiteral("Row 2: the fan shows \"說\" as \"f\"");
        // 說 was already present before the change, and only 中 was entered, so nothing is said.
        QTest::newRow("Cn, one there before") << int(InputMode::Cn) << QStringLiteral("說") << QStringLiteral("說中")
                                              << "" << "";
        // When text was left out, that is said instead of the misdrawn character, even in Cn mode.
        QTest::newRow("Cn, left out comes first") << int(InputMode::Cn) << "" << QStringLiteral("說") << "X"
                                                  << QStringLiteral("Row 2 is full: \"X\" was left out");
        // clang-format on
    }
    void tellAfterChange()
    {
        QFETCH(int, mode);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, leftOut);
        QFETCH(QString, word);
        GuardFixture f;
        // The return value tells whether a word was said; row index 1 appears as "Row 2" in the
        // words.
        QCOMPARE(f.guard.tellAfterChange(1, static_cast<InputMode>(mode), before, after, leftOut), !word.isEmpty());
        QCOMPARE(f.lastWord(), word);
    }

    void changedPart_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // clang-format off
        QTest::newRow("typed at the end") << "AB" << "ABC" << 2 << 3;
        // The common prefix "A" and the common suffix "C" leave the inserted "B" as the span 1 to
        // 2 of the new text.
        QTest::newRow("typed in the middle") << "AC" << "ABC" << 1 << 2;
        // A pure deletion yields an empty span, from 1 to 1, at the place of the removal.
        QTest::newRow("a letter deleted") << "ABC" << "AC" << 1 << 1;
        QTest::newRow("two replaced") << "ABCD" << "AXYD" << 1 << 3;
        // The prefix is matched as far as possible first, so the added "A" is placed at the end,
        // giving 2 to 3 rather than 0 to 1.
        QTest::newRow("a repeated letter") << "AA" << "AAA" << 2 << 3;
        QTest::newRow("all new") << "" << "XY" << 0 << 2;
        // clang-format on
    }
    void changedPart()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, from);
        QFETCH(int, to);
        // from and to are positions in the new text that bound the part that differs from the old.
        const TextChange change = ChangedPart(before, after);
        QCOMPARE(change.from, from);
        QCOMPARE(change.to, to);
    }
};

VORTIGRAM_TEST_CLASS(RowInputGuardTest);
#include "tst_rowinputguard.moc"
