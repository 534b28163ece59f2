#include "shell/messagedocument.h"
#include "support/testregistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

RowBitmap Lit(quint8 value)
{
    RowBitmap row{};
    row.fill(value);
    return row;
}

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
        QCOMPARE(document.message().Texts[2], QByteArray("ABC"));
        QCOMPARE(document.message().Effects[2], RowEffects::FromItems(1, 2, 1));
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
        document.countRowsInUse(2); // never lowers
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
        QCOMPARE(document.message().RowBitmaps[4], Lit(0x11));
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
        QVERIFY(m.Texts[0].isEmpty());
        QCOMPARE(m.Effects[0], RowEffects{});
        QCOMPARE(m.RowBitmaps[0] == Lit(0x22), textRowKeepsDots);
        QCOMPARE(m.RowBitmaps[5], Lit(0x33));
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
        QVERIFY(IsEmptyRow(document.message().RowBitmaps[7]));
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
    void load()
    {
        QFETCH(bool, hasColumns);
        MessageDocument document;
        document.setRowDots(3, Lit(0x44));
        document.countRowsInUse(4);

        Message file;
        file.Mode = InputMode::Cn;
        file.Texts[0] = "\xd6\xd0";
        file.Effects[0] = RowEffects::FromItems(-1, 4, 1);
        file.RowBitmaps[0] = Lit(0x05);
        file.RowsInUse = 1;
        document.load(file, hasColumns);

        const Message &m = document.message();
        QCOMPARE(m.Mode, InputMode::Cn);
        QCOMPARE(m.Texts[0], file.Texts[0]);
        QCOMPARE(m.Effects[0], file.Effects[0]);
        if (hasColumns) {
            QCOMPARE(m, file);
        } else {
            QCOMPARE(m.RowsInUse, 4);
            QCOMPARE(m.RowBitmaps[3], Lit(0x44));
            QVERIFY(IsEmptyRow(m.RowBitmaps[0]));
        }
    }
};

VORTIGRAM_TEST_CLASS(MessageDocumentTest);
#include "tst_messagedocument.moc"
