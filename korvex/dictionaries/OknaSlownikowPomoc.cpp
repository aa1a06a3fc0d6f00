/*
 * Builds what the small dictionary windows share: a bold code-and-name header, an entry routine
 * that holds the dictionaries while a modal window runs, the close guard of the dictionary window
 * base, and a pair of navigators over one dataset. The close button, Escape and accept all pass
 * through Zamknij, so a refused save keeps the window open whichever way the user leaves.
 */
#include "korvex/dictionaries/OknaSlownikowPomoc.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <optional>

#include "common/Klepsydra.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "common/Nawigator.h"
#include "korvex/shell/Sesja.h"
#include "platform/db/Dataset.h"
#include "platform/gui/DataError.h"
#include "platform/gui/MessageBox.h"

namespace OknaSlownikow {

QHBoxLayout* NaglowekGrupy(QWidget* rodzic, QLabel*& kod, QLabel*& nazwa) {
  auto* naglowek = new QHBoxLayout;
  kod = new QLabel(rodzic);
  kod->setObjectName(QStringLiteral("lblKod"));
  nazwa = new QLabel(rodzic);
  nazwa->setObjectName(QStringLiteral("lblNazwa"));
  QFont gruby = kod->font();
  gruby.setBold(true);
  kod->setFont(gruby);
  nazwa->setFont(gruby);
  naglowek->addWidget(kod);
  // The stretch factor of 1 gives the name all spare width, so the code keeps its natural size at
  // the left.
  naglowek->addWidget(nazwa, 1);
  return naglowek;
}

void PokazZeSlownikami(const std::function<std::unique_ptr<QDialog>(TdtmSlwB& slw, QWidget* rodzic)>& utworz) {
  // The hourglass sits in an optional so it can be dropped just before exec; otherwise it would
  // stay up for as long as the modal window is open.
  std::optional<TKlepsydra> klepsydra(std::in_place);
  // the dispatcher holds the dictionaries around the command; the window holds them too
  dmSlwB::Trzymanie trzymanie;
  // If the hold fails or there is no dictionary module, no window is made and the call returns
  // without a message.
  if (!trzymanie.Otwarty() || !dtmSlwB()) return;
  const std::unique_ptr<QDialog> okno = utworz(*dtmSlwB(), Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  klepsydra.reset();
  okno->exec();
}

void TOknoSlownika::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, so FormShow runs only for shows the
  // program causes; runGuarded reports its errors.
  if (!e->spontaneous()) gui::runGuarded([this] { FormShow(); });
}

void TOknoSlownika::closeEvent(QCloseEvent* e) {
  if (!Zamknij()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TOknoSlownika::reject() {
  if (Zamknij()) QDialog::reject();
}

void TOknoSlownika::accept() {
  if (Zamknij()) QDialog::accept();
}

TNawigatory::TNawigatory(db::Dataset& ds, const QString& nazwa, QWidget* rodzic) : QWidget(rodzic) {
  setObjectName(nazwa);
  Przegladanie = new TNawigator(
      ds, {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni}, this);
  Edycja = new QWidget(this);
  Edycja->setObjectName(nazwa + QStringLiteral("Edycja"));
  EdycjaNawigator = new TNawigator(ds, {TNawigator::Wstaw}, Edycja);
  Usun = new QToolButton(Edycja);
  Usun->setText(QStringLiteral("-"));
  Usun->setToolTip(QStringLiteral("Usuń"));
  Usun->setObjectName(QStringLiteral("navUsuń"));
  auto* reszta = new TNawigator(ds, {TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, Edycja);
  auto* le = new QHBoxLayout(Edycja);
  le->setContentsMargins(0, 0, 0, 0);
  le->setSpacing(1);
  le->addWidget(EdycjaNawigator);
  le->addWidget(Usun);
  le->addWidget(reszta);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(Przegladanie);
  l->addWidget(Edycja);
  l->addStretch(1);
  // The lambda holds ds by reference, so the dataset must outlive this widget.
  QObject::connect(Usun, &QToolButton::clicked, this, [&ds] {
    gui::runGuarded([&ds] {
      // A closed dataset, or an empty one not being inserted or edited, has nothing to delete; an
      // empty dataset in insert or edit still goes on to the question.
      if (!ds.isActive() || (ds.isEmpty() && !ds.isEditing())) return;
      if (gui::messageBox().show(QStringLiteral("Usunąć rekord?"), QStringLiteral("POTWIERDZENIE"),
                                 gui::MsgButtons::YesNo) == gui::MsgButton::Yes)
        ds.remove();
    });
  });
}

}  // namespace OknaSlownikow
