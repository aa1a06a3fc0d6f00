/*
 * Keeps print profiles of the overall budget in KX_DRUK, one row per profile, with their option
 * values in KX_DRUK_PAR keyed by parameter id. Parametry() is the fixed table of the 69
 * parameters; each one has a kind that picks its storage column, and IndeksParametru maps a stored
 * id back to its table index. ZapiszProfil, CzytajProfil and UsunProfil all work on the same
 * id-keyed rows. Saving and deleting run inside BudzetJWersje::JednaTransakcja, so a failure
 * leaves the tables as they were. InfoProfilu builds the HTML help text from the same table.
 */
#include "korvex/budget/BudzetOProfile.h"

#include "korvex/budget/BudzetJWersje.h"
#include "korvex/budget/BudzetODrukOpcje.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"

namespace BudzetOProfile {

namespace {

// This is the largest text that goes into PARAM_VALUE_CHR. A longer text is written to
// PARAM_VALUE_MEM instead.
constexpr int kDlugoscTekstu = 250;  // PARAM_VALUE_CHR

// Compares values according to the parameter's kind, so that values of different variant types
// still compare equal. For 'I', the string "5" and the int 5 are equal. Kinds 'S' and 'M' are
// compared as strings.
bool rowne(char rodzaj, const QVariant& a, const QVariant& b) {
  switch (rodzaj) {
    case 'I':
      return a.toInt() == b.toInt();
    case 'B':
      return a.toBool() == b.toBool();
    default:
      return a.toString() == b.toString();
  }
}

// A list read from the fixed-length column gets back its closing blank.
QString tekstZKolumny(const QVariant& chr, const QVariant& mem, bool lista) {
  // A non-null memo value is used as it stands. The fixed-length column is read only when the memo
  // is null.
  if (!mem.isNull()) return mem.toString();
  QString t = chr.toString();
  while (t.endsWith(u' ')) t.chop(1);
  // Example: the list "12, 15," comes back from the column as "12, 15,   ". The loop strips it to
  // "12, 15,", and this line turns it into "12, 15, ".
  if (lista && t.endsWith(u',')) t += u' ';
  return t;
}

}  // namespace

// Each entry holds the id, kind, list kind and panel line. The entry's position is the index that
// TWartosci and InfoProfilu use, so inserting or reordering entries shifts every saved-value index
// and every range in InfoProfilu.
const std::array<TOpisParametru, kLiczbaParametrow + 1>& Parametry() {
  static const std::array<TOpisParametru, kLiczbaParametrow + 1> p = {{
      {0, 0, 0, ""},
      {102, 'I', 0, "Kategoria wydruku (blok \"Wydruk\")"},
      {202, 'I', 0, "Poziom klasyfikacji"},
      {203, 'B', 0, "Drukuj zadania standardowe"},
      {204, 'B', 0, "Drukuj zadania nieokreślone (jako inne)"},
      {205, 'I', 0, "Pokaż pozycje planu (zmienione/wszystkie)"},
      {206, 'I', 0, "Formatka"},
      {207, 'B', 0, "układ wykonawczy"},
      {208, 'I', 0, "zmiana rozmiaru czcionki"},
      {209, 'B', 0, "w groszach"},
      {210, 'B', 0, "wg. jednostki nadrzędnej"},
      {211, 'B', 0, "ze stanem środków"},
      {212, 'B', 0, "drukuj kody zadań"},
      {213, 'B', 0, "ukryj pozycje zerowe"},
      {214, 'B', 0, "drukuj paragrafy"},
      {215, 'B', 0, "uwzględnij dane z ub.roku"},
      {302, 'M', 0, "Nagłówek - pole 1"},
      {303, 'M', 0, "Nagłówek - pole 2"},
      {304, 'M', 0, "Nagłówek - pole 3"},
      {312, 'B', 0, "Kreska oddzielająca stopkę"},
      {313, 'I', 0, "Początek numeracji stron"},
      {314, 'I', 0, "Postać numeru strony"},
      {315, 'I', 0, "Tekst numeru strony"},
      {316, 'I', 0, "Wyrównanie numeru strony"},
      {317, 'B', 0, "Czy tekst stopki"},
      {318, 'S', 0, "Tekst stopki"},
      {402, 'B', 0, "Część gminna budżetu"},
      {403, 'B', 0, "Część powiatowa budżetu"},
      {412, 'I', 0, "typy jednostek (wszystkie/wybrane)"},
      {413, 'B', 0, "uwzględnij wybór typów w kwotach planu"},
      {414, 'I', 0, "wszystkie jednostki/tylko ze zmianami"},
      {415, 'S', 1, "lista wybranych typów jednostek"},
      {502, 'I', 0, "rozdzaje zadań (wszystkie/wybrane)"},
      {503, 'B', 0, "uwzględnij wybór rodzajów w kwotach planu"},
      {504, 'S', 0, "lista wybranych rodzajów zadań"},
      {512, 'I', 0, "grupy zadań (wszystkie/wybrane)"},
      {513, 'B', 0, "uwzględnij wybór grup zadań w kwotach planu"},
      {514, 'S', 2, "lista wybranych grup zadań"},
      {515, 'S', 0, "grupa \"rezerwa\""},
      {522, 'B', 0, "Uwzględnij zadanie \"rezerwa na wynagrodzenia\""},
      {523, 'S', 0, "Kod zadania \"rezerwa na wynagrodzenia\""},
      {524, 'I', 0, "grupy paragrafów (wszystkie/wybrane)"},
      {525, 'S', 3, "lista wybranych grup paragrafów"},
      {532, 'B', 0, "Sumuj wg rodzajów zadań"},
      {533, 'B', 0, "Sumuj wg grup paragrafów"},
      {534, 'I', 0, "Sumy grup paragrafów (wszystkie/wybrane)"},
      {535, 'S', 6, "lista wybranych grup paragrafów"},
      {602, 'I', 0, "rozdzaje zadań (wszystkie/wybrane)"},
      {603, 'B', 0, "uwzględnij wybór rodzajów w kwotach planu"},
      {604, 'S', 0, "lista wybranych rodzajów zadań"},
      {612, 'I', 0, "grupy zadań (wszystkie/wybrane)"},
      {613, 'B', 0, "uwzględnij wybór grup zadań w kwotach planu"},
      {614, 'S', 0, "lista wybranych grup zadań"},
      {622, 'I', 0, "grupy paragrafów (wszystkie/wybrane)"},
      {623, 'B', 0, "uwzględnij wybór grup paragrafów w kwotach planu"},
      {624, 'S', 7, "lista wybranych grup paragrafów"},
      {632, 'I', 0, "Sumy grup paragrafów (wszystkie/wybrane)"},
      {633, 'S', 5, "lista wybranych grup paragrafów"},
      {702, 'I', 0, "rozdziały (wszystkie/wybrane)"},
      {703, 'B', 0, "uwzględnij wybór roadziałów w kwotach planu"},
      {704, 'S', 12, "lista wybranych rozdziałów"},
      {712, 'I', 0, "zadania nadrzędne (wszystkie/wybrane)"},
      {713, 'B', 0, "uwzględnij wybór zadań nadrz. w kwotach planu"},
      {714, 'S', 13, "lista wybranych zadań nadrzędnych"},
      {722, 'I', 0, "źródła (wszystkie/wybrane)"},
      {723, 'B', 0, "uwzględnij wybór źródeł w kwotach planu"},
      {724, 'S', 15, "lista wybranych źródeł"},
      {732, 'I', 0, "rozdzaje zadań (wszystkie/wybrane)"},
      {733, 'B', 0, "uwzględnij wybór rodzajów w kwotach planu"},
      {734, 'S', 0, "lista wybranych rodzajów zadań"},
  }};
  return p;
}

// Searches linearly from 1, so the empty entry 0 never matches and id 0 gives 0, the same as an
// unknown id.
int IndeksParametru(int id) {
  for (int i = 1; i <= kLiczbaParametrow; ++i)
    if (Parametry()[i].id == id) return i;
  return 0;
}

QString KlasaW(bool planUchwaly) { return planUchwaly ? QStringLiteral("BOP") : QStringLiteral("BOZ"); }

// The two flags are joined with OR. With neither flag set, the function returns an empty list
// without running a query.
QList<TProfil> ListaProfili(db::Connection& db, bool planUchwaly, bool ogolne, bool moje, int userId) {
  QList<TProfil> l;
  QStringList kto;
  if (ogolne) kto << QStringLiteral("USER_ID = 0");
  if (moje) kto << QStringLiteral("USER_ID = :U");
  if (kto.isEmpty()) return l;
  db::Statement q(db, QStringLiteral("SELECT ID_DRUK, KOD, NAZWA, USER_ID FROM KX_DRUK WHERE KLASA_W = :K AND (") +
                          kto.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY KOD"));
  q.setParam(QStringLiteral("K"), KlasaW(planUchwaly));
  // :U appears in the SQL only when moje is set, so it is bound only then.
  if (moje) q.setParam(QStringLiteral("U"), userId);
  q.execute();
  while (q.next())
    l << TProfil{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(), q.value(3).toInt()};
  return l;
}

// The caller sees a failure only as a return of 0. When the code is empty or already taken, a
// message is shown first and nothing is written.
int ZapiszProfil(db::Connection& db, TProfil& p, bool planUchwaly, int rokB, const TWartosci& biezace,
                 const TWartosci& domyslne, const TNaglowki& nag) {
  const QString kod = p.kod.trimmed();
  if (kod.isEmpty()) {
    gui::messageBox().show(QStringLiteral("Podaj kod profilu."), QStringLiteral("UWAGA"));
    return 0;
  }
  // The duplicate check covers every row in KX_DRUK, whatever its class or user, and excludes only
  // this profile's own id. For a new profile p.id is 0, so every existing row is checked.
  if (db.value(QStringLiteral("SELECT COUNT(*) FROM KX_DRUK WHERE KOD = :K AND ID_DRUK <> :ID"),
               {{QStringLiteral("K"), kod}, {QStringLiteral("ID"), p.id}})
          .toInt() > 0) {
    gui::messageBox().show(QStringLiteral("Profil o kodzie \"%1\" już istnieje.").arg(kod), QStringLiteral("UWAGA"));
    return 0;
  }
  // The lambda captures id by reference, so the id returned by the INSERT is still available after
  // the transaction ends.
  int id = p.id;
  const bool ok = BudzetJWersje::JednaTransakcja(
      db,
      [&] {
        const QVariantMap wiersz{{QStringLiteral("ID"), id},
                                 {QStringLiteral("K"), kod},
                                 {QStringLiteral("N"), p.nazwa},
                                 {QStringLiteral("U"), p.userId}};
        // A new profile gets its class and a DATA_OD of January 1 of rokB. Its ID_DRUK comes back
        // through RETURNING.
        if (id == 0) {
          QVariantMap w = wiersz;
          w.remove(QStringLiteral("ID"));
          w.insert(QStringLiteral("KL"), KlasaW(planUchwaly));
          w.insert(QStringLiteral("OD"), QDate(rokB, 1, 1));
          w.insert(QStringLiteral("DO"), QDate(2080, 12, 31));
          id = db.value(QStringLiteral("INSERT INTO KX_DRUK (ID_DRUK, KLASA_W, KOD, NAZWA, DATA_OD, DATA_DO, USER_ID) "
                                       "VALUES (0, :KL, :K, :N, :OD, :DO, :U) RETURNING ID_DRUK"),
                        w)
                   .toInt();
        } else {
          db.execute(QStringLiteral("UPDATE KX_DRUK SET KOD = :K, NAZWA = :N, USER_ID = :U WHERE ID_DRUK = :ID"), wiersz);
        }
        // All stored parameters are deleted first and then written again. Anything that no longer
        // differs from the defaults is therefore removed from the table.
        db.execute(QStringLiteral("DELETE FROM KX_DRUK_PAR WHERE ID_DRUK = :ID"), {{QStringLiteral("ID"), id}});
        const QString wstaw = QStringLiteral(
            "INSERT INTO KX_DRUK_PAR (ID_DRUK, PARAM_ID, PARAM_VALUE_INT, PARAM_VALUE_CHR, PARAM_VALUE_MEM) "
            "VALUES (:ID, :P, :I, :C, :M)");
        for (int i = 1; i <= kLiczbaParametrow; ++i) {
          const TOpisParametru& o = Parametry()[i];
          // Header parts ('M') are skipped here because they are written separately below. A
          // parameter whose current value equals its default gets no row.
          if (o.rodzaj == 'M' || rowne(o.rodzaj, biezace[i], domyslne[i])) continue;
          QVariantMap w{{QStringLiteral("ID"), id},
                        {QStringLiteral("P"), o.id},
                        {QStringLiteral("I"), QVariant()},
                        {QStringLiteral("C"), QVariant()},
                        {QStringLiteral("M"), QVariant()}};
          if (o.rodzaj == 'I') w[QStringLiteral("I")] = biezace[i].toInt();
          // A yes/no value goes into the integer column as 1 or 0. CzytajProfil reads only the
          // value 1 as true.
          if (o.rodzaj == 'B') w[QStringLiteral("I")] = biezace[i].toBool() ? 1 : 0;
          if (o.rodzaj == 'S') {
            const QString t = biezace[i].toString();
            // Example: a 300-character list goes into M and leaves C null. A 40-character text
            // goes into C.
            w[t.size() > kDlugoscTekstu ? QStringLiteral("M") : QStringLiteral("C")] = t;
          }
          db.execute(wstaw, w);
        }
        const QString naglowki[] = {nag.nag0, nag.nag1, nag.nag2};
        // The three header parts are always written to the memo column, with ids 302, 303 and 304,
        // whether or not they differ from anything.
        for (int n = 0; n < 3; ++n)
          db.execute(wstaw, {{QStringLiteral("ID"), id},
                             {QStringLiteral("P"), 302 + n},
                             {QStringLiteral("I"), QVariant()},
                             {QStringLiteral("C"), QVariant()},
                             {QStringLiteral("M"), naglowki[n]}});
      },
      QStringLiteral("Nie udało się zapisać profilu wydruku. Zmiany nie zostały zapisane."));
  // On a rollback p is left unchanged. Only after a successful commit does it take the id and the
  // trimmed code.
  if (!ok) return 0;
  p.id = id;
  p.kod = kod;
  return id;
}

// Starts from the defaults, so any parameter the profile does not hold keeps its default and stays
// false in zapisany.
TOdczytProfilu CzytajProfil(db::Connection& db, int id, const TWartosci& domyslne) {
  TOdczytProfilu r;
  r.wartosci = domyslne;
  db::Statement q(db, QStringLiteral("SELECT PARAM_ID, PARAM_VALUE_INT, PARAM_VALUE_CHR, PARAM_VALUE_MEM FROM "
                                     "KX_DRUK_PAR WHERE ID_DRUK = :ID"));
  q.setParam(QStringLiteral("ID"), id);
  q.execute();
  while (q.next()) {
    const int pid = q.value(0).toInt();
    // Ids 302–304 are header parts. They are read only from the memo column and go to nag and
    // maNaglowek, not to wartosci.
    if (pid >= 302 && pid <= 304) {
      const QString t = q.value(3).toString();
      (pid == 302 ? r.nag.nag0 : pid == 303 ? r.nag.nag1 : r.nag.nag2) = t;
      r.maNaglowek[pid - 302] = true;
      continue;
    }
    const int i = IndeksParametru(pid);
    // A stored id that is not in the table is skipped.
    if (!i) continue;
    const TOpisParametru& o = Parametry()[i];
    QVariant v;
    if (o.rodzaj == 'I') v = q.value(1).toInt();
    if (o.rodzaj == 'B') v = q.value(1).toInt() == 1;
    if (o.rodzaj == 'S') {
      const QString t = tekstZKolumny(q.value(2), q.value(3), o.lista != 0);
      if (o.lista) {
        // A chosen-item list is parsed into keys only to validate it. If it fails, an error line
        // with the parameter's label is recorded, and the default for that parameter is kept.
        const BudzetODruk::TListaWybranych k = BudzetODruk::KluczeListy(o.lista, t, db);
        if (!k.ok) {
          r.bledy << QString::fromUtf8(o.linia) + QStringLiteral(": ") + k.blad;
          continue;
        }
      }
      v = t;
    }
    r.wartosci[i] = v;
    r.zapisany[i] = true;
  }
  // ok is set even when some lists failed. Those failures show only in bledy.
  r.ok = true;
  return r;
}

bool UsunProfil(db::Connection& db, int id) {
  return BudzetJWersje::JednaTransakcja(
      db,
      [&] {
        // The parameter rows are deleted before the profile row itself.
        db.execute(QStringLiteral("DELETE FROM KX_DRUK_PAR WHERE ID_DRUK = :ID"), {{QStringLiteral("ID"), id}});
        db.execute(QStringLiteral("DELETE FROM KX_DRUK WHERE ID_DRUK = :ID"), {{QStringLiteral("ID"), id}});
      },
      QStringLiteral("Nie udało się usunąć profilu wydruku."));
}

// Example with ids {4,7,9}: deleting 7 gives 4, and deleting 4 gives 7. An id not in the list
// gives 4. For a list of one, or an empty list, value() returns 0.
int Sasiad(const QList<int>& ids, int id) {
  const int i = int(ids.indexOf(id));
  if (i < 0) return ids.value(0);
  if (i > 0) return ids[i - 1];
  return ids.value(1);
}

QString InfoProfilu(const QString& typJST) {
  QString t = QStringLiteral("<B>Profil wydruku zapamiętuje następujące parametry:</B><BR>");
  // Each line is indented and ends with a line break. The index refers to Parametry().
  auto linia = [&](int i) { t += QStringLiteral("     ") + QString::fromUtf8(Parametry()[i].linia) + QStringLiteral(" <BR>"); };
  auto linie = [&](int od, int doI) {
    for (int i = od; i <= doI; ++i) linia(i);
  };
  // When odstep is set, a blank follows the closing quote of the tab name.
  auto zakladka = [&](const char* n, bool odstep) {
    t += QStringLiteral("<B>Zakładka \"") + QString::fromUtf8(n) + u'"' + (odstep ? QStringLiteral(" ") : QString()) +
         QStringLiteral("</B><BR>");
  };
  auto pod = [&](const char* n) { t += QStringLiteral("<I>") + QString::fromUtf8(n) + QStringLiteral("</I><BR>"); };
  linia(1);
  zakladka("Formatka", false);
  // The index ranges below follow the order of the table entries. For example, 16–18 are the
  // header parts 302–304.
  linie(2, 4);
  t += QStringLiteral("<BR>");
  linia(5);
  t += QStringLiteral("<BR>");
  linia(6);
  t += QStringLiteral("<BR>");
  linie(7, 15);
  zakladka("Nagłówek", true);
  linie(16, 18);
  t += QStringLiteral("<BR>");
  linie(19, 25);
  zakladka("Jednostki", false);
  // The budget-part lines, indexes 26 and 27, are listed only when typJST is "M".
  if (typJST == QLatin1String("M")) {
    pod(" Części budżetu ");
    linie(26, 27);
  }
  pod(" typ jednostki  ");
  linie(28, 31);
  zakladka("Wydatki", true);
  pod(" Zadania  ");
  linie(32, 34);
  pod(" grupy zadań ");
  linie(35, 38);
  pod(" paragrafy ");
  linie(39, 42);
  pod(" sumowanie ");
  linie(43, 46);
  zakladka("Dochody", true);
  pod(" zadania ");
  linie(47, 49);
  pod(" grupy zadań ");
  linie(50, 52);
  pod(" paragrafy ");
  linie(53, 55);
  pod(" sumowanie ");
  linie(56, 57);
  zakladka("Wybór", true);
  for (const char* n : {" rozdziały ", " zadania nadrzędne ", " źródła ", " rodzaje zadań "}) pod(n);
  return t;
}

}  // namespace BudzetOProfile
