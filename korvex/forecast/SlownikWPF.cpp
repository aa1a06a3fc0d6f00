/*
 * Edits the forecast dictionary's periods, execution columns and their SQL statements through
 * three queries on the main data module's connection, committing after every post and delete. When
 * the database refuses a post or delete, KomunikatOdmowy turns the refusal into a message and
 * Odmowa rolls back; an empty message gives Fail, and a shown message gives Abort. The statements
 * follow the dictionary row through a master link and are filtered to the current column. Leaving
 * a column first saves its pending statement, and any scroll, refresh or open of the columns then
 * refilters.
 */
#include "korvex/forecast/SlownikWPF.h"

#include <QRegularExpression>

#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace {

using SlownikWPF::Polaczenie;

void bladOkno(const QString& tekst) { gui::messageBox().show(tekst, QStringLiteral("BŁĄD")); }

// The column a NOT NULL refusal names: "TABLE"."COLUMN".
QString kolumnaOdmowy(const db::DbError& e) {
  // Captures the last double-quoted part of an argument: "KX_S_WPF_KOLUM"."OKRES" gives OKRES. The
  // first argument that matches wins, and none gives an empty name.
  static const QRegularExpression re(QStringLiteral("\"([^\"]+)\"$"));
  for (const QString& a : e.arguments())
    if (const auto m = re.match(a); m.hasMatch()) return m.captured(1);
  return {};
}

// Titles for the columns query; a NOT NULL message shows the title, or the raw column name when it
// has none.
const QMap<QString, QString>& tytulyKolumn() {
  static const QMap<QString, QString> t = {
      {QStringLiteral("TYPSPR"), QStringLiteral("TYP WPF")},
      {QStringLiteral("R"), QStringLiteral("ROK „OD” + x")},
      {QStringLiteral("OKRES"), QStringLiteral("OKRES")},
      {QStringLiteral("WAZNY_OD"), QStringLiteral("WAŻNOŚĆ „OD”")},
      {QStringLiteral("WAZNY_DO"), QStringLiteral("WAŻNOŚĆ „DO”")}};
  return t;
}

}  // namespace

namespace SlownikWPF {

// Throws AppError while the main data module is absent, so no query can be built without a
// connection.
db::Connection& Polaczenie() {
  TdtmMain* m = dtmMain();
  if (!m) throw AppError(QStringLiteral("Brak instancji głównego modułu danych."));
  return m->DB;
}

// Anything other than a DbError gives an empty message. The checks run in order and the first kind
// that matches decides; a user exception counts only when it has a message.
QString KomunikatOdmowy(const std::exception& e, const QMap<QString, QString>& tytulyPol) {
  const auto* de = dynamic_cast<const db::DbError*>(&e);
  if (!de) return {};
  if (de->isUniqueViolation()) return QStringLiteral("Wartosc musi byc unikalna!");
  if (de->isLockConflict()) return QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");
  if (de->isNotNullViolation()) {
    const QString k = kolumnaOdmowy(*de);
    return QStringLiteral("Pole „%1” nie może być puste!").arg(tytulyPol.value(k, k));
  }
  if (de->isForeignKeyViolation())
    return QStringLiteral("Operacja niemożliwa: do rekordu odwołują się inne dane słownika WPF.");
  if (de->isUserException() && !de->exceptionMessage().isEmpty()) return de->exceptionMessage();
  return {};
}

// Always rolls back first. An empty message yields Fail without a window; otherwise the message is
// shown and the action is Abort.
void Odmowa(const QString& komunikat, db::ErrorAction& akcja) {
  Polaczenie().rollback();
  if (komunikat.isEmpty()) {
    akcja = db::ErrorAction::Fail;
    return;
  }
  bladOkno(komunikat);
  akcja = db::ErrorAction::Abort;
}

void ObsluzBladZapisu(db::Dataset&, const std::exception& e, db::ErrorAction& akcja,
                      const QMap<QString, QString>& tytulyPol) {
  Odmowa(KomunikatOdmowy(e, tytulyPol), akcja);
}

}  // namespace SlownikWPF

