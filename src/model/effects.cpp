/*
 * Gives the items of each row's three effect lists for an input mode, English for Eng and Chinese
 * otherwise. The items are in value order, so an item's index is the Transition or TurnMode value
 * a file stores, and the trailing blanks are part of each caption.
 */
#include "model/effects.h"

QStringList OpenEffectCaptions(InputMode mode)
{
    // Only Eng selects these items; Cn, and any other mode value, falls through to the Chinese
    // list below.
    if (mode == InputMode::Eng)
        return {QStringLiteral("Left to Right    "),
                QStringLiteral("Right to Left    "),
                QStringLiteral("Two nearby to Middle    "),
                QStringLiteral("Middle to Two nearby    "),
                QStringLiteral("Up to Down    "),
                QStringLiteral("Down to Up    ")};
    return {QStringLiteral("从左到右开    "),
            QStringLiteral("从右到左开    "),
            QStringLiteral("从两边到中间开    "),
            QStringLiteral("从中间到两边开    "),
            QStringLiteral("从上到下开    "),
            QStringLiteral("从下到上开    ")};
}

QStringList CloseEffectCaptions(InputMode mode)
{
    if (mode == InputMode::Eng)
        return {QStringLiteral("From left to right    "),
                QStringLiteral("From right to left    "),
                QStringLiteral("From two nearby to middle    "),
                QStringLiteral("From middle to two nearby    "),
                QStringLiteral("From up to down    "),
                QStringLiteral("From down to up    ")};
    return {QStringLiteral("从左到右关    "),
            QStringLiteral("从右到左关    "),
            QStringLiteral("从两边到中间关    "),
            QStringLiteral("从中间到两边关    "),
            QStringLiteral("从上到下关    "),
            QStringLiteral("从下到上关    ")};
}

// Three items here, against six in each transition list, as kTurnModeCount has it: item 1, for
// example, is TurnMode::Clockwise.
QStringList TurnModeCaptions(InputMode mode)
{
    if (mode == InputMode::Eng)
        return {QStringLiteral("No turn   "),
                QStringLiteral("Clockwise    "),
                QStringLiteral("Counterclockwise   ")};
    return {QStringLiteral("不转动    "),
            QStringLiteral("顺时针转    "),
            QStringLiteral("逆时针转    ")};
}
