/*
 * Shows the interpreter help for the forecast row formulas in a dialog. The constructor puts the
 * text of TrescPomocy into a read-only plain text box and adds one button that accepts the dialog.
 * TrescPomocy is static, so the same text can be had without opening the window.
 */
#include "korvex/forecast/SlownikWPFinterpHelpOkno.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSlownikWPFinterpHelpOkno::TSlownikWPFinterpHelpOkno(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SlownikWPFinterpHelpOkno"));
  setWindowTitle(QStringLiteral("Słownik WPF - pomoc dla interpretera"));
  // Owned by the dialog through its parent. The pointer is public, so the shown text can be
  // reached from outside.
  memPomoc = new QPlainTextEdit(this);
  memPomoc->setObjectName(QStringLiteral("memPomoc"));
  memPomoc->setReadOnly(true);
  // The help text lines up its table of names with spaces, so a fixed-width system font keeps each
  // example in its column.
  memPomoc->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The text is set once here; a change to TrescPomocy shows only in windows built after it.
  memPomoc->setPlainText(TrescPomocy());
  auto* zamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  // The button accepts the dialog, while Esc and the frame's close go through QDialog's own
  // reject, so a caller checking the result can tell the two apart.
  connect(zamknij, &QPushButton::clicked, this, &QDialog::accept);
  auto* dol = new QHBoxLayout();
  // The stretch before the button pushes it to the right end of the bottom row.
  dol->addStretch(1);
  dol->addWidget(zamknij);
  auto* l = new QVBoxLayout(this);
  // Stretch factor 1 gives the text box all the height the dialog gains when resized; the button
  // row keeps its size.
  l->addWidget(memPomoc, 1);
  l->addLayout(dol);
  // Starting size only; the user may still resize the dialog.
  resize(820, 640);
}

