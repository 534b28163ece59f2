#pragma once

#include "model/glyphfile.h"
#include "model/inputmode.h"
#include "model/message.h"
#include "shell/mainformlayout.h"

#include <QWidget>

#include <optional>

class AccessFixer;
class DownloadDriver;
class FanLink;
class HidPlatform;
class MessageDocument;
class PreviewPlayback;
class QLineEdit;
class RowInputGuard;
class RowTable;
class SymbolPalettes;
class TEditForm;
class UserPrompts;
class WindowDrops;
class WindowStatusBar;

// The main window: it lays out its controls, makes the objects that run
// each part of it and connects the two, and holds the handlers its
// documentation names, each short. The message is the document's; the rows
// and their keys and menus are the row table's, what goes into a row the
// input guard's, the palettes, the status bar, the access fix and the drops
// are each an object's own; the preview plays on its clock and the download
// runs on the fan's answers. Tests reach the controls, and these objects,
// by their names and types.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    TMainForm(UserPrompts &prompts, HidPlatform &platform, QWidget *parent = nullptr);

    MessageDocument &document() { return *m_document; }
    const Message &message() const;

    // The row that row commands act on; the row the editor and the preview
    // start from.
    int currentRow() const;
    int workRow() const { return WorkRow; }

    // Input modes: put the window into a mode and reset all eight rows.
    void SetEngMode();
    void SetCnMode();

    // Row text entry, shared by the eight row edits.
    void maskeditOnClick(QLineEdit *edit);
    void maskeditOnChange(QLineEdit *edit);
    // The text rendered into the dots of the current row.
    void RenderRow(const RowText &text);

    // The message's history, for the whole window: the step undone or
    // redone shows in its row, which becomes current.
    void UndoClick();
    void RedoClick();

    // Centres the window's outer frame on its screen.
    void FormCreate();

    // The fan preview.
    void BtnStartClick();
    void BtnStopClick();
    void DisplayTimerTimer();
    void DrawFan();

    // The picture editor, on the current row.
    void BtnEditorClick();

    // Message files.
    void BtnSaveClick();
    void BtnOpenClick();
    // Loads the file into the window; false, with the window untouched and
    // the user told why, when it cannot.
    bool ReadLedFile(const QString &path);
    // ReadLedFile as Open does it, also for a file named on the command line
    // or dropped on the window: a file just opened holds nothing to save.
    bool OpenLedFile(const QString &path);
    // Before a file replaces the message: the save question, as closing
    // asks it. False when the user chose to save and the save did not
    // happen, so that nothing is replaced.
    bool SavedOrLetGo();

    // The download to the fan, of the image the message makes.
    void BtnSendClick();
    QByteArray BuildDownloadImage() const;

    // Housekeeping commands.
    void BtnClearClick();
    void BtnExitClick();
    void BtnEngClick();
    void BtnCnClick();
    void AskToSave();
    void FormClose();

    // The session is ending (the program was told to stop): leave at once,
    // asking nothing, since nobody may be there to answer; sessionEnded()
    // tells whoever runs the event loop to end it.
    void EndSession();

signals:
    void sessionEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The parts' signals to the window's handlers and to one another.
    void ConnectParts();
    // The document into the controls, whatever changed it: the mode's
    // captions, lists and palette when the mode changed, and every row.
    void ShowDocument();
    // The views scrolled back to their first row and pictogram, as for a
    // fresh start.
    void ScrollToStart();
    void SwitchMode(InputMode mode);

    MainFormLayout m_ui;
    UserPrompts &m_prompts;
    GlyphFile m_glyphs;
    MessageDocument *m_document;
    FanLink *m_link;
    PreviewPlayback *m_preview;
    DownloadDriver *m_download;
    RowInputGuard *m_guard;
    WindowDrops *m_drops;
    RowTable *m_rows = nullptr;
    SymbolPalettes *m_palettes = nullptr;
    WindowStatusBar *m_status = nullptr;
    AccessFixer *m_access = nullptr;
    // The picture editor, made with the window and shown by BtnEditor.
    TEditForm *EditForm = nullptr;
    int WorkRow = 0;
    std::optional<InputMode> m_shownMode; // the mode the controls are set up for
    bool m_centred = false;
    bool m_sessionEnding = false;
};
