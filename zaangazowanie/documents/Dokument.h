#pragma once
// A commitment document held wholly in memory: read from the open datasets of the documents
// data module, copied into a sub-document or an annex, and written back as new rows.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/sys/Currency.h"

namespace db {
class Dataset;
class Field;
}  // namespace db

// A value of a custom field of the document type.
class TPole {
 public:
  explicit TPole(const db::Field& pole);
  TPole(const QString& nazwa, const QVariant& wartosc) : Nazwa(nazwa), Wartosc(wartosc) {}
  // Writes the value into the field when the field has the held name.
  void Zapisz(db::Field& pole) const;

  QString Nazwa;
  QVariant Wartosc;
};

// A classification line with the date of its term.
class TPozycjaDekretacji {
 public:
  TPozycjaDekretacji() = default;
  // From the current term and line rows (nothing when either is empty).
  TPozycjaDekretacji(db::Dataset& terminy, db::Dataset& dekretacje);
  void Zapisz(db::Dataset& terminy, db::Dataset& dekretacje, qint64 idDokumentu);

  qint64 KluczWczytany = 0;
  qint64 KluczNowy = 0;
  QDate Termin;
  qint64 Zadanie = 0;
  QString DZIAL, ROZDZIAL, PAR, PAR4;
  double Kwota = 0;
};

// A financing source of a classification line.
class TPozycjaZrodla {
 public:
  TPozycjaZrodla() = default;
  explicit TPozycjaZrodla(db::Dataset& zrodla);
  void Zapisz(db::Dataset& zrodla, qint64 idDekretacji) const;

  qint64 Klucz = 0;
  qint64 KluczDekretacji = 0;
  qint64 Zrodlo = 0;
  double Kwota = 0;
};

// A public-procurement position.
class TPozycjaCPV {
 public:
  TPozycjaCPV() = default;
  explicit TPozycjaCPV(db::Dataset& cpv) { Wczytaj(cpv); }
  // A copy with key 0.
  explicit TPozycjaCPV(const TPozycjaCPV* pozycja);
  void Kopiuj(const TPozycjaCPV* pozycja);
  void Wczytaj(db::Dataset& cpv);
  void Zapisz(db::Dataset& cpv, qint64 idDokumentu) const;

  qint64 ID = 0;
  qint64 ID_DOKUMENT = 0;
  qint64 ID_S_CPV = 0;
  Currency KWOTA_NETTO;
  QStringList OPIS;
  int KATEGORIA = 0;
};

// The datasets a document is read from and written to, linked as the documents data module
// links them: terms follow the document, lines the term, sources the line.
struct TZbioryDokumentu {
  db::Dataset& dokumenty;
  db::Dataset* pola;  // the custom-field record; may be absent
  db::Dataset& terminy;
  db::Dataset& dekretacje;
  db::Dataset& zrodla;
  db::Dataset& cpv;
};

class TDokument {
 public:
  // Reads the current document row and all its details.
  explicit TDokument(const TZbioryDokumentu& zbiory);
  virtual ~TDokument() = default;
  TDokument(const TDokument&) = delete;
  TDokument& operator=(const TDokument&) = delete;

  // The copy made into a sub-document, and into the next version.
  static std::unique_ptr<TDokument> CreatePoddokument(const TDokument& zrodlo);

  void Wczytaj(const TZbioryDokumentu& zbiory);
  // Writes the document and its items as one unit: all rows or none.
  virtual void Zapisz(const TZbioryDokumentu& zbiory);
  // Appends one row to the custom-field dataset with the fields of the same names.
  void ZapiszPola(db::Dataset& pola) const;
  // Puts the documents dataset on this document's row.
  bool Znajdz(db::Dataset& dokumenty) const;
  virtual void WczytajKwote(db::Dataset& dokumenty);
  virtual void ZapiszKwote(db::Dataset& dokumenty) const;

  // The columns of FK_DOKUMENTY by name (texts held as lists of lines are in Linie).
  QVariant& operator[](const QString& kolumna) { return wartosci_[kolumna]; }
  QVariant Wartosc(const QString& kolumna) const { return wartosci_.value(kolumna); }
  QStringList& Linie(const QString& kolumna) { return linie_[kolumna]; }
  QStringList LinieKolumny(const QString& kolumna) const { return linie_.value(kolumna); }
  qint64 ID() const { return wartosci_.value(QStringLiteral("ID")).toLongLong(); }

  std::vector<std::shared_ptr<TPole>> Pola;
  std::vector<std::shared_ptr<TPozycjaDekretacji>> Dekretacje;
  std::vector<std::shared_ptr<TPozycjaZrodla>> Zrodla;
  std::vector<std::unique_ptr<TPozycjaCPV>> PozycjeCPV;

 protected:
  TDokument() = default;
  void KopiujPozycjeCPV(const TDokument& zrodlo);
  void KopiujWartosci(const TDokument& zrodlo) {
    wartosci_ = zrodlo.wartosci_;
    linie_ = zrodlo.linie_;
  }
  void ZapiszWiersze(const TZbioryDokumentu& zbiory);

  QHash<QString, QVariant> wartosci_;
  QHash<QString, QStringList> linie_;
};

// The next version of a document; written with the plan checks off.
class TAneks : public TDokument {
 public:
  static std::unique_ptr<TAneks> CreateAneks(const TDokument& zrodlo);
  void Zapisz(const TZbioryDokumentu& zbiory) override;

 private:
  TAneks() = default;
};
