#pragma once

class QWidget;

// The dictionary of grouping paragraphs (TParagrafyGrupujaceOkno), shown modally in front of
// the window given (none: the active window).
namespace ParagrafyGrupujace {

void PokazOkno(QWidget* okno);

}  // namespace ParagrafyGrupujace