TSlownikWPF::TSlownikWPF(db::Dataset& slownik)
    : Slownik(slownik), qryOkresy(Polaczenie()), qryKolumny(Polaczenie()), qrySQL(Polaczenie()) {
  przygotuj(qryOkresy, QStringLiteral("qryOkresy"), QStringLiteral("select B.* from KX_S_WPF_OKRES B"),
            QStringLiteral("KX_S_WPF_OKRES"), {{QStringLiteral("OKRES"), QStringLiteral("OKRES")}});
  // Periods are keyed on OKRES itself, because przygotuj sets no ID key for this table.
  qryOkresy.setKeyFields(QStringLiteral("OKRES"));
  qryOkresy.setUpdateTable(QStringLiteral("KX_S_WPF_OKRES"), QStringLiteral("OKRES"));
  qryOkresy.onNewRecord = [](db::Dataset& ds) { ds.fieldByName(QStringLiteral("OKRES")).setValue(QString()); };

  przygotuj(qryKolumny, QStringLiteral("qryKolumny"),
            QStringLiteral("select B.* from KX_S_WPF_KOLUM B order by B.TYPSPR, B.R, B.KOLEJNOSC"),
            QStringLiteral("KX_S_WPF_KOLUM"), tytulyKolumn());
  // A new column starts with ID 0, which its beforePost handler takes as the mark of a new row.
  qryKolumny.onNewRecord = [](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("ID")).setValue(0);
    ds.fieldByName(QStringLiteral("OKRES")).setValue(QString());
  };
  qryKolumny.beforePost = [this](db::Dataset& ds) { qryKolumnyBeforePost(ds); };
  qryKolumny.afterPost = [this](db::Dataset& ds) { qryKolumnyAfterPost(ds); };
  // the statements show the current column's only; leaving a column saves its statement
  qryKolumny.beforeScroll = [this](db::Dataset&) {
    if (qrySQL.isActive()) qrySQL.checkBrowseMode();
  };
  // One lambda serves all three events, so the statements follow the current column after a
  // scroll, a refresh or an open.
  qryKolumny.afterScroll = qryKolumny.afterRefresh = qryKolumny.afterOpen = [this](db::Dataset&) {
    if (qrySQL.isActive()) qrySQL.refilter();
  };

  przygotuj(qrySQL, QStringLiteral("qrySQL"), QStringLiteral("select B.* from KX_WPF_SQL B"),
            QStringLiteral("KX_WPF_SQL"),
            {{QStringLiteral("SQL"), QStringLiteral("SQL POZYCJI/KOLUMNY")},
             {QStringLiteral("ZRODLO"), QStringLiteral("Źródło danych")}});
  qrySQL.setMasterSource(&Slownik, QStringLiteral("ID"), QStringLiteral("ID_S_WPF"));
  // Accepts only statements of the current column; with no column (key 0) it accepts none.
  qrySQL.onFilterRecord = [this](db::Dataset& ds, bool& accept) {
    accept = ds.fieldByName(QStringLiteral("ID_S_KOLUM")).asInteger() == KluczKolumny() && KluczKolumny() != 0;
  };
  qrySQL.setFiltered(true);
  qrySQL.beforePost = [this](db::Dataset& ds) { qrySQLBeforePost(ds); };

  // qrySQL opens first, so that the afterOpen of qryKolumny finds it active and refilters it at
  // once.
  qrySQL.open();
  qryKolumny.open();
  qryOkresy.open();
}

// Close errors are ignored so that destruction never throws.
TSlownikWPF::~TSlownikWPF() {
  for (db::SqlQuery* q : {&qryOkresy, &qryKolumny, &qrySQL}) {
    try {
      q->close();
    } catch (...) {
    }
  }
}

void TSlownikWPF::przygotuj(db::SqlQuery& q, const QString& nazwa, const QString& sql, const QString& tabela,
                            const QMap<QString, QString>& tytuly) {
  q.setName(nazwa);
  q.setSql(sql);
  // KX_S_WPF_OKRES gets no ID key here; every other table is keyed and updated on ID.
  if (tabela != QLatin1String("KX_S_WPF_OKRES")) {
    q.setKeyFields(QStringLiteral("ID"));
    q.setUpdateTable(tabela, QStringLiteral("ID"));
  }
  q.afterPost = [](db::Dataset&) { Polaczenie().commit(); };
  q.afterDelete = [](db::Dataset&) { Polaczenie().commit(); };
  // The titles are captured by value, so the handler keeps them after this call returns.
  q.onPostError = q.onDeleteError = [tytuly](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    SlownikWPF::ObsluzBladZapisu(ds, e, a, tytuly);
  };
}

int TSlownikWPF::KluczKolumny() const {
  if (!qryKolumny.isActive() || qryKolumny.isEmpty()) return 0;
  return qryKolumny.fieldByName(QStringLiteral("ID")).asInteger();
}

void TSlownikWPF::qryKolumnyBeforePost(db::Dataset& ds) {
  db::Field& id = ds.fieldByName(QStringLiteral("ID"));
  // Whether the row is new has to be noted before the post, because the database replaces the 0
  // with its own key.
  nowaKolumna_ = id.isNull() || id.asInteger() == 0;
  if (id.isNull()) id.setValue(0);
}

void TSlownikWPF::qryKolumnyAfterPost(db::Dataset& ds) {
  // Replaces the commit handler set by przygotuj, so it commits here itself before the refresh.
  Polaczenie().commit();
  // a column saved with key 0 is shown again with the key the database gave it
  if (nowaKolumna_) {
    nowaKolumna_ = false;
    ds.refresh();
  }
}

void TSlownikWPF::qrySQLBeforePost(db::Dataset& ds) {
  db::Field& id = ds.fieldByName(QStringLiteral("ID"));
  if (id.isNull()) id.setValue(0);
  db::Field& wiersz = ds.fieldByName(QStringLiteral("ID_S_WPF"));
  // A blank link is filled from the current dictionary row.
  if (wiersz.asString().trimmed().isEmpty()) wiersz.setValue(Slownik.fieldByName(QStringLiteral("ID")).value());
  if (KluczKolumny() == 0) {
    bladOkno(QStringLiteral("Przed dodaniem nowego rekordu z poleceniem SQL odśwież listę „ KOLUMNY WPF WYKONANIE ”!"));
    // SilentAbort stops the post after the message has been shown.
    throw SilentAbort();
  }
  db::Field& kolumna = ds.fieldByName(QStringLiteral("ID_S_KOLUM"));
  if (kolumna.isNull() || kolumna.asInteger() == 0) kolumna.setValue(KluczKolumny());
  if (ds.fieldByName(QStringLiteral("SQL")).asString().trimmed().isEmpty()) {
    bladOkno(QStringLiteral("Podaj polecenie SQL lub usuń cały rekord/anuluj wprowadzenie nowego rekordu!"));
    throw SilentAbort();
  }
  const db::Field& zrodlo = ds.fieldByName(QStringLiteral("ZRODLO"));
  // Only sources 1 and 2 are accepted; null or any other value stops the post.
  if (zrodlo.isNull() || (zrodlo.asInteger() != 1 && zrodlo.asInteger() != 2)) {
    bladOkno(QStringLiteral("Podaj źródło danych dla wpisanego polecenia SQL!"));
    throw SilentAbort();
  }
}
