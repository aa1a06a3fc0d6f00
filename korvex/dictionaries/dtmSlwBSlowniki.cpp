// Rules of the budget years, decision makers, financing sources and contractors, and their types.
#include "korvex/dictionaries/dmSlwBOkna.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Shows the warning and throws, so callers need no throw after it.
[[noreturn]] void ostrzezIPrzerwij(const QString& tekst) {
  gui::messageBox().show(tekst, QStringLiteral("OSTRZEŻENIE"));
  throw SilentAbort();
}

QString tekstPolaSlownika(db::Dataset& ds, const QString& pole) {
  // A missing column reads as empty, so the checks treat it like an empty value.
  const db::Field* f = ds.findField(pole);
  return f ? f->asString() : QString();
}

// A memo cut at its first zero character (a paste from another program may carry one).
void utnijDoNul(db::Dataset& ds, const QString& pole) {
  // A missing or NULL field is left alone, and the value is written back only when cutting changed
  // it.
  db::Field* f = ds.findField(pole);
  if (!f || f->isNull()) return;
  const QString uciete = Util::TekstPolaDoNul(*f);
  if (uciete != f->asString()) f->setValue(uciete);
}

// Calls a no-argument callable only when it tests true, so an empty std::function, a link the
// window has not set, is skipped.
template <class F>
void wywolaj(const F& f) {
  if (f) f();
}

}  // namespace

namespace dmSlwB {
// A function-local static, built on the first call and shared by every caller, so links a window
// sets here are seen by all handlers of this file.
TOknaSlownikow& Okna() {
  static TOknaSlownikow o;
  return o;
}
}  // namespace dmSlwB

