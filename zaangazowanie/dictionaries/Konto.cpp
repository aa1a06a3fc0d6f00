/*
 * Holds one chart-of-accounts row in memory and builds, finds and saves sub-accounts of it. A
 * TKonto is read from the current row of an account list, and children come from UtworzPodkonto,
 * which needs a saved parent. The Ustaw* methods append code parts and mark the account as
 * classified. Zapisz writes through the list's own row editing. The generators instead collect
 * many accounts, write them through ZapisKontPartiami inside one transaction started by
 * ZapiszPartie, and refresh the list once. ObecnoscWPlanie limits the generated classification
 * combinations to those present in a given plan.
 */
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/dictionaries/PlanKont.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/JednaTransakcja.h"

namespace {

QString tekstPolaKonta(db::Dataset& ds, const char* nazwa) {
  db::Field* f = ds.findField(QString::fromLatin1(nazwa));
  return f ? f->value().toString() : QString();
}

qint64 liczbaPolaKonta(db::Dataset& ds, const char* nazwa) {
  db::Field* f = ds.findField(QString::fromLatin1(nazwa));
  return f ? f->value().toLongLong() : 0;
}

// Zero IDs and empty texts become SQL null. The update then leaves those columns unchanged through
// coalesce, and the insert stores null.
QVariant liczbaLubNic(qint64 v) { return v != 0 ? QVariant(v) : QVariant(); }
QVariant tekstLubNic(const QString& v) { return v.isEmpty() ? QVariant() : QVariant(v); }

// The generators write many accounts at once: the unit's existing accounts are read once (by
// full code, as saving locates them), every account is inserted or updated by one prepared
// statement, and the caller commits once.
class ZapisKontPartiami {
 public:
  // Both statements are prepared once per batch and reused for every account. In the update,
  // POZIOM and CZY_KLAS_B are not wrapped in coalesce, so they are always overwritten; the other
  // columns are overwritten only by non-null values.
  ZapisKontPartiami(db::Connection& c, qint64 idJb)
      : wstaw_(c,
               QStringLiteral("insert into FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, ID_PARENT, POZIOM, "
                              "CZY_KLAS_B, ID_KONTRAHENCI, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, ROKB) values (0, "
                              ":ID_JB, :KOD, :NAZWA, :KOD_FULL, :ID_PARENT, :POZIOM, :CZY_KLAS_B, :ID_KONTRAHENCI, "
                              ":ID_ZADANIA, :DZIAL, :ROZDZIAL, :PAR, :PAR4, :ROKB) returning ID")),
        popraw_(c,
                QStringLiteral("update FK_S_PLAN_KONT set ID_JB = coalesce(:ID_JB, ID_JB), KOD = coalesce(:KOD, KOD), "
                               "NAZWA = coalesce(:NAZWA, NAZWA), KOD_FULL = coalesce(:KOD_FULL, KOD_FULL), "
                               "ID_PARENT = coalesce(:ID_PARENT, ID_PARENT), POZIOM = :POZIOM, "
                               "CZY_KLAS_B = :CZY_KLAS_B, ID_KONTRAHENCI = coalesce(:ID_KONTRAHENCI, ID_KONTRAHENCI), "
                               "ID_ZADANIA = coalesce(:ID_ZADANIA, ID_ZADANIA), DZIAL = coalesce(:DZIAL, DZIAL), "
                               "ROZDZIAL = coalesce(:ROZDZIAL, ROZDZIAL), PAR = coalesce(:PAR, PAR), "
                               "PAR4 = coalesce(:PAR4, PAR4), ROKB = coalesce(:ROKB, ROKB) where ID = :ID")) {
    db::Statement st(c, QStringLiteral("select ID, KOD_FULL from FK_S_PLAN_KONT where ID_JB = :ID_JB order by ID"));
    st.setParam(QStringLiteral("ID_JB"), idJb);
    st.execute();
    while (st.next()) {
      const QString kod = st.value(1).toString();
      // When several existing accounts share a full code, the lowest ID is kept, because rows come
      // ordered by ID.
      if (!poKodzie_.contains(kod)) poKodzie_.insert(kod, st.value(0).toLongLong());
    }
  }

