#pragma once

#include "device/downloadtransfer.h"
#include "device/fanlink.h"
#include "model/effects.h"
#include "model/glyphfile.h"
#include "model/messageset.h"
#include "model/palette.h"
#include "preview/previewanimation.h"
#include "shell/rowline.h"

#include <QWidget>

#include <array>

class HidPlatform;
class ImageCanvas;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTimer;
class TEditForm;
class UserPrompts;

// The main window. It owns the message set and every control of the rows;
// a row's text and effect choices live only in its controls, reached by
// row index through the five row tables. Its files hold its handlers; the
// layout is built in mainformlayout.cpp.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    TMainForm(UserPrompts &prompts, HidPlatform &platform, QWidget *parent = nullptr);
    ~TMainForm() override;

    MessageSet &messageSet() { return m_set; }
    const MessageSet &messageSet() const { return m_set; }

    // The row that row commands act on; the row the editor and the
    // preview start from; while set, row text changes are the program's
    // own and the change handler ignores them.
    int CurrentRow = 0;
    int WorkRow = 0;
    bool SuppressRowChange = false;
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

    // Symbol palettes, shared by all buttons of a palette.
    void CNBtnClick(QPushButton *button);
    void EngBtnClick(QPushButton *button);

    // Centres the window's outer frame on its screen.
    void FormCreate();

    // The fan preview.
    void BtnStartClick();
    void BtnStopClick();
    void DisplayTimerTimer();
    int CountActiveRows();
    void DrawFan();
    const PreviewState &previewState() const { return m_preview; }

    // The effect choices of every row, as their lists show them now.
    RowEffectTable RowEffectChoices() const;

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

    // The download to the fan.
    void BtnSendClick();
    void BuildDownloadImage();
    void USBTimerTimer();
    FanLink &link() { return m_link; }
    const QByteArray &downloadImage() const { return DownloadImage; }
    int sentCount() const { return m_transfer.sentBytes(); }

    // Housekeeping commands.
    void BtnClearClick();
    void BtnExitClick();
    void BtnEngClick();
    void BtnCnClick();
    void AskToSave();
    void FormClose();
    // The session is ending (the program was told to stop): leave at once,
    // asking nothing, since nobody may be there to answer.
    void EndSession();
    void CBA1Change();
    void CBB1Change();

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
    QTimer *DisplayTimer = nullptr;
    QTimer *USBTimer = nullptr;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // mainformlayout.cpp
    void BuildLayout();
    void BuildCommandButtons();
    void BuildRows(QWidget *rowArea);
    QScrollArea *BuildPalette(QWidget *parent, const char *name, QPoint at, InputMode mode);
    void BuildStatusAndTimers();

    void SetUpMode(InputMode mode);
    void WritePaletteCaptions(InputMode mode);
    void InsertFromPaletteButton(InputMode mode, QPushButton *button);
    void SwitchMode(InputMode mode);
    void StartLink();
    void SendFirstReport(const Report &report);
    bool SendNextReport(const Report &report);

    UserPrompts &m_prompts;
    HidPlatform &m_platform;
    GlyphFile m_glyphs;
    MessageSet m_set;
    PreviewState m_preview;
    FanLink m_link;
    QByteArray DownloadImage;
    DownloadTransfer m_transfer;
    bool m_centred = false;
    bool m_sessionEnding = false;
};
