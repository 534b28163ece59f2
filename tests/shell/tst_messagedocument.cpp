#include "shell/messagedocument.h"
#include "support/testregistry.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

RowBitmap Lit(quint8 value)
{
    RowBitmap row{};
    row.fill(value);
    return row;
}

// A message with something of every kind: text rows with dots and effects,
// a picture without text between them, and a row closed for input beyond
// them.
void Fill(MessageDocument &document)
{
    document.editRowText(0, "HI", Lit(0x01));
    document.editRowEffects(0, RowEffects::FromItems(2, 3, 1));
    document.importPictures(1, {Lit(0x22)});
    document.editRowText(2, "AB", Lit(0x03));
    document.editRowEffects(2, RowEffects::FromItems(5, 0, 2));
    document.setModified(false);
    document.forgetHistory();
}

struct Change
{
    const char *name;
    std::function<void(MessageDocument &)> make;
    const char *step; // what the history calls it
};

const Change kChanges[] = {
    {"typing", [](MessageDocument &d) { d.editRowText(0, "HIX", Lit(0x05)); }, "Typing in Row 1"},
    {"typing over a picture", [](MessageDocument &d) { d.editRowText(1, "Q", Lit(0x06)); }, "Typing in Row 2"},
    {"a palette insert",
     [](MessageDocument &d) {
         d.editRowText(2,
                       "A\x12"
                       "B",
                       Lit(0x07), MessageDocument::TextInput::Palette);
     },
     "Insert in Row 3"},
    {"an effect", [](MessageDocument &d) { d.editRowEffects(1, RowEffects::FromItems(4, 4, 2)); }, "Effects of Row 2"},
    {"the editor's Ok", [](MessageDocument &d) { d.setRowDots(3, Lit(0x08), true); }, "Drawing in Row 4"},
    {"the editor's Ok over text", [](MessageDocument &d) { d.setRowDots(0, Lit(0x09), true); }, "Drawing in Row 1"},
    {"a picture imported", [](MessageDocument &d) { d.importPictures(0, {Lit(0x0A)}); }, "Picture in Row 1"},
    {"an animation dropped",
     [](MessageDocument &d) {
         d.importPictures(3, {Lit(0x0B), Lit(0x0C), Lit(0)});
     },
     "Pictures in Rows 4 to 6"},
    {"move up", [](MessageDocument &d) { d.moveRow(2, -1); }, "Move Row 3 Up"},
    {"move down", [](MessageDocument &d) { d.moveRow(1, +1); }, "Move Row 2 Down"},
    {"duplicate", [](MessageDocument &d) { d.duplicateRow(1); }, "Duplicate Row 2"},
    {"clear a row", [](MessageDocument &d) { d.clearRow(1); }, "Clear Row 2"},
    {"clear", [](MessageDocument &d) { d.clear(); }, "Clear"},
    {"a mode switch", [](MessageDocument &d) { d.switchMode(InputMode::Cn); }, "Switch to Cn Mode"},
    {"open",
     [](MessageDocument &d) {
         Message file;
         file.Mode = InputMode::Cn;
         file.Rows[0].text = "\xd6\xd0";
         file.Rows[5].dots = Lit(0x0D);
         file.RowsInUse = 1;
         d.load({LedLoadResult::Status::Loaded, file, {}}, QStringLiteral("/tmp/other.led"));
     },
     "Open other.led"},
    {"open a header alone",
     [](MessageDocument &d) {
         Message file;
         file.Rows[0].text = "NEW";
         file.RowsInUse = 1;
         d.load({LedLoadResult::Status::HeaderOnly, file, {}});
     },
     "Open"},
};

} // namespace