// Several datasets borrow handlers. Financing sources use the decision makers' commit, reopen and
// error handlers, and contractors use the units' after-post step.
void TdtmSlwB::podlaczZdarzeniaSlownikow() {
  auto bladEdycji = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    WycofajPrzyBledzieEdycji(ds, e, a);
  };
  auto bladZapisu = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    KomunikatyBleduZapisu(ds, e, a);
  };

  qryLataB.beforeEdit = [this](db::Dataset& ds) { qryLataBBeforeEdit(ds); };
  qryLataB.beforePost = [this](db::Dataset& ds) { qryLataBBeforePost(ds); };
  qryLataB.afterPost = [this](db::Dataset& ds) { qryLataBAfterPost(ds); };
  qryLataB.beforeDelete = [this](db::Dataset& ds) { qryLataBBeforeDelete(ds); };
  qryLataB.afterDelete = [this](db::Dataset& ds) { qryLataBAfterDelete(ds); };
  // Pending task edits are posted before the cursor leaves the current year.
  qryLataB.beforeScroll = [this](db::Dataset& ds) { qryLataBBeforeScroll(ds); };
  qryLataB.onEditError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    qryLataBEditError(ds, e, a);
  };
  qryLataB.onPostError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    qryLataBPostError(ds, e, a);
  };

  qryDecyd.beforeInsert = [this](db::Dataset& ds) { qryDecydBeforeInsert(ds); };
  qryDecyd.afterInsert = [this](db::Dataset& ds) { qryDecydAfterInsert(ds); };
  qryDecyd.beforeEdit = [this](db::Dataset& ds) { qryDecydBeforeEdit(ds); };
  qryDecyd.beforePost = [this](db::Dataset& ds) { qryDecydBeforePost(ds); };
  qryDecyd.afterPost = [this](db::Dataset& ds) { qryDecydAfterPost(ds); };
  qryDecyd.beforeDelete = [this](db::Dataset& ds) { qryDecydBeforeDelete(ds); };
  qryDecyd.afterDelete = [this](db::Dataset& ds) { qryDecydAfterDelete(ds); };
  qryDecyd.onEditError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    qryDecydEditError(ds, e, a);
  };
  qryDecyd.onPostError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    qryDecydPostError(ds, e, a);
  };

  qryZrFin.beforeInsert = [this](db::Dataset& ds) { qryZrFinBeforeInsert(ds); };
  qryZrFin.afterInsert = [this](db::Dataset& ds) { qryZrFinAfterInsert(ds); };
  qryZrFin.afterScroll = [this](db::Dataset& ds) { qryZrFinAfterScroll(ds); };
  qryZrFin.beforeEdit = [this](db::Dataset& ds) { qryZrFinBeforeEdit(ds); };
  qryZrFin.beforePost = [this](db::Dataset& ds) { qryZrFinBeforePost(ds); };
  // After post, after delete and both error events reuse the decision makers' handlers.
  qryZrFin.afterPost = [this](db::Dataset& ds) { qryDecydAfterPost(ds); };
  qryZrFin.beforeDelete = [this](db::Dataset& ds) { qryZrFinBeforeDelete(ds); };
  qryZrFin.afterDelete = [this](db::Dataset& ds) { qryDecydAfterDelete(ds); };
  qryZrFin.onEditError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    qryDecydEditError(ds, e, a);
  };
  qryZrFin.onPostError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    qryDecydPostError(ds, e, a);
  };

  qryTypyZrFin.afterScroll = [this](db::Dataset& ds) { qryTypyZrFinAfterScroll(ds); };
  qryTypyZrFin.beforePost = [this](db::Dataset& ds) { qryTypyZrFinBeforePost(ds); };
  qryTypyZrFin.afterPost = [this](db::Dataset& ds) { qryTypyZrFinAfterPost(ds); };
  qryTypyZrFin.beforeDelete = [this](db::Dataset& ds) { qryTypyZrFinBeforeDelete(ds); };
  // a deleted type is committed at once, as a saved one is
  qryTypyZrFin.afterDelete = [this](db::Dataset& ds) { ZatwierdzPoZapisie(ds); };
  qryTypyZrFin.onEditError = bladEdycji;
  qryTypyZrFin.onPostError = bladZapisu;

  qryKontr.beforeInsert = [this](db::Dataset& ds) { qryKontrBeforeInsert(ds); };
  qryKontr.afterInsert = [this](db::Dataset& ds) { qryKontrAfterInsert(ds); };
  qryKontr.beforePost = [this](db::Dataset& ds) { qryKontrBeforePost(ds); };
  qryKontr.afterPost = [this](db::Dataset& ds) { qryJBAfterPost(ds); };
  qryKontr.beforeDelete = [this](db::Dataset& ds) { qryKontrBeforeDelete(ds); };
  // a deletion left for a later commit would be lost by any rollback of the connection
  qryKontr.afterDelete = [this](db::Dataset& ds) { ZatwierdzPoZapisie(ds); };
  qryKontr.onEditError = bladEdycji;
  qryKontr.onPostError = bladZapisu;

  tblTypyKontr.beforeInsert = [this](db::Dataset& ds) { tblTypyKontrBeforeInsert(ds); };
  tblTypyKontr.beforePost = [this](db::Dataset& ds) { tblTypyKontrBeforePost(ds); };
  // Contractor types are committed at once after both a save and a deletion.
  tblTypyKontr.afterPost = [this](db::Dataset& ds) { ZatwierdzPoZapisie(ds); };
  tblTypyKontr.afterDelete = [this](db::Dataset& ds) { ZatwierdzPoZapisie(ds); };
  tblTypyKontr.onEditError = bladEdycji;
  tblTypyKontr.onPostError = bladZapisu;
}

// ------------------------------------------------------------------ budget years

void TdtmSlwB::qryLataBBeforeEdit(db::Dataset& ds) {
  const QString rok = tekstPolaSlownika(ds, QStringLiteral("ROKB")).trimmed();
  // The update writes ROKB over itself, both parameters holding the same year, so it changes
  // nothing and only claims the row.
  ZablokujWierszLubPrzerwij(QStringLiteral("Update kx_lata set ROKB=:ROKB where ROKB=:STARY"),
                            {{QStringLiteral("ROKB"), rok}, {QStringLiteral("STARY"), rok}});
}

void TdtmSlwB::qryLataBBeforePost(db::Dataset& ds) {
  // A year of spaces counts as empty.
  if (tekstPolaSlownika(ds, QStringLiteral("ROKB")).trimmed().isEmpty())
    ostrzezIPrzerwij(QStringLiteral("Wartosc musi zostac podana!"));
}

// A saved year is only committed; deletion below also reopens the dataset.
void TdtmSlwB::qryLataBAfterPost(db::Dataset& ds) { ZatwierdzPoZapisie(ds); }

