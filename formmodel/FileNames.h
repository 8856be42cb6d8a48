#pragma once

#include <QString>

// True when text names one file inside a folder and nothing else: not blank, no folder
// separator of either platform, not "." or "..", and no control character (NUL included).
// Names that come from a form file are checked with this before they become paths.
bool isPlainFileName(const QString &name);