// The document is the one place the message and its changed mark live; the
// window's tests show the rules through the controls, these show what each
// change does to the value and the mark on its own.
class MessageDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void editsMarkTheMessageChangedOnce()
    {
        MessageDocument document;
        QSignalSpy marks(&document, &MessageDocument::modifiedChanged);
        document.editRowText(2, "ABC");
        document.editRowEffects(2, RowEffects::FromItems(1, 2, 1));
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.at(0).at(0).toBool(), true);
        QCOMPARE(document.message().Rows[2].text, QByteArray("ABC"));
        QCOMPARE(document.message().Rows[2].effects, RowEffects::FromItems(1, 2, 1));
        QCOMPARE(document.message().RowsInUse, 3);

        document.setModified(false);
        QCOMPARE(marks.size(), 2);
        QVERIFY(!document.isModified());
    }

    // The count of rows in use follows a click on a row without the mark:
    // a click is no edit, and no step to undo.
    void countsLeaveTheMarkAlone()
    {
        MessageDocument document;
        document.countRowsInUse(6);
        document.countRowsInUse(2);  // never lowers
        document.countRowsInUse(40); // never past the last row
        QVERIFY(!document.isModified());
        QVERIFY(!document.history().canUndo());
        QCOMPARE(document.message().RowsInUse, kRowCount);
    }

    // Dots drawn are a step like any other, so they mark the message
    // changed; the save question still passes over a picture drawn in a row
    // without text (the window's tests show that).
    void dotsAreAStep()
    {
        MessageDocument document;
        document.setRowDots(4, Lit(0x11));
        QVERIFY(document.isModified());
        QCOMPARE(document.message().Rows[4].dots, Lit(0x11));
        QVERIFY(!document.holdsUnsavedPicture());
        QCOMPARE(document.message().RowsInUse, 0);
        QCOMPARE(document.openRows(), 1);
        // Stored with the editor's Ok, the row counts and the next one opens.
        document.setRowDots(4, Lit(0x12), true);
        QCOMPARE(document.message().RowsInUse, 5);
        QCOMPARE(document.openRows(), 6);
    }

    // A new mode empties every text; a row that held text loses its dots
    // only where the mode renders text, and then counts as changed.
    void resetRows_data()
    {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<bool>("textRowKeepsDots");
        QTest::newRow("into Eng") << InputMode::Eng << false;
        QTest::newRow("into Cn") << InputMode::Cn << true;
    }
    void resetRows()
    {
        QFETCH(InputMode, mode);
        QFETCH(bool, textRowKeepsDots);
        MessageDocument document;
        document.editRowText(0, "HI");
        document.editRowEffects(0, RowEffects::FromItems(3, 3, 2));
        document.setRowDots(0, Lit(0x22));
        document.setRowDots(5, Lit(0x33)); // a picture without text
        document.setModified(false);

        document.switchMode(mode);
        const Message &m = document.message();
        QCOMPARE(m.Mode, mode);
        QVERIFY(m.Rows[0].text.isEmpty());
        QCOMPARE(m.Rows[0].effects, RowEffects{});
        QCOMPARE(m.Rows[0].dots == Lit(0x22), textRowKeepsDots);
        QCOMPARE(m.Rows[5].dots, Lit(0x33));
        QCOMPARE(m.RowsInUse, 1);
        QVERIFY(document.isModified());

        // Nothing held text: nothing changed.
        document.setModified(false);
        document.switchMode(mode);
        QVERIFY(!document.isModified());
    }

    void clearDarkensEverything()
    {
        MessageDocument document;
        document.setRowDots(7, Lit(0x7F));
        document.countRowsInUse(8);
        document.clear();
        QCOMPARE(document.message().RowsInUse, 0);
        QVERIFY(IsEmptyRow(document.message().Rows[7].dots));
        QVERIFY(document.isModified());
    }

    // A file replaces texts and effects; only one with column lines brings
    // its dots and its count of rows in use.
    void load_data()
    {
        QTest::addColumn<bool>("hasColumns");
        QTest::newRow("a whole file") << true;
        QTest::newRow("a header alone") << false;
    }
    // Every kind of change is one step: undone, the whole message and the
    // rows open are as before it, and the mark clean again; redone, as
    // after it.
    void undoAndRedo_data()
    {
        QTest::addColumn<int>("change");
        for (int i = 0; i < int(std::size(kChanges)); ++i)
            QTest::newRow(kChanges[i].name) << i;
    }
    void undoAndRedo()
    {
        QFETCH(int, change);
        MessageDocument document;
        Fill(document);
        const Message before = document.message();
        const int openBefore = document.openRows();
        QSignalSpy shown(&document, &MessageDocument::changed);

        kChanges[change].make(document);
        const Message after = document.message();
        const int openAfter = document.openRows();
        QVERIFY(after != before);
        QVERIFY(document.isModified());
        QCOMPARE(document.history().count(), 1);
        QCOMPARE(document.history().undoText(), QString::fromUtf8(kChanges[change].step));

        QVERIFY(document.undo() >= 0);
        QCOMPARE(document.message(), before);
        QCOMPARE(document.openRows(), openBefore);
        QVERIFY(!document.isModified());
        QVERIFY(document.redo() >= 0);
        QCOMPARE(document.message(), after);
        QCOMPARE(document.openRows(), openAfter);
        QVERIFY(document.isModified());
        QCOMPARE(shown.size(), 3);
        QCOMPARE(document.redo(), -1);
    }

    // Keys typed one after another into one row are one step; another row,
    // the palette or a save starts a new one, and a run that ends where it
    // began leaves no step.
    void typingMerges()
    {
        MessageDocument document;
        for (const RowText &text : {RowText("H"), RowText("HE"), RowText("HEL")})
            document.editRowText(1, text);
        QCOMPARE(document.history().count(), 1);
        document.editRowText(2, "X");
        document.editRowText(1, "HELP");
        document.editRowText(1, "HELP\x12", std::nullopt, MessageDocument::TextInput::Palette);
        document.editRowText(1, "HELP\x12!");
        QCOMPARE(document.history().count(), 5);
        document.setModified(false);
        document.editRowText(1, "HELP\x12!!");
        QCOMPARE(document.history().count(), 6);
        QVERIFY(document.isModified());
        // Typed back to the saved text: no step, and nothing to save.
        document.editRowText(1, "HELP\x12!");
        QCOMPARE(document.history().count(), 5);
        QVERIFY(!document.isModified());

        QCOMPARE(document.undo(), 1);
        QCOMPARE(document.message().Rows[1].text, RowText("HELP\x12"));
        QVERIFY(document.isModified());
        for (int i = 0; i < 3; ++i)
            document.undo();
        QVERIFY(document.message().Rows[2].text.isEmpty());
        QCOMPARE(document.message().Rows[1].text, RowText("HEL"));
        QCOMPARE(document.undo(), 1);
        QVERIFY(document.message().Rows[1].text.isEmpty());
        QCOMPARE(document.undo(), -1);
    }

    // The save question's picture rule follows the history: a picture
    // taken in is asked about until saved, or until undone.
    void unsavedPictureFollowsTheHistory()
    {
        MessageDocument document;
        document.editRowText(0, "HI");
        document.setModified(false);
        document.importPictures(1, {Lit(0x11)});
        QVERIFY(document.holdsUnsavedPicture());
        document.undo();
        QVERIFY(!document.holdsUnsavedPicture());
        document.redo();
        document.setModified(false);
        QVERIFY(!document.holdsUnsavedPicture());
        document.undo(); // the saved file holds the picture the window lost
        QVERIFY(document.holdsUnsavedPicture());
        document.redo();
        document.setRowDots(1, Lit(0x12)); // drawn, not taken in
        QVERIFY(!document.holdsUnsavedPicture());
        document.moveRow(1, -1);
        QVERIFY(document.holdsUnsavedPicture());
    }

    // The rows held run to the last row with text or dots, gaps included;
    // a row moves down among them and never past the last of them, up
    // anywhere but from the first row; a copy goes into the first row after
    // them. Rows as a pattern: T a text, P a picture without text, . empty.
    void rowQueries_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("freeAfter");
        QTest::addColumn<QList<int>>("movableDown");
        QTest::newRow("nothing") << "........" << 0 << 0 << QList<int>{};
        QTest::newRow("one text") << "T......." << 1 << 1 << QList<int>{};
        QTest::newRow("a text, a picture, a text") << "TPT....." << 3 << 3 << QList<int>{0, 1};
        QTest::newRow("a gap before the last") << "T..P...." << 4 << 4 << QList<int>{0, 1, 2};
        QTest::newRow("every row") << "TPTPTPTP" << kRowCount << -1 << QList<int>{0, 1, 2, 3, 4, 5, 6};
    }
    void rowQueries()
    {
        QFETCH(QString, rows);
        QFETCH(int, held);
        QFETCH(int, freeAfter);
        QFETCH(QList<int>, movableDown);
        MessageDocument document;
        for (int r = 0; r < kRowCount; ++r) {
            if (rows.at(r) == QLatin1Char('T'))
                document.editRowText(r, "AB");
            else if (rows.at(r) == QLatin1Char('P'))
                document.importPictures(r, {Lit(0x10)});
        }
        QCOMPARE(document.rowsHeld(), held);
        QCOMPARE(document.freeRowAfter(), freeAfter);
        for (int r = 0; r < kRowCount; ++r) {
            QCOMPARE(document.rowHoldsNothing(r), rows.at(r) == QLatin1Char('.'));
            QCOMPARE(document.canMoveRow(r, +1), movableDown.contains(r));
            QCOMPARE(document.canMoveRow(r, -1), r > 0);
        }
    }

    // How much of a row is used, as the status bar words it while the row
    // is typed in.
    void rowRoom_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<int>("count"); // lit dots of a picture, else characters or units used
        QTest::addColumn<int>("limit");
        QTest::newRow("empty Eng row") << int(InputMode::Eng) << QByteArray() << false << false << 0 << 20;
        QTest::newRow("Eng text with a pictogram")
            << int(InputMode::Eng) << QByteArray("HI\x12") << true << false << 3 << 20;
        QTest::newRow("picture without text") << int(InputMode::Eng) << QByteArray() << true << true << 120 << 0;
        QTest::newRow("Cn double-byte text")
            << int(InputMode::Cn) << QByteArray("AB\xd6\xd0\xce\xc4") << false << false << 6 << 30;
        QTest::newRow("Cn pictogram, two units")
            << int(InputMode::Cn) << QByteArray("\x01") << false << false << 2 << 30;
    }
    void rowRoom()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, text);
        QFETCH(bool, dots);
        QFETCH(bool, picture);
        QFETCH(int, count);
        QFETCH(int, limit);
        MessageDocument document;
        document.switchMode(static_cast<InputMode>(mode));
        if (!text.isEmpty())
            document.editRowText(2, text);
        if (dots)
            document.setRowDots(2, Lit(0x01));
        const MessageDocument::RowRoom room = document.rowRoom(2);
        QCOMPARE(room.picture, picture);
        QCOMPARE(picture ? room.dots : room.used, count);
        QCOMPARE(room.limit, limit);
    }

    // The save question comes for a change that would be lost: a text, or
    // a picture taken in; not for a picture drawn alone, nor for rows left
    // empty.
    void saveQuestionDue_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asked");
        QTest::newRow("nothing changed") << "none" << false;
        QTest::newRow("a text typed") << "text" << true;
        QTest::newRow("a picture drawn without text") << "drawn" << false;
        QTest::newRow("a picture taken in") << "imported" << true;
        QTest::newRow("an effect chosen in an empty message") << "effect" << false;
        QTest::newRow("a text typed and cleared again") << "cleared" << false;
    }
    void saveQuestionDue()
    {
        QFETCH(QString, change);
        QFETCH(bool, asked);
        MessageDocument document;
        if (change == QLatin1String("text") || change == QLatin1String("cleared"))
            document.editRowText(0, "HI");
        if (change == QLatin1String("cleared"))
            document.clear();
        if (change == QLatin1String("drawn"))
            document.setRowDots(0, Lit(0x01));
        if (change == QLatin1String("imported"))
            document.importPictures(0, {Lit(0x01)});
        if (change == QLatin1String("effect"))
            document.editRowEffects(0, RowEffects::FromItems(1, 1, 1));
        QCOMPARE(document.saveQuestionDue(), asked);
        document.setModified(false);
        QVERIFY(!document.saveQuestionDue());
    }

    void load()
    {
        QFETCH(bool, hasColumns);
        MessageDocument document;
        document.setRowDots(3, Lit(0x44));
        document.countRowsInUse(4);

        Message file;
        file.Mode = InputMode::Cn;
        file.Rows[0].text = "\xd6\xd0";
        file.Rows[0].effects = RowEffects::FromItems(-1, 4, 1);
        file.Rows[0].dots = Lit(0x05);
        file.RowsInUse = 1;
        document.load({hasColumns ? LedLoadResult::Status::Loaded : LedLoadResult::Status::HeaderOnly, file, {}});

        const Message &m = document.message();
        QCOMPARE(m.Mode, InputMode::Cn);
        QCOMPARE(m.Rows[0].text, file.Rows[0].text);
        QCOMPARE(m.Rows[0].effects, file.Rows[0].effects);
        if (hasColumns) {
            QCOMPARE(m, file);
        } else {
            QCOMPARE(m.RowsInUse, 4);
            QCOMPARE(m.Rows[3].dots, Lit(0x44));
            QVERIFY(IsEmptyRow(m.Rows[0].dots));
        }
    }
};

VORTIGRAM_TEST_CLASS(MessageDocumentTest);
#include "tst_messagedocument.moc"
