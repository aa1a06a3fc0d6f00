#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QXmlStreamWriter;
struct TDanePrzedsiewziecWPI;

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The forecast as the planning document "DokumentPlanistyczny" of the Ministry's reporting
// system: the header, the forecast attachment "WPF" and the undertakings attachment
// "PrzedsiewzieciaWPF". Its inputs are set field by field; the file is written whole or not at all.
class TBestiaWPF {
 public:
  // Reads whether commitment limits come from the budget (CONF "3717" with PARNUM 1).
  explicit TBestiaWPF(db::Connection& polaczenie);
  virtual ~TBestiaWPF();
  TBestiaWPF(const TBestiaWPF&) = delete;
  TBestiaWPF& operator=(const TBestiaWPF&) = delete;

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

  // The undertakings of the investment-plan editor (see TDanePrzedsiewziecWPI for the columns).
  db::Dataset* Przedsiewziecia = nullptr;
  db::Dataset* BudzetZadan = nullptr;
  db::Dataset* LimityZadan = nullptr;
  db::Dataset* Jednostki = nullptr;
  db::Dataset* PlanyZadan = nullptr;
  db::Dataset* EksportBudzet = nullptr;
  db::Dataset* EksportLimityPlanowane = nullptr;
  bool ZalacznikPrzedsiewziec = false;
  bool LimitZBudzetu = false;
  void UstawDanePrzedsiewziec(const TDanePrzedsiewziecWPI& dane);

  // The commitment limit of an undertaking in ten-thousandths: from the budget and the planned
  // limits with LimitZBudzetu, else from LimityZadan. Valid while the document is being built.
  virtual std::int64_t LimitZobowiazanZadania(const QVariant& idZadania);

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
  struct Przedsiewziecie;
  using Tabela = std::map<int, std::int64_t>;  // ten-thousandths by year
  QString WartoscWykonania(const QVariant& id, int rok, const QString& okres);
  void ZalacznikPrzedsiewziecia(QXmlStreamWriter& x);
  std::vector<Przedsiewziecie> CzytajPrzedsiewziecia();
  static void Limity(QXmlStreamWriter& x, const Tabela& t);
  db::Connection& c_;
  // ID_ZADANIA -> SUMA of the three limit sources, filled while the document is built
  QHash<QString, std::int64_t> limityZadan_, eksportBudzet_, eksportLimity_;
  bool indeksyGotowe_ = false;
};
