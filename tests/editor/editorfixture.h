#pragma once

#include "support/scriptedprompts.h"

#include "editor/editform.h"
#include "editor/imagecanvas.h"

#include <QTest>
#include <QTimer>

#include <functional>

// The picture editor on its own, answering through a script: handed a
// row, it hands back what became of it.
struct EditorFixture
{
    // Opens the editor on row and runs `inside` while it is shown modally;
    // the editor is closed afterwards if `inside` left it open. With
    // activeFirst, `inside` waits until the editor is the active window,
    // which its keyboard shortcuts need.
    void WhileOpen(const std::function<void()> &inside, bool activeFirst = false)
    {
        bool ran = false;
        QTimer::singleShot(0, &editor, [&] {
            ran = true;
            if (!activeFirst || QTest::qWaitForWindowActive(&editor))
                inside();
            else
                QFAIL("the editor never became the active window");
            if (editor.isVisible())
                editor.reject();
        });
        result = editor.Edit(row);
        QVERIFY(ran);
    }

    void Press(QPoint at) { QTest::mousePress(editor.MainImage, Qt::LeftButton, {}, at); }
    void Move(QPoint at) { QTest::mouseMove(editor.MainImage, at); }
    void Release(QPoint at) { QTest::mouseRelease(editor.MainImage, Qt::LeftButton, {}, at); }
    void Click(QPoint at)
    {
        Press(at);
        Release(at);
    }

    // How often Cancel asked whether to keep the changes.
    int Asked() const
    {
        return prompts.count(ScriptedPrompts::Kind::OkCancel,
                             QStringLiteral("Data has been changed, the need to save?"));
    }

    ScriptedPrompts prompts;
    TEditForm editor{prompts};
    RowBitmap row{}; // handed to the editor, in stored order
    TEditForm::Result result;
};
