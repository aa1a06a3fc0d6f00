/*
 * Keeps the selection state of the overall budget print dialog as plain strings and turns it into
 * typed keys that queries bind, plus the view settings of a chosen format. Marked lists are
 * strings of " key, " entries. Zaznaczony, Przelacz and ZastosujPreset read and edit them.
 * KluczeListy and ListaWybranych parse them into a TListaWybranych, checking codes against their
 * dictionary tables; its Warunek and Wiaz give a query its condition and parameters. Formats are
 * read from the ini file, offered or refused by their letter codes, and WidokOpcji maps a kind,
 * its letters and sub-version to the tabs and controls shown. The remaining functions build
 * group-list texts and header lines.
 */
#include "korvex/budget/BudzetODrukOpcje.h"

#include <QDate>

#include "korvex/budget/dtmBudzetO.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/Connection.h"

namespace BudzetODruk {

namespace {

// An entry is a blank, the key and a comma; the leading blank keeps key "2" from matching inside "
// 12,".
QString wpis(const QString& klucz) { return u' ' + klucz + u','; }

bool wSlowniku(db::Connection& db, TRodzajKlucza r, const QString& kod) {
  // Checks one code against its dictionary table, binding it as :K rather than pasting it; any
  // kind other than TypJednostki queries the chapter table.
  const QString sql = r == TRodzajKlucza::TypJednostki
                          ? QStringLiteral("SELECT COUNT(*) FROM KX_S_JB_TYPY WHERE TYP_JB = :K")
                          : QStringLiteral("SELECT COUNT(*) FROM S_ROZDZ WHERE ROZDZIAL = :K");
  return db.value(sql, {{QStringLiteral("K"), kod}}).toInt() > 0;
}

}  // namespace

bool Zaznaczony(const QString& lista, const QString& klucz) { return lista.contains(wpis(klucz)); }

void Przelacz(QString& lista, const QString& klucz) {
  // Appending adds a trailing blank, so a stored entry is " key, ", klucz.size()+3 characters,
  // which is exactly what the removal takes out; e.g. toggling "5" then "12" on an empty list
  // gives " 5,  12, ", and toggling "5" again leaves " 12, ".
  const int i = lista.indexOf(wpis(klucz));
  if (i < 0)
    lista += wpis(klucz) + u' ';
  else
    lista.remove(i, klucz.size() + 3);
}

TRodzajKlucza RodzajKlucza(int rodzajListy) {
  // Kinds 1 and 11 hold unit-type codes and 12 chapter codes; every other kind, unknown numbers
  // included, is parsed as integers.
  if (rodzajListy == 1 || rodzajListy == 11) return TRodzajKlucza::TypJednostki;
  if (rodzajListy == 12) return TRodzajKlucza::Rozdzial;
  return TRodzajKlucza::Liczba;
}

QString TListaWybranych::Warunek(const QString& kolumna, const QString& prefiks) const {
  // Wiaz binds exactly the names prefiks0 to prefiks<n-1> for the same key count n passed here.
  return WarunekListy(kolumna, prefiks, int(klucze.size()));
}

void TListaWybranych::Wiaz(QVariantMap& parametry, const QString& prefiks) const {
  // Names are the prefix and the position, e.g. prefix "R" with two keys binds R0 and R1; existing
  // map entries of those names are replaced.
  for (int i = 0; i < klucze.size(); ++i) parametry.insert(prefiks + QString::number(i), klucze[i]);
}

TListaWybranych KluczeListy(int rodzajListy, const QString& lista, db::Connection& db) {
  TListaWybranych w;
  const TRodzajKlucza r = RodzajKlucza(rodzajListy);
  // Splitting " 5,  12, " on commas gives " 5", "  12" and " "; the last trims to empty and is
  // skipped, so the trailing blank of stored lists does no harm.
  for (const QString& czesc : lista.split(u',', Qt::SkipEmptyParts)) {
    const QString k = czesc.trimmed();
    if (k.isEmpty()) continue;
    if (r == TRodzajKlucza::Liczba) {
      bool ok = false;
      const int n = k.toInt(&ok);
      // The first bad entry refuses the whole list: keys already collected are dropped, so a
      // refused list never looks like a partial restriction.
      if (!ok) {
        w.ok = false;
        w.blad = QStringLiteral("Niepoprawna lista wybranych pozycji: \"%1\" nie jest liczbą.").arg(k);
        w.klucze.clear();
        return w;
      }
      w.klucze << n;
    } else {
      // Each code costs one COUNT query; an unknown code refuses the list the same way a bad
      // number does.
      if (!wSlowniku(db, r, k)) {
        w.ok = false;
        w.blad = (r == TRodzajKlucza::TypJednostki ? QStringLiteral("Nieznany typ jednostki: \"%1\".")
                                                    : QStringLiteral("Nieznany rozdział: \"%1\"."))
                     .arg(k);
        w.klucze.clear();
        return w;
      }
      w.klucze << k;
    }
  }
  return w;
}

TListaWybranych ListaWybranych(int rodzajListy, bool wybrane, const QString& lista, const QVariant& biezacy,
                               db::Connection& db) {
  // Not "Wybrane": a default result, ok with no keys, i.e. no restriction, and no query is run.
  if (!wybrane) return {};
  // Kind 14 ignores any marks; for the other kinds an empty or blank list falls back to the
  // current row's key, and if that is blank too the result has no keys.
  QString w = rodzajListy == 14 ? QString() : lista.trimmed();
  if (w.isEmpty()) w = biezacy.toString().trimmed();
  return KluczeListy(rodzajListy, w, db);
}

void ZastosujPreset(QString& lista, const QList<TGrupaPresetu>& grupy, bool od2019, bool zaznacz) {
  for (const TGrupaPresetu& g : grupy) {
    const QString kod = g.kod0.trimmed();
    // Groups with a blank KOD_0 or a code outside the chosen classification keep their current
    // mark.
    if (kod.isEmpty() ||
        !(od2019 ? BudzetJdruk::KodNowejKlasyfikacji(kod) : BudzetJdruk::KodStarejKlasyfikacji(kod)))
      continue;
    const QString klucz = QString::number(g.id);
    // Toggling only on a mismatch makes repeated use harmless: a key already in the wanted state
    // is neither removed nor added twice.
    if (Zaznaczony(lista, klucz) != zaznacz) Przelacz(lista, klucz);
  }
}

bool GrupaWidocznaDlaDruku(const QString& przeplywGrupy, const QString& przeplywy, QChar strona, const QString& rokOd,
                           const QString& rokB, const QString& rokDo, int rodzaj) {
  const QString p = przeplywGrupy.trimmed();
  // contains is a substring test, so a group flow "D" is accepted by print flows "DWS" or "D S".
  bool przyjmij = !p.isEmpty() && przeplywy.contains(p);
  // A set side replaces the flow test entirely: the group passes only if its trimmed flow equals
  // that one letter.
  if (!strona.isNull()) przyjmij = p == QString(strona);
  // Years are compared as strings, which orders digit strings of equal length correctly; rokB
  // itself is not trimmed.
  return przyjmij && rokOd.trimmed() <= rokB && rokB <= rokDo.trimmed() && rodzaj == 0;
}

QList<TFormatO> CzytajFormatyO(const QString& plikIni, const QString& typSpr) {
  QList<TFormatO> wynik;
  for (const TFormatDruku& f : BudzetJdruk::CzytajFormaty(plikIni, typSpr, kLiczbaRodzajow)) {
    TFormatO o;
    // Copies the base part only; SubVer stays 0 until a code is found.
    static_cast<TFormatDruku&>(o) = f;
    // Scans "01" to "04" in order, so with several present the highest wins and only that code is
    // stripped: "U03g" gives SubVer 3 and Param "Ug".
    for (int s = 1; s <= 4; ++s)
      if (o.Param.contains(QStringLiteral("0%1").arg(s))) o.SubVer = s;
    if (o.SubVer) o.Param.remove(QStringLiteral("0%1").arg(o.SubVer));
    wynik << o;
  }
  return wynik;
}

QString PierwszaLiniaNaglowka(const QString& plikIni, const QString& typSpr) {
  // Only plans ("KX", sections F0..F14) and changes ("KP", zF0..zF14) have header lines; any other
  // type returns an empty line without reading the file.
  const QString przedrostek = typSpr == QLatin1String("KX") ? QStringLiteral("F")
                              : typSpr == QLatin1String("KP") ? QStringLiteral("zF")
                                                               : QString();
  QString linia;
  if (przedrostek.isEmpty()) return linia;
  // All fifteen sections are read and a later non-empty value overwrites an earlier one.
  for (int n = 0; n < kLiczbaRodzajow; ++n) {
    const QString v = BudzetJdruk::TekstIni(plikIni, przedrostek + QString::number(n), QStringLiteral("Nag0_%1").arg(n));
    if (!v.isEmpty()) linia = v;
  }
  return linia;
}

bool FormatOferowany(const TFormatO& f, int rodzaj, bool uklWyk, const QString& typJST) {
  const QString& p = f.Param;
  // Offered when the format belongs to the kind, its 'U' matches the executive-arrangement choice,
  // 'M' formats appear only for JST type "M", and any '-' hides it.
  return f.IdPos == rodzaj && p.contains(u'U') == uklWyk && (typJST == QLatin1String("M") || !p.contains(u'M')) &&
         !p.contains(u'-');
}

QString FormatNieokreslony(const QString& param, int rodzaj, int subVer) {
  // the unit statements and the prints by paragraph have no columns of the source types
  if (param.contains(u'f') && QList<int>{1, 3, 6, 10, 11}.contains(rodzaj))
    return QStringLiteral("Tej formatki nie można wydrukować: to zestawienie nie ma podziału na źródła "
                          "finansowania (opcja f). Wybierz inną formatkę.");
  if (rodzaj == 11 && param.contains(u'3'))
    return QStringLiteral("Tej formatki nie można wydrukować: zestawienie jednostek wg. paragrafów nie ma "
                          "sum rozdziałów (opcja 3). Wybierz inną formatkę.");
  // Kind 14 needs a sub-version 01..04 from the options; 0, meaning none was found, is refused.
  if (rodzaj == 14 && (subVer < 1 || subVer > 4))
    return QStringLiteral("Tej formatki nie można wydrukować: inne zestawienia mają wersje od 01 do 04. "
                          "Wybierz inną formatkę.");
  return {};
}

QString FormatNiewykonalny(const QString& param, int rodzaj, int subVer) {
  // Dotation columns of expected execution ('K' with 'd') need the format dates that '1' enables;
  // with the default kind -1 only the letter checks below apply.
  if (param.contains(u'K') && param.contains(u'd') && !param.contains(u'1'))
    return QStringLiteral("Tej formatki nie można wydrukować: kolumny dotacji przewidywanego wykonania wymagają "
                          "parametrów formatki (daty wykonania). Wybierz inną formatkę.");
  return FormatNieokreslony(param, rodzaj, subVer);
}

QStringList TWidokOpcji::Zakladki() const {
  QStringList l;
  auto dodaj = [&](const std::optional<bool>& z, const char* nazwa) {
    // An unset tab counts as hidden here, although for the dialog unset means the control keeps
    // its state.
    if (z.value_or(false)) l << QString::fromUtf8(nazwa);
  };
  dodaj(tabParametry, "Parametry");
  dodaj(tabWybor, "Wybór");
  dodaj(tabDochody, "Dochody");
  dodaj(tabWydatki, "Wydatki");
  if (dotacjeD) l << QStringLiteral("Dochody/Dotacje");
  if (dotacjeW) l << QStringLiteral("Wydatki/Dotacje");
  return l;
}

TWidokOpcji WidokOpcji(int k, const QString& p, int s) {
  TWidokOpcji w;
  w.parametryFormatki = p.contains(u'1');
  w.grosze = p.contains(u'g');
  // Kind 12 with 'D' shows the parameters tab and asks for a group refresh; odswiezGrupy is only
  // ever OR-ed, so no later step clears it.
  if (k == 12) {
    w.tabParametry = p.contains(u'D');
    w.odswiezGrupy = w.odswiezGrupy || *w.tabParametry;
  }
  w.zadaniaNadrzedne = true;
  // Kind 14 decides by sub-version alone: 4 shows the selection tab and hides parent tasks, 3
  // shows parameters and refreshes groups.
  if (k == 14) {
    w.tabParametry = s == 3;
    w.odswiezGrupy = w.odswiezGrupy || s == 3;
    w.tabWybor = s == 4;
    w.zadaniaNadrzedne = false;
  }
  w.wgZadanNadrz = !(k == 14 && s == 4);
  w.poziomK1 = k == 14 && s == 4;
  w.rezerwaWynagrodzen = p.contains(u'W');
  // Kinds 0 and 8 leave the revenue tab unset and 2 and 9 the expense tab, so those controls keep
  // their state; otherwise both follow the letter 'G'.
  if (k != 0 && k != 8) w.tabDochody = p.contains(u'G');
  if (k != 2 && k != 9) w.tabWydatki = p.contains(u'G');
  if (k == 14) w.poziomK = s == 2 || s == 4;
  // Comes after the 'G' rule, so sub-version 4 of kind 14 shows expenses even without 'G': with
  // param "" it gives tabWybor, tabWydatki, poziomK and poziomK1 true and tabParametry and
  // tabDochody false.
  if (k == 14 && s == 4) {
    w.tylkoZadaniaWydatkow = true;
    w.tabWydatki = true;
  }
  w.dotacjeD = k == 0 && p.contains(u'd');
  w.dotacjeW = k == 2 && p.contains(u'd');
  w.odswiezGrupy = w.odswiezGrupy || w.dotacjeD || w.dotacjeW;
  w.zrodla = (k == 2 || k == 8 || k == 9 || k == 12) && p.contains(u'f');
  return w;
}

const QStringList& KodyGrupListy() {
  static const QStringList k{QStringLiteral("GrPD"), QStringLiteral("GrPDa"), QStringLiteral("GrPDb"),
                             QStringLiteral("GrPDc"), QStringLiteral("GrPW"),  QStringLiteral("GrPWa"),
                             QStringLiteral("GrPWb"), QStringLiteral("GrPWa1")};
  return k;
}

// Drops the first three characters, e.g. "GrPWa1" gives "GrPListWa1".
QString ZmiennaGrupListy(const QString& kod) { return QStringLiteral("GrPList") + kod.mid(3); }

TPrzypisanieGrup PrzypiszGrupy(const QList<TWybranaGrupa>& wybrane, const TWybranaGrupa& biezaca) {
  // Without a selection the current row is returned trimmed, with no leading blank.
  if (wybrane.isEmpty()) return {biezaca.kod.trimmed(), biezaca.id.trimmed()};
  TPrzypisanieGrup p;
  for (const TWybranaGrupa& g : wybrane) {
    // Each entry gets ", " in front, so two rows A and B give ", A, B" before the blanking below;
    // the list is not empty here, so index 0 exists.
    p.tekst += QStringLiteral(", ") + g.kod.trimmed();
    p.idList += QStringLiteral(", ") + g.id.trimmed();
  }
  // the first comma becomes a blank
  p.tekst[0] = u' ';
  p.idList[0] = u' ';
  return p;
}

bool IdListyGrup(const QString& idList, QList<int>* ids) {
  QList<int> w;
  // A blank list is valid and yields no ids.
  if (!idList.trimmed().isEmpty()) {
    // Every entry must parse, so a trailing comma ("1,") or an empty entry refuses the list; on
    // refusal ids is left untouched.
    for (const QString& s : idList.split(u',')) {
      bool ok = false;
      const int v = s.trimmed().toInt(&ok);
      if (!ok) return false;
      w << v;
    }
  }
  if (ids) *ids = w;
  return true;
}

QStringList PozycjePoziomuK1(bool zJednostkami) {
  if (zJednostkami)
    return {QStringLiteral("dział, rozdział, jednostka, paragraf, zadanie"),
            QStringLiteral("dział, rozdział, jednostka, paragraf"), QStringLiteral("dział, rozdział, jednostka")};
  return {QStringLiteral("dział, rozdział, paragraf, zadanie"), QStringLiteral("dział, rozdział, paragraf"),
          QStringLiteral("dział, rozdział")};
}

QStringList NaglowekStd(int podtyp, int trybDokumentow, const QString& nrU, const QDate& dataU,
                        const QString& pierwszaLinia) {
  // Subtypes 3 and 6 have their own word; otherwise the shared table's entry 5 when trybDokumentow
  // is 1 and entry 4 for any other mode.
  const QString slowo = podtyp == 3   ? QStringLiteral("zarządzenia")
                        : podtyp == 6 ? QStringLiteral("wniosku")
                                      : uConstSlw::SlowaUchwalDecyzji[4 + (trybDokumentow == 1 ? 1 : 0)];
  // An empty first line falls back to the fixed placeholder line.
  return {pierwszaLinia.isEmpty() ? QStringLiteral("Załącznik nr _ ") : pierwszaLinia,
          QStringLiteral("do ") + slowo + QStringLiteral(" nr ") + nrU.trimmed(),
          QStringLiteral("z dnia ") + dataU.toString(QStringLiteral("yyyy-MM-dd"))};
}

QString ZamienZnacznikiNaglowka(const QString& tekst, const QString& nrU, const QDate& dataUOD, const QString& wersja,
                                const QDate& dataZatw) {
  QStringList linie = tekst.split(u'\n');
  for (QString& l : linie) {
    // Markers are replaced literally and case-sensitively, one line at a time.
    l.replace(QStringLiteral("<NR_U>"), nrU.trimmed());
    l.replace(QStringLiteral("<DATA_U>"), dataUOD.toString(QStringLiteral("yyyy-MM-dd")));
    l.replace(QStringLiteral("<WERSJA>"), wersja);
    l.replace(QStringLiteral("<DATA_ZATW>"),
              dataZatw.isValid() ? dataZatw.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("-"));
  }
  return linie.join(u'\n');
}

}  // namespace BudzetODruk