  // Writes the account as TKonto::Zapisz does and gives it its key.
  void zapisz(TKonto& k) {
    qint64 id = k.ID;
    // An account without a key that has the same full code as an existing account of the unit
    // updates that account instead of creating a duplicate.
    if (id == 0) id = poKodzie_.value(k.KOD_FULL, 0);
    db::Statement& st = id != 0 ? popraw_ : wstaw_;
    st.setParam(QStringLiteral("ID_JB"), liczbaLubNic(k.ID_JB));
    st.setParam(QStringLiteral("KOD"), tekstLubNic(k.KOD));
    st.setParam(QStringLiteral("NAZWA"), tekstLubNic(k.NAZWA));
    st.setParam(QStringLiteral("KOD_FULL"), tekstLubNic(k.KOD_FULL));
    st.setParam(QStringLiteral("ID_PARENT"), liczbaLubNic(k.ID_PARENT));
    st.setParam(QStringLiteral("POZIOM"), k.POZIOM);
    st.setParam(QStringLiteral("CZY_KLAS_B"), k.CZY_KLAS_B ? QStringLiteral("T") : QStringLiteral("N"));
    // Classification columns are sent only for classified accounts. For others they are null,
    // which keeps the stored values on update.
    const bool wiaz = k.CZY_KLAS_B;
    st.setParam(QStringLiteral("ID_KONTRAHENCI"), wiaz ? liczbaLubNic(k.ID_KONTRAHENCI) : QVariant());
    st.setParam(QStringLiteral("ID_ZADANIA"), wiaz ? liczbaLubNic(k.ID_ZADANIA) : QVariant());
    st.setParam(QStringLiteral("DZIAL"), wiaz ? tekstLubNic(k.DZIAL) : QVariant());
    st.setParam(QStringLiteral("ROZDZIAL"), wiaz ? tekstLubNic(k.ROZDZIAL) : QVariant());
    st.setParam(QStringLiteral("PAR"), wiaz ? tekstLubNic(k.PAR) : QVariant());
    st.setParam(QStringLiteral("PAR4"), wiaz ? tekstLubNic(k.PAR4) : QVariant());
    st.setParam(QStringLiteral("ROKB"), liczbaLubNic(k.ROKB));
    if (id != 0) {
      st.setParam(QStringLiteral("ID"), id);
      st.execute();
    } else {
      st.execute();
      id = st.value(0).toLongLong();
      st.close();
      // A newly inserted code joins the map, so a later account with the same code in this batch
      // updates this row.
      if (!k.KOD_FULL.isEmpty() && !poKodzie_.contains(k.KOD_FULL)) poKodzie_.insert(k.KOD_FULL, id);
    }
    k.ID = id;
  }

 private:
  db::Statement wstaw_;
  db::Statement popraw_;
  QHash<QString, qint64> poKodzie_;
};

// Runs a generator's writing as one transaction and shows its result once.
template <class F>
void ZapiszPartie(db::SqlQuery& konta, qint64 idJb, F praca) {
  // The list's browse-mode check comes before the transaction starts.
  konta.checkBrowseMode();
  Rejestr::JednaTransakcja(konta.connection(), [&] {
    ZapisKontPartiami zapis(konta.connection(), idJb);
    praca(zapis);
  });
  // The list is refreshed only after the transaction ends, so it shows the accounts that were
  // written.
  if (konta.isActive()) konta.refresh();
}

// The plan's combinations of classification elements, read once; a null element never matches.
class ObecnoscWPlanie {
 public:
  explicit ObecnoscWPlanie(db::Dataset& plan) {
    const std::vector<db::Field*> pola = plan.fieldList(QStringLiteral("DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA"));
    // Each plan row adds its prefixes of growing length. Set i holds keys made of the first i+1
    // elements.
    for (int r = 0; r < plan.rowCount(); ++r) {
      QString klucz;
      for (size_t i = 0; i < pola.size(); ++i) {
        const QVariant v = plan.valueAt(r, *pola[i]);
        // A null element ends the row, so deeper levels of that row are never recorded. For
        // example, section 801, chapter 80101 and a null paragraph match jest("801") and
        // jest("801", "80101") but no paragraph under them.
        if (v.isNull()) break;
        klucz += v.toString();
        // The separator keeps joined elements apart, so "80" followed by "1" differs from "8"
        // followed by "01".
        klucz += QChar(0x1f);
        kombinacje_[i].insert(klucz);
      }
    }
  }
  template <class... T>
  bool jest(const T&... elementy) const {
    QString klucz;
    ((klucz += elementy, klucz += QChar(0x1f)), ...);
    // The number of elements picks the set, so at most five elements can be asked.
    return kombinacje_[sizeof...(T) - 1].contains(klucz);
  }

