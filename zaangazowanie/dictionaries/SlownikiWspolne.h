#pragma once
#include <QString>
#include <exception>
#include <memory>

#include "platform/db/Connection.h"

class QToolButton;
class QWidget;

// What the dictionary windows and their entries do alike.
namespace SlownikiWspolne {

// A "?" button that shows the popup hint with the title and the text.
QToolButton* PrzyciskPodpowiedzi(const QString& tytul, const QString& tekst, QWidget* rodzic);

// The error box of an entry: the exception's class name above its text; a silent stop shows nothing.
void PokazBladWejscia(const std::exception& e);

// The end of an entry: frees the objects in the order given (a failure while freeing is
// swallowed), then commits unless the connection is in auto-commit.
template <class... T>
void Zakoncz(db::Connection& polaczenie, std::unique_ptr<T>&... obiekty) {
  auto zwolnij = [](auto& p) {
    try {
      p.reset();
    } catch (...) {
    }
  };
  (zwolnij(obiekty), ...);
  if (!polaczenie.autoCommit()) polaczenie.commit();
}

}  // namespace SlownikiWspolne
