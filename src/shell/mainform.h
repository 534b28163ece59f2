#pragma once

#include "device/fanlink.h"
#include "device/hidplatform.h"
#include "model/glyphfile.h"
#include "model/message.h"
#include "model/palette.h"
#include "preview/previewanimation.h"
#include "shell/messagedocument.h"
#include "shell/rowline.h"

#include <QWidget>

#include <array>
#include <optional>

class DownloadDriver;
class QAction;
class HidPlatform;
class ImageCanvas;
class PreviewPlayback;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProcess;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TEditForm;
class UserPrompts;

// The main window: the layout of the rows, palettes and commands, wired to
// the message document it shows, the preview that plays it and the
// download that sends it. Its files hold its handlers; the layout is built
// in mainformlayout.cpp. Tests reach its controls by their object names.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    TMainForm(UserPrompts &prompts, HidPlatform &platform, QWidget *parent = nullptr);
    ~TMainForm() override;

    MessageDocument &document() { return *m_document; }
    const Message &message() const;

    // The row that row commands act on; the row the editor and the preview
    // start from.
    int currentRow() const { return CurrentRow; }
    int workRow() const { return WorkRow; }

    // The five controls of row r, as one.
    RowLine Row(int r) const;

    // Input modes: put the window into a mode and reset all eight rows.
    void SetEngMode();
    void SetCnMode();

    // Row text entry, shared by the eight row edits.
    void maskeditOnClick(QLineEdit *edit);
    void maskeditOnChange(QLineEdit *edit);
    // The text rendered into the dots of CurrentRow.
    void RenderRow(const RowText &text);

    // The message's history, for the whole window: the step undone or
    // redone shows in its row, which becomes current.
    void UndoClick();
    void RedoClick();

    // Symbol palettes, shared by all buttons of a palette.
    void CNBtnClick(QPushButton *button);
    void EngBtnClick(QPushButton *button);

    // Centres the window's outer frame on its screen.
    void FormCreate();

    // The fan preview.
    void BtnStartClick();
    void BtnStopClick();
    void DisplayTimerTimer();
    void DrawFan();
    const PreviewState &previewState() const;

    // The picture editor, on the current row.
    void BtnEditorClick();

    // Message files.
    void BtnSaveClick();
    void BtnOpenClick();
    // Loads the file into the window; false, with the window untouched and
    // the user told why, when it cannot.
    bool ReadLedFile(const QString &path);
    // ReadLedFile as Open does it, also for a file named on the command line:
    // a file just opened holds nothing to save.
    bool OpenLedFile(const QString &path);
    // Before a file replaces the message: the save question, as closing
    // asks it. False when the user chose to save and the save did not
    // happen, so that nothing is replaced.
    bool SavedOrLetGo();

    // Rows as wholes. Room: how much of the row's text is used, for the
    // status bar while the row is typed in. A step of -1 moves a row up
    // among the rows holding something, +1 down; a duplicate goes into the
    // free row after them; a cleared row has no text, dots or effects left.
    QString RowRoomText(int row) const;
    void ShowFreePanel();
    void MoveRow(int row, int step);
    void DuplicateRow(int row);
    void ClearRow(int row);

    // Pictures. A picture file dropped on row's edit goes into that row
    // (an animation's further frames into the empty rows after it); false,
    // with the message untouched and the user told why, when it cannot.
    bool ImportPictureFile(int row, const QString &path);
    // A message file dropped on the window, opened as Open opens it.
    void OpenDroppedFile(const QString &path);

    // The download to the fan.
    void BtnSendClick();
    void BuildDownloadImage();
    FanLink &link() { return m_link; }
    // The link's state in the window's words, with how many fans are
    // attached when there is more than one.
    void ShowLinkState(bool connected);
    const QByteArray &downloadImage() const { return DownloadImage; }
    int sentCount() const;

    // Access to the fan (mainformaccess.cpp): offered in the status bar when
    // the fan is attached but may not be opened and the platform can fix
    // that. The fix runs in the background; the link tries the fan again
    // when it succeeds.
    void BtnFixAccessClick();

    // Housekeeping commands.
    void BtnClearClick();
    void BtnExitClick();
    void BtnEngClick();
    void BtnCnClick();
    void AskToSave();
    // Whether closing now would ask the save question.
    bool SaveQuestionDue() const;
    void FormClose();
    // How long a notice stays in the status bar, in milliseconds.
    static constexpr int kNoticeTime = 5000;

    // The session is ending (the program was told to stop): leave at once,
    // asking nothing, since nobody may be there to answer; sessionEnded()
    // tells whoever runs the event loop to end it.
    void EndSession();