// Returns the whole help as one literal. It covers the two forms a formula may take (a bare
// expression, or a begin…end block assigning Result) and what blocks and expressions may contain
// and what is forbidden. It says how amounts behave under division and POWER, gives every
// predefined name with an example, and sets the rule that rows read by other formulas in the same
// column are computed first, with mutual references rejected. Nothing here checks the text against
// the interpreter, so both must be changed together.
QString TSlownikWPFinterpHelpOkno::TrescPomocy() {
  return QStringLiteral(
      "WZORY POZYCJI WPF (INTERPRETOWANY KOD PASCAL)\n"
      "\n"
      "Wzór wylicza kwotę pozycji w kolumnie: na zakładce „WPF” w każdym roku prognozy (pole\n"
      "„ZAKŁADKA \"WPF\"”), na zakładce „Wykonanie” w każdej kolumnie wykonania (pole\n"
      "„ZAKŁADKA \"WYKONANIE\"”). Komórki wyliczane wzorem są zablokowane i wyróżnione kolorem.\n"
      "\n"
      "1. POSTAĆ WZORU\n"
      "\n"
      "a) samo wyrażenie, np.\n"
      "     A110+A120\n"
      "     (WK_1/100)*A100;\n"
      "\n"
      "b) blok od „begin” do „end;”, który przypisuje wynik zmiennej Result, np.\n"
      "     begin\n"
      "       if A100=0 then begin\n"
      "         Result:= 0;\n"
      "       end\n"
      "       else begin\n"
      "         Result:= ((A110-S100+A130)/A100)*100;\n"
      "       end;\n"
      "     end;\n"
      "\n"
      "W bloku wolno używać: Result:= wyrażenie, if … then … else …, zagnieżdżonych\n"
      "begin … end oraz pustych instrukcji. W wyrażeniach: liczby (100, 1.1), teksty w\n"
      "apostrofach ('k3'; apostrof wewnątrz tekstu piszemy podwójnie: 'it''s'), nawiasy,\n"
      "działania + - * /, porównania = <> < > <= >=, operatory logiczne and, or, not\n"
      "oraz funkcję POWER(x, y) (x do potęgi y, w pojedynczej precyzji).\n"
      "Wielkość liter w nazwach nie ma znaczenia (a110 to to samo co A110).\n"
      "Komentarze: {…}, (*…*) oraz // do końca wiersza.\n"
      "\n"
      "Kwoty są dokładne przy dodawaniu, odejmowaniu, mnożeniu i porównaniach; dzielenie i\n"
      "POWER dają liczby zmiennoprzecinkowe, a wynik jest zapisywany jako kwota.\n"
      "Dzielenie przez zero nie zmienia kwoty w komórce (w pozycji typu TAK/NIE przerywa\n"
      "obliczenia).\n"
      "\n"
      "Niedozwolone są m.in.: deklaracje (var, const), pętle (while, for, repeat), case, with,\n"
      "procedury i funkcje, uses, div i mod, przypisanie do czegokolwiek poza Result oraz\n"
      "funkcje standardowe (poza POWER). Wzór nie ma dostępu do plików, programów ani bazy\n"
      "danych.\n"
      "\n"
      "UWAGA: wzór nie może składać się z samego komentarza - taki wzór jest błędny.\n"
      "UWAGA: jeśli pozycja ma być w niektórych kolumnach wpisywana ręcznie, wzór musi w tych\n"
      "kolumnach zwrócić RECZNIE - inaczej cały wiersz zostanie zablokowany.\n"
      "\n"
      "2. NAZWY\n"
      "\n"
      "Rok argumentu mniejszy niż 1900 oznacza przesunięcie względem roku bieżącej kolumny\n"
      "(-1 to rok poprzedni), większy - rok wprost (np. R-4). Pominięty okres to '' (cały rok).\n"
      "\n"
      "R                 pierwszy rok prognozy,                 np. Rok = R\n"
      "K                 ostatni rok prognozy,                  np. Istnieje(K)\n"
      "Rok               rok bieżącej kolumny,                  np. if Rok = R+5 then …\n"
      "Okres             okres bieżącej kolumny ('' na zakładce „WPF”; 'k1'…'k4', 'pw'\n"
      "                  na zakładce „Wykonanie”),              np. if Okres = 'k3' then …\n"
      "Rok(rok[, okres]) kwota liczonej pozycji w innej kolumnie, np. Rok(-1)+K100-G110\n"
      "A110              kwota pozycji o kodzie A110 w bieżącej kolumnie, np. A110+A120\n"
      "A110(rok[, okres])  kwota pozycji A110 w podanej kolumnie; lata przed R oraz okresy\n"
      "                  pochodzą z wykonania,                  np. A110(-1, 'k3')\n"
      "Istnieje(rok[, okres])  czy liczona pozycja ma kolumnę dla podanego roku/okresu,\n"
      "                  np. if Istnieje(-1) then Result:= Rok(-1)+K100-G110\n"
      "Kolejnosc(rok[, okres]) numer kolumny: na zakładce „WPF” rok-R+1, na zakładce\n"
      "                  „Wykonanie” pozycja kolumny wykonania (0 gdy jej nie ma),\n"
      "                  np. if Kolejnosc(Rok, Okres) = 1 then Result:= RECZNIE\n"
      "RECZNIE (RĘCZNIE) komórka wpisywana ręcznie w tej kolumnie,\n"
      "                  np. else Result:= RECZNIE;\n"
      "BEZZMIAN          pozostaw kwotę w komórce bez zmian,    np. else Result:= BEZZMIAN;\n"
      "VERALG            wersja algorytmu liczonej pozycji,     np. if VERALG=2 then …\n"
      "Pole('pole'[, 'kod'])  wartość pola wiersza pozycji o podanym kodzie (bez kodu -\n"
      "                  liczonej pozycji),                     np. Pole('VERALG', 'O100')\n"
      "KwotaDlugu        kwota długu na koniec roku poprzedzającego prognozę (zakładka\n"
      "                  „Pozostałe wskaźniki”),                np. KwotaDlugu+K100-G110\n"
      "CzyKwotaDluguRecznie  czy kwota długu (13.) jest wpisywana ręcznie,\n"
      "                  np. if CzyKwotaDluguRecznie then Result:= RECZNIE\n"
      "RokStart          pierwszy rok (kolumna) bieżącego przeliczenia\n"
      "OkresStart        okres pierwszej kolumny bieżącego przeliczenia\n"
      "Wykonanie(rok[, 'okres'[, 'kod']])  (tylko zakładka „WPF”) kwota wykonania pozycji o\n"
      "                  podanym kodzie unikalnym (bez kodu - liczonej pozycji),\n"
      "                  np. Wykonanie(-1, 'pw')\n"
      "ObliczArt243(WK_5, 'WK_5', 'W243')  (tylko zakładka „WPF”) średnia art. 243 z trzech\n"
      "                  lat poprzedzających rok kolumny: przed R z wykonania (rok R-1 wg III\n"
      "                  kwartału), od R z prognozy\n"
      "\n"
      "Każda inna nazwa jest kodem pozycji („KOD pozycji”). Nieznana nazwa, brak kolumny lub\n"
      "brak pozycji powoduje błąd wzoru: komórka zachowuje swoją kwotę.\n"
      "\n"
      "3. KOLEJNOŚĆ OBLICZEŃ\n"
      "\n"
      "Pozycje odczytywane przez inne wzory w tej samej kolumnie są liczone wcześniej.\n"
      "Wzory odwołujące się wzajemnie do siebie (np. A = B+1 i B = A+1) są błędem - żaden wzór\n"
      "nie zostanie wtedy wyliczony.\n");
}
