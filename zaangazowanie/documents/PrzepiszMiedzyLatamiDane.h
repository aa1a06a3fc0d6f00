#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class ReadOnlySqlQuery;
class Statement;
}
namespace report {
class Report;
}
class QWidget;

// One row of a register table as the database gives it: its columns in table order.
struct TWierszTabeli {
  QStringList kolumny;
  QVariantList wartosci;
  QVariant wartosc(const QString& kolumna) const;
  void ustaw(const QString& kolumna, const QVariant& wartosc);
};

class TPrzepiszDokument;

// The copy of documents from a source year into a target year by terms (mode 1) or by marks
// (mode 2), and the linking of earlier copies to their sources. Every document is copied
// statement by statement under its own savepoint: a document that fails leaves nothing behind,
// and the summary counts only what was stored.
class TPrzepiszMiedzyLatamiDane {
 public:
  // Years of 0: the year before the main window's year, and that year.
  TPrzepiszMiedzyLatamiDane(db::Connection& polaczenie, QWidget* wlasciciel, int rokZrodlowy, int rokDocelowy);
  TPrzepiszMiedzyLatamiDane(db::Connection& polaczenie, QWidget* wlasciciel);
  virtual ~TPrzepiszMiedzyLatamiDane();
  TPrzepiszMiedzyLatamiDane(const TPrzepiszMiedzyLatamiDane&) = delete;
  TPrzepiszMiedzyLatamiDane& operator=(const TPrzepiszMiedzyLatamiDane&) = delete;

  struct Liczniki {
    int przepisane = 0;
    int aneksy = 0;
    int odrzucone = 0;
    int odrzuconeAneksy = 0;
    int blednieZaznaczone = 0;
  };

  // Runs the mode with its boxes: the error box for missing years, the run's error box, and
  // the summary.
  void Wykonaj(int tryb);
  // False when number duplicates stopped it (after offering their list).
  bool PowiazKopieDanych();
  // The summary box's text of the last run.
  QString Podsumowanie() const;

  int RokZrodlowy = 0;
  int RokDocelowy = 0;
  int Tryb = 0;
  Liczniki Licznik;
  bool BezCPV = false;
  bool DataZaangazowaniaZDatyDokumentu = false;
  bool KsiazkaPodawcza = false;
  QString Separator = QStringLiteral("/");
  // Linking counted these.
  int Powiazane = 0;
  int Niepowiazane = 0;

  // The two prints: their templates with the data sets they need.
  void DrukujDuplikaty(report::Report& raport);
  void DrukujNiepowiazane(report::Report& raport);

  // for the copiers: statements prepared once per run
  db::Connection& Polaczenie() { return db_; }
  std::vector<TWierszTabeli> Czytaj(const QString& sql, const QVariantMap& parametry);
  QVariant Wartosc(const QString& sql, const QVariantMap& parametry);
  void Zapisz(const QString& sql, const QVariantMap& parametry);
  qint64 NoweId();
  QString NumerKsiazki();
  QString KodKonta(const TWierszTabeli& dekret, const QDate& data);
  qint64 DokumentAktualny(qint64 idPierwotny);
  // The copy made from the source (0: none); from the pairs read when the run began and those
  // made since.
  qint64 DokumentDocelowy(qint64 idZrodla);
  void ZapamietajKopie(qint64 idZrodla, qint64 idKopii);
  // Read once per run: the commitment side of a document type, a unit's code.
  QString StronaZaangazowania(const QVariant& typ);
  QString KodJednostki(const QVariant& jb);
  // The account found or made for a classification within this run (0: not yet known).
  qint64 ZnaneKonto(const QString& klucz) const { return konta_.value(klucz, 0); }
  void ZapamietajKonto(const QString& klucz, qint64 id);
  std::optional<TWierszTabeli> OtworzDokument(qint64 id);

 protected:
  virtual void OtworzCPV() {}
  virtual void ZamknijCPV() {}

 private:
  void UstawRokZrodlowy();
  void PrzepiszWgTerminow();
  void PrzepiszWgZaznaczen();
  void PrzepiszListe(const QString& selekcja, TPrzepiszDokument& glowny, TPrzepiszDokument* aneksujacy,
                     TPrzepiszDokument& pierwszaWersja, TPrzepiszDokument& nadrzedny);
  bool ZapewnijPowiazany(qint64& wynik, qint64 idZrodla, TPrzepiszDokument& kopiujacy);
  int PoliczBlednieZaznaczone();
  void OdznaczBlednieZaznaczone();
  void Zatwierdz();
  // In the preview, or in the designer for an administrator who may write and started the
  // program with the design switch.
  void pokaz(report::Report& raport);
  void zaladuj(report::Report& raport, const QString& nazwa, const QString& zbior, const QString& sql);

  db::Connection& db_;
  QWidget* wlasciciel_;
  std::vector<std::unique_ptr<db::ReadOnlySqlQuery>> zbiory_;
  // source -> copy; the pairs of the document being copied, to forget when it fails
  QHash<qint64, qint64> kopie_;
  QHash<QString, qint64> konta_;
  std::vector<QString> noweKonta_;
  QHash<qint64, QString> strony_, jednostki_;
  qint64 nastepneId_ = 0, ostatnieId_ = -1;
  QHash<QString, std::shared_ptr<db::Statement>> zapytania_;
  std::vector<qint64> noweKopie_;
};

// The same copy without the procurement items of the documents.
class TPrzepiszMiedzyLatamiBezCPV : public TPrzepiszMiedzyLatamiDane {
 public:
  TPrzepiszMiedzyLatamiBezCPV(db::Connection& polaczenie, QWidget* wlasciciel, int rokZrodlowy, int rokDocelowy);
  TPrzepiszMiedzyLatamiBezCPV(db::Connection& polaczenie, QWidget* wlasciciel);

 protected:
  void OtworzCPV() override {}
  void ZamknijCPV() override {}
};

// Reads every row of a statement with its columns.
std::vector<TWierszTabeli> CzytajWiersze(db::Connection& polaczenie, const QString& sql, const QVariantMap& parametry = {});
