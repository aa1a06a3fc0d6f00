#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "common/ModulUzytkownikow.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

// The data module of the users window: Korvex's rights catalogue and rights rows of S_SEC_R
// over the accounts and groups that both programs share, with the history and the creator and
// editor of an account. Every dataset runs on the core connection; nothing here commits (the
// window commits when it closes).
class TdtmUzytkownicy : public TModulUzytkownikow {
 public:
  TdtmUzytkownicy();
  ~TdtmUzytkownicy() override;

  db::SqlQuery qryUsersHist;           // history of the current account
  db::ReadOnlySqlQuery qryCreator;
  db::ReadOnlySqlQuery qryOperator;
  db::SqlQuery qrySSecMenu;            // the catalogue; only the remarks UWAGI are written
  db::UpdateSql updSSecMenu;
  db::MemTable memTypHasla;            // the two kinds of password, the list of PTYPE

  // Loads the current account of qryUsers into memSSecMenuUser and memSSecJB.
  void WczytajUprawnieniaUzytkownika() override;
  // Loads the current group of qryUserGrp into memSSecMenuGrp.
  void qryUserGrpAfterScroll(db::Dataset&) { WczytajUprawnieniaGrupy(); }
  // Archives the account's current function row with its effective rights under the group
  // strings given, and inserts the new own strings.
  void ZapiszUprawnieniaUzytkownika(int id, const QByteArray& r, const QByteArray& w, const QByteArray& grupaR,
                                    const QByteArray& grupaW);
  // The same for a group's (or any row's) function row, without combination.
  void ZapiszUprawnieniaGrupy(int id, const QByteArray& r, const QByteArray& w);
  // A group's new rights; its members' own rows are rewritten so that none of them ends up with
  // the opposite of the group's new right where the group's right changes.
  void ZapiszUprawnieniaGrupyICzlonkow(int id, const QByteArray& r, const QByteArray& w);
  // The account's rights to one unit.
  void ZapiszUprawnieniaJednostki(qint64 id, qint64 idJb, const QByteArray& r, const QByteArray& w) override;

  // The current function strings of an account or group (empty when it has none).
  void PrawaFunkcji(int id, QByteArray& r, QByteArray& w) const;
  // The group's strings for combining: its current row, or empty rights strings when the account
  // has no group or the group has no row.
  void PrawaGrupy(const QVariant& grupa, QByteArray& r, QByteArray& w) const;

  // Runs the work as one unit inside the open transaction: when it fails, everything it changed
  // is undone and the error goes on.
  void Atomowo(const std::function<void()>& praca) override;
  qint64 IdOperatora() const override;

  // The name of an account state ("aktywne" ...); empty for other values.
  static QString NazwaStanu(int stan);

  // Handlers (public for tests).
  void qryUsersHistCalcFields(db::Dataset& ds);
  void qrySSecMenuCalcFields(db::Dataset& ds);

 protected:
  QByteArray PustePrawa() const override;
  void ZapewnijWierszFunkcji(qint64 id) override;
  void BityFunkcji(qint64 id, QByteArray& r, QByteArray& w) override { PrawaFunkcji(int(id), r, w); }
  db::Dataset& Katalog() override { return qrySSecMenu; }
  void OtworzKatalog() override;
  void PoOtwarciuKont() override;
  bool JestHistoria() override;
  void PoUzupelnieniuKonta(db::Dataset& ds) override;

 private:
  void przygotuj();
  void otworz();
  void archiwizuj(int id, int typ, int idPoz, const std::function<void(QByteArray&, QByteArray&)>& naArchiwum);
  void wstaw(int id, int typ, int idPoz, const QByteArray& r, const QByteArray& w);
  int szerokoscPraw();

  int szerokosc_ = 0;
};

// The live module of the users window, or nullptr.
TdtmUzytkownicy* dtmUzytkownicy();
