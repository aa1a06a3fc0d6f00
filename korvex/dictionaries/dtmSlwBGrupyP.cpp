// The rules of the paragraph-group datasets. They hold with or without the paragraph groups
// window; while the window lives they read its choices and defaults and let it move the focus.
#include "korvex/dictionaries/GrupyParagrafowDane.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// The default end date of new groups and members when no window supplies one; the new group's
// ROK_DO text "2080" is written to agree with it.
const QDate kKoniecGrupyP(2080, 12, 31);

// Shows the error box, then throws SilentAbort, so a before-post check that calls it abandons the
// post with this one message only.
[[noreturn]] void bladGrupyP(const QString& tekst) {
  gui::messageBox().show(tekst, QStringLiteral("BŁĄD"));
  throw SilentAbort();
}

// Trims the field's text, so a code or name made only of spaces counts as empty in the checks
// below.
QString tekstPola(db::Dataset& ds, const QString& pole) { return ds.fieldByName(pole).asString().trimmed(); }

// A four-digit year of a CHAR(4) column; 0 when it is none.
int rokPola(db::Dataset& ds, const QString& pole) {
  bool ok = false;
  const int rok = tekstPola(ds, pole).toInt(&ok);
  // Example: " 2024" trims to 2024 and is kept; "20x4" fails toInt and "0" falls outside 1..9999,
  // so both give 0, which the before-post takes as a wrong year.
  return ok && rok >= 1 && rok <= 9999 ? rok : 0;
}

// Zero-pads the year to four digits (year 812 gives "0812") to fit the CHAR(4) ROK_OD and ROK_DO
// columns.
QString rokTekst(const QDate& d) { return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')); }

}  // namespace

// Wires the group dataset qryKX_S_GRUPYP and its member dataset qryKX_GRUPY_P: edit errors roll
// the connection back, post and delete errors of both go through KomunikatyBleduZapisu, and each
// delete is committed and the dataset reopened.
void TdtmSlwB::podlaczZdarzeniaGrupP() {
  auto bladZapisu = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    KomunikatyBleduZapisu(ds, e, a);
  };
  // One handler for both datasets, so the group list and tblS_GrupyP show the same indented Kod_X.
  auto kodX = [this](db::Dataset& ds) { qryKX_S_GRUPYPCalcFields(ds); };

  db::SqlQuery& g = qryKX_S_GRUPYP;
  g.onCalcFields = kodX;
  g.beforeInsert = [this](db::Dataset& ds) { qryKX_S_GRUPYPBeforeInsert(ds); };
  g.onNewRecord = [this](db::Dataset& ds) { qryKX_S_GRUPYPNewRecord(ds); };
  g.afterInsert = [this](db::Dataset&) {
    // the 2010 groups are made without moving the focus
    if (GrupyParagrafow && !GrupyParagrafow->Grupy2010Trwa && GrupyParagrafow->FokusKodu)
      GrupyParagrafow->FokusKodu();
  };
  g.beforeEdit = [this](db::Dataset& ds) { qryKX_S_GRUPYPBeforeEdit(ds); };
  g.afterEdit = [this](db::Dataset& ds) { qryKX_S_GRUPYPAfterEdit(ds); };
  g.onEditError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    WycofajPrzyBledzieEdycji(ds, e, a);
  };
  g.beforePost = [this](db::Dataset& ds) { qryKX_S_GRUPYPBeforePost(ds); };
  g.afterPost = [this](db::Dataset& ds) { qryKX_S_GRUPYPAfterPost(ds); };
  g.onPostError = bladZapisu;
  g.beforeDelete = [this](db::Dataset& ds) { qryKX_S_GRUPYPBeforeDelete(ds); };
  g.afterDelete = [this](db::Dataset& ds) { ZatwierdzIOtworzPonownie(ds); };
  g.onDeleteError = bladZapisu;
  // Lets the window follow the current group, only while the window lives and has given the
  // callback.
  g.afterScroll = [this](db::Dataset&) {
    if (GrupyParagrafow && GrupyParagrafow->PoRuchuGrupy) GrupyParagrafow->PoRuchuGrupy();
  };
  tblS_GrupyP.onCalcFields = kodX;

  db::SqlQuery& c = qryKX_GRUPY_P;
  c.onNewRecord = [this](db::Dataset& ds) { qryKX_GRUPY_PNewRecord(ds); };
  c.beforeEdit = [this](db::Dataset& ds) { qryKX_GRUPY_PBeforeEdit(ds); };
  c.onEditError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    WycofajPrzyBledzieEdycji(ds, e, a);
  };
  c.afterPost = [this](db::Dataset& ds) { qryKX_GRUPY_PAfterPost(ds); };
  c.onPostError = bladZapisu;
  c.afterDelete = [this](db::Dataset& ds) { ZatwierdzIOtworzPonownie(ds); };
  c.onDeleteError = bladZapisu;
}

