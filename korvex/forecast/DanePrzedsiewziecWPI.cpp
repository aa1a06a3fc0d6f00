/*
 * Keeps the single registered pointer to the editor's datasets; registering nullptr clears it.
 */
#include "korvex/forecast/DanePrzedsiewziecWPI.h"

namespace {
TDanePrzedsiewziecWPI* gDanePrzedsiewziecWPI = nullptr;
}  // namespace

TDanePrzedsiewziecWPI* DanePrzedsiewziecWPI() { return gDanePrzedsiewziecWPI; }

void UstawDanePrzedsiewziecWPI(TDanePrzedsiewziecWPI* dane) { gDanePrzedsiewziecWPI = dane; }
