/*
 * Maps names to routines so upgrade steps can run code they know only by name: Zarejestruj fills
 * the map, Wykonaj looks a name up and runs it, and Brakujace lists the names from Wymagane still
 * unregistered.
 */
#include "korvex/upgrade/AktualizacjaBazyProcedury.h"

#include <QHash>

#include "platform/sys/AppError.h"

namespace ProceduryAktualizacji {

namespace {

QHash<QString, Procedura>& rejestr() {
  // A function-local static is built on first call, so registering does not depend on the order
  // globals are initialised.
  static QHash<QString, Procedura> r;
  return r;
}

}  // namespace

void Zarejestruj(const QString& nazwa, Procedura procedura) { rejestr().insert(nazwa, std::move(procedura)); }

bool Zarejestrowana(const QString& nazwa) {
  const auto it = rejestr().constFind(nazwa);
  // An entry holding an empty function counts as unregistered, so Wykonaj refuses it instead of
  // calling it.
  return it != rejestr().constEnd() && *it;
}

void Wykonaj(const QString& nazwa, TdtmMain& dm) {
  if (!Zarejestrowana(nazwa))
    throw AppError(QStringLiteral("Program nie zawiera procedury aktualizacji bazy %1.").arg(nazwa));
  // a copy: the routine may register others meanwhile
  const Procedura procedura = rejestr().value(nazwa);
  procedura(dm);
}

QStringList Wymagane() {
  return {KonwertujWielkosciPoczatkowe, KonwertujPrzewidywaneWykonanie, AktualizujTabeleWykonania,
          AktualizujKolumnyAutosumy,    AktualizujTypSlownika,          DodajAliasID,
          AktualizujWskaznikiSlownika,  UzupelnijAliasID,               PoszerzKodSlownika,
          DodajCzyPusteKwoty,           DodajCzySqlNaStarcie,           DodajCzyZaokraglaj,
          UtworzProcedureGrpPath,       UtworzTabeleDrukTymcz,          AktualizujTabeleKredytow,
          AktualizujS_MIERNIKI_JB,      AktualizujS_CELSTRAT};
}

QStringList Brakujace() {
  QStringList brak;
  // Missing names keep the order of Wymagane.
  for (const QString& n : Wymagane())
    if (!Zarejestrowana(n)) brak << n;
  return brak;
}

}  // namespace ProceduryAktualizacji