// Indents subgroup codes by their depth. Example: KOD_GRPAR "A1", LEVEL_GRP 2, PARENT 5 gives "
// A1"; a row with PARENT 0 is never indented, whatever its level. The result is cut to 12
// characters, so a deep level can cut off the end of the code.
void TdtmSlwB::qryKX_S_GRUPYPCalcFields(db::Dataset& ds) {
  const QString kod = tekstPola(ds, QStringLiteral("KOD_GRPAR"));
  const int poziom = ds.fieldByName(QStringLiteral("LEVEL_GRP")).asInteger();
  const bool podgrupa = ds.fieldByName(QStringLiteral("PARENT")).asInteger() > 0;
  const QString kodX = podgrupa && poziom > 0 ? QString(poziom, QLatin1Char(' ')) + kod : kod;
  ds.fieldByName(QStringLiteral("Kod_X")).setValue(kodX.left(12));
}

void TdtmSlwB::qryKX_S_GRUPYPBeforeInsert(db::Dataset& ds) {
  // a new group is a sibling of the current one
  const bool jest = ds.isActive() && ds.currentRow() >= 0;
  // onNewRecord fills the new row, so the PARENT and PAR4G of the row current now are kept here
  // first; with no current row both stay null, and onNewRecord writes 0.
  PoprzedniParent = jest ? ds.fieldByName(QStringLiteral("PARENT")).value() : QVariant();
  PoprzedniPar4G = jest ? ds.fieldByName(QStringLiteral("PAR4G")).value() : QVariant();
}

// ID_GRPAR 0 and LEVEL_GRP 0 are placeholders; BeforePost works out the real level from the
// parent. With the window, the row takes its kind, flow letter and dates; without it, the row is a
// top-level group of kind 0, flow "D", from today to kKoniecGrupyP.
void TdtmSlwB::qryKX_S_GRUPYPNewRecord(db::Dataset& ds) {
  auto ustaw = [&ds](const char* pole, const QVariant& v) { ds.fieldByName(QLatin1String(pole)).setValue(v); };
  ustaw("ID_GRPAR", 0);
  ustaw("WPF", QStringLiteral("N"));
  ustaw("LEVEL_GRP", 0);
  if (const TGrupyParagrafowDane* okno = GrupyParagrafow) {
    ustaw("PARENT", PoprzedniParent.isNull() ? QVariant(0) : PoprzedniParent);
    ustaw("PAR4G", PoprzedniPar4G.isNull() ? QVariant(0) : PoprzedniPar4G);
    ustaw("RODZAJ", okno->Rodzaj);
    ustaw("PRZEPLYW", okno->LiteraPrzeplywu());
    ustaw("DATA_OD", okno->GrupaOd);
    ustaw("DATA_DO", okno->GrupaDo);
    ustaw("ROK_OD", rokTekst(okno->GrupaOd));
    ustaw("ROK_DO", rokTekst(okno->GrupaDo));
    // PAR4GSET is derived from the PAR4G just written, so it matches the sibling's value.
    ustaw("PAR4GSET", TGrupyParagrafowDane::ZestawCyfr(ds.fieldByName(QStringLiteral("PAR4G")).asInteger()));
    return;
  }
  const QDate dzis = QDate::currentDate();
  ustaw("PARENT", 0);
  ustaw("PAR4G", 0);
  ustaw("RODZAJ", 0);
  ustaw("PRZEPLYW", QStringLiteral("D"));
  ustaw("DATA_OD", dzis);
  ustaw("DATA_DO", kKoniecGrupyP);
  ustaw("ROK_OD", rokTekst(dzis));
  ustaw("ROK_DO", QStringLiteral("2080"));
  ustaw("PAR4GSET", TGrupyParagrafowDane::ZestawCyfr(0));
}

