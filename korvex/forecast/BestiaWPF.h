#pragma once
#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The forecast as the planning document "DokumentPlanistyczny" of the Ministry's reporting
// system: the header and the forecast attachment "WPF". Its inputs are set field by field; the
// file is written whole or not at all.
class TBestiaWPF {
 public:
  explicit TBestiaWPF(db::Connection& polaczenie);

  QString NazwaJednostki, TypJednostki, Regon;
  QString WK, PK, GK, GT, PT;
  QString Kategoria, RokBudzetowy, Numer;
  QDate DataWejscia, DataPodjecia;
  QString RokOd, OstRokLimituWydatkowWPF, OstRokPrognozyDluguWPF;
  // The forecast table (key ID, one amount column per year named by the year), the execution
  // table (key ID, one amount column per execution column) and the execution columns (ID, NAZWA,
  // ROK, OKRES). None of them is moved.
  db::Dataset* Prognoza = nullptr;
  db::Dataset* Wykonanie = nullptr;
  db::Dataset* Zakres = nullptr;
  bool ZalacznikWPF = false;

  // Writes beside the file and takes its name only when the document is complete; an error
  // (AppError, DbError) leaves an existing file as it was.
  void ZapiszDoPliku(const QString& plik);
  // "WPF_nr_" and the document number usable as a file name.
  static QString NazwaPliku(const QString& numer);
  // Amounts as the document writes them: "1234.50", "-12.00".
  static QString Kwota(const QVariant& v);

  // Called after each position of the forecast; tests fail a document half-way here.
  std::function<void(const QString& symbol)> PoPozycji;

 private:
  QString WartoscWykonania(const QVariant& id, int rok, const QString& okres);
  db::Connection& c_;
};
