#pragma once
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "common/Klepsydra.h"
#include "common/TrzymanieModulu.h"
#include "platform/gui/MessageBox.h"

// A data module held by counting: the first hold creates it (under the hourglass), every hold
// counts one more user, the last one given back frees it. A failure is shown in an error box
// ending in the module's name ("Niepowodzenie przy otwieraniu tabel bazy danych. [dtmSlwB]")
// and leaves the count as it was; a failed opening holds nothing, a failed release gives the
// hold back all the same. The system's entry routines (OtworzDtmX, ZwolnijDtmX, LicznikX) are
// one-line wrappers of one instance.
template <class T>
class ModulLiczony {
 public:
  struct Opcje {
    QString nazwa = {};  // in the error boxes, "dtmBudzetJ"
    // The box also shows the failure's own text, under "BŁĄD".
    bool zPrzyczyna = false;
    // A failed opening passes its exception on instead of the box (the caller shows it).
    bool przepuszczaBlad = false;
    // Closes what the module keeps open before the last hold frees it.
    std::function<void(T&)> zamknij = nullptr;
    // What the module was built on (the core data module): a module of another base is not
    // handed out, an opening builds a new one, and at the program's end a module whose base
    // went first is left to the process (its datasets lie on a closed attachment).
    std::function<const void*()> podstawa = nullptr;
  };

  explicit ModulLiczony(Opcje opcje) : opcje_(std::move(opcje)) {}
  ~ModulLiczony() { porzuc(); }
  ModulLiczony(const ModulLiczony&) = delete;
  ModulLiczony& operator=(const ModulLiczony&) = delete;

  // The live module, or nullptr while nobody holds it.
  T* get() const { return modul_ && naPodstawie() ? modul_.get() : nullptr; }
  // The holds not given back (0 while the module is absent).
  int Licznik() const { return licznik_; }

  // Takes one hold: creates the module with `utworz` (returning std::unique_ptr<T>) when there
  // is none, then readies it with `przygotuj` at every opening. False after a reported failure;
  // a module this call created is freed again.
  template <class Utworz, class Przygotuj>
  bool Otworz(Utworz&& utworz, Przygotuj&& przygotuj) {
    if (modul_ && !naPodstawie()) porzuc();
    TKlepsydra klepsydra;
    bool utworzony = false;
    try {
      if (!modul_) {
        licznik_ = 0;
        modul_ = utworz();
        baza_ = opcje_.podstawa ? opcje_.podstawa() : nullptr;
        utworzony = true;
      }
      przygotuj(*modul_);
    } catch (const std::exception& e) {
      if (utworzony) modul_.reset();
      klepsydra.Zdejmij();
      if (opcje_.przepuszczaBlad) throw;
      blad(QStringLiteral("Niepowodzenie przy otwieraniu tabel bazy danych."), e);
      return false;
    }
    ++licznik_;
    return true;
  }
  template <class Utworz>
  bool Otworz(Utworz&& utworz) {
    return Otworz(std::forward<Utworz>(utworz), [](T&) {});
  }

  // Gives one hold back; the last one closes and frees the module. An unmatched release is
  // harmless. False after a reported failure of the closing.
  bool Zwolnij() {
    if (--licznik_ > 0) return true;
    licznik_ = 0;
    if (!modul_) return true;
    bool ok = true;
    if (opcje_.zamknij) {
      try {
        opcje_.zamknij(*modul_);
      } catch (const std::exception& e) {
        blad(QStringLiteral("Niepowodzenie przy zwalnianiu zasobów modułu."), e);
        ok = false;
      }
    }
    modul_.reset();
    return ok;
  }

  // Frees the module whatever the count (the program's end, tests).
  void Porzuc() { porzuc(); }

 private:
  bool naPodstawie() const { return !opcje_.podstawa || opcje_.podstawa() == baza_; }
  void porzuc() {
    if (modul_ && !naPodstawie()) (void)modul_.release();
    modul_.reset();
    licznik_ = 0;
  }
  void blad(const QString& tekst, const std::exception& e) const {
    const QString z = tekst + QStringLiteral(" [") + opcje_.nazwa + u']';
    if (opcje_.zPrzyczyna)
      gui::messageBox().show(z + QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()), QStringLiteral("BŁĄD"));
    else
      gui::errorBox(z);
  }

  Opcje opcje_;
  std::unique_ptr<T> modul_;
  const void* baza_ = nullptr;
  int licznik_ = 0;
};