void TdtmSlwB::qryKX_S_GRUPYPBeforeEdit(db::Dataset& ds) {
  // Locks the group row with an update that writes KOD_GRPAR back unchanged; when the lock fails,
  // SilentAbort keeps the edit from starting.
  ZablokujWierszLubPrzerwij(
      QStringLiteral("Update KX_S_GRUPY_PAR_X set KOD_GRPAR=:KOD_GRPAR where ID_GRPAR=:ID_GRPAR"),
      {{QStringLiteral("KOD_GRPAR"), ds.fieldByName(QStringLiteral("KOD_GRPAR")).value()},
       {QStringLiteral("ID_GRPAR"), ds.fieldByName(QStringLiteral("ID_GRPAR")).value()}});
}

void TdtmSlwB::qryKX_S_GRUPYPAfterEdit(db::Dataset& ds) {
  // a group that is its own parent would hang the tree: it becomes a top-level group
  const int id = ds.fieldByName(QStringLiteral("ID_GRPAR")).asInteger();
  // The id > 0 test skips rows that still hold the placeholder ID 0, whose PARENT 0 would
  // otherwise match. KOD_R takes the group's own code, as it does for any top-level group.
  if (id > 0 && ds.fieldByName(QStringLiteral("PARENT")).asInteger() == id) {
    ds.fieldByName(QStringLiteral("PARENT")).setValue(0);
    ds.fieldByName(QStringLiteral("LEVEL_GRP")).setValue(0);
    ds.fieldByName(QStringLiteral("KOD_R")).setValue(tekstPola(ds, QStringLiteral("KOD_GRPAR")));
  }
  if (GrupyParagrafow && GrupyParagrafow->PoEdycjiGrupy) GrupyParagrafow->PoEdycjiGrupy();
}

