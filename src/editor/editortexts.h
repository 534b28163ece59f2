#pragma once

#include <QString>

#include <array>

// The picture editor's fixed words: its title, its captions and the
// question it asks when it is left with changes. Kept word for word, as the
// window's are (shell/windowtexts.h says why); what the editor says in
// words of its own is written where it is said.

inline const QString kEditorTitle = QStringLiteral("Editor");
inline const QString kEditorOkCaption = QStringLiteral("Ok");
inline const QString kEditorCancelCaption = QStringLiteral("Cancel");
inline const QString kEditorAngleHeading = QStringLiteral("Angle:");
// One radio button per quarter turn, in the order of their tags.
inline const std::array<QString, 4> kEditorAngleCaptions{
    QStringLiteral("0"),
    QStringLiteral("90"),
    QStringLiteral("180"),
    QStringLiteral("270"),
};

// Asked, with OK and Cancel, when the editor is left by Cancel after the
// picture was changed.
inline const QString kKeepChangesQuestion = QStringLiteral("Data has been changed, the need to save?");
inline const QString kKeepChangesCaption = QStringLiteral("Data archiving");
