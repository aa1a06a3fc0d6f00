/*
 * Shared helpers for the dictionary windows: a hint button and the entry error box.
 */
#include "zaangazowanie/dictionaries/SlownikiWspolne.h"

#include <QToolButton>

#include "platform/gui/DataError.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace SlownikiWspolne {

QToolButton* PrzyciskPodpowiedzi(const QString& tytul, const QString& tekst, QWidget* rodzic) {
  auto* b = new QToolButton(rodzic);
  b->setText(QStringLiteral("?"));
  b->setAutoRaise(true);
  // The title and text are captured by value, so the button keeps working after the caller's
  // strings are gone. The button is also the connection's context, so the connection ends with it.
  QObject::connect(b, &QToolButton::clicked, b, [tytul, tekst] {
    gui::runGuarded([&] { FmPomoc::PokazPodpowiedz(tekst, tytul, 0, 500, 400); });
  });
  return b;
}

void PokazBladWejscia(const std::exception& e) {
  const auto* a = dynamic_cast<const AppError*>(&e);
  UtilRejestru::PokazBlad(&e, QString(), a ? a->className() : QStringLiteral("Exception"), QStringLiteral(" BŁĄD "));
}

}  // namespace SlownikiWspolne
