#pragma once
#include <QFile>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "korvex/exchange/XMLDataset.h"
#include "platform/db/MemTable.h"

class QWidget;

namespace db {
class Connection;
}

// The measures exchange of one export or import: the nine datasets of the measures file, their
// filling from the tasks, goals and measures of a unit or of a measurement statement, and the
// import of such a file into this installation's tables in one transaction.
class TdtmMiernikiEksportImport {
 public:
  explicit TdtmMiernikiEksportImport(db::Connection& polaczenie);
  ~TdtmMiernikiEksportImport();
  TdtmMiernikiEksportImport(const TdtmMiernikiEksportImport&) = delete;
  TdtmMiernikiEksportImport& operator=(const TdtmMiernikiEksportImport&) = delete;

  // The file's datasets in slot order.
  db::MemTable memNaglowek, memZadania, memCele, memMierniki, memMiernikiW, memSMierniki, memSprMierniki, memJB, memSMiernikiJB;
  TXMLDataset XMLDataset;
  static const QStringList NazwyZbiorow;

  // ---- state of one operation
  int JednostkaEksportu = 0;
  int IdZrodla = 0;
  QString DomyslnaNazwaPliku;
  QList<int> ListaZadan, ListaCelow, ListaPowiazan, ListaMiernikow;
  // The window boxes and the wait window are shown over (none: the active one).
  QWidget* Okno = nullptr;
  // The save and open dialogs: the chosen file, empty when cancelled. Tests put their own.
  std::function<QString(const QString& folder, const QString& nazwa)> WybierzPlikZapisu;
  std::function<QString(const QString& folder)> WybierzPlikOdczytu;

  // ---- export
  bool EksportujJednostke();
  // One measurement statement with its values; "Zakończono eksport mierników " when saved.
  void EksportujDokument(int idSpraw);
  // Ini [Eksport wewn] ExportDir + year + "Mierniki_" + NR_U, created when missing.
  QString KatalogMiernikow();
  // The save dialog, the file and its hand-over; the file name, empty when nothing was saved.
  QString ZapiszIWyslij();
  // Hands the file to the transfer program (when there is one); false when it reported an error.
  bool WyslijPlikFTP(const QString& plik);
  QString PobierzPlikFTP();
  QString FolderFTPMiernikow();

  // ---- import
  bool LogowanieWlaczone = false;
  QString PlikLogu;
  bool WczytajPlik(QString plik);
  void ImportujBezDokumentu(const QString& plik);
  void ImportujDokument(const QString& plik);
  static constexpr int LiczbaFlag = 10;
  std::array<bool, LiczbaFlag> Flagi{};
  static const std::array<QString, LiczbaFlag> TekstyFlag;
  // The summary box's text of the last import without document.
  QString Podsumowanie() const;

  // ---- log
  void NowaSekcjaLogu() { nowaSekcja_ = true; }
  bool OtworzLog();
  bool LogOtwarty() const { return log_.isOpen(); }
  void ZamknijLog();
  void ZapiszKomunikatLogu(const QString& komunikat);

  // Called between the import's steps; tests fail an import on purpose here.
  std::function<void(const QString& krok)> PoKroku;

 private:
  void ZdefiniujZbiory();
  void ZadaniaJednostki(int idJb);
  void ZadaniaDokumentu(int idSpraw);
  void ZbierzRodzicow(QList<int> poprzednie);
  void WypelnijNaglowek();
  void WypelnijWspolne(bool zWartosciamiJednostki, int idSpraw);
  int ZrodloInstalacji();
  bool FormatPoprawny() const;
  void Importuj(bool dokument);

  // import steps
  void Jednostki();
  void Dokumenty();
  void Zadania();
  void Cele();
  void Mierniki();
  void Przyporzadkowania();
  void Powiazania();
  void Wartosci();
  bool MozeZapisac(int idJb);
  void Krok(const QString& nazwa);

  db::Connection& c_;
  QFile log_;
  bool nowaSekcja_ = false;
};