 private:
  QSet<QString> kombinacje_[5];
};

struct ElementListy {
  QString kod;
  QString kod2;  // the task's code
};

std::vector<ElementListy> wierszeListy(db::Dataset& ds, const char* pole, const char* pole2 = nullptr) {
  std::vector<ElementListy> w;
  // An inactive list yields nothing, and so do rows whose first field is null. The second field is
  // read as text and gives an empty text when it is null.
  if (!ds.isActive()) return w;
  db::Field& f = ds.fieldByName(QString::fromLatin1(pole));
  db::Field* f2 = pole2 ? &ds.fieldByName(QString::fromLatin1(pole2)) : nullptr;
  w.reserve(size_t(ds.rowCount()));
  for (int r = 0; r < ds.rowCount(); ++r) {
    const QVariant v = ds.valueAt(r, f);
    if (v.isNull()) continue;
    w.push_back({v.toString(), f2 ? ds.valueAt(r, *f2).toString() : QString()});
  }
  return w;
}

}  // namespace

TKonto::TKonto(db::Dataset& konta) {
  // Fields missing from the list give 0 or an empty text instead of failing.
  if (!konta.isActive() || konta.isEmpty()) throw AppError(QStringLiteral("Plan kont jest pusty."));
  ID = liczbaPolaKonta(konta, "ID");
  ID_JB = liczbaPolaKonta(konta, "ID_JB");
  KOD = tekstPolaKonta(konta, "KOD");
  NAZWA = tekstPolaKonta(konta, "NAZWA");
  KOD_FULL = tekstPolaKonta(konta, "KOD_FULL");
  ID_PARENT = liczbaPolaKonta(konta, "ID_PARENT");
  POZIOM = int(liczbaPolaKonta(konta, "POZIOM"));
  CZY_KLAS_B = tekstPolaKonta(konta, "CZY_KLAS_B") == QLatin1String("T");
  ROKB = int(liczbaPolaKonta(konta, "ROKB"));
  // The classification elements are read only when CZY_KLAS_B is "T"; otherwise they stay empty.
  if (CZY_KLAS_B) {
    ID_KONTRAHENCI = liczbaPolaKonta(konta, "ID_KONTRAHENCI");
    ID_ZADANIA = liczbaPolaKonta(konta, "ID_ZADANIA");
    DZIAL = tekstPolaKonta(konta, "DZIAL");
    ROZDZIAL = tekstPolaKonta(konta, "ROZDZIAL");
    PAR = tekstPolaKonta(konta, "PAR");
    PAR4 = tekstPolaKonta(konta, "PAR4");
  }
}

TKonto TKonto::UtworzPodkonto() const {
  // The child's ID_PARENT is this ID, so the parent must be saved first. The generators save each
  // level before making its children for this reason.
  if (ID == 0) throw AppError(QStringLiteral("Dane konta nadrzędnego nie zostały zapisane w bazie."));
  TKonto k;
  k.ID_JB = ID_JB;
  // KOD starts empty while KOD_FULL keeps the parent's full code, so the first DodajKod makes KOD
  // just that part.
  k.NAZWA = NAZWA;
  k.KOD_FULL = KOD_FULL;
  k.CZY_KLAS_B = CZY_KLAS_B;
  k.ROKB = ROKB;
  k.Separator = Separator;
  k.ID_PARENT = ID;
  k.POZIOM = POZIOM + 1;
  if (CZY_KLAS_B) {
    k.ID_KONTRAHENCI = ID_KONTRAHENCI;
    k.ID_ZADANIA = ID_ZADANIA;
    k.DZIAL = DZIAL;
    k.ROZDZIAL = ROZDZIAL;
    k.PAR = PAR;
    k.PAR4 = PAR4;
  }
  return k;
}

void TKonto::DodajKod(const QString& czesc) {
  // With Separator "-" on a child of full code "983", DodajKod("801") gives KOD "801" and KOD_FULL
  // "983-801".
  KOD = KOD.isEmpty() ? czesc : KOD + Separator + czesc;
  KOD_FULL += Separator + czesc;
}

