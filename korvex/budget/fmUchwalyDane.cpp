/*
 * Holds the data side of the register: the wording, which kinds may be offered, order numbers, and
 * creating, deleting and approving acts. Every query goes through the main data module's
 * connection. Each write runs inside jednaTransakcja, after which the mode's dataset is reopened
 * and relocated. Mode 0 uses KX_UCHWALY and also maintains the budget versions in KX_BUDZET_O and
 * the unit plans. Mode 1 uses KX_UCHWALY_N limited to types PW and KW, together with the programs
 * in KX_WPF_PROG.
 */
#include "korvex/budget/fmUchwalyDane.h"

#include <QDateTime>

#include "common/PrawaKorvexa.h"
#include "korvex/schedules/fmHarmStat.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");

db::Connection& polaczenie() { return GlownyModulDanych().DB; }

QVariant wartosc(const QString& sql, const QVariantMap& p = {}) { return polaczenie().value(sql, p); }

bool pytanie(const QString& tekst) {
  return gui::messageBox().show(tekst, QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes;
}

void bladUchwaly(const QString& tekst) { gui::messageBox().show(tekst, QStringLiteral("BŁĄD"), gui::MsgButtons::Ok); }

QString dataTekst(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The forecast acts are the rows of KX_UCHWALY_N of a forecast type.
QString tylkoWpf(int tryb, const QString& alias = {}) {
  // Empty in mode 0. With an alias such as "u.", the condition becomes " AND u.TYPSPR IN (...)".
  return tryb == 1 ? QStringLiteral(" AND %1TYPSPR IN ('PW', 'KW')").arg(alias) : QString();
}

// Runs the work in one transaction: commits it, or rolls it back and shows the save error.
template <typename F>
bool jednaTransakcja(F&& praca) {
  // On SilentAbort it rolls back without a message; on any other std::exception it rolls back and
  // shows the save error. A failing rollback is ignored, so the work's own failure is what is
  // reported.
  db::Connection& c = polaczenie();
  try {
    praca(c);
    c.commit();
    return true;
  } catch (const SilentAbort&) {
    try {
      c.rollback();
    } catch (...) {
    }
    return false;
  } catch (const std::exception&) {
    try {
      c.rollback();
    } catch (...) {
    }
    bladUchwaly(QStringLiteral("Bąd zapisu do bazy danych!"));
    return false;
  }
}

// Closing and reopening rereads the rows. A null id leaves the cursor wherever open puts it.
void odswiez(db::SqlQuery& ds, const QVariant& id) {
  ds.close();
  ds.open();
  if (!id.isNull()) ds.locate(QStringLiteral("ID_UCHWALY"), id);
}

// 1 + the highest order of the adopted acts of the date, or 1.
int kolejPoZatwierdzeniu(int tryb, const QDate& dataU) {
  // Only adopted acts (STATUS 9) of the same date count. For example, a highest order of 101 gives
  // 102.
  const QVariant m = wartosc(QStringLiteral("SELECT MAX(KOLEJ_U) FROM %1 WHERE STATUS = 9 AND DATA_U = :D")
                                     .arg(fmUchwaly::TabelaUchwal(tryb)) +
                                 tylkoWpf(tryb),
                             {{QStringLiteral("D"), dataU}});
  return m.isNull() ? 1 : m.toInt() + 1;
}

}  // namespace

namespace fmUchwaly {

QString Slowo(Forma f) {
  // The table holds two entries per form: the even one for document mode 0 and the odd one for
  // mode 1. A form with value 3 reads entry 6 or entry 7.
  return uConstSlw::SlowaUchwalDecyzji[size_t(2 * int(f) + (dmMain::TrybDokumentow == 1 ? 1 : 0))];
}

db::SqlQuery& ZbiorUchwal(int tryb) {
  TdtmMain& m = GlownyModulDanych();
  return tryb == 1 ? m.qryUchwalyWPF : m.qryUchwaly;
}

QString TabelaUchwal(int tryb) { return tryb == 1 ? QStringLiteral("KX_UCHWALY_N") : QStringLiteral("KX_UCHWALY"); }

// Keeps, in their order, the codes whose kinds-table flag is 1. Codes missing from the table are
// dropped.
QList<int> DozwoloneRodzaje(const QList<int>& rodzaje) {
  QList<int> out;
  for (int r : rodzaje) {
    const int i = uConstSlw::IndeksRodzajuAktu(r);
    if (i >= 0 && uConstSlw::FlagiRodzajowAktow[size_t(i)] == 1) out << r;
  }
  return out;
}

// Counts this year's acts. If there is a budget act (kind 0) or a correction not of kind 1, it
// offers kinds 2 and 3 with 3 preset. Otherwise, if there is a draft (kind 8), it offers 0 and 1
// with 1 preset. Otherwise it offers only 8. For example, a year with only a draft offers {0, 1}
// with 1 preset.
TRodzajeNowego RodzajeNowegoAktu(int tryb) {
  const QString tabela = TabelaUchwal(tryb);
  const QVariantMap rok{{QStringLiteral("ROK"), GlownyModulDanych().RokBiezacy()}};
  auto ile = [&](const QString& warunek) {
    return wartosc(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ROKB = :ROK AND ").arg(tabela) + warunek +
                       tylkoWpf(tryb),
                   rok)
               .toInt();
  };
  // IS DISTINCT FROM also counts corrections with a NULL PODTYP.
  const bool budzet = ile(QStringLiteral("PODTYP = 0")) > 0;
  const bool projekt = ile(QStringLiteral("PODTYP = 8")) > 0;
  const bool korekta = ile(tryb == 1 ? QStringLiteral("TYPSPR = 'KW' AND PODTYP IS DISTINCT FROM 1")
                                     : QStringLiteral("TYPSPR = 'KP' AND PODTYP IS DISTINCT FROM 1")) > 0;
  TRodzajeNowego r;
  const QString etykietaKorekty = tryb == 1 ? QStringLiteral("KW - Korekta WPF") : QStringLiteral("KP - Korekta planu");
  if (budzet || korekta) {
    r = {{2, 3}, 3, etykietaKorekty};
  } else if (projekt) {
    r = {{0, 1}, 1, etykietaKorekty};
  } else {
    r = {{8}, 8, tryb == 1 ? QStringLiteral("PW - Projekt WPF") : QStringLiteral("KX - Plan budżetu")};
  }
  r.rodzaje = DozwoloneRodzaje(r.rodzaje);
  // a preset kind the wording does not offer gives way to the first one offered
  if (!r.rodzaje.contains(r.domyslny) && !r.rodzaje.isEmpty()) r.domyslny = r.rodzaje.first();
  return r;
}

QList<int> RodzajeOpisu(int podtyp) {
  // Kinds 2, 3 and 9 are interchangeable, subject to the wording flags. Any other kind maps only
  // to itself, so 8 gives {8}.
  if (podtyp == 2 || podtyp == 3 || podtyp == 9) return DozwoloneRodzaje({2, 3, 9});
  return {podtyp};
}

// In mode 1 only open acts (STATUS 1) of the forecast types count. The first act of a date, or a
// highest order below 1, gets 100; otherwise the highest plus one, so 104 gives 105.
int KolejNowegoAktu(int tryb, const QDate& dataU) {
  const QString warunek = tryb == 1 ? QStringLiteral(" AND STATUS = 1") + tylkoWpf(1) : QString();
  const QVariant m = wartosc(
      QStringLiteral("SELECT MAX(KOLEJ_U) FROM %1 WHERE DATA_U = :D").arg(TabelaUchwal(tryb)) + warunek,
      {{QStringLiteral("D"), dataU}});
  if (m.isNull() || m.toInt() < 1) return 100;
  return m.toInt() + 1;
}

// Returns the new act's id, or 0 when the user declines, the checks refuse, or the save fails. A
// back-dated "valid from" date needs confirmation. Kinds 0 and 8 are plans (KX or PW) and all
// others are corrections (KP or KW).
int ZapiszNowyAkt(int tryb, const TNowyAkt& akt) {
  if (akt.dataUod.isValid() && akt.dataU.isValid() && akt.dataUod < akt.dataU &&
      !pytanie(QStringLiteral("UWAGA !!! Data ") + Slowo(Forma::Gen) +
               QStringLiteral(" jest późniejsza niż data od której ") + Slowo(Forma::Nom_) +
               QStringLiteral(" ma obowiązywać.") + CR + QStringLiteral("(Prawo nie działa wstecz)") + CR +
               QStringLiteral("Czy na pewno chcesz zapisać ?")))
    return 0;
  const bool plan = akt.podtyp == 0 || akt.podtyp == 8;
  const QString typ = tryb == 1 ? (plan ? QStringLiteral("PW") : QStringLiteral("KW"))
                                : (plan ? QStringLiteral("KX") : QStringLiteral("KP"));
  const QString rok = GlownyModulDanych().RokBiezacy();
  // A budget act (kind 0) is refused while any of this year's kind 0 or 1 acts is neither adopted
  // (9) nor in status 10.
  if (akt.podtyp == 0) {
    const int otwarte =
        wartosc(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ROKB = :ROK AND PODTYP IN (0, 1) AND STATUS NOT IN "
                               "(9, 10)")
                        .arg(TabelaUchwal(tryb)) +
                    tylkoWpf(tryb),
                {{QStringLiteral("ROK"), rok}})
            .toInt();
    if (otwarte > 0) {
      bladUchwaly(QStringLiteral("UWAGA !!! ") + CR + QStringLiteral("Istnieją ") + Slowo(Forma::Plural_) +
                  QStringLiteral(" które nie zostały jeszcze zakończone (") + Slowo(Forma::AdoptedPl) +
                  QStringLiteral(").") + CR + QStringLiteral("Należy zakończyć projekt i wszystkie autokorekty."));
      return 0;
    }
  }
  // The order number is computed before the transaction, outside it.
  const int kolej = KolejNowegoAktu(tryb, akt.dataU);
  int nowy = 0;
  const bool ok = jednaTransakcja([&](db::Connection& c) {
    const QDateTime teraz = QDateTime::currentDateTime();
    // The id comes back through RETURNING and is not the 0 passed in.
    nowy = c.value(QStringLiteral("INSERT INTO %1 (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, STARTOPER, DATA_U, "
                                  "DATA_UOD, NR_U, PODTYP, KOLEJ_U, STATUS_H, LASTMODIFY, LASTOPERMOD) VALUES (0, "
                                  ":ROK, 1, :TYP, :TERAZ, :OPER, :DU, :DUOD, :NR, :PODTYP, :KOLEJ, 1, :CZAS, :OPER) "
                                  "RETURNING ID_UCHWALY")
                       .arg(TabelaUchwal(tryb)),
                   {{QStringLiteral("ROK"), rok},
                    {QStringLiteral("TYP"), typ},
                    {QStringLiteral("TERAZ"), teraz.date()},
                    {QStringLiteral("OPER"), Sesja().UserID},
                    {QStringLiteral("DU"), akt.dataU},
                    {QStringLiteral("DUOD"), akt.dataUod},
                    {QStringLiteral("NR"), akt.nr},
                    {QStringLiteral("PODTYP"), akt.podtyp},
                    {QStringLiteral("KOLEJ"), kolej},
                    {QStringLiteral("CZAS"), teraz}})
               .toInt();
    // Only a budget act in mode 0 gets a budget version.
    if (tryb != 0 || akt.podtyp != 0) return;
    // the budget resolution starts with the unit plans of its adopted drafts and self-corrections
    const int wersja = c.value(QStringLiteral("INSERT INTO KX_BUDZET_O (IDSPRAW, ROK, STATUS, WERSJA, DATAROZP, "
                                              "ID_UCHWALY, STARTOPER) VALUES (0, :ROK, 0, 1, :TERAZ, :U, :OPER) "
                                              "RETURNING IDSPRAW"),
                               {{QStringLiteral("ROK"), rok},
                                {QStringLiteral("TERAZ"), teraz.date()},
                                {QStringLiteral("U"), nowy},
                                {QStringLiteral("OPER"), Sesja().UserID}})
                           .toInt();
    // Version 1 takes the distinct unit plans linked to the adopted versions of this year's kind 8
    // and kind 1 acts.
    c.execute(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) "
                             "SELECT DISTINCT :W, oj.ROK, oj.ID_BUD_J, oj.ID_JB FROM KX_BUDZET_O_J oj "
                             "JOIN KX_BUDZET_O o ON o.IDSPRAW = oj.IDSPRAW "
                             "JOIN KX_UCHWALY u ON u.ID_UCHWALY = o.ID_UCHWALY "
                             "WHERE o.STATUS = 9 AND u.ROKB = :ROK AND u.PODTYP IN (8, 1)"),
              {{QStringLiteral("W"), wersja}, {QStringLiteral("ROK"), rok}});
  });
  // After a failure nothing is refreshed. After a success the dataset is reopened on the new act.
  if (!ok) return 0;
  odswiez(ZbiorUchwal(tryb), nowy);
  return nowy;
}

