#pragma once
#include <QString>
#include <vector>

// The commands of the main window: the main menu, the navigation bars and the rights table that
// enables them (internal to the main window; tests read the tables).
namespace MainMenu {

struct Pozycja {
  QString sufiks;  // the command key is "MMb_" + sufiks
  QString tytul;
  bool zObsluga = true;  // items without a click handler do not dispatch
};

struct Menu {
  QString tytul;
  std::vector<Pozycja> pozycje;  // an empty sufiks: "Koniec", the exit
};

// Which data a command needs besides the right.
enum class Warunek { Brak, UchwalyIJednostki, Jednostki, Wpi, LimityWpf };

struct Uprawnienie {
  QString sufiks;
  QString kod;
  Warunek warunek = Warunek::Brak;
};

const std::vector<Menu>& MenuGlowne();
// Navigation bars of the full page: bar caption and its buttons "bMb_" + sufiks.
const std::vector<Menu>& PaskiNawigacji();
// The 48 rows that the rights-driven menu applies.
const std::vector<Uprawnienie>& TabelaUprawnien();
// Commands around which the dictionaries are not held.
bool BezSlownikow(const QString& klucz);

}  // namespace MainMenu