void TdtmSlwB::qryLataBBeforeDelete(db::Dataset& ds) {
  // A year used by any resolution in KX_UCHWALY cannot be deleted; the year is passed trimmed.
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_UCHWALY WHERE ROKB = :ROKB"),
                {{QStringLiteral("ROKB"), tekstPolaSlownika(ds, QStringLiteral("ROKB")).trimmed()}},
                QStringLiteral("Usuniecie roku budzetowego nie jest mozliwe!"));
}

void TdtmSlwB::qryLataBAfterDelete(db::Dataset& ds) { ZatwierdzIOtworzPonownie(ds); }

void TdtmSlwB::qryLataBEditError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja) {
  // Edit errors go to the shared rollback handler, and post errors below go to the shared message
  // handler.
  WycofajPrzyBledzieEdycji(ds, e, akcja);
}

void TdtmSlwB::qryLataBPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja) {
  KomunikatyBleduZapisu(ds, e, akcja);
}

void TdtmSlwB::qryLataBBeforeScroll(db::Dataset&) {
  // the yearly task descriptions belong to the year being left
  if (qryKX_ZADANIA.isActive() && qryKX_ZADANIA.isEditing()) qryKX_ZADANIA.post();
}

// ------------------------------------------------------------------ decision makers

void TdtmSlwB::qryDecydBeforeInsert(db::Dataset&) {
  // The window's focus callback takes false on insert and true on edit.
  if (const auto& f = dmSlwB::Okna().DecydFokusKodu) f(false);
}

void TdtmSlwB::qryDecydAfterInsert(db::Dataset& ds) {
  ds.fieldByName(QStringLiteral("ID_DECYD")).setValue(0);
  // the column refuses an empty kind; a new entry starts as "not chosen"
  if (db::Field* typ = ds.findField(QStringLiteral("TYP_D")); typ && typ->isNull()) typ->setValue(0);
  const dmSlwB::TOknaSlownikow& o = dmSlwB::Okna();
  // Each date default is taken only when the window has set its link; otherwise the date stays as
  // the new row has it.
  if (o.DecydDomyslnaOd) ds.fieldByName(QStringLiteral("DATA_OD")).setValue(o.DecydDomyslnaOd());
  if (o.DecydDomyslnaDo) ds.fieldByName(QStringLiteral("DATA_DO")).setValue(o.DecydDomyslnaDo());
}

void TdtmSlwB::qryDecydBeforeEdit(db::Dataset&) {
  if (const auto& f = dmSlwB::Okna().DecydFokusKodu) f(true);
}

void TdtmSlwB::qryDecydBeforePost(db::Dataset& ds) {
  // A code of spaces counts as empty.
  if (tekstPolaSlownika(ds, QStringLiteral("KOD")).trimmed().isEmpty())
    ostrzezIPrzerwij(QStringLiteral("Kod musi zostac podany!"));
}

void TdtmSlwB::qryDecydAfterPost(db::Dataset& ds) { ZatwierdzPoZapisie(ds); }

void TdtmSlwB::qryDecydBeforeDelete(db::Dataset& ds) {
  // A decision maker named by any resolution cannot be deleted.
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_UCHWALY WHERE ID_DECYD = :ID_DECYD"),
                {{QStringLiteral("ID_DECYD"), ds.fieldByName(QStringLiteral("ID_DECYD")).value()}},
                QStringLiteral("Usuniecie tego decydenta nie jest mozliwe!"));
}

// As with years, deletion commits and reopens, while a post only commits.
void TdtmSlwB::qryDecydAfterDelete(db::Dataset& ds) { ZatwierdzIOtworzPonownie(ds); }

void TdtmSlwB::qryDecydEditError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja) {
  WycofajPrzyBledzieEdycji(ds, e, akcja);
}

void TdtmSlwB::qryDecydPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja) {
  KomunikatyBleduZapisu(ds, e, akcja);
}

// ------------------------------------------------------------------ financing sources

void TdtmSlwB::qryZrFinBeforeInsert(db::Dataset&) { wywolaj(dmSlwB::Okna().ZrFinFokusKodu); }

void TdtmSlwB::qryZrFinAfterInsert(db::Dataset& ds) {
  // PRZEPLYW takes the window's letter when the link is set, else Z.
  ds.fieldByName(QStringLiteral("ID_ZRFIN")).setValue(0);
  const auto& litera = dmSlwB::Okna().ZrFinLitera;
  ds.fieldByName(QStringLiteral("PRZEPLYW")).setValue(litera ? litera() : QStringLiteral("Z"));
}

