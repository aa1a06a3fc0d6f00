#pragma once
#include <QString>

#include "common/ApdejtDane.h"
#include "zaangazowanie/shell/KonsolaSQL.h"

// The catalogue inspection of the register's update steps: the shared TApdejtDane under the
// register's names, with its console. A step creates it on the core connection for its own run.
class TApdejtDataModule : public TApdejtDane {
 public:
  explicit TApdejtDataModule(db::Connection& polaczenie);

  TKonsolaSQL& Konsola() { return konsola_; }

  bool TrybCichy() const { return JestCichy(); }
  void UstawTrybCichy(bool on) { UstawCichy(on); }
  bool Otworz() { return OtworzWszystko(); }
  void Odswiez() { OdswiezWszystko(); }
  bool OtworzStrukture(const QString& tabela) { return OtworzStruktureTabeli(tabela); }
  void Zamknij() { ZamknijWszystko(); }

  bool JestWyjatek(const QString& n) { return IstniejeWyjatek(n); }
  bool JestIndeks(const QString& n) { return IstniejeIndeks(n); }
  bool JestOgraniczenie(const QString& n) { return IstniejeOgraniczenie(n); }
  bool JestRelacja(const QString& n) { return IstniejeTabela(n); }
  bool JestTrigger(const QString& n) { return IstniejeWyzwalacz(n); }
  bool JestTabela(const QString& n) { return JestRelacja(n); }
  bool JestWidok(const QString& n) { return JestRelacja(n); }
  bool JestGenerator(const QString& n) { return IstniejeGenerator(n); }
  bool JestKluczObcy(const QString& n) { return IstniejeOgraniczenie(n); }
  int PozycjaPolaIndeksu(const QString& indeks, const QString& pole) { return PozycjaPolaWIndeksie(indeks, pole); }
  bool JestKluczGlowny(const QString& n) { return IstniejeOgraniczenie(n); }
  bool JestUnikalny(const QString& n) { return IstniejeOgraniczenie(n); }
  bool JestProcedura(const QString& n) { return IstniejeProcedura(n); }
  bool JestPole(const QString& tabela, const QString& pole) { return IstniejePole(tabela, pole); }

  // 1 for a NOT NULL column, 0 for a nullable one, -1 when blocked or the column is missing.
  int FlagaNotNull(const QString& tabela, const QString& pole);
  // Sets or drops the column's NOT NULL by ALTER TABLE (the engine refuses writes to its
  // catalogue); nothing when blocked.
  void UstawFlageNotNull(const QString& tabela, const QString& pole, bool on);
  // The standard identifier trigger (gen_id of the generator for a null or 0 key), from the
  // builder both programs use; a missing table: true, nothing done.
  bool UtworzTriggerId(const QString& tabela, const QString& kolumna, bool wymagaj, bool zatwierdz, bool przyZmianie,
                       const QString& generator, const QString& trigger);

 private:
  db::Connection& db_;
  TKonsolaSQL konsola_;
};