void TdtmSlwB::qryKX_S_GRUPYPBeforePost(db::Dataset& ds) {
  TGrupyParagrafowDane* okno = GrupyParagrafow;
  // 1.
  const QString kod = tekstPola(ds, QStringLiteral("KOD_GRPAR"));
  // Kept so that AfterPost can find the row again by its code after the dataset is reopened.
  kodZapisanejGrupyP_ = kod;
  // 2.
  if (tekstPola(ds, QStringLiteral("NAZWA")).isEmpty()) bladGrupyP(QStringLiteral("Należy podać nazwę grupy!"));
  if (kod.isEmpty()) bladGrupyP(QStringLiteral("Należy podać kod grupy!"));
  // 3. codes are unique within one kind
  const int rodzaj = ds.fieldByName(QStringLiteral("RODZAJ")).asInteger();
  // Only inserts are checked; a code changed by an edit is not compared with other rows here.
  if (ds.state() == db::DatasetState::Insert) {
    const std::optional<qint64> n =
        Licznik(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_S_GRUPY_PAR_X WHERE KOD_GRPAR= :KOD AND RODZAJ=:RODZAJ"),
                {{QStringLiteral("KOD"), kod}, {QStringLiteral("RODZAJ"), rodzaj}});
    if (!n) throw SilentAbort();  // the check failed and has been reported
    if (*n > 0) {
      gui::messageBox().show(QStringLiteral("Taki kod już istnieje - popraw!"), QStringLiteral("OSTRZEŻENIE"));
      // The focus goes back to the code only outside the 2010 run and the Harmonogramy mode, and
      // only when the window gives the callback.
      if (okno && !okno->Grupy2010Trwa && !okno->Harmonogramy && okno->FokusKodu) okno->FokusKodu();
      throw SilentAbort();
    }
  }
  // 4.
  db::Field& par4g = ds.fieldByName(QStringLiteral("PAR4G"));
  // Nulls become 0, so the asInteger reads and ZestawCyfr below get a number.
  if (par4g.isNull()) par4g.setValue(0);
  db::Field& poziom = ds.fieldByName(QStringLiteral("LEVEL_GRP"));
  if (poziom.isNull()) poziom.setValue(0);
  // 5. the 2010 groups take the set of their own code, others the digits the window shows
  db::Field& zestaw = ds.fieldByName(QStringLiteral("PAR4GSET"));
  // The first case that holds wins: the 2010 run takes the set of PAR4G, then the window's
  // fourth-digit callback; otherwise a non-empty set is kept and an empty one is derived from
  // PAR4G.
  if (okno && okno->Grupy2010Trwa)
    zestaw.setValue(TGrupyParagrafowDane::ZestawCyfr(par4g.asInteger()));
  else if (okno && okno->CzwartaCyfra)
    zestaw.setValue(okno->CzwartaCyfra());
  else if (zestaw.asString().isEmpty())
    zestaw.setValue(TGrupyParagrafowDane::ZestawCyfr(par4g.asInteger()));
  // 6. depth and top-level code from the parent
  db::Field& rodzic = ds.fieldByName(QStringLiteral("PARENT"));
  // A PARENT below 1, negatives included, is set to 0 so that the group stands at the top.
  if (rodzic.asInteger() < 1) {
    rodzic.setValue(0);
    poziom.setValue(0);
    ds.fieldByName(QStringLiteral("KOD_R")).setValue(kod);
  } else {
    // One select brings the parent's level and top-level code joined by '|'. Example: level 1 and
    // KOD_R "500" give "1|500" (the CHAR(11) padding is trimmed), so this group gets level 2 and
    // KOD_R "500".
    const QVariant w =
        Wartosc(QStringLiteral("SELECT CAST(COALESCE(LEVEL_GRP, 0) AS CHAR(11))||'|'||COALESCE(KOD_R, KOD_GRPAR) AS "
                               "wartosc FROM KX_S_GRUPY_PAR_X WHERE ID_GRPAR=:ID"),
                {{QStringLiteral("ID"), rodzic.asInteger()}});
    // The false that Wartosc gives after a conflict is read as empty text; like any result without
    // '|', it makes the group top-level.
    const QString t = w.typeId() == QMetaType::Bool ? QString() : w.toString();
    const qsizetype kreska = t.indexOf(QLatin1Char('|'));
    if (kreska < 0) {
      // the parent is gone: the group stands at the top
      rodzic.setValue(0);
      poziom.setValue(0);
      ds.fieldByName(QStringLiteral("KOD_R")).setValue(kod);
    } else {
      poziom.setValue(t.left(kreska).trimmed().toInt() + 1);
      ds.fieldByName(QStringLiteral("KOD_R")).setValue(t.mid(kreska + 1).trimmed());
    }
  }
  // 7. schedule groups are edited by years, the others by dates: each takes the other from it
  if (rodzaj == 1) {
    // Example: ROK_OD "2021" and ROK_DO "2023" give 2021-01-01 to 2023-12-31. For other kinds, an
    // invalid date leaves its year text as it was.
    const int od = rokPola(ds, QStringLiteral("ROK_OD"));
    const int do_ = rokPola(ds, QStringLiteral("ROK_DO"));
    if (od == 0 || do_ == 0) bladGrupyP(QStringLiteral("Neprawidłowo określony rok!"));
    ds.fieldByName(QStringLiteral("DATA_OD")).setValue(QDate(od, 1, 1));
    ds.fieldByName(QStringLiteral("DATA_DO")).setValue(QDate(do_, 12, 31));
  } else {
    const QDate od = ds.fieldByName(QStringLiteral("DATA_OD")).asDate();
    const QDate do_ = ds.fieldByName(QStringLiteral("DATA_DO")).asDate();
    if (od.isValid()) ds.fieldByName(QStringLiteral("ROK_OD")).setValue(rokTekst(od));
    if (do_.isValid()) ds.fieldByName(QStringLiteral("ROK_DO")).setValue(rokTekst(do_));
  }
}