void TKonto::UstawKontrahenta(qint64 id) {
  ID_KONTRAHENCI = id;
  CZY_KLAS_B = true;
}

void TKonto::UstawZadanie(qint64 id) {
  ID_ZADANIA = id;
  CZY_KLAS_B = true;
}

void TKonto::UstawDzial(const QString& dzial) {
  DZIAL = dzial;
  CZY_KLAS_B = true;
  DodajKod(dzial);
}

void TKonto::UstawRozdzial(const QString& rozdzial) {
  ROZDZIAL = rozdzial;
  CZY_KLAS_B = true;
  DodajKod(rozdzial);
}

void TKonto::UstawParagraf(const QString& par) {
  PAR = par;
  CZY_KLAS_B = true;
  DodajKod(par);
}

void TKonto::UstawCzwartaCyfre(const QString& par4) {
  PAR4 = par4;
  CZY_KLAS_B = true;
  DodajKod(par4);
}

void TKonto::UstawParagrafPelny(const QString& paragraf) {
  // "4210" gives PAR "421" and PAR4 "0" but only one code part, "4210".
  PAR = paragraf.left(3);
  PAR4 = paragraf.mid(3, 1);
  CZY_KLAS_B = true;
  DodajKod(paragraf);
}

bool TKonto::Znajdz(db::Dataset& konta) const {
  // A saved account is found by key; an unsaved one is found by unit and full code.
  if (ID != 0) return konta.locate(QStringLiteral("ID"), ID);
  return konta.locate(QStringLiteral("ID_JB;KOD_FULL"), {ID_JB, KOD_FULL});
}

void TKonto::Zapisz(db::Dataset& konta) {
  auto ustaw = [&konta](const char* pole, const QVariant& v) { konta.fieldByName(QString::fromLatin1(pole)).setValue(v); };
  // Zero and empty values are not written, so editing an existing row keeps its stored values
  // there. POZIOM and CZY_KLAS_B are always written.
  if (Znajdz(konta)) {
    konta.edit();
  } else {
    konta.append();
    ustaw("ID", 0);
  }
  if (ID_JB != 0) ustaw("ID_JB", ID_JB);
  if (ID_PARENT != 0) ustaw("ID_PARENT", ID_PARENT);
  if (ROKB != 0) ustaw("ROKB", ROKB);
  if (!KOD.isEmpty()) ustaw("KOD", KOD);
  if (!NAZWA.isEmpty()) ustaw("NAZWA", NAZWA);
  if (!KOD_FULL.isEmpty()) ustaw("KOD_FULL", KOD_FULL);
  ustaw("POZIOM", POZIOM);
  ustaw("CZY_KLAS_B", CZY_KLAS_B ? QStringLiteral("T") : QStringLiteral("N"));
  if (CZY_KLAS_B) {
    if (ID_KONTRAHENCI != 0) ustaw("ID_KONTRAHENCI", ID_KONTRAHENCI);
    if (ID_ZADANIA != 0) ustaw("ID_ZADANIA", ID_ZADANIA);
    if (!DZIAL.isEmpty()) ustaw("DZIAL", DZIAL);
    if (!ROZDZIAL.isEmpty()) ustaw("ROZDZIAL", ROZDZIAL);
    if (!PAR.isEmpty()) ustaw("PAR", PAR);
    if (!PAR4.isEmpty()) ustaw("PAR4", PAR4);
  }
  konta.post();
}

void TKonto::ZapiszIOdswiez(db::Dataset& konta) {
  Zapisz(konta);
  konta.refresh();
  // A new row's key is known only after the refresh, so it is taken from the row found again by
  // code.
  if (ID == 0 && Znajdz(konta)) ID = konta.fieldByName(QStringLiteral("ID")).value().toLongLong();
}

TKonto TKonto::PodkontoLiniowe(const QString& dzial, const QString& rozdzial, const QString& par, const QString& par4,
                               qint64 idZadania, const QString& kodZadania, bool paragrafLaczony) const {
  TKonto k = UtworzPodkonto();
  k.UstawDzial(dzial);
  k.UstawRozdzial(rozdzial);
  // A joined paragraph gives one code part, such as "4210", instead of the two parts "421" and
  // "0".
  if (paragrafLaczony) {
    k.UstawParagrafPelny(par + par4);
  } else {
    k.UstawParagraf(par);
    k.UstawCzwartaCyfre(par4);
  }
  k.UstawZadanie(idZadania);
  k.DodajKod(kodZadania);
  return k;
}

