#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

#include "common/ModulUzytkownikow.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

namespace Rejestr {

// The container of the register's users window: Korvex's accounts and groups of USER_, their
// history, the units, and the register's rights of FK_SEC_R turned into boxes to tick.
class TdtmUzytkownicy : public TModulUzytkownikow {
 public:
  explicit TdtmUzytkownicy(db::Connection& polaczenie);
  ~TdtmUzytkownicy() override;

  db::ReadOnlySqlQuery qryUsersHist;    // history of the current user, newest first
  db::MemTable qrySSecMenu;             // the catalogue

  // The current user's own rights (the group left out) and his units, into the boxes.
  void WczytajUprawnieniaUzytkownika() override;

  // Each turns the current row into history and inserts the new one, in one transaction: a
  // failure leaves the old rights current.
  void ZapiszUprawnieniaUzytkownika(qint64 id, const QByteArray& r, const QByteArray& w);
  void ZapiszUprawnieniaGrupy(qint64 id, const QByteArray& r, const QByteArray& w);
  void ZapiszUprawnieniaJednostki(qint64 id, qint64 idJb, const QByteArray& r, const QByteArray& w) override;

  // The saves of the boxes; an empty text when saved, else the refusal (nothing saved).
  QString ZapiszFunkcjeUzytkownika();
  QString ZapiszFunkcjeGrupy();

  // The logged-in user, who is written as the operator.
  static qint64 Operator();
  qint64 IdOperatora() const override { return Operator(); }
  // One transaction on the register's connection.
  void Atomowo(const std::function<void()>& praca) override;
  // Whether the user's group row exists (the group-derived columns are shown then).
  bool GrupaIstnieje() const { return grupaIstnieje_; }

 protected:
  QByteArray PustePrawa() const override;
  void ZapewnijWierszFunkcji(qint64 id) override;
  void BityFunkcji(qint64 id, QByteArray& r, QByteArray& w) override;
  db::Dataset& Katalog() override { return qrySSecMenu; }
  void OtworzKatalog() override;

 private:
  void zapiszWiersz(qint64 id, int typ, qint64 idPoz, const QByteArray& r, const QByteArray& w);
  void obliczGrupowe(db::Dataset& ds);
  bool bitySprzeczne(const QByteArray& r, const QByteArray& w);
  db::Connection& db_;
  bool grupaIstnieje_ = false;
  bool jestGrupa_ = false;
  QHash<QString, Flagi> grupa_;  // the group's boxes, by code
};

}  // namespace Rejestr