bool Edytor() { return dmMain::Uprawnienie(QStringLiteral("P_Uchw")) == dmMain::DostepPelny; }
bool Zatwierdzajacy() { return dmMain::Uprawnienie(QStringLiteral("P_U1")) == dmMain::DostepTak; }

// Refuses an empty dataset or an adopted act, then asks for confirmation. In mode 1 it asks again
// when adopted programs are linked. The transaction removes the dependent rows first and the
// dataset row last.
bool UsunAkt(int tryb) {
  db::SqlQuery& ds = ZbiorUchwal(tryb);
  if (!ds.isActive() || ds.isEmpty() || ds.fieldByName(QStringLiteral("STATUS")).asInteger() == 9) return false;
  const QVariant id = ds.fieldByName(QStringLiteral("ID_UCHWALY")).value();
  if (!pytanie(QStringLiteral("Czy na pewno chcesz usunąć tę ") + Slowo(Forma::Acc) + QStringLiteral(" ?")))
    return false;
  const QVariantMap p{{QStringLiteral("ID"), id}};
  if (tryb == 1) {
    const int wlaczone =
        wartosc(QStringLiteral("SELECT COUNT(*) FROM KX_WPF_PROG WHERE ID_UCHWALY = :ID AND STATUS = 9"), p).toInt();
    if (wlaczone > 0 && !pytanie(QStringLiteral("Do ") + Slowo(Forma::Gen) + QStringLiteral(" jest włączony WPF. Usunięcie ") +
                                 Slowo(Forma::Gen) + QStringLiteral(" spowoduje jego wyłaczenie z ") + Slowo(Forma::Gen) +
                                 QStringLiteral(".") + LF + CR + QStringLiteral(" Czy chcesz kontynuować ?")))
      return false;
  }
  const bool ok = jednaTransakcja([&](db::Connection& c) {
    if (tryb == 0) {
      c.execute(QStringLiteral("DELETE FROM KX_BUDZET_O_J WHERE IDSPRAW IN (SELECT IDSPRAW FROM KX_BUDZET_O WHERE "
                               "ID_UCHWALY = :ID)"),
                p);
      c.execute(QStringLiteral("DELETE FROM KX_BUDZET_O WHERE ID_UCHWALY = :ID"), p);
    } else {
      // no version may name a deleted act
      c.execute(QStringLiteral("UPDATE KX_WPF_PROG SET ID_UCHWALY = NULL, STATUS = 1 WHERE ID_UCHWALY = :ID"), p);
    }
    ds.remove();  // the dataset refuses while unit plans of the act exist
  });
  // On success the dataset is reopened without relocating, and on failure it is reopened on the
  // same act.
  odswiez(ds, ok ? QVariant() : id);
  return ok;
}