void TdtmSlwB::qryZrFinAfterScroll(db::Dataset&) {
  // Every move makes the code editable again; the edit check below may then lock it for a source
  // in use.
  if (const auto& f = dmSlwB::Okna().ZrFinKodEdytowalny) f(true);
}

std::optional<qint64> TdtmSlwB::UzyciaZrodla(const QVariant& idZrFin) {
  // Sums three counts of the source's uses; if any count fails, the result is nullopt rather than
  // a partial sum. Counts 2, 0 and 1 give 3.
  const QVariantMap p{{QStringLiteral("ID"), idZrFin}};
  qint64 n = 0;
  for (const QString& sql : {QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_BUDZET_J_POZ WHERE ID_ZRFIN = :ID"),
                             QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_WNIOSEK_J_POZ WHERE ID_ZRFIN = :ID"),
                             QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_ZADANIA_K WHERE ID_ZF = :ID")}) {
    const std::optional<qint64> c = Licznik(sql, p);
    if (!c) return std::nullopt;
    n += *c;
  }
  return n;
}

void TdtmSlwB::qryZrFinBeforeEdit(db::Dataset& ds) {
  const dmSlwB::TOknaSlownikow& o = dmSlwB::Okna();
  if (!o.ZrFinKodEdytowalny) return;  // the rule belongs to the window
  // a count that cannot be read is taken as a source in use: its code stays as it is
  const std::optional<qint64> n = UzyciaZrodla(ds.fieldByName(QStringLiteral("ID_ZRFIN")).value());
  // With n 0 the code stays editable and no question is asked. With n 3, or with an unread count,
  // the code is locked and the user must answer Yes to go on.
  const bool uzyte = !n || *n > 0;
  // Editability is set before the question, so a No leaves the code in the state just set.
  o.ZrFinKodEdytowalny(!uzyte);
  if (uzyte &&
      gui::messageBox().show(QStringLiteral("UWAGA To źródło jest zapisane w budżecie.\r\rZmiany mogą spowodować "
                                            "niezgodność danych z wcześniej wykonanymi wydrukami !\rCzy chcesz "
                                            "kontynuować ???"),
                             QStringLiteral("OSTRZEŻENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    throw SilentAbort();
  // The focus is set only after the user has agreed or no question was needed.
  wywolaj(o.ZrFinFokusPrzyEdycji);
}

void TdtmSlwB::qryZrFinBeforePost(db::Dataset& ds) {
  // Code and type are both required before the duplicate check runs.
  const QString kod = tekstPolaSlownika(ds, QStringLiteral("KOD_ZRFIN")).trimmed();
  if (kod.isEmpty()) ostrzezIPrzerwij(QStringLiteral("Kod musi zostać podany!"));
  if (ds.fieldByName(QStringLiteral("ID_TYP")).isNull())
    ostrzezIPrzerwij(QStringLiteral("Typ źródła finansowania musi zostać podany!"));
  // Duplicates are checked only on insert and per PRZEPLYW, so a code may exist once under each
  // flow.
  if (ds.state() == db::DatasetState::Insert) {
    const std::optional<qint64> n =
        Licznik(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_S_ZRFIN WHERE PRZEPLYW = :PRZEPLYW AND KOD_ZRFIN = "
                               ":KOD"),
                {{QStringLiteral("PRZEPLYW"), tekstPolaSlownika(ds, QStringLiteral("PRZEPLYW"))},
                 {QStringLiteral("KOD"), tekstPolaSlownika(ds, QStringLiteral("KOD_ZRFIN"))}});
    if (!n) throw SilentAbort();  // the check failed and has been reported
    if (*n > 0) {
      gui::messageBox().show(QStringLiteral("Taki kod już istnieje - popraw!"), QStringLiteral("OSTRZEŻENIE"));
      wywolaj(dmSlwB::Okna().ZrFinFokusKodu);
      throw SilentAbort();
    }
  }
  // The memo is cut only after every check has passed.
  utnijDoNul(ds, QStringLiteral("OPIS"));
}

void TdtmSlwB::qryZrFinBeforeDelete(db::Dataset& ds) {
  // Deletion is refused when budget positions in KX_BUDZET_J_POZ use the source.
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_BUDZET_J_POZ WHERE ID_ZRFIN = :ID_ZRFIN"),
                {{QStringLiteral("ID_ZRFIN"), ds.fieldByName(QStringLiteral("ID_ZRFIN")).value()}},
                QStringLiteral("Usuniecie tej pozycji nie jest możliwe!"));
}

// Each move lets the window refresh through TypyZrFinPoRuchu.
void TdtmSlwB::qryTypyZrFinAfterScroll(db::Dataset&) { wywolaj(dmSlwB::Okna().TypyZrFinPoRuchu); }

void TdtmSlwB::qryTypyZrFinBeforePost(db::Dataset& ds) {
  utnijDoNul(ds, QStringLiteral("OPIS"));
  // The kind follows the code: Niekwalifikowane gives C and any other code gives V. A type renamed
  // away from Niekwalifikowane thus becomes V, and the guard below no longer refuses it as kind C.
  const bool niekwalifikowane = tekstPolaSlownika(ds, QStringLiteral("KOD")).trimmed() == QLatin1String("Niekwalifikowane");
  ds.fieldByName(QStringLiteral("RODZAJ")).setValue(niekwalifikowane ? QStringLiteral("C") : QStringLiteral("V"));
}

void TdtmSlwB::qryTypyZrFinAfterPost(db::Dataset& ds) {
  // the insert brought the new type's key back; the type is committed at once, so no later
  // rollback of the connection can take it away from the sources that use it
  ZatwierdzPoZapisie(ds);
  wywolaj(dmSlwB::Okna().TypyZrFinPoRuchu);
}

void TdtmSlwB::qryTypyZrFinBeforeDelete(db::Dataset& ds) {
  // A type of kind C is refused before its uses are counted.
  if (tekstPolaSlownika(ds, QStringLiteral("RODZAJ")).trimmed() == QLatin1String("C"))
    ostrzezIPrzerwij(QStringLiteral("Nie można usunąć tego typu źródeł finansowania!"));
  // every source counts, not only those of the letter shown: none may be left without its type
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_S_ZRFIN WHERE ID_TYP = :ID_TYP"),
                {{QStringLiteral("ID_TYP"), ds.fieldByName(QStringLiteral("ID_TYP")).value()}},
                QStringLiteral("Nie można usunąć przypisanego typu źródeł finansowania!"));
}

// ------------------------------------------------------------------ contractors

void TdtmSlwB::qryKontrBeforeInsert(db::Dataset&) { wywolaj(dmSlwB::Okna().KontrFokusKodu); }

// The key starts at 0.
void TdtmSlwB::qryKontrAfterInsert(db::Dataset& ds) { ds.fieldByName(QStringLiteral("ID_KONTR")).setValue(0); }

void TdtmSlwB::qryKontrBeforePost(db::Dataset& ds) {
  // A duplicate code stops the post with the focus on the code and no message from this handler.
  if (!KodUnikalny(ds, QStringLiteral("KX_S_KONTR"), QStringLiteral("KOD_KONTR"))) {
    wywolaj(dmSlwB::Okna().KontrFokusKodu);
    throw SilentAbort();
  }
}

void TdtmSlwB::qryKontrBeforeDelete(db::Dataset& ds) {
  // A contractor used in budget positions cannot be deleted.
  StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_BUDZET_J_POZ WHERE ID_KONTR = :ID_KONTR"),
                {{QStringLiteral("ID_KONTR"), ds.fieldByName(QStringLiteral("ID_KONTR")).value()}},
                QStringLiteral("Usuniecie tego kontrahenta nie jest mozliwe!"));
}

// The type code control gets the focus when the window has set the link.
void TdtmSlwB::tblTypyKontrBeforeInsert(db::Dataset&) { wywolaj(dmSlwB::Okna().TypKontrFokusKodu); }

void TdtmSlwB::tblTypyKontrBeforePost(db::Dataset& ds) {
  // A code of spaces counts as empty; uniqueness is checked only after that.
  if (tekstPolaSlownika(ds, QStringLiteral("TYP_KONTR")).trimmed().isEmpty())
    ostrzezIPrzerwij(QStringLiteral("Kod musi zostac podany!"));
  if (!KodUnikalny(ds, QStringLiteral("KX_S_KONTR_TYPY"), QStringLiteral("TYP_KONTR"))) {
    wywolaj(dmSlwB::Okna().TypKontrFokusKodu);
    throw SilentAbort();
  }
}