signals:
    void sessionEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // mainformlayout.cpp
    void BuildLayout();
    void BuildCommandButtons();
    void BuildRows(QWidget *rowArea);
    QScrollArea *BuildPalette(QWidget *parent, const char *name, QPoint at, InputMode mode);
    void BuildStatusBar();
    void BuildHistoryActions();
    // The first panel leaves room for the Fix access button while it shows.
    void LayOutStatusBar(bool offerFix);

    void SetUpMode(InputMode mode);
    // The views scrolled back to their first row and pictogram, as for a
    // fresh start.
    void ScrollToStart();
    // The document into the controls, whatever changed it: the mode's
    // captions and lists when the mode changed, and every row.
    void ShowDocument();
    void ShowMode(InputMode mode);
    // One row of the document into its controls, open for input or not as
    // the document says. The dots are the document's: the text does not
    // render over them, and a text longer than the mode allows, from a
    // file, is kept whole until it is changed, so opening and saving again
    // loses nothing. A row of dots alone says so in its edit.
    void ShowRow(int row);
    void WritePaletteCaptions(InputMode mode);
    void InsertFromPaletteButton(InputMode mode, QPushButton *button);
    // Arrow keys walk the palette grid; Enter presses the button as Space
    // does.
    bool PaletteKeyEvent(QPushButton *button, QEvent *event);
    // Makes row the current one and gives its edit the keyboard.
    void FocusRow(int row, int caret);
    void StepThroughHistory(int (MessageDocument::*step)());
    void SwitchMode(InputMode mode);
    void StartLink();
    // mainformaccess.cpp
    void ShowAccessProblem(bool denied);
    void FixAccessFinished(int exitCode, bool crashed, const QList<int> &declinedStatuses);
    bool OffersAccessFix() const;
    void EffectChosen(int row);
    // mainformrows.cpp
    bool RowEditEvent(QLineEdit *edit, QEvent *event);
    bool RowEditInput(QLineEdit *edit, QEvent *event);
    void RowEditMenu(QLineEdit *edit, const QPoint &at);
    QString InsertionOf(QEvent *event) const;
    QString LeftOutOf(QLineEdit *edit, const QString &inserted) const;
    void ShowLeftOut(int row, const QString &leftOut);
    // A word in the status bar's first panel for a few seconds.
    void ShowNotice(const QString &notice);
    // Characters the fan draws as something else, named as the notice of
    // what was left out is.
    void ShowMisdrawn(int row, const RowText &text);
    // mainformpictures.cpp
    bool RowEditDragEvent(QLineEdit *edit, QEvent *event);

    // The layout's controls, named as the code everywhere names them.
    QLabel *Label6 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QLabel *DisplayDataLabel = nullptr;
    QLabel *OpenOptionLabel = nullptr;
    QLabel *CloseOptionLabel = nullptr;
    QLabel *TurnOptionLabel = nullptr;
    QScrollArea *DataScrollBox = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QScrollArea *CNScrollBox = nullptr;
    QFrame *EngPanel = nullptr;
    QScrollArea *EngScrollBox = nullptr;
    QFrame *Panel1 = nullptr;
    ImageCanvas *ImageLed = nullptr;
    QStatusBar *USBStatusBar = nullptr;
    std::array<QLabel *, 2> USBStatusPanels{};
    QToolButton *BtnFixAccess = nullptr;

    QPushButton *BtnStart = nullptr;
    QPushButton *BtnStop = nullptr;
    QPushButton *BtnEditor = nullptr;
    QPushButton *BtnClear = nullptr;
    QPushButton *BtnOpen = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnSend = nullptr;
    QPushButton *BtnExit = nullptr;
    QPushButton *BtnEng = nullptr;
    QPushButton *BtnCn = nullptr;

    // CNBtn1..CNBtn109 and EngBtn1..EngBtn105, at index n - 1.
    std::array<QPushButton *, kCnPaletteButtons> CNBtns{};
    std::array<QPushButton *, kEngPaletteButtons> EngBtns{};

    // The row control tables: entry r is the control of row r + 1.
    std::array<QLabel *, kRowCount> RowLabels{};
    std::array<QLineEdit *, kRowCount> RowEdits{};
    std::array<QComboBox *, kRowCount> OpenBoxes{};
    std::array<QComboBox *, kRowCount> CloseBoxes{};
    std::array<QComboBox *, kRowCount> TurnBoxes{};

    // The picture editor, made with the window and shown by BtnEditor.
    TEditForm *EditForm = nullptr;

    // The message's undo and redo, on keys anywhere in the window and in
    // each row's menu.
    QAction *UndoAction = nullptr;
    QAction *RedoAction = nullptr;

    int CurrentRow = 0;
    int WorkRow = 0;

    UserPrompts &m_prompts;
    HidPlatform &m_platform;
    GlyphFile m_glyphs;
    MessageDocument *m_document;
    PreviewPlayback *m_preview = nullptr;
    FanLink m_link;
    DownloadDriver *m_download = nullptr;
    QByteArray DownloadImage;
    QString m_accessAdvice;
    QString m_accessExplanation;
    bool m_linkConnected = false; // as the link last reported it
    AccessFix m_accessFix;
    QProcess *m_fixAccess = nullptr; // while a fix runs
    std::optional<InputMode> m_shownMode; // the mode the controls are set up for
    MessageDocument::TextInput m_textInput = MessageDocument::TextInput::Typing;
    bool m_deliveringInput = false; // an input the filter passes on itself
    int m_typingRow = -1;           // the row whose edit has the focus, if any
    bool m_centred = false;
    bool m_sessionEnding = false;
};
