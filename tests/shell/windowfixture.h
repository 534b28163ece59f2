#pragma once

#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"
#include "model/rasteriser.h"
#include "model/rowtext.h"
#include "shell/mainform.h"
#include "shell/messagedocument.h"
#include "shell/windowcontrols.h"
#include "support/scriptedprompts.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

// A main window on the offscreen platform, answering through a script.
struct WindowFixture
{
    // Runs before the window exists, to plug devices in before start-up.
    using PlatformSetup = std::function<void(VirtualHidPlatform &)>;

    explicit WindowFixture(const PlatformSetup &before = {})
        : glyphs(prompts)
        , formHolder(Make(*this, before))
        , form(*formHolder)
    {
        form.show();
        exposed = QTest::qWaitForWindowExposed(&form);
    }

    const Message &message() const { return form.message(); }
    MessageDocument &document() { return form.document(); }
    bool modified() const { return form.document().isModified(); }

    // Dots put into a row as a picture would put them.
    void fillDots(int row, quint8 value)
    {
        RowBitmap dots{};
        dots.fill(value);
        document().setRowDots(row, dots);
    }
    // One column of a row's dots changed, as a picture would change it.
    void setDot(int row, int column, quint8 value)
    {
        RowBitmap dots = message().Rows[row].dots;
        dots[column] = value;
        document().setRowDots(row, dots);
    }
    // The rows in use as a file would leave them; the rest of the message
    // and its changed mark as they are.
    void setRowsInUse(int count)
    {
        Message changed = message();
        changed.RowsInUse = count;
        const bool wasModified = modified();
        document().load({LedLoadResult::Status::Loaded, changed, {}});
        document().setModified(wasModified);
    }
    QLineEdit *edit(int row) { return RowEdit(form, row); }

    bool rowEnabled(int row) const
    {
        const auto controls = RowControls(form, row);
        return std::all_of(controls.begin(), controls.end(), [](const QWidget *c) { return c->isEnabled(); });
    }

    // What the row's dots are for a text, from the glyph file the window uses.
    RowBitmap rendered(const QByteArray &text) { return RasteriseText(text, glyphs); }

    VirtualHidPlatform platform; // no devices unless a test plugs some in
    ScriptedPrompts prompts;
    GlyphFile glyphs;
    std::unique_ptr<TMainForm> formHolder;
    TMainForm &form;
    bool exposed = false;

private:
    static std::unique_ptr<TMainForm> Make(WindowFixture &self, const PlatformSetup &before)
    {
        if (before)
            before(self.platform);
        return std::make_unique<TMainForm>(self.prompts, self.platform);
    }
};

inline QString Pictogram(int code)
{
    return DisplayText(static_cast<quint8>(code));
}

// What the window says when it cannot open the file at path; empty when it
// opens it.
inline QString WindowRefusal(const QString &path)
{
    WindowFixture w;
    if (w.form.ReadLedFile(path))
        return {};
    return w.prompts.messages().value(0);
}