// Refuses an empty dataset or an act already adopted. Mode 1 needs at least one adopted program.
// It marks the open programs 10 and the act 9, and its order is the next after the adopted acts of
// that date.
bool ZatwierdzAkt(int tryb) {
  db::SqlQuery& ds = ZbiorUchwal(tryb);
  if (!ds.isActive() || ds.isEmpty() || ds.fieldByName(QStringLiteral("STATUS")).asInteger() == 9) return false;
  const QVariant id = ds.fieldByName(QStringLiteral("ID_UCHWALY")).value();
  const QDate dataU = ds.fieldByName(QStringLiteral("DATA_U")).value().toDate();
  const QDate dataUod = ds.fieldByName(QStringLiteral("DATA_UOD")).value().toDate();
  const QVariantMap p{{QStringLiteral("ID"), id}};
  const QString aktSql = QStringLiteral(
                             "UPDATE %1 SET STATUS = 9, STATUS_H = :SH, DATAZATW = :TERAZ, ZATWOPER = :OPER, "
                             "KOLEJ_U = :KOLEJ, LASTMODIFY = :CZAS, LASTOPERMOD = :OPER WHERE ID_UCHWALY = :ID")
                             .arg(TabelaUchwal(tryb));
  const QDateTime teraz = QDateTime::currentDateTime();
  QVariantMap pAkt{{QStringLiteral("TERAZ"), teraz.date()},
                   {QStringLiteral("CZAS"), teraz},
                   {QStringLiteral("OPER"), Sesja().UserID},
                   {QStringLiteral("ID"), id},
                   {QStringLiteral("SH"), ds.fieldByName(QStringLiteral("STATUS_H")).value()}};
  if (tryb == 1) {
    if (wartosc(QStringLiteral("SELECT COUNT(*) FROM KX_WPF_PROG WHERE ID_UCHWALY = :ID AND STATUS = 9"), p).toInt() ==
        0) {
      bladUchwaly(QStringLiteral("Brak włączonych programów do ") + Slowo(Forma::Gen) + QStringLiteral("!"));
      return false;
    }
    pAkt.insert(QStringLiteral("KOLEJ"), kolejPoZatwierdzeniu(1, dataU));
    const bool ok = jednaTransakcja([&](db::Connection& c) {
      c.execute(QStringLiteral("UPDATE KX_WPF_PROG SET STATUS = 10 WHERE ID_UCHWALY = :ID AND STATUS = 1"), p);
      c.execute(aktSql, pAkt);
    });
    odswiez(ds, id);
    return ok;
  }

  bool poprawny = false;
  // toInt sets poprawny to false when the query returns no row, so a missing open (STATUS 0)
  // version is reported. The lowest IDSPRAW is taken as the final version.
  const int ostateczna =
      wartosc(QStringLiteral("SELECT FIRST 1 IDSPRAW FROM KX_BUDZET_O WHERE ID_UCHWALY = :ID AND STATUS = 0 ORDER BY "
                             "IDSPRAW"),
              p)
          .toInt(&poprawny);
  if (!poprawny || ostateczna == 0) {
    bladUchwaly(QStringLiteral("Brak wersji OSTATECZNEJ budżetu organu !!!") + LF +
                QStringLiteral("Proszę wskazać wersję ostateczną w module [budżet organu]"));
    return false;
  }
  if (dataUod.isValid() && dataU.isValid() && dataUod < dataU &&
      !pytanie(QStringLiteral("UWAGA !!! Data ") + Slowo(Forma::Gen) + QStringLiteral(" (") + dataTekst(dataU) +
               QStringLiteral(") jest późniejsza niż data od której ma obowiązywać (") + dataTekst(dataUod) +
               QStringLiteral(").") + CR + QStringLiteral("(Prawo nie działa wstecz)") + CR +
               QStringLiteral("Czy na pewno chcesz oznaczyć jako ") + Slowo(Forma::AdoptedAcc) + QStringLiteral(" ?")))
    return false;
  if (!pytanie(QStringLiteral("Wskazana wersja zostanie oznaczona jako ") + Slowo(Forma::Adopted) +
               QStringLiteral("!!!") + LF + QStringLiteral("Ta operacja jest nieodwracalna !!!") + LF + LF + LF +
               QStringLiteral("Czy chcesz kontynuować ?")))
    return false;
  // Schedules are checked and approved only when the user answers Yes here.
  const bool harmonogramy = gui::messageBox().show(QStringLiteral("Czy zatwierdzić również harmonogram?"),
                                                   QStringLiteral("PYTANIE"), gui::MsgButtons::YesNo) ==
                            gui::MsgButton::Yes;
  if (harmonogramy) {
    const struct {
      bool (*test)(int);
      const char* pierwsza;
      const char* ostatnia;
    } testy[] = {{fmHarmStat::SaJednostkiBezHarmonogramu, "Brak harmonogramów jednostkowych dla części jednostek!!!",
                  "w harmonogramie organu jednostek bez harmonogramu!!!"},
                 {fmHarmStat::SaHarmonogramyNieostateczne,
                  "Brak wersji OSTATECZNEJ części harmonogramów jednostkowych!!!",
                  "w harmonogramie organu jednostek bez wersji ostatecznej harmonogramu!!!"}};
    // A test returning true means a gap. Yes shows the statistics and stops, No stops, and only
    // Ignore goes on to the next test.
    for (const auto& t : testy) {
      if (!t.test(ostateczna)) continue;
      const gui::MsgButton b = gui::messageBox().show(
          QString::fromUtf8(t.pierwsza) + CR + QStringLiteral("Czy wyświetlić informacje o brakujących harmonogramach?") +
              CR + CR + QStringLiteral("UWAGA: Naciśnięcie \"Ignoruj\" spowoduje zatwierdzenie ") + Slowo(Forma::Gen) +
              QStringLiteral(" z pominięciem") + CR + QString::fromUtf8(t.ostatnia),
          QStringLiteral("BŁĄD"), gui::MsgButtons::YesNoIgnore);
      if (b == gui::MsgButton::Yes) fmHarmStat::PokazStatystykiHarmonogramow(ostateczna);
      if (b != gui::MsgButton::Ignore) return false;
    }
  }
  pAkt.insert(QStringLiteral("KOLEJ"), kolejPoZatwierdzeniu(0, dataU));
  // STATUS_H becomes 9 only when schedules are approved; otherwise the act keeps its current
  // value.
  if (harmonogramy) pAkt.insert(QStringLiteral("SH"), 9);
  const QVariantMap pw{{QStringLiteral("W"), ostateczna}};
  // In order: the schedules; the final version set to 9, keeping any earlier approval date and
  // operator through COALESCE; its unit plans set to 9; every other version and unit plan of the
  // act set to 10; and the act itself last.
  const bool ok = jednaTransakcja([&](db::Connection& c) {
    if (harmonogramy) {
      c.execute(QStringLiteral("UPDATE KX_HARM_J SET STATUS = 9 WHERE STATUS = 0 AND ID_BUDZET_J IN (SELECT ID_BUD_J "
                               "FROM KX_BUDZET_O_J WHERE IDSPRAW = :W)"),
                pw);
      c.execute(QStringLiteral("UPDATE KX_HARM_J SET STATUS = 10 WHERE STATUS IS DISTINCT FROM 9 AND ID_BUDZET_J IN "
                               "(SELECT IDSPRAW FROM KX_BUDZET_J WHERE ID_UCHWALY = :ID)"),
                p);
    }
    c.execute(QStringLiteral("UPDATE KX_BUDZET_O SET DATAZATW = COALESCE(DATAZATW, :TERAZ), ZATWOPER = "
                             "COALESCE(ZATWOPER, :OPER), STATUS = 9 WHERE IDSPRAW = :W"),
              {{QStringLiteral("W"), ostateczna},
               {QStringLiteral("TERAZ"), teraz.date()},
               {QStringLiteral("OPER"), Sesja().UserID}});
    c.execute(QStringLiteral("UPDATE KX_BUDZET_J SET STATUS = 9 WHERE IDSPRAW IN (SELECT ID_BUD_J FROM KX_BUDZET_O_J "
                             "WHERE IDSPRAW = :W)"),
              {{QStringLiteral("W"), ostateczna}});
    c.execute(QStringLiteral("UPDATE KX_BUDZET_O SET STATUS = 10 WHERE ID_UCHWALY = :ID AND STATUS IS DISTINCT FROM 9"),
              p);
    c.execute(QStringLiteral("UPDATE KX_BUDZET_J SET STATUS = 10 WHERE ID_UCHWALY = :ID AND STATUS IS DISTINCT FROM 9"),
              p);
    c.execute(aktSql, pAkt);
  });
  odswiez(ds, id);
  return ok;
}

}  // namespace fmUchwaly
