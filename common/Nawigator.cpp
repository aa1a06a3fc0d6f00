/*
 * Builds a row of tool buttons over one dataset, one button for each Przycisk requested, and maps
 * each click to the matching dataset call. The enum value indexes both text tables and the
 * przyciski_ array, so the tables must stay in enum order.
 */
#include "common/Nawigator.h"

#include <QHBoxLayout>

#include "platform/db/Dataset.h"
#include "platform/gui/DataError.h"

TNawigator::TNawigator(db::Dataset& ds, std::initializer_list<Przycisk> przyciski, QWidget* parent)
    : QWidget(parent), ds_(ds) {
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(1);
  static const char* const kTeksty[] = {"|<", "<", ">", ">|", "+", "Edytuj", "Zapisz", "Anuluj"};
  static const char* const kPodpowiedzi[] = {"Pierwszy", "Poprzedni", "Następny", "Ostatni",
                                             "Wstaw",    "Edytuj",    "Zapisz",   "Anuluj"};
  for (const Przycisk p : przyciski) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(kTeksty[p]));
    b->setToolTip(QString::fromUtf8(kPodpowiedzi[p]));
    b->setObjectName(QStringLiteral("nav") + QString::fromUtf8(kPodpowiedzi[p]));
    l->addWidget(b);
    // A button listed twice overwrites its slot here, yet both buttons stay in the layout and both
    // act.
    przyciski_[p] = b;
    connect(b, &QToolButton::clicked, this, [this, p] { gui::runGuarded([this, p] { wykonaj(p); }); });
  }
  l->addStretch(1);
}

// Buttons not requested in the constructor stay null, so pokaz ignores them.
void TNawigator::pokaz(Przycisk p, bool widoczny) {
  if (przyciski_[p]) przyciski_[p]->setVisible(widoczny);
}

void TNawigator::wykonaj(Przycisk p) {
  switch (p) {
    case Pierwszy: ds_.first(); break;
    case Poprzedni: ds_.prior(); break;
    case Nastepny: ds_.next(); break;
    case Ostatni: ds_.last(); break;
    case Wstaw: ds_.append(); break;
    case Edytuj: ds_.edit(); break;
    case Zapisz:
      // Zapisz posts only while isEditing() is true; otherwise the click does nothing.
      if (ds_.isEditing()) ds_.post();
      break;
    case Anuluj: ds_.cancel(); break;
  }
}
