#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {
class Connection;
class Statement;
}

// Off-balance commitment accounts of a unit's chart: "998" this year, "999" later years, "983"
// and "984" the same for paragraphs whose fourth digit marks EU funds.
namespace KontaZaangazowania {

// The synthetic account of a decree line: by its fourth digit (listed in the EU digits text; an
// empty digit never is) and whether its year is later than the document's.
QString KodKonta(const QString& par4, const QString& cyfryUE, bool przyszlyRok);

// The deepest account of the unit whose full code starts with the code and whose classification
// fits the line (an empty element of the account fits any line; task 0 means none); 0 when none.
qint64 KontoDlaKlasyfikacji(db::Connection& polaczenie, qint64 idJb, const QString& dzial, const QString& rozdzial,
                            const QString& par, const QString& par4, qint64 idZadania, qint64 idKontrahenci,
                            const QString& kodKonta);

// The same, refusing when there is no account: the message names the unit and the account code.
qint64 KontoWymagane(db::Connection& polaczenie, qint64 idJb, const QString& dzial, const QString& rozdzial,
                     const QString& par, const QString& par4, qint64 idZadania, qint64 idKontrahenci,
                     const QString& kodKonta);

// The user may write documents (ZaDok) and the unit's documents; otherwise refused with the text.
void SprawdzZapis(qint64 idJb, const QString& odmowa);

// Writes rows of FK_KSIEGOWANIA (the key given by the database); an account 0 leaves its side empty.
class TZapisKsiegowan {
 public:
  TZapisKsiegowan(db::Connection& polaczenie, qint64 idDokumentu);
  ~TZapisKsiegowan();
  void Zapisz(qint64 kontoWn, qint64 kontoMa, const QDate& data, const QVariant& kwota, int rok);

 private:
  std::unique_ptr<db::Statement> wstaw_;
  qint64 id_;
};

}  // namespace KontaZaangazowania

// The analytic accounts a document's bookings need, under the unit's commitment accounts.
class TPlanKont {
 public:
  TPlanKont(db::Connection& polaczenie, qint64 idDokumentu) : db_(polaczenie), id_(idDokumentu) {}

  // DZIAL/ROZDZIAL/paragraph with its fourth digit/task code; an empty element adds no part.
  static QString KodKlasyfikacji(const QString& dzial, const QString& rozdzial, const QString& par,
                                 const QString& par4, const QString& kodZadania);
  // "983", "984", "998", "999" in this order.
  void UtworzKontaPozabilansowe();
  // Under the unit's first account of the code (by full code): one account per distinct
  // classification of the document's decrees, added or refreshed by its full code. A unit
  // without the code gets none. Nothing is committed here.
  void UtworzKontaAnalityczne(const QString& kodSyntetyczny);
  // The account of a classification of the document's unit and contractor (0 when none).
  qint64 KontoKlasyfikacji(const QString& kodKonta, const QString& dzial, const QString& rozdzial, const QString& par,
                           const QString& par4, qint64 idZadania);

 private:
  db::Connection& db_;
  qint64 id_;
};

// Regenerates the document's commitment bookings on the off-balance accounts.
class TKsiegowanie {
 public:
  TKsiegowanie(db::Connection& polaczenie, qint64 idDokumentu);

  // False when the type makes no commitment (nothing changes). Otherwise refuses, before writing
  // anything, a document with decrees whose task has no history row valid on its date (they are
  // listed); then the analytic accounts, the old off-balance bookings out, one booking per year
  // and classification (refused when the unit has no account for it). Writes in the caller's
  // transaction.
  bool Zaksieguj();
  // The document's bookings without one side or with a side on a "9" account.
  void UsunAngazowanie();

 private:
  db::Connection& db_;
  qint64 id_;
  QString cyfryUE_;
  bool dataZDokumentu_ = false;
  TPlanKont plan_;
};