void TKonto::DodajKontaKontrahentow(db::SqlQuery& konta, db::Dataset& kontrahenci, bool postep) {
  UtworzPodkonto();  // an unsaved parent stops it before anything is written
  // Each contractor's ID comes from ID, and its code part comes from KOD.
  const std::vector<ElementListy> lista = wierszeListy(kontrahenci, "ID", "KOD");
  if (postep) DlgBox::UstawKrokiCzekaj(int(lista.size()));
  ZapiszPartie(konta, ID_JB, [&](ZapisKontPartiami& zapis) {
    for (const ElementListy& e : lista) {
      TKonto k = UtworzPodkonto();
      k.UstawKontrahenta(e.kod.toLongLong());
      k.DodajKod(e.kod2);
      zapis.zapisz(k);
      if (postep) DlgBox::KrokCzekaj();
    }
  });
}

void TKonto::GenerujStrukture(db::SqlQuery& konta, db::Dataset& planKlasyfikacji, IDataSKlasB& klasyfikacja,
                              bool postep, bool paragrafLaczony) {
  Generuj(konta, planKlasyfikacji, klasyfikacja, postep, paragrafLaczony, true);
}

void TKonto::GenerujLiniowo(db::SqlQuery& konta, db::Dataset& planKlasyfikacji, IDataSKlasB& klasyfikacja,
                            bool postep, bool paragrafLaczony) {
  Generuj(konta, planKlasyfikacji, klasyfikacja, postep, paragrafLaczony, false);
}

void TKonto::Generuj(db::SqlQuery& konta, db::Dataset& planKlasyfikacji, IDataSKlasB& klasyfikacja, bool postep,
                     bool paragrafLaczony, bool drzewo) {
  // Called only for its check, so an unsaved parent stops the generation before anything is read
  // or written.
  UtworzPodkonto();
  const ObecnoscWPlanie plan(planKlasyfikacji);
  db::Dataset& dzialy = klasyfikacja.Dzialy();
  db::Dataset& rozdzialy = klasyfikacja.Rozdzialy();
  // The paragraph, fourth-digit and task lists are read once. Chapters are read again for every
  // section.
  const std::vector<ElementListy> paragrafy = wierszeListy(klasyfikacja.Paragrafy(), "PAR");
  const std::vector<ElementListy> cyfry = wierszeListy(klasyfikacja.CzwarteCyfry(), "PAR4");
  const std::vector<ElementListy> zadania = wierszeListy(klasyfikacja.Zadania(), "ID_ZADANIA", "KOD_Z");
  const std::vector<ElementListy> listaDzialow = wierszeListy(dzialy, "DZIAL");
  if (postep) DlgBox::UstawKrokiCzekaj(int(listaDzialow.size()));

  // the chapters follow the current section: walk the sections with the cursor, put it back after
  const db::Bookmark miejsce = dzialy.isActive() ? dzialy.bookmark() : db::Bookmark();
  ZapiszPartie(konta, ID_JB, [&](ZapisKontPartiami& zapis) {
    for (const ElementListy& dz : listaDzialow) {
      if (plan.jest(dz.kod)) {
        // Moving the section cursor makes the chapter list follow this section before it is read
        // below.
        dzialy.locate(QStringLiteral("DZIAL"), dz.kod);
        std::optional<TKonto> s;
        // In tree mode every level is saved before its children, so each child gets its parent's
        // key. In linear mode only the leaves are written, each with every part in one code.
        if (drzewo) {
          s = UtworzPodkonto();
          s->UstawDzial(dz.kod);
          zapis.zapisz(*s);
        }
        for (const ElementListy& rz : wierszeListy(rozdzialy, "ROZDZIAL")) {
          if (!plan.jest(dz.kod, rz.kod)) continue;
          std::optional<TKonto> r;
          if (drzewo) {
            r = s->UtworzPodkonto();
            r->UstawRozdzial(rz.kod);
            zapis.zapisz(*r);
          }
          for (const ElementListy& pa : paragrafy) {
            if (!plan.jest(dz.kod, rz.kod, pa.kod)) continue;
            std::optional<TKonto> p;
            // With a joined paragraph the paragraph level is skipped. The leaf for the paragraph
            // and digit then hangs directly under the chapter.
            if (drzewo && !paragrafLaczony) {
              p = r->UtworzPodkonto();
              p->UstawParagraf(pa.kod);
              zapis.zapisz(*p);
            }
            for (const ElementListy& cy : cyfry) {
              if (!plan.jest(dz.kod, rz.kod, pa.kod, cy.kod)) continue;
              std::optional<TKonto> c;
              if (drzewo) {
                if (paragrafLaczony) {
                  c = r->UtworzPodkonto();
                  c->UstawParagrafPelny(pa.kod + cy.kod);
                } else {
                  if (!p) throw AppError(QStringLiteral("Błąd przy tworzeniu struktury paragrafów."));
                  c = p->UtworzPodkonto();
                  c->UstawCzwartaCyfre(cy.kod);
                }
                zapis.zapisz(*c);
              }
              for (const ElementListy& za : zadania) {
                if (!plan.jest(dz.kod, rz.kod, pa.kod, cy.kod, za.kod)) continue;
                TKonto k;
                if (drzewo) {
                  k = c->UtworzPodkonto();
                  k.UstawZadanie(za.kod.toLongLong());
                  k.DodajKod(za.kod2);
                } else {
                  // A linear leaf is a child of this account itself and not of any level account.
                  k = PodkontoLiniowe(dz.kod, rz.kod, pa.kod, cy.kod, za.kod.toLongLong(), za.kod2, paragrafLaczony);
                }
                zapis.zapisz(k);
              }
            }
          }
        }
      }
      // One step per section, including sections absent from the plan, which matches the count set
      // before the loop.
      if (postep) DlgBox::KrokCzekaj();
    }
  });
  // The section cursor is put back only if it was active and the saved place still exists after
  // the refresh.
  if (!miejsce.isNull() && dzialy.bookmarkValid(miejsce)) dzialy.gotoBookmark(miejsce);
}

