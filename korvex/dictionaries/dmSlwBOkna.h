#pragma once
#include <QDate>
#include <QString>
#include <functional>

// What the rules of the years, decision makers, financing sources and contractors ask of their
// windows. Each window fills its entries while it lives and clears them when it closes; an empty
// entry means the window is not open, and the rule then skips its window step.
namespace dmSlwB {

struct TOknaSlownikow {
  // ---- decision makers
  // The focus to the code field (przyEdycji: only when the window is active and the focused
  // control is not one of its edit fields).
  std::function<void(bool przyEdycji)> DecydFokusKodu;
  // The validity that a new entry starts with.
  std::function<QDate()> DecydDomyslnaOd;
  std::function<QDate()> DecydDomyslnaDo;

  // ---- financing sources
  std::function<void()> ZrFinFokusKodu;
  // The flow letter chosen in the window ("Z", "K" or "D").
  std::function<QString()> ZrFinLitera;
  // The code field editable (and enabled) or read-only (and disabled).
  std::function<void(bool edytowalny)> ZrFinKodEdytowalny;
  // Before an edit: the focus to the code field when enabled, else to the short name, unless an
  // edit field of the window has it.
  std::function<void()> ZrFinFokusPrzyEdycji;
  // The types moved: the window shows whether the listed sources use the current type.
  std::function<void()> TypyZrFinPoRuchu;

  // ---- contractors
  std::function<void()> KontrFokusKodu;
  std::function<void()> TypKontrFokusKodu;
};
TOknaSlownikow& Okna();

}  // namespace dmSlwB
