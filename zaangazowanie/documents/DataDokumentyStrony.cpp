// The detail datasets of the window's pages: status history, description, files, labels, all
// lines of the document, the types of its sub-documents and the sources of the current line.
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "zaangazowanie/documents/DataDokumenty.h"

// Only sets the names, SQL and links of the page datasets. Nothing is opened here; the Otworz*
// methods below bind the parameters and open them.
void TDataDokumenty::InicjujStrony() {
  QueryDokStatusy.setName(QStringLiteral("QueryDokStatusy"));
  // The parameter comes from QueryDok's ID_PIERWOTNY, so this lists the statuses of every document
  // sharing that ID_PIERWOTNY, with the newest first.
  QueryDokStatusy.setSql(QStringLiteral(
      "select st.ID_DOKUMENTY, st.ID_S_STATUSY, st.ID_UZYTKOWNIK, st.CZAS_STATUSU, s.NAZWA as LU_S_STATUSY, "
      "u.USERID as LU_USERID from FK_STATUSY st join FK_DOKUMENTY d on d.ID = st.ID_DOKUMENTY "
      "left join FK_S_STATUSY s on s.ID = st.ID_S_STATUSY left join USER_ u on u.ID = st.ID_UZYTKOWNIK "
      "where d.ID_PIERWOTNY = :ID order by st.CZAS_STATUSU desc"));
  QueryOpis.setName(QStringLiteral("QueryOpis"));
  QueryOpis.setSql(QStringLiteral("select ID, OPIS from FK_DOKUMENTY where ID = :ID"));
  // The update table and its key column are what let edits to OPIS made through this dataset be
  // written back to FK_DOKUMENTY, row by ID.
  QueryOpis.setUpdateTable(QStringLiteral("FK_DOKUMENTY"), QStringLiteral("ID"));
  QueryPliki.setName(QStringLiteral("QueryPliki"));
  QueryPliki.setSql(QStringLiteral("select * from FK_PLIKI where ID_DOKUMENTY = :ID order by POZYCJA, NAZWA, TYP"));
  QueryPliki.setUpdateTable(QStringLiteral("FK_PLIKI"), QStringLiteral("ID"));
  QueryEtykiety.setName(QStringLiteral("QueryEtykiety"));
  QueryEtykiety.setSql(QStringLiteral(
      "select e.ID_S_ETYKIETY, e.ID_DOKUMENTY, se.NAZWA as LU_NAZWA_ETYKIETY from FK_ETYKIETY e "
      "left join FK_S_ETYKIETY se on se.ID = e.ID_S_ETYKIETY where e.ID_DOKUMENTY = :ID order by se.NAZWA"));
  QuerySEtykiety.setName(QStringLiteral("QuerySEtykiety"));
  QuerySEtykiety.setSql(QStringLiteral("select ID, KOD, NAZWA from FK_S_ETYKIETY order by NAZWA"));
  QueryDekretacjaAll.setName(QStringLiteral("QueryDekretacjaAll"));
  // KOD_Z is taken from the KX_ZADANIA row with the highest ID_ZHIST for the line's task. The
  // lines are those of all FK_TERMINY rows of the document.
  QueryDekretacjaAll.setSql(QStringLiteral(
      "select dekr.*, (select first 1 z.KOD_Z from KX_ZADANIA z where z.ID_ZADANIA = dekr.ID_ZADANIA "
      "order by z.ID_ZHIST desc) as KOD_Z from FK_DEKRETACJA dekr join FK_TERMINY t on t.ID = dekr.ID_TERMINY "
      "where t.ID_DOKUMENTY = :ID order by dekr.DZIAL, dekr.ROZDZIAL, dekr.PAR, dekr.PAR4, dekr.ID_ZADANIA"));
  QuerySPodDok.setName(QStringLiteral("QuerySPodDok"));
  // Lists only the types that are direct children of the document's type in FK_S_DOK_TREE and that
  // lie one level deeper. For example, a document on level 2 gets child types of level 3.
  QuerySPodDok.setSql(QStringLiteral(
      "select sd.* from FK_S_DOKUMENTY sd join FK_S_DOK_TREE tr on tr.ID_CHILD = sd.ID "
      "where tr.ID_PARENT = :ID_S_DOKUMENTY and sd.ID_S_POZIOMY = :ID_S_POZIOMY + 1 order by sd.KOD"));
  QueryZrFin.setName(QStringLiteral("QueryZrFin"));
  QueryZrFin.setSql(QStringLiteral("select ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA from FK_ZR_FIN where ID_DEKRETACJA = :ID"));
  // :ID is filled from the current row of QueryDekretacja through the master link, not by
  // OtworzZParametrem.
  QueryZrFin.setMasterSource(&QueryDekretacja);
}

// The dataset is closed first, so when QueryDok is empty it stays closed rather than showing
// another document's rows.
void TDataDokumenty::OtworzZParametrem(db::SqlQuery& q, const char* pole) {
  q.close();
  if (QueryDok.isEmpty()) return;
  q.setParam(QStringLiteral("ID"), QueryDok.fieldByName(QLatin1String(pole)).value());
  q.open();
}

// Each call opens the datasets of the given page and closes those of every other page. Page 1 is
// statuses, description and fields, 2 is files, 4 and 5 are postings, and 6 is labels; pages 0 and
// 3 open none of these.
void TDataDokumenty::OtworzStronyDodatkowe(int strona) {
  if (strona == 1) {
    OtworzZParametrem(QueryDokStatusy, "ID_PIERWOTNY");
    OtworzZParametrem(QueryOpis, "ID");
    // The fields are reloaded only when MemPola already has a structure.
    if (MemPola.fieldCount() > 0) WczytajPola();
  } else {
    QueryDokStatusy.close();
    QueryOpis.close();
    QueryPola.close();
    MemPola.close();
  }
  if (strona == 2)
    OtworzZParametrem(QueryPliki, "ID_PIERWOTNY");
  else
    QueryPliki.close();
  if (strona == 4 || strona == 5)
    OtworzKsiegowania();
  else
    ZamknijKsiegowania();
  if (strona == 6) {
    OtworzZParametrem(QueryEtykiety, "ID_PIERWOTNY");
    // The label dictionary is reopened on every visit to page 6 so that it is read again.
    QuerySEtykiety.close();
    QuerySEtykiety.open();
  } else {
    QueryEtykiety.close();
    QuerySEtykiety.close();
  }
}

// The parameters are the document's type and level, which QuerySPodDok uses to select the types
// one level below.
void TDataDokumenty::OtworzPodtypyPoddokumentu() {
  QuerySPodDok.close();
  if (QueryDok.isEmpty()) return;
  QuerySPodDok.setParam(QStringLiteral("ID_S_DOKUMENTY"), QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value());
  QuerySPodDok.setParam(QStringLiteral("ID_S_POZIOMY"), QueryDok.fieldByName(QStringLiteral("ID_S_POZIOMY")).value());
  QuerySPodDok.open();
}

// Each step runs only when needed: the lines are opened when QueryTerminy is inactive, and the
// levels when poziomyOtwarte_ is false. QueryDekretacjaAll is reopened on every call from the
// document's ID.
void TDataDokumenty::OtworzSzczegoly() {
  WybierzPoziomy();
  if (MemPola.fieldCount() > 0) WczytajPola();
  if (!QueryTerminy.isActive()) OtworzDekretacje();
  if (!poziomyOtwarte_) OtworzPoziomy();
  OtworzZParametrem(QueryDekretacjaAll, "ID");
}