void TdtmSlwB::qryKX_S_GRUPYPAfterPost(db::Dataset& ds) {
  // A pending member edit is posted before the commit so that it goes in with the group. That
  // post's own AfterPost commits and posts this dataset only if it is still editing, so the two
  // handlers do not loop.
  if (qryKX_GRUPY_P.isActive() && qryKX_GRUPY_P.isEditing()) qryKX_GRUPY_P.post();
  // the 2010 groups are committed with their paragraphs, at the end of the operation
  if (GrupyParagrafow && GrupyParagrafow->Grupy2010Trwa) return;
  db_.commit();
  dmMain::OtworzPonownie(ds);
  if (tblS_GrupyP.isActive()) tblS_GrupyP.refresh();
  // Only the code is matched, in the reopened list; when the code is not found, the list goes to
  // its first row.
  if (kodZapisanejGrupyP_.isEmpty() || !ds.locate(QStringLiteral("KOD_GRPAR"), kodZapisanejGrupyP_)) ds.first();
}

void TdtmSlwB::qryKX_S_GRUPYPBeforeDelete(db::Dataset& ds) {
  // The delete is refused while KX_GRUPY_PAR still has members of the group.
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_GRUPY_PAR WHERE ID_GRPAR=:ID_GRPAR"),
                {{QStringLiteral("ID_GRPAR"), ds.fieldByName(QStringLiteral("ID_GRPAR")).value()}},
                QStringLiteral("Usuniecie tej grupy nie jest mozliwe!"));
}

// The member joins the current group, or ID_GRPAR 0 when no group row is current. Its dates come
// from the window, or without it run from 1 January of this year to kKoniecGrupyP.
void TdtmSlwB::qryKX_GRUPY_PNewRecord(db::Dataset& ds) {
  const db::Dataset& g = qryKX_S_GRUPYP;
  const bool grupa = g.isActive() && g.currentRow() >= 0;
  ds.fieldByName(QStringLiteral("ID_GRPAR"))
      .setValue(grupa ? g.fieldByName(QStringLiteral("ID_GRPAR")).value() : QVariant(0));
  const TGrupyParagrafowDane* okno = GrupyParagrafow;
  ds.fieldByName(QStringLiteral("DATA_OD")).setValue(okno ? okno->CzlonekOd : QDate(QDate::currentDate().year(), 1, 1));
  ds.fieldByName(QStringLiteral("DATA_DO")).setValue(okno ? okno->CzlonekDo : kKoniecGrupyP);
}

void TdtmSlwB::qryKX_GRUPY_PBeforeEdit(db::Dataset& ds) {
  // Locks the member row, found by PAR, ID_GRPAR and HIST, with an update that writes PAR back
  // unchanged.
  ZablokujWierszLubPrzerwij(
      QStringLiteral("update KX_GRUPY_PAR set PAR=:PAR where PAR=:PAR and ID_GRPAR=:ID_GRPAR and HIST=:HIST"),
      {{QStringLiteral("PAR"), ds.fieldByName(QStringLiteral("PAR")).value()},
       {QStringLiteral("ID_GRPAR"), ds.fieldByName(QStringLiteral("ID_GRPAR")).value()},
       {QStringLiteral("HIST"), ds.fieldByName(QStringLiteral("HIST")).value()}});
}

void TdtmSlwB::qryKX_GRUPY_PAfterPost(db::Dataset& ds) {
  // A pending group edit is posted before this commit, so the group and its member are committed
  // together.
  if (qryKX_S_GRUPYP.isActive() && qryKX_S_GRUPYP.isEditing()) qryKX_S_GRUPYP.post();
  ZatwierdzIOtworzPonownie(ds);
}
