#pragma once

#include "device/virtualhid.h"
#include "model/rasteriser.h"
#include "model/rowtext.h"
#include "shell/mainform.h"
#include "support/scriptedprompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A main window on the offscreen platform, answering through a script.
struct WindowFixture
{
    WindowFixture()
        : glyphs(prompts)
        , form(prompts, platform)
    {
        form.show();
        exposed = QTest::qWaitForWindowExposed(&form);
    }

    MessageSet &set() { return form.messageSet(); }
    QLineEdit *edit(int row) { return form.RowEdits[row]; }

    bool rowEnabled(int row) const
    {
        return form.RowLabels[row]->isEnabled() && form.RowEdits[row]->isEnabled()
               && form.OpenBoxes[row]->isEnabled() && form.CloseBoxes[row]->isEnabled()
               && form.TurnBoxes[row]->isEnabled();
    }

    // What the row's dots are for a text, from the glyph file the window uses.
    RowBitmap rendered(const QByteArray &text) { return RasteriseText(text, glyphs); }

    VirtualHidPlatform platform; // no devices unless a test plugs some in
    ScriptedPrompts prompts;
    GlyphFile glyphs;
    TMainForm form;
    bool exposed = false;
};

inline QString Pictogram(int code)
{
    return DisplayText(static_cast<quint8>(code));
}