void TKonto::GenerujLiniowoZWierszy(db::SqlQuery& konta, db::Dataset& wiersze, bool postep, bool paragrafLaczony) {
  UtworzPodkonto();
  // The columns are used by position in this order: v(0) is DZIAL and v(5) is KOD_Z.
  const std::vector<db::Field*> pola = wiersze.fieldList(QStringLiteral("DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA;KOD_Z"));
  if (postep) DlgBox::UstawKrokiCzekaj(wiersze.rowCount());
  ZapiszPartie(konta, ID_JB, [&](ZapisKontPartiami& zapis) {
    for (int r = 0; r < wiersze.rowCount(); ++r) {
      // Each row becomes one leaf. Two rows with the same full code write one account, the second
      // updating the first.
      auto v = [&](int i) { return wiersze.valueAt(r, *pola[size_t(i)]); };
      TKonto k = PodkontoLiniowe(v(0).toString(), v(1).toString(), v(2).toString(), v(3).toString(), v(4).toLongLong(),
                                 v(5).toString(), paragrafLaczony);
      zapis.zapisz(k);
      if (postep) DlgBox::KrokCzekaj();
    }
  });
}

void TKonto::DodajKontoZPlanu(db::SqlQuery& konta, db::Dataset& wiersze, bool postep, bool paragrafLaczony) {
  auto v = [&](const char* pole) { return wiersze.fieldByName(QString::fromLatin1(pole)).value(); };
  TKonto k = PodkontoLiniowe(v("DZIAL").toString(), v("ROZDZIAL").toString(), v("PAR").toString(), v("PAR4").toString(),
                             v("ID_ZADANIA").toLongLong(), v("KOD_Z").toString(), paragrafLaczony);
  // A single account still gets its own transaction and a refresh of the list on each call.
  ZapiszPartie(konta, ID_JB, [&](ZapisKontPartiami& zapis) { zapis.zapisz(k); });
  if (postep) DlgBox::KrokCzekaj();
}

namespace SPlanKont {

// A code shorter than 18 characters has no such character and gives an empty text.
QString ZnakKoduKonta(const QString& kodPelny) { return kodPelny.size() >= 18 ? kodPelny.mid(17, 1) : QString(); }

}  // namespace SPlanKont
