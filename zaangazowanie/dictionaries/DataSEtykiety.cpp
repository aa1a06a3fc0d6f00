/*
 * Keeps the labels dictionary as two linked queries: an editable list of FK_S_ETYKIETY rows sorted
 * by name, and a read-only detail of the FK_ETYKIETY rows attached to the current label.
 * UstawPolaczenie rebuilds and opens both. The before-post hook drops a row whose code and name
 * are both blank and puts 0 into a null ID. MoznaUsunac asks the database whether any document
 * still carries the current label; the caller checks it before UsunEtykiete deletes the label. The
 * destructor posts a pending edit and closes both queries.
 */
#include "zaangazowanie/dictionaries/DataSEtykiety.h"

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/SilentAbort.h"

TDataSEtykiety::TDataSEtykiety() = default;

TDataSEtykiety::~TDataSEtykiety() {
  for (auto* q : {qrySEtykiety.get(), qryEtykiety.get()}) {
    if (!q) continue;
    try {
      if (q->isActive() && q->isEditing()) q->post();
    } catch (...) {
      // the window is gone: nothing left to show the failure in
    }
    try {
      q->close();
    } catch (...) {
    }
  }
}

void TDataSEtykiety::UstawPolaczenie(db::Connection& polaczenie) {
  db_ = &polaczenie;
  // The detail is released before the master is replaced on the next line, so it never refers to a
  // deleted master.
  qryEtykiety.reset();
  qrySEtykiety = std::make_unique<db::SqlQuery>(polaczenie);
  qrySEtykiety->setName(QStringLiteral("qrySEtykiety"));
  qrySEtykiety->setSql(QStringLiteral("select ID, KOD, NAZWA from FK_S_ETYKIETY order by NAZWA"));
  qrySEtykiety->setUpdateTable(QStringLiteral("FK_S_ETYKIETY"), QStringLiteral("ID"));
  qrySEtykiety->setKeyFields(QStringLiteral("ID"));
  qrySEtykiety->beforePost = [this](db::Dataset& ds) { qrySEtykietyBeforePost(ds); };
  qryEtykiety = std::make_unique<db::SqlQuery>(polaczenie);
  qryEtykiety->setName(QStringLiteral("qryEtykiety"));
  qryEtykiety->setSql(QStringLiteral("select ID_DOKUMENTY, ID_S_ETYKIETY from FK_ETYKIETY where ID_S_ETYKIETY = :ID"));
  qryEtykiety->setReadOnly(true);
  // The master is opened before the detail is linked to it and opened, so the detail's :ID starts
  // from an existing current label.
  qrySEtykiety->open();
  qryEtykiety->setMasterSource(qrySEtykiety.get());
  qryEtykiety->open();
}

db::Dataset& TDataSEtykiety::ZrodloSlownika() { return *qrySEtykiety; }

void TDataSEtykiety::qrySEtykietyBeforePost(db::Dataset& ds) {
  // a row left without code and name was never meant: it goes without a word
  if (ds.fieldByName(QStringLiteral("KOD")).asString().trimmed().isEmpty() &&
      ds.fieldByName(QStringLiteral("NAZWA")).asString().trimmed().isEmpty()) {
    // Cancelling first removes the blank row from the dataset, so aborting the post leaves nothing
    // behind in edit.
    ds.cancel();
    throw SilentAbort();
  }
  db::Field& id = ds.fieldByName(QStringLiteral("ID"));
  if (id.isNull()) id.setValue(0);
}

bool TDataSEtykiety::MoznaUsunac() {
  // A missing, closed or empty list, or a row with a null ID, gives false, so nothing is offered
  // for deletion.
  if (!qrySEtykiety || !qrySEtykiety->isActive() || qrySEtykiety->isEmpty()) return false;
  const QVariant id = qrySEtykiety->fieldByName(QStringLiteral("ID")).value();
  if (id.isNull()) return false;
  // asked of the database itself: another workstation may have attached it meanwhile
  return db_->value(QStringLiteral("select count(*) from FK_ETYKIETY where ID_S_ETYKIETY = :ID"),
                    {{QStringLiteral("ID"), id}})
             .toInt() == 0;
}

void TDataSEtykiety::UsunEtykiete() {
  try {
    qrySEtykiety->remove();
  } catch (...) {
    // A failed delete is passed to Util::OznaczBlad, tagged with this method's name.
    Util::OznaczBlad(QStringLiteral("TDataSEtykiety.UsunEtykiete"));
  }
}
