/*
 * Routes a menu category and a position from the main window to one module entry: UruchomModul
 * calls uruchom, which switches on the category and then on the position, and unknown values do
 * nothing. Every exception first reaches Util::OznaczBlad in the inner catch, and only what that
 * call throws in turn reaches the outer handlers that show one box. After that the main form is
 * brought forward again.
 */
#include "zaangazowanie/program/DLLInterface.h"

#include <QWidget>

#include "common/Util.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/dictionaries/SDokumenty.h"
#include "zaangazowanie/dictionaries/SEtykiety.h"
#include "zaangazowanie/dictionaries/SPlanKont.h"
#include "zaangazowanie/documents/Dokumenty.h"
#include "zaangazowanie/documents/FormDokumenty.h"
#include "zaangazowanie/exchange/Eksport.h"
#include "zaangazowanie/exchange/EksportFTP.h"
#include "zaangazowanie/exchange/ImportFTP.h"
#include "zaangazowanie/program/FormZaangazowanie.h"
#include "zaangazowanie/reports/CPVslownikFM.h"
#include "zaangazowanie/reports/Okresy.h"
#include "zaangazowanie/reports/Raporty.h"
#include "zaangazowanie/reports/WyszukajDok.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace DLLInterface {

namespace {

// Parses after trimming: " 7 " gives 7, while "", "abc" or "7a" give 0, so the document types
// dictionary always receives a number.
int liczbaLubZero(const QString& tekst) {
  bool ok = false;
  const int n = tekst.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// Category 0 takes position 0 for SDokumenty with year and month as numbers, 1 for SEtykiety, 2
// for SPlanKont of unit idJb, 3 for Okresy with the year as text and 4 for CPVslownikFM; any other
// position does nothing.
void uruchomSlownik(db::Connection& c, int pozycja, const QString& rok, const QString& miesiac, qint64 idJb) {
  switch (pozycja) {
    case 0:
      SDokumenty::UruchomTypyDokumentow(c, liczbaLubZero(rok), liczbaLubZero(miesiac));
      break;
    case 1:
      SEtykiety::UruchomEtykiety(c);
      break;
    case 2:
      SPlanKont::UruchomPlanKont(c, idJb);
      break;
    case 3:
      Okresy::UruchomOkresy(c, rok);
      break;
    case 4:
      CPVslownikFM::UruchomSlownikCPV(c);
      break;
    default:
      break;
  }
}

void uruchomDokumenty(db::Connection& c, int pozycja, const QString& rok, const QString& miesiac, qint64 idJb) {
  // The comma expression runs FormDokumenty::ZarejestrujOkno once, on the first call into category
  // 1, because a function-local static is initialised only once; Q_UNUSED keeps the compiler quiet
  // about the unread flag.
  static const bool oknoZarejestrowane = (FormDokumenty::ZarejestrujOkno(), true);
  Q_UNUSED(oknoZarejestrowane);
  if (pozycja == 0) {
    Dokumenty::UruchomDokumenty(c, rok, miesiac, idJb, QString(), QString(), 0, 0, 0, 0);
    return;
  }
  if (pozycja == 2) {
    WyszukajDok::UruchomWyszukiwanie(c, rok, miesiac, idJb);
    return;
  }
  // Positions from 4 index the type list: position 5 gives i = 1 and opens the second type, passed
  // in both type arguments. Positions 1 and 3, and any past the end of the list, fail the range
  // check and throw AppError, which UruchomModul hands to Util::OznaczBlad.
  const QStringList typy = ListaTypowDokumentow(c);
  const int i = pozycja - 4;
  if (i < 0 || i >= typy.size())
    throw AppError(QStringLiteral("List index out of bounds (%1)").arg(i), QStringLiteral("EStringListError"));
  Dokumenty::UruchomDokumenty(c, rok, miesiac, idJb, typy.at(i), typy.at(i), 0, 0, 0, 0);
}

void uruchomKomunikacje(db::Connection& c, int pozycja, const QString& rok, const QString& miesiac, qint64 idJb,
                        const QString& kod) {
  switch (pozycja) {
    case 0:
      Eksport::UruchomEksport(c, rok, miesiac);
      break;
    case 1:
      EksportFTP::UruchomEksportFTP(c, rok, miesiac, idJb, kod);
      break;
    case 2:
      ImportFTP::UruchomImportFTP(c, rok, miesiac, idJb);
      break;
    case 3:
      Eksport::UruchomEksportZewnetrzny(c, rok, miesiac);
      break;
    default:
      break;
  }
}

// Category 2 ignores the position and opens the reports with 0 as the last argument; categories
// other than 0 to 3 do nothing.
void uruchom(db::Connection& c, int kategoria, int pozycja, const QString& rok, const QString& miesiac, qint64 idJb,
             const QString& kod) {
  switch (kategoria) {
    case 0:
      uruchomSlownik(c, pozycja, rok, miesiac, idJb);
      break;
    case 1:
      uruchomDokumenty(c, pozycja, rok, miesiac, idJb);
      break;
    case 2:
      Raporty::UruchomRaporty(c, rok, miesiac, 0);
      break;
    case 3:
      uruchomKomunikacje(c, pozycja, rok, miesiac, idJb, kod);
      break;
    default:
      break;
  }
}

// Brings the main form forward only when it exists and is visible; a hidden or absent form is left
// alone.
void oddajFokus() {
  QWidget* okno = FormZaangazowanie();
  if (!okno || !okno->isVisible()) return;
  okno->raise();
  okno->activateWindow();
}

}  // namespace

void UruchomModul(db::Connection& polaczenie, int kategoria, int pozycja, const QString& rok, const QString& miesiac,
                  int /*zarezerwowane*/, qint64 idJednostki, const QString& kodJednostki) {
  try {
    try {
      uruchom(polaczenie, kategoria, pozycja, rok, miesiac, idJednostki, kodJednostki);
    } catch (...) {
      // The inner catch takes every exception; whatever Util::OznaczBlad throws in turn is sorted
      // by the outer handlers, and a SilentAbort ends there without any box.
      Util::OznaczBlad(QStringLiteral("DLLInterface-UruchomModul-4RW8ZT2K"));
    }
  } catch (const SilentAbort&) {
  } catch (const AppError& e) {
    UtilRejestru::PokazBiezacyBlad(e.message(), e.className());
  } catch (...) {
    // not a C++ exception of ours: still one box, and the program goes on
    UtilRejestru::PokazBladTresc(QStringLiteral("Nieznany błąd modułu."), QStringLiteral("Exception"));
  }
  // Placed after both try blocks, so the main form is raised whether the module returned, aborted
  // silently or failed.
  oddajFokus();
}

// Filled by SDokumenty::PobierzTypyDokumentow into an empty list; uruchomDokumenty reads it anew
// on each call, so its index refers to the list as it is at that moment.
QStringList ListaTypowDokumentow(db::Connection& polaczenie) {
  QStringList lista;
  SDokumenty::PobierzTypyDokumentow(polaczenie, lista);
  return lista;
}

}  // namespace DLLInterface
