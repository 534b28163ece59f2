/*
 * Drives the Qt-backed prompts through their real modal dialogs. Each test arms a zero-delay timer
 * before calling a prompt. The prompt blocks in the dialog's own event loop, so the timer fires
 * while the dialog is open, records what it shows and answers it. Message boxes are answered by
 * AnswerNextBox into a SeenBox; the text dialog and the file dialog are answered by inline lambdas
 * of the same shape. The last test also checks the functions that remember and return the folder a
 * file dialog opens in, with QStandardPaths in test mode.
 */
#include "shell/qtuserprompts.h"
#include "support/testregistry.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The timer's lambda fills this in while the box is open, and the test reads it once the prompt
// has returned.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QObject scope; // an answer never comes after the test that wanted it
};

// Answers the next message box by pressing button (or Escape when it is
// NoButton), remembering what the box showed.
void AnswerNextBox(SeenBox &seen, QMessageBox::StandardButton button)
{
    // scope is the timer's context object, so destroying it along with SeenBox drops a timer that
    // has not yet fired. This keeps the lambda from writing through a dangling reference.
    QTimer::singleShot(0, &seen.scope, [&seen, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With no modal box up, the lambda does nothing and seen stays empty, so the test's
        // comparisons fail rather than crash.
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        // These fields are read before answering, because pressing a button closes the box.
        seen.buttons = box->standardButtons();
        if (button == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(button)->click();
    });
}

} // namespace

class UserPromptsTest : public QObject
{
    Q_OBJECT

private slots:
    void messageHasOneOkButton()
    {
        QtUserPrompts prompts;
        SeenBox seen;
        AnswerNextBox(seen, QMessageBox::Ok);
        prompts.showMessage(QStringLiteral("USB download data successfully."), QStringLiteral("LED"));
        QCOMPARE(seen.title, QStringLiteral("LED"));
        QCOMPARE(seen.text, QStringLiteral("USB download data successfully."));
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void questions_data()
    {
        QTest::addColumn<bool>("yesNo");
        QTest::addColumn<int>("press");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << true << int(QMessageBox::Yes) << true;
        QTest::newRow("No") << true << int(QMessageBox::No) << false;
        // NoButton makes AnswerNextBox press Escape, which gives false for both kinds of question.
        QTest::newRow("Escape is No") << true << int(QMessageBox::NoButton) << false;
        QTest::newRow("OK") << false << int(QMessageBox::Ok) << true;
        QTest::newRow("Cancel") << false << int(QMessageBox::Cancel) << false;
        QTest::newRow("Escape is Cancel") << false << int(QMessageBox::NoButton) << false;
    }
    void questions()
    {
        QFETCH(bool, yesNo);
        QFETCH(int, press);
        QFETCH(bool, answer);
        QtUserPrompts prompts;
        SeenBox seen;
        AnswerNextBox(seen, static_cast<QMessageBox::StandardButton>(press));
        const QString text = QStringLiteral("You want to save the data?");
        const bool result = yesNo ? prompts.askYesNo(text, QStringLiteral("Warring"))
                                  : prompts.askOkCancel(text, QStringLiteral("Data archiving"));
        QCOMPARE(result, answer);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.title, yesNo ? QStringLiteral("Warring") : QStringLiteral("Data archiving"));
        QCOMPARE(seen.buttons, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Cancel);
    }

    void textPrompt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("answer");
        QTest::newRow("typed and OK") << QStringLiteral("Привет") << true << QStringLiteral("Привет");
        QTest::newRow("typed and cancelled") << QStringLiteral("Привет") << false << QString();
        // Accepting an empty field returns an empty string, the same answer as cancelling.
        QTest::newRow("nothing typed") << QString() << true << QString();
    }
    void textPrompt()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(QString, answer);
        QtUserPrompts prompts;
        QString title, label;
        QObject scope;
        // The lambda captures locals by reference; scope, as its context, drops the timer if the
        // test ends before it fires.
        QTimer::singleShot(0, &scope, [&] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            label = box->labelText();
            // Cyrillic comes from an input method, not from key codes.
            box->findChild<QLineEdit *>()->insert(typed);
            // Return accepts the dialog and Escape rejects it, which decides whether askText hands
            // back the typed text.
            QTest::keyClick(box, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        QCOMPARE(prompts.askText(QStringLiteral("Text:"), QStringLiteral("Text as dots")), answer);
        QCOMPARE(title, QStringLiteral("Text as dots"));
        QCOMPARE(label, QStringLiteral("Text:"));
    }

    // The file dialogs open where a file was last chosen, kept from one run
    // to the next; the first time, and when that folder is gone, in the
    // user's documents folder.
    void dialogsOpenInTheFolderUsedLast()
    {
        // Test mode points the standard locations at a test-only tree, so the documents folder
        // made here is not the user's.
        QStandardPaths::setTestModeEnabled(true);
        // Clears any folder remembered by an earlier run, so that DialogFolder starts from the
        // documents default.
        QSettings(QStringLiteral("vortigram"), QStringLiteral("vortigram")).clear();
        QTemporaryDir home;
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The documents folder is created so that the default exists on disk.
        QVERIFY(QDir().mkpath(documents));
        QCOMPARE(DialogFolder(), documents);

        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("logos")));
        const QString folder = home.filePath(QStringLiteral("logos"));
        // A chosen file's path is remembered as the folder that holds it.
        RememberDialogFolder(folder + QStringLiteral("/star.led"));
        QCOMPARE(DialogFolder(), folder);
        RememberDialogFolder(QString()); // a cancelled dialog changes nothing
        QCOMPARE(DialogFolder(), folder);

        // The dialog itself starts there.
        QtUserPrompts prompts;
        QString shownIn;
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shownIn = dialog->directory().absolutePath();
            // Rejecting the dialog makes openFileName return an empty string, which the next line
            // checks.
            dialog->reject();
        });
        QVERIFY(prompts.openFileName(QStringLiteral("Messages"), QStringLiteral("*.led")).isEmpty());
        QCOMPARE(shownIn, folder);

        // Once the remembered folder is deleted, DialogFolder returns the documents default again.
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(DialogFolder(), documents);
    }
};

VORTIGRAM_TEST_CLASS(UserPromptsTest);
#include "tst_userprompts.moc"
