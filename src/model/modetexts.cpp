/*
 * Returns the caption set for an input mode. Both sets are function-local statics, built once on
 * first use, so the reference returned stays valid for the rest of the program.
 */
#include "model/modetexts.h"

const ModeTexts &TextsFor(InputMode mode)
{
    static const ModeTexts eng{
        QStringLiteral("Start     "),
        QStringLiteral("Stop     "),
        QStringLiteral("Editor  "),
        QStringLiteral("Open     "),
        QStringLiteral("Download  "),
        QStringLiteral("Save    "),
        QStringLiteral("Clear    "),
        QStringLiteral("Exit        "),
        QStringLiteral("Dispaly Data"),
        QStringLiteral("Open Option"),
        QStringLiteral("Close Option"),
        QStringLiteral("Turn Option"),
    };
    static const ModeTexts cn{
        QStringLiteral("开始   "),
        QStringLiteral("停止   "),
        QStringLiteral("编辑   "),
        QStringLiteral("打开    "),
        QStringLiteral("发送   "),
        QStringLiteral("保存   "),
        QStringLiteral("清除   "),
        QStringLiteral("退出    "),
        QStringLiteral("显示内容   "),
        QStringLiteral("开幕方式   "),
        QStringLiteral("关幕方式   "),
        QStringLiteral("旋转方式\t  "),
    };
    // Only Eng gets the English set; Cn, and any other value, gets the Chinese one.
    return mode == InputMode::Eng ? eng : cn;
}
