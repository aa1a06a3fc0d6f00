/*
 * Serves the options window's choice of the document status at which the CRU number is given. One
 * read-only query lists the statuses with ID 0 and 2 in ID order. A second, editable query holds
 * CONF row 541301 and saves edits through its update object: an update or delete matches the old
 * KOD and IDPAR, and an insert always creates 541301 with IDPAR 0. Both queries are opened by the
 * constructor and closed by Zapisz or, quietly, by Zamknij from the destructor.
 */
#include "zaangazowanie/shell/UstawieniaDane.h"

#include "common/Util.h"

TUstawieniaDane::TUstawieniaDane(db::Connection& polaczenie)
    : CRUnazwyStatusowDokumentow(polaczenie), CRU_CONFstatusAutonumeru(polaczenie) {
  CRUnazwyStatusowDokumentow.setName(QStringLiteral("CRUnazwyStatusowDokumentow"));
  CRUnazwyStatusowDokumentow.setSql(
      QStringLiteral("select ID, NAZWA from FK_S_STATUSY where ID = 2 or ID = 0 order by ID"));
  CRU_CONFstatusAutonumeru.setName(QStringLiteral("CRU_CONFstatusAutonumeru"));
  CRU_CONFstatusAutonumeru.setSql(QStringLiteral("select KOD, IDPAR, PARNUM from CONF where KOD = '541301'"));
  CRU_CONFstatusAutonumeruUpdate.modifySql =
      QStringLiteral("update CONF set PARNUM = :PARNUM where KOD = :OLD_KOD and IDPAR = :OLD_IDPAR");
  CRU_CONFstatusAutonumeruUpdate.insertSql = QStringLiteral(
      "insert into CONF (KOD, IDPAR, OPIS, PARNUM) values ('541301', 0, "
      "'mantis5413: Numeru CRU jest nadawany przy statusie', :PARNUM)");
  CRU_CONFstatusAutonumeruUpdate.deleteSql =
      QStringLiteral("delete from CONF where KOD = :OLD_KOD and IDPAR = :OLD_IDPAR");
  CRU_CONFstatusAutonumeru.setUpdateObject(&CRU_CONFstatusAutonumeruUpdate);
  // A failure to open either query is only marked, so the object is still built.
  try {
    CRUnazwyStatusowDokumentow.open();
    CRU_CONFstatusAutonumeru.open();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("UD-Otworz-5RM8QW2T"));
  }
}

TUstawieniaDane::~TUstawieniaDane() { Zamknij(); }

// Posts a pending edit and closes each query in turn, so an error in the status list stops the
// CONF query from being saved.
void TUstawieniaDane::Zapisz() {
  try {
    for (db::Dataset* ds : {static_cast<db::Dataset*>(&CRUnazwyStatusowDokumentow),
                            static_cast<db::Dataset*>(&CRU_CONFstatusAutonumeru)}) {
      if (ds->isEditing()) ds->post();
      ds->close();
    }
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("UD-Zapisz-7HC3NV6K"));
  }
}

// Each step has its own try block, so a failing post or close does not keep the other query from
// being closed.
void TUstawieniaDane::Zamknij() {
  for (db::Dataset* ds :
       {static_cast<db::Dataset*>(&CRUnazwyStatusowDokumentow), static_cast<db::Dataset*>(&CRU_CONFstatusAutonumeru)}) {
    try {
      if (ds->isEditing()) ds->post();
    } catch (...) {
      // closing the window must not fail: an unsaved choice is dropped
    }
    try {
      ds->close();
    } catch (...) {
    }
  }
}
