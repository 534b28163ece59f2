#pragma once

#include <QString>

// The title every notice of the program carries as its caption.
inline const QString kApplicationTitle = QStringLiteral("LED");
