#pragma once
#include <QString>

// Versions compare as plain byte strings: the first differing character decides, a prefix
// sorts first, nothing is trimmed or converted. Negative, 0 or positive.
int PorownajWersje(const QString& a, const QString& b);
