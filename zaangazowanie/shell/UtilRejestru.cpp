/*
 * Shared helpers of the register for error messages, message boxes, command-line switches,
 * connections and transactions, dated dictionaries, SQL text edited by marks, temporary files,
 * grid columns, window placement, and text, number and date conversions. Error texts are built by
 * oznaczTekst, which writes the exception class and a mark once and adds only marks after that.
 * PokazBlad is the single path by which error boxes reach gui::messageBox, and SilentAbort is the
 * exception that unwinds without a further box. Defaults for a missing connection come from
 * DataZaangazowanie(). The tooltip timing pair is the only state kept by these helpers across
 * calls.
 */
#include "zaangazowanie/shell/UtilRejestru.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTime>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "common/Klepsydra.h"
#include "common/Profile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/Application.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "platform/sys/WinPath.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"

namespace UtilRejestru {

namespace {

// A message that already holds this character has been marked once, so later marks only add their
// znacznik line.
const QChar kTwardaSpacja(0x00A0);
const QString kBlad = QStringLiteral(" BŁĄD ");

// The first mark turns "X" with class K and mark M into "X", a hard-space line, "K: " and M, each
// on its own line. A second mark M2 only adds one more line.
QString oznaczTekst(const QString& tresc, const QString& klasa, const QString& znacznik) {
  if (tresc.contains(kTwardaSpacja)) return tresc + QStringLiteral("\r\n") + znacznik;
  return tresc + QStringLiteral("\r\n") + kTwardaSpacja + QStringLiteral("\r\n") + klasa + QStringLiteral(": \r\n") +
         znacznik;
}

// AppError keeps its own message. Any other std::exception gives what() decoded as UTF-8.
QString trescWyjatku(const std::exception& e) {
  if (const auto* a = dynamic_cast<const AppError*>(&e)) return a->message();
  return QString::fromUtf8(e.what());
}

QString klasaWyjatku(const std::exception& e) {
  if (const auto* a = dynamic_cast<const AppError*>(&e)) return a->className();
  return QStringLiteral("Exception");
}

// Declared here because Komunikat uses it and it is defined further down.
gui::MsgIcon ikonaRodzaju(int ikona);

// The message annotated with the mark; unlike Util's, an access violation gets no mark of its own.
QString trescZeZnacznikiem(const std::exception& e, const QString& znacznik) {
  return oznaczTekst(trescWyjatku(e), klasaWyjatku(e), znacznik);
}

QString tytulAplikacji() {
  const QString t = QCoreApplication::applicationName();
  // The fallback when no application name has been set.
  return t.isEmpty() ? QStringLiteral("Zodoradovorav") : t;
}

}  // namespace

// ---------------------------------------------------------------- error marks and boxes

void WlaczRegulyBledow() {
  // The handler marks the message with the place and " (EAV->EAbort)", shows it, then throws
  // SilentAbort so that callers unwind without showing a second box.
  Util::UstawObslugeNaruszeniaDostepu([](AppError& e, const QString& miejsce) {
    e.setMessage(oznaczTekst(e.message(), e.className(), miejsce + QStringLiteral(" (EAV->EAbort)")));
    PokazBlad(&e, QString(), QString(), kBlad);
    throw SilentAbort();
  });
}

void DopiszDoBledu(AppError& e, const QString& tekst, bool po) {
  // po chooses whether tekst goes after the message or before it, separated by a line break.
  e.setMessage(po ? e.message() + QStringLiteral("\r\n") + tekst : tekst + QStringLiteral("\r\n") + e.message());
  // An access violation is shown at once and turned into SilentAbort rather than passed on.
  if (e.className() == QLatin1String("EAccessViolation")) {
    PokazBlad(&e, QString(), QString(), kBlad);
    throw SilentAbort();
  }
}

// Always throws an AppError of class EAbstractError. Called inside a catch block, it adds the
// current std::exception's text after a blank line; a non-std exception adds nothing.
void ZglosBladZPrzyczyna(const QString& tekst) {
  QString t = tekst;
  if (const std::exception_ptr biezacy = std::current_exception()) {
    try {
      std::rethrow_exception(biezacy);
    } catch (const std::exception& e) {
      t += QStringLiteral("\r\n\r\n") + trescWyjatku(e);
    } catch (...) {
    }
  }
  throw AppError(t, QStringLiteral("EAbstractError"));
}

// PokazBlad passes "#0" here so that a NUL character inside the text shows up as #0 instead of
// cutting it short.
QString ZamienZnakiZero(const QString& tekst, const QString& zamiennik) {
  QString s = tekst;
  return s.replace(QChar(0), zamiennik);
}

// With an exception, the box shows tekst, a blank line, then the exception's text (marked when
// znacznik is given). bezTresciWyjatku leaves out the exception's text, and pominAbort shows
// nothing for SilentAbort. Without one, znacznik is added only when tekst is not empty either.
void PokazBlad(const std::exception* e, const QString& znacznik, const QString& tekst, const QString& tytul,
               bool pominAbort, bool bezTresciWyjatku) {
  QString t;
  if (e) {
    if (pominAbort && dynamic_cast<const SilentAbort*>(e)) return;
    t = tekst;
    if (!t.isEmpty()) t += QStringLiteral("\r\n\r\n");
    if (!bezTresciWyjatku) t += znacznik.isEmpty() ? trescWyjatku(*e) : trescZeZnacznikiem(*e, znacznik);
  } else {
    t = (!znacznik.isEmpty() && !tekst.isEmpty()) ? tekst + QStringLiteral("\r\n\r\n") + znacznik : tekst;
  }
  gui::messageBox().show(ZamienZnakiZero(t, QStringLiteral("#0")), tytul, gui::MsgIcon::Error);
}

void PokazBladTresc(const QString& tekst, const QString& tytul, const QString& znacznik) {
  PokazBlad(nullptr, znacznik, tekst, tytul);
}

// SilentAbort is swallowed, and a bad date or number gets BladFormatu's own box. A non-std
// exception is not caught and leaves this function.
void DomyslnaObslugaWyjatku(const std::exception_ptr& blad) {
  try {
    std::rethrow_exception(blad);
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    if (!BladFormatu(e)) PokazBlad(&e, QString(), QString(), kBlad);
  }
}

std::exception_ptr BiezacyWyjatek() { return std::current_exception(); }

// Does nothing outside a catch block. The box shows only tekst, not the exception's text, and
// SilentAbort shows nothing.
void PokazBiezacyBlad(const QString& tekst, const QString& tytul) {
  const std::exception_ptr biezacy = std::current_exception();
  if (!biezacy) return;
  try {
    std::rethrow_exception(biezacy);
  } catch (const SilentAbort&) {
  } catch (...) {
    PokazBladTresc(tekst, tytul);
  }
}

// Recognises the two faults by English phrases in the message. It shows its own Polish box and
// returns true only for them.
bool BladFormatu(const std::exception& e) {
  const QString tresc = trescWyjatku(e);
  const QString tytul = QStringLiteral("Błąd wprowadzania danych");
  if (tresc.contains(QLatin1String("is not a valid date"))) {
    PokazBladTresc(QStringLiteral("Nieprawidłowy format daty!"), tytul);
    return true;
  }
  if (tresc.contains(QLatin1String("is not a valid floating point value"))) {
    PokazBladTresc(QStringLiteral("Nieprawidłowy format liczby!"), tytul);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- message boxes

gui::MsgButton Komunikat(const QString& tekst, int rodzajTytulu, int rodzajIkony, gui::MsgButtons przyciski,
                         int domyslny) {
  static const QStringList tytuly = {QStringLiteral(" OSTRZEŻENIE "), QStringLiteral(" BŁĄD "),
                                     QStringLiteral(" INFORMACJA "), QStringLiteral(" POTWIERDZENIE "),
                                     QStringLiteral(" PYTANIE ")};
  // Title kinds 0 to 4 take a fixed title, 5 and 6 the application title, and any other kind no
  // title.
  QString tytul;
  if (rodzajTytulu >= 0 && rodzajTytulu <= 4)
    tytul = tytuly[rodzajTytulu];
  else if (rodzajTytulu == 5 || rodzajTytulu == 6)
    tytul = tytulAplikacji();
  // Icon kind 6 follows the title: title 3 gives icon 3 (a question mark), and title 6 gives 5,
  // which ikonaRodzaju shows as no icon. Any other icon kind is used as given.
  const int ikona = rodzajIkony == 6 ? (rodzajTytulu == 6 ? 5 : rodzajTytulu) : rodzajIkony;
  return gui::messageBox().show(tekst, tytul, ikonaRodzaju(ikona), przyciski, domyslny);
}

gui::MsgButton KomunikatZTytulem(const QString& tekst, const QString& tytul, int rodzajIkony,
                                 gui::MsgButtons przyciski, int domyslny) {
  return gui::messageBox().show(tekst, tytul.isEmpty() ? tytulAplikacji() : tytul, ikonaRodzaju(rodzajIkony),
                                przyciski, domyslny);
}

namespace {
// Kinds 3 and 4 both give a question mark; any kind outside 0 to 4 gives no icon.
gui::MsgIcon ikonaRodzaju(int ikona) {
  gui::MsgIcon i = gui::MsgIcon::None;
  switch (ikona) {
    case 0:
      i = gui::MsgIcon::Warning;
      break;
    case 1:
      i = gui::MsgIcon::Error;
      break;
    case 2:
      i = gui::MsgIcon::Information;
      break;
    case 3:
    case 4:
      i = gui::MsgIcon::Question;
      break;
    default:
      break;
  }
  return i;
}
}  // namespace

// The four named types use title kinds 0 to 3 with a matching icon. Inny, or any other value, gets
// the application title and no icon.
int KomunikatDlg(const QString& tekst, TypDialogu typ, gui::MsgButtons przyciski, int domyslny) {
  switch (typ) {
    case TypDialogu::Ostrzezenie:
      return int(Komunikat(tekst, 0, 6, przyciski, domyslny));
    case TypDialogu::Blad:
      return int(Komunikat(tekst, 1, 6, przyciski, domyslny));
    case TypDialogu::Informacja:
      return int(Komunikat(tekst, 2, 6, przyciski, domyslny));
    case TypDialogu::Potwierdzenie:
      return int(Komunikat(tekst, 3, 6, przyciski, domyslny));
    case TypDialogu::Inny:
      break;
  }
  return int(Komunikat(tekst, 5, 5, przyciski, domyslny));
}

// The default button is turned into its 1-based position among the buttons gui::buttonsOf returns
// for przyciski. For buttons Yes, No, Cancel in that order, No gives 2, and a button not in the
// set gives 1.
int KomunikatDlgDomyslny(const QString& tekst, TypDialogu typ, gui::MsgButtons przyciski, gui::MsgButton domyslny) {
  const std::vector<gui::MsgButton> zestaw = gui::buttonsOf(przyciski);
  const auto it = std::find(zestaw.begin(), zestaw.end(), domyslny);
  return KomunikatDlg(tekst, typ, przyciski, it == zestaw.end() ? 1 : int(it - zestaw.begin()) + 1);
}

// ---------------------------------------------------------------- command line

QString TekstPrzelacznika(const QString& nazwa, const QStringList& argumenty) {
  // Both the name and each argument lose their switch sign, then the text before the first colon
  // is compared without regard to case. For "/monitor:2" and the name "monitor" the result is "2".
  // The first match wins, and an argument without a colon never matches.
  const QString n = Util::BezZnakuPrzelacznika(nazwa);
  for (const QString& arg : argumenty) {
    const QString s = Util::BezZnakuPrzelacznika(arg);
    const qsizetype dwukropek = s.indexOf(u':');
    if (dwukropek >= 0 && s.left(dwukropek).compare(n, Qt::CaseInsensitive) == 0) return s.mid(dwukropek + 1);
  }
  return {};
}

QString TekstPrzelacznika(const QString& nazwa) {
  // mid(1) leaves out the program's own path.
  return TekstPrzelacznika(nazwa, QCoreApplication::arguments().mid(1));
}

bool TrybProjektowaniaRaportow() { return Util::JestPrzelacznik(QStringLiteral("zqv")); }

QString NazwaProgramu() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower(); }

// ---------------------------------------------------------------- database

qint64 NastepnaWartoscGeneratora(db::Connection* polaczenie, const QString& generator) {
  try {
    // the name goes into the statement's text, so only the register's own generators are taken
    static const QStringList generatory = {QStringLiteral("GEN_KX"), QStringLiteral("GEN_ZANG_KSIA")};
    // The name is upper-cased both for this check and when it is passed on, so "gen_kx" is
    // accepted as GEN_KX.
    if (!generatory.contains(generator.toUpper()))
      throw AppError(QStringLiteral("Nieznany generator „") + generator + QStringLiteral("”."));
    // With no connection given, the core data module's connection is used. It is an error if the
    // module does not exist yet.
    if (!polaczenie) {
      if (!DataZaangazowanie()) throw AppError(QStringLiteral("Brak określenia właściwości „Connection”"));
      polaczenie = &DataZaangazowanie()->Connection;
    }
    return Util::NastepnaWartoscGeneratora(*polaczenie, generator.toUpper());
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("PZ7QK2M4XRW1"));
  }
}

// Commits only an open transaction and puts the connection back in its earlier auto-commit mode,
// also after a failure.
void ZatwierdzPrzywracajacAutoCommit(db::Connection& c) {
  const bool byl = c.autoCommit();
  try {
    c.setAutoCommit(false);
    if (c.inTransaction()) c.commit();
  } catch (...) {
    c.setAutoCommit(byl);
    Util::OznaczBlad(QStringLiteral("9d2c61e4-07b5-4f3a-8e1d-6b0a5c4f2e97"));
  }
  c.setAutoCommit(byl);
}

void ZatwierdzWszystko(db::Connection& c) {
  try {
    // Commits an open transaction directly, then a second time through
    // ZatwierdzPrzywracajacAutoCommit.
    if (c.inTransaction()) c.commit();
    ZatwierdzPrzywracajacAutoCommit(c);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("K8FW3NQ0TZ5B"));
  }
}

// Unlike ZatwierdzPrzywracajacAutoCommit, it always leaves auto-commit on, whatever the mode was
// before.
void ZatwierdzIWlaczAutoCommit(db::Connection& c) {
  try {
    c.setAutoCommit(false);
    if (c.inTransaction()) c.commit();
  } catch (...) {
    c.setAutoCommit(true);
    Util::OznaczBlad(QStringLiteral("H2VB7Y6LQ0SD4M"));
  }
  c.setAutoCommit(true);
}

// Meant for a dataset's before-post step. A blank KOD stops the post, either with an AppError or,
// when pokazOstrzezenie is set, with a warning box and SilentAbort. A null key or one below 1 gets
// the next GEN_KX value, and null validity dates get fixed, far-apart defaults.
void PrzedZapisemSlownikaDatowanego(db::Dataset& ds, db::Connection& c, const QString& poleKlucza,
                                    bool pokazOstrzezenie) {
  if (ds.fieldByName(QStringLiteral("KOD")).asString().trimmed().isEmpty()) {
    if (!pokazOstrzezenie) throw AppError(QStringLiteral("Niepełne dane słowników.\r\nProszę uzupełnić pole \"Kod\"!"));
    gui::messageBox().show(QStringLiteral("Proszę uzupełnić pole \"Kod\"!"), QStringLiteral("Niepełne dane słowników"),
                           gui::MsgIcon::Warning);
    throw SilentAbort();
  }
  db::Field& klucz = ds.fieldByName(poleKlucza);
  if (klucz.isNull() || klucz.asLargeInt() < 1) klucz.setValue(NastepnaWartoscGeneratora(&c, QStringLiteral("GEN_KX")));
  db::Field& od = ds.fieldByName(QStringLiteral("DATA_POCZ"));
  if (od.isNull()) od.setValue(QDate(2000, 1, 1));
  db::Field& doDaty = ds.fieldByName(QStringLiteral("DATA_KONC"));
  if (doDaty.isNull()) doDaty.setValue(QDate(2100, 12, 31));
}

int BladZapisuSlownikaDatowanego(db::Dataset& ds, const db::DbError& blad, db::ErrorAction& akcja) {
  // the database's own exceptions, known by the name the error's codes carry
  const QString wyjatek = blad.isUserException() ? blad.exceptionName().toUpper() : QString();
  QString kod = QStringLiteral("???");
  try {
    if (const db::Field* f = ds.findField(QStringLiteral("KOD"))) kod = f->asString();
  } catch (...) {
  }
  QString tekst;
  if (wyjatek == QLatin1String("BLEDNA_KOLEJNOSC_DAT"))
    tekst = QStringLiteral("Data początkowa jest późniejsza od daty końcowej!");
  else if (wyjatek == QLatin1String("DUPLIKAT_ZAKRESU_DAT"))
    tekst = QStringLiteral("Duplikat okresu lub części okresu ważności kodu \"") + kod + QStringLiteral("\"!");
  else if (wyjatek == QLatin1String("ZMIANA_DAT_NIEMOZLIWA"))
    tekst = QStringLiteral("Kod \"") + kod +
            QStringLiteral(
                "\" jest używany w powiązanych danych, np. w dokumentach, innych słownikach.\r\n"
                "Istnieją takie dane, których data byłaby poza nowym okresem ważności tego kodu.\r\n"
                "Taka zmiana okresu ważności kodu jest niemożliwa.");
  else
    return 0;
  gui::messageBox().show(tekst, QStringLiteral("Nieprawidłowe dane słownikowe"), gui::MsgIcon::Warning);
  akcja = db::ErrorAction::Abort;
  return 1;
}

void OdswiezZachowajPozycje(db::Dataset& ds, const QString& poleKlucza) {
  if (!ds.isActive()) return;
  try {
    // Controls stay detached from the dataset while it is refreshed and repositioned, and are
    // linked again when this goes out of scope.
    const db::ControlsDisabled wylaczone(ds);
    // An empty dataset gives key 0, so after the refresh no record is looked for.
    const qint64 klucz = ds.isEmpty() ? 0 : ds.fieldByName(poleKlucza).asLargeInt();
    ds.refresh();
    if (klucz > 0) ds.locate(poleKlucza, klucz);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("UR-Odswiez-6FM2XQ"));
  }
}

// Finds the same record again after the refresh: by key when it is above 0, or else by the KOD and
// validity dates remembered before. usunSortowanie clears the sort before refreshing.
void OdswiezSlownikDatowany(db::Dataset& ds, const QString& poleKlucza, bool usunSortowanie) {
  if (!ds.isActive()) return;
  try {
    const db::ControlsDisabled wylaczone(ds);
    qint64 klucz = 0;
    QVariantList wartosci;
    if (!ds.isEmpty()) {
      klucz = ds.fieldByName(poleKlucza).asLargeInt();
      for (const char* pole : {"KOD", "DATA_POCZ", "DATA_KONC"})
        wartosci << ds.fieldByName(QString::fromLatin1(pole)).value();
    }
    if (usunSortowanie) ds.setSortFields(QString());
    ds.refresh();
    if (klucz > 0)
      ds.locate(poleKlucza, klucz);
    else if (!wartosci.isEmpty())
      ds.locate(QStringLiteral("KOD;DATA_POCZ;DATA_KONC"), wartosci);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("UR-Slownik-3TK9WB"));
  }
}

// The before-post and after-post handlers are cleared as asked, then put back after the post
// whether it succeeded or not. A dataset that is not being edited is left alone.
void ZapiszBezZdarzen(db::Dataset& ds, bool zachowajPrzedZapisem, bool zachowajPoZapisie) {
  if (!ds.isEditing()) return;
  const db::DatasetNotify przed = ds.beforePost, po = ds.afterPost;
  if (!zachowajPrzedZapisem) ds.beforePost = nullptr;
  if (!zachowajPoZapisie) ds.afterPost = nullptr;
  try {
    ds.post();
  } catch (...) {
    ds.beforePost = przed;
    ds.afterPost = po;
    Util::OznaczBlad(QStringLiteral("UR-ZapiszBez-8NV4LS"));
  }
  ds.beforePost = przed;
  ds.afterPost = po;
}

bool PoleJestTak(const db::Field& pole) {
  if (!pole.dataset().isActive())
    throw AppError(QStringLiteral("Źródło danych: \"") + pole.dataset().name() + QStringLiteral("\" jest zamknięte!"));
  // Only "T" counts as yes, once spaces are trimmed and case is ignored: " t " is true, while
  // "TAK" is false.
  return pole.asString().trimmed().toUpper() == QLatin1String("T");
}

void KopiujPole(db::Field& cel, const db::Field& zrodlo) {
  // A null stays null; any other value is copied as its text.
  cel.setValue(zrodlo.isNull() ? QVariant() : QVariant(zrodlo.asString()));
}

void PoleDoParametru(db::SqlQuery& zapytanie, const QString& parametr, const db::Field& pole) {
  zapytanie.setParam(parametr, pole.isNull() ? QVariant() : QVariant(pole.asString()));
}

void PoleDoListy(QStringList& lista, const db::Field& pole) {
  lista.clear();
  if (pole.isNull()) return;
  // The CRLF alternative comes first, so a Windows line break makes one split rather than two with
  // an empty line between.
  lista = pole.asString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

void WyczyscParametry(db::SqlQuery& zapytanie) { zapytanie.clearParams(); }

// Always returns 0, and commits only when zatwierdz is set.
int WykonajSkrypt(db::Connection& c, const QString& skrypt, bool zatwierdz) {
  db::ScriptRunner(c).run(skrypt);
  if (zatwierdz) c.commit();
  return 0;
}

bool UstawPolaczenie(const Zapytania& zapytania, db::Connection& polaczenie, bool ponownieZglaszaj, bool pokaz) {
  try {
    try {
      // Null entries in the list are skipped.
      for (db::SqlQuery* q : zapytania)
        if (q) q->setConnection(polaczenie);
    } catch (...) {
      Util::OznaczBlad(QStringLiteral("UR-UstawPol-4JD8QP"));
    }
  } catch (const std::exception& e) {
    if (pokaz)
      PokazBladTresc(QStringLiteral("Błąd w trakcie ustawiania dostępu do danych.\r\n\r\n--\r\n") + trescWyjatku(e),
                     kBlad);
    if (ponownieZglaszaj) throw;
    return false;
  }
  return true;
}

bool ZamknijZapytania(const Zapytania& zapytania, bool ignorujBledy) {
  const QString znacznik = QStringLiteral("UR-Zamknij-7GX2NC");
  for (db::SqlQuery* q : zapytania) {
    // Null, inactive and read-only queries are skipped. A failed close is skipped when
    // ignorujBledy is set. Otherwise the first failure shows a box and returns false, and later
    // queries stay open.
    if (!q || !q->isActive() || dynamic_cast<db::ReadOnlySqlQuery*>(q)) continue;
    try {
      q->close();
    } catch (const std::exception& e) {
      if (ignorujBledy) continue;
      PokazBladTresc(
          QStringLiteral("Błąd w trakcie zamykania danych.\r\n\r\n--\r\n") + trescZeZnacznikiem(e, znacznik),
          kBlad);
      return false;
    }
  }
  return true;
}

namespace {
// Uses the same fallback connection as NastepnaWartoscGeneratora and names the query "Query".
std::unique_ptr<db::SqlQuery> zapytanieModulu(db::Connection* polaczenie) {
  if (!polaczenie) {
    if (!DataZaangazowanie()) throw AppError(QStringLiteral("Brak określenia właściwości „Connection”"));
    polaczenie = &DataZaangazowanie()->Connection;
  }
  auto q = std::make_unique<db::SqlQuery>(*polaczenie);
  q->setName(QStringLiteral("Query"));
  return q;
}
}  // namespace

// Query refers to the query that query_ owns.
TUtilDataModule::TUtilDataModule(db::Connection* polaczenie)
    : query_(zapytanieModulu(polaczenie)), Query(*query_) {}

TUtilDataModule::~TUtilDataModule() = default;

namespace {

[[noreturn]] void brakZnacznika(const QString& znacznik) {
  throw AppError(znacznik + QStringLiteral(" (ID nie znaleziono)"));
}

// Adds the mark as an SQL comment after ten spaces, unless the line already holds it in any case.
// A replaced line therefore never loses its mark.
QString zeZnacznikiem(QString linia, const QString& znacznik) {
  if (!linia.contains(znacznik, Qt::CaseInsensitive))
    linia += QString(10, u' ') + QStringLiteral("/*") + znacznik + QStringLiteral("*/");
  return linia;
}

}  // namespace

// Removes every line holding the mark in any case. zglaszaj raises an error when no line was
// removed.
void UsunLinieZeZnacznikiem(QStringList& linie, const QString& znacznik, bool zglaszaj) {
  const qsizetype przed = linie.size();
  linie.removeIf([&](const QString& l) { return l.contains(znacznik, Qt::CaseInsensitive); });
  if (zglaszaj && linie.size() == przed) brakZnacznika(znacznik);
}

// The replacement ignores case and is made in every marked line; a replacement that removed the
// mark puts it back.
void ZamienWLiniiZeZnacznikiem(QStringList& linie, const QString& znacznik, const QString& stary, const QString& nowy,
                     bool zglaszaj) {
  bool byl = false;
  for (QString& l : linie) {
    if (!l.contains(znacznik, Qt::CaseInsensitive)) continue;
    byl = true;
    l = zeZnacznikiem(l.replace(stary, nowy, Qt::CaseInsensitive), znacznik);
  }
  if (zglaszaj && !byl) brakZnacznika(znacznik);
}

// Every marked line is replaced by the whole of nowaLinia, with the mark added back when nowaLinia
// lacks it.
void PodmienLinieZeZnacznikiem(QStringList& linie, const QString& znacznik, const QString& nowaLinia, bool zglaszaj) {
  bool byl = false;
  for (QString& l : linie) {
    if (!l.contains(znacznik, Qt::CaseInsensitive)) continue;
    byl = true;
    l = zeZnacznikiem(nowaLinia, znacznik);
  }
  if (zglaszaj && !byl) brakZnacznika(znacznik);
}

// ---------------------------------------------------------------- files and the program

QString KatalogTymczasowy() {
  const QString k = QDir::tempPath();
  // Empty when the system's temporary path is not an existing folder.
  return QFileInfo(k).isDir() ? ZBackslashem(k) : QString();
}

QString NazwaPlikuTymczasowego(const QString& katalog, const QString& prefiks, bool utworz) {
  if (katalog.isEmpty()) return {};
  const QString folder = ZBackslashem(katalog);
  // every call gets a name no file has: a fixed name would be shared by two workstations
  for (int proba = 0; proba < 525; ++proba) {
    // LosowyNumer(99999999) gives eight digits, zero-padded.
    const QString nazwa = folder + prefiks + LosowyNumer(99999999) + QStringLiteral(".tmp");
    if (QFileInfo::exists(nazwa)) continue;
    if (!utworz) return nazwa;
    QFile f(nazwa);
    // NewOnly fails if another process made the file after the existence check, and then the next
    // random name is tried. After 525 failed tries the result is empty.
    if (f.open(QIODevice::ReadWrite | QIODevice::NewOnly)) return nazwa;
  }
  return {};
}

void PlikKonfiguracjiZIni(TProfile& ini, const QString& plik, const QString& sekcja, const QString& klucz,
                          QString& wynik, bool pokaz) {
  // Fills wynik only when it is empty. The profile's file, section and entry are put back by the
  // scope guard even if reading throws. The value is used only if, in local path form, it names an
  // existing file; otherwise it shows an optional box and wynik is cleared.
  if (!wynik.isEmpty()) return;
  const QString staryPlik = ini.FileName(), staraSekcja = ini.Section(), staryKlucz = ini.Entry();
  const auto przywroc = qScopeGuard([&ini, staryPlik, staraSekcja, staryKlucz] {
    ini.setFileName(staryPlik);
    ini.setSection(staraSekcja);
    ini.setEntry(staryKlucz);
  });
  ini.setFileName(plik);
  ini.setSection(sekcja);
  ini.setEntry(klucz);
  const QString wartosc = ini.Text().trimmed();
  if (wartosc.isEmpty()) return;
  if (QFileInfo(sys::WinPath::toLocal(wartosc)).isFile()) {
    wynik = sys::WinPath::toLocal(wartosc);
    return;
  }
  if (pokaz)
    PokazBladTresc(QStringLiteral("Nie znaleziono pliku konfiguracyjnego: \"") + wartosc.toLower() +
                       QStringLiteral("\"\r\npodanego w pliku \"") + plik.toLower() + QStringLiteral("\" w sekcji \"") +
                       sekcja.toUpper() + QStringLiteral("\" oznaczonego identyfikatorem \"") + klucz + u'"',
                   kBlad);
  wynik.clear();
}

QString ZBackslashem(const QString& katalog) {
  if (katalog.endsWith(u'/') || katalog.endsWith(u'\\')) return katalog;
  // The separator follows the path's style: a path with backslashes and no slashes gets a
  // backslash, and any other gets a slash.
  return katalog + (katalog.contains(u'\\') && !katalog.contains(u'/') ? u'\\' : u'/');
}

// A failure to show the box is ignored. natychmiast throws KoniecProgramu(1); otherwise the event
// loop is asked to end with code 0 and the call returns.
void ZakonczProgram(bool pokaz, bool natychmiast) {
  if (pokaz) {
    try {
      PokazBladTresc(QStringLiteral("Program \"") + tytulAplikacji() + QStringLiteral("\" zostanie zakończony."),
                     QStringLiteral("KONIEC"));
    } catch (...) {
    }
  }
  if (natychmiast) throw KoniecProgramu(1);
  QCoreApplication::exit(0);
}

void ZakonczProgramNatychmiast(bool pokaz) {
  ZakonczProgram(pokaz, true);
  throw KoniecProgramu(1);
}

void ZakonczAplikacje() {
  try {
    // exit only asks the event loop to stop, and the events processed next let it act.
    QCoreApplication::exit(0);
    PrzetworzKomunikaty();
  } catch (...) {
  }
}

void PrzetworzKomunikaty() { QCoreApplication::processEvents(); }

void Sygnal() { Util::SygnalDzwiekowy(); }

// ---------------------------------------------------------------- grids

int SzerokoscPaskaPrzewijaniaLubDomyslna() {
  const int w = Util::SzerokoscPaskaPrzewijania();
  // 26 pixels when Util reports no positive scroll bar width.
  return w > 0 ? w : 26;
}

int IndeksKolumnyPola(const gui::DbGrid* siatka, const QString& pole) {
  if (!siatka) return -1;
  const auto& kolumny = siatka->columns();
  for (int i = 0; i < int(kolumny.size()); ++i)
    if (kolumny[size_t(i)].fieldName.compare(pole, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

namespace {

bool widoczna(const gui::DbGrid* siatka, int i) {
  // A column counts as visible only if the grid does not hide it and its own visible flag is set.
  return !siatka->isColumnHidden(i) && siatka->columns()[size_t(i)].visible;
}

// The working width less every visible column the predicate leaves out, each one pixel wider.
int wolnaSzerokosc(const gui::DbGrid* siatka, const std::function<bool(int)>& rozciagana) {
  int reszta = Util::SzerokoscRoboczaSiatki(siatka, 2);
  for (int i = 0; i < int(siatka->columns().size()); ++i)
    if (widoczna(siatka, i) && !rozciagana(i)) reszta -= siatka->columnWidth(i) + 1;
  return reszta;
}

}  // namespace

// Stretches NAZWA, or LU_NAZWA when NAZWA is missing or hidden, over the grid's free width. A
// negative free width gives 0. Returns the new width, or -1 when neither column is shown.
int RozciagnijKolumneNazwa(gui::DbGrid* siatka) {
  if (!siatka) return -1;
  int kol = IndeksKolumnyPola(siatka, QStringLiteral("NAZWA"));
  if (kol < 0 || !widoczna(siatka, kol)) kol = IndeksKolumnyPola(siatka, QStringLiteral("LU_NAZWA"));
  if (kol < 0 || !widoczna(siatka, kol)) return -1;
  const int szer = std::max(0, wolnaSzerokosc(siatka, [kol](int i) { return i == kol; }));
  siatka->setColumnWidth(kol, szer);
  return szer;
}

int RozciagnijKolumneNazwaZNaglowkiem(gui::DbGrid* siatka, QWidget* naglowek) {
  const int szer = RozciagnijKolumneNazwa(siatka);
  if (naglowek && szer >= 0) naglowek->setFixedWidth(szer);
  return szer;
}

int RozciagnijKolumnyZListy(gui::DbGrid* siatka, const QString& pola) {
  if (!siatka) return -1;
  const auto naLiscie = [&](int i) {
    // The field name is looked for as part of pola, so a list "LU_NAZWA" also takes a column
    // NAZWA, and pola must be upper-case.
    return widoczna(siatka, i) && pola.contains(siatka->columns()[size_t(i)].fieldName.toUpper());
  };
  int ile = 0;
  for (int i = 0; i < int(siatka->columns().size()); ++i)
    if (naLiscie(i)) ++ile;
  if (ile == 0) return -1;
  // The free width is shared equally and rounded: 301 pixels over two columns gives 151 each.
  const int szer = std::max(0, int(std::lround(double(wolnaSzerokosc(siatka, naLiscie)) / ile)));
  for (int i = 0; i < int(siatka->columns().size()); ++i)
    if (naLiscie(i)) siatka->setColumnWidth(i, szer);
  return szer;
}

void KolorWybranejBiezacejKomorki(const gui::DbGrid* siatka, int kolumna, bool podswietlona, QColor& tlo) {
  Util::KolorBiezacejKomorki(siatka, kolumna, KolorWybranejKomorki, podswietlona, tlo);
}

TPanelNaglowka::TPanelNaglowka(QWidget* rodzic) : QFrame(rodzic) {}

// The gradient runs from KolorPoczatkowy at the top to white at the bottom, and the frame draws
// its border over it.
void TPanelNaglowka::paintEvent(QPaintEvent* e) {
  QPainter malarz(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, KolorPoczatkowy);
  gradient.setColorAt(1, Qt::white);
  malarz.fillRect(rect(), gradient);
  QFrame::paintEvent(e);
}

void SortujWgKolumny(QWidget* panel, gui::DbGrid* siatka, const QString& pole) {
  if (!siatka || !siatka->dataset()) return;
  // Shows the busy cursor until the function returns.
  const TKlepsydra klepsydra;
  db::Dataset& ds = *siatka->dataset();
  // a first click sorts ascending, the next descending, the one after ascending again
  ds.setSortFields(ds.sortFields().toUpper() != pole.toUpper() + QStringLiteral(" ASC") ? pole + QStringLiteral(" Asc")
                                                                                         : pole + QStringLiteral(" Desc"));
  // Every header panel that is a direct child of the clicked panel's parent is repainted, the
  // clicked one in the active colour and the rest in the inactive one.
  if (auto* klikniety = dynamic_cast<TPanelNaglowka*>(panel)) {
    if (QWidget* rodzic = klikniety->parentWidget())
      for (auto* p : rodzic->findChildren<TPanelNaglowka*>(QString(), Qt::FindDirectChildrenOnly)) {
        p->KolorPoczatkowy = p == klikniety ? KolorNaglowkaAktywnego : KolorNaglowkaNieaktywnego;
        p->update();
      }
  }
  try {
    siatka->setFocus();
  } catch (...) {
  }
}

void WyczyscPoleSzukania(QLineEdit* pole) {
  if (pole) pole->clear();
}

// ---------------------------------------------------------------- windows and controls

void DlaKazdejKontrolki(QWidget* kontrolka, const std::function<void(QWidget*)>& f) {
  // Goes depth first, calling f on each descendant before its own children; the starting widget
  // itself is not passed to f.
  if (!kontrolka) return;
  for (QWidget* dziecko : kontrolka->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    f(dziecko);
    DlaKazdejKontrolki(dziecko, f);
  }
}

// Scales from 96 dpi: 100 pixels at 144 dpi become 150.
int SkalujDoDPI(int piksele, qreal dpi) { return int(std::lround(piksele * dpi / 96.0)); }

int SkalujDoDPI(int piksele) {
  const QScreen* ekran = QGuiApplication::primaryScreen();
  // Falls back to 96 dpi, so the size stays unchanged, when no screen is known.
  return SkalujDoDPI(piksele, ekran ? ekran->logicalDotsPerInch() : 96.0);
}

namespace {
// The one tooltip timing shared by the whole process. UstawCzasPodpowiedzi hands back the previous
// values so that PrzywrocCzasPodpowiedzi can restore them.
CzasPodpowiedzi& czasPodpowiedzi() {
  static CzasPodpowiedzi czas;
  return czas;
}
}  // namespace

CzasPodpowiedzi BiezacyCzasPodpowiedzi() { return czasPodpowiedzi(); }

void UstawCzasPodpowiedzi(int pauza, int ukrycie, CzasPodpowiedzi& zapis) {
  zapis = czasPodpowiedzi();
  czasPodpowiedzi() = CzasPodpowiedzi{pauza, ukrycie};
}

void PrzywrocCzasPodpowiedzi(const CzasPodpowiedzi& zapis) { czasPodpowiedzi() = zapis; }

void UstawCzcionkiZakladek(const QWidget* okno, TMalarzZakladek& malarz, int doDPI96, int powyzejDPI96) {
  if (!okno) return;
  const QFont wzor = okno->font();
  // A font sized in pixels reports a point size of -1, so at least 1 is used before the offset for
  // the window's dpi is added.
  const int rozmiar = std::max(1, wzor.pointSize()) + (okno->logicalDpiY() <= 96 ? doDPI96 : powyzejDPI96);
  // Each of the three fonts takes the window's family and size but keeps its own bold, italic,
  // underline and strike-out.
  for (QFont* f : {&malarz.Normalna, &malarz.Wybrana, &malarz.Wylaczona}) {
    QFont nowa = wzor;
    nowa.setBold(f->bold());
    nowa.setItalic(f->italic());
    nowa.setUnderline(f->underline());
    nowa.setStrikeOut(f->strikeOut());
    nowa.setPointSize(rozmiar);
    *f = nowa;
  }
}

void UstawEdycjeRaportowKomponentu(QObject* kontener, bool pozwol) {
  if (!kontener) return;
  // Only direct children of the container are changed.
  for (auto* r : kontener->findChildren<TKomponentRaportu*>(QString(), Qt::FindDirectChildrenOnly)) {
    r->EdycjaWPodgladzie = pozwol;
    r->PrzyciskEdycji = pozwol;
  }
}

// ---------------------------------------------------------------- windows

namespace {

// The window is clipped to the screen's width and to the height down to the working area's bottom,
// then centred in that space. With a screen at 0,0 of 1920 by 1080, a working area ending at row
// 1039 and an 800 by 600 window, it is placed at left 560 and top 220.
QRect naMonitorze(const Monitor& m, const QRect& okno) {
  const int szer = std::min(okno.width(), m.obszar.width());
  const int wys = std::min(okno.height(), m.roboczy.bottom() + 1);
  const int lewo = m.obszar.left() + qRound((m.obszar.width() - szer) / 2.0);
  const int gora = m.obszar.top() + qRound((m.roboczy.bottom() + 1 - wys) / 2.0);
  return QRect(lewo, gora, szer, wys);
}

QList<Monitor> monitory() {
  QList<Monitor> lista;
  for (const QScreen* ekran : QGuiApplication::screens())
    lista << Monitor{ekran->geometry(), ekran->availableGeometry()};
  return lista;
}

}  // namespace

// Gives no position with fewer than two monitors or a value that is not a number. The number is
// clamped to the monitors present, so "5" with two monitors means the second one and "0" the
// first.
std::optional<QRect> PolozenieZPrzelacznika(const QList<Monitor>& monitory, const QRect& okno, const QString& wartosc) {
  if (monitory.size() < 2) return std::nullopt;
  bool ok = false;
  const int n = wartosc.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return naMonitorze(monitory[std::clamp(n, 1, int(monitory.size())) - 1], okno);
}

// Returns false on a single monitor or a bad switch value. Without the switch it returns true and
// leaves the window where it is.
bool UstawNaMonitorzeZPrzelacznika(QWidget* okno) {
  try {
    const QList<Monitor> lista = monitory();
    if (lista.size() < 2) return false;
    if (!Util::JestPrzelacznik(QStringLiteral("monitor"))) return true;
    const auto miejsce =
        PolozenieZPrzelacznika(lista, okno->frameGeometry(), TekstPrzelacznika(QStringLiteral("monitor")));
    if (!miejsce) return false;
    okno->setGeometry(*miejsce);
    return true;
  } catch (const std::exception& e) {
    PokazBlad(&e, QString(), QStringLiteral("Błąd w trakcie określania położenia okna programu."), kBlad);
    return false;
  }
}

void DopasujDoMonitora(QWidget* okno) {
  try {
    const QScreen* ekran = okno->screen();
    if (!ekran) return;
    okno->setGeometry(naMonitorze(Monitor{ekran->geometry(), ekran->availableGeometry()}, okno->frameGeometry()));
  } catch (const std::exception& e) {
    PokazBlad(&e, QString(), QStringLiteral("Błąd w trakcie określania wielkości okna programu."), kBlad);
  }
}

// ---------------------------------------------------------------- texts, numbers and dates

QString UzupelnijZLewej(const QString& tekst, int dlugosc, const QString& wypelnienie) {
  // Whole copies of the fill are added in front, so a fill of several characters may go past
  // dlugosc. An empty fill returns the text unchanged, since the loop would otherwise never end.
  if (wypelnienie.isEmpty()) return tekst;
  QString s = tekst;
  while (s.size() < dlugosc) s = wypelnienie + s;
  return s;
}

QString UzupelnijZPrawej(const QString& tekst, const QString& wypelnienie, int dlugosc) {
  QString s = tekst;
  // Adds one copy of the fill for each missing character, whatever the fill's length.
  for (qsizetype i = tekst.size(); i < dlugosc; ++i) s += wypelnienie;
  return s;
}

QString LosowyNumer(qint64 granica) {
  if (granica < 2) return {};
  // Draws from 1 up to granica minus 1 and pads to granica's digit count: granica 99999999 gives
  // eight digits, such as "00004217". A granica below 2 gives an empty text.
  const qint64 n = QRandomGenerator::global()->bounded(qint64(1), granica);
  return UzupelnijZLewej(QString::number(n), int(QString::number(granica).size()), QStringLiteral("0"));
}

bool TekstNaLogiczna(const QString& tekst) {
  static const QStringList tak = {QStringLiteral("TAK"),  QStringLiteral("YES"),    QStringLiteral("ON"),
                                  QStringLiteral("TRUE"), QStringLiteral("PRAWDA"), QStringLiteral("1")};
  // Case is ignored but spaces are not trimmed, so " TAK" is false.
  return tak.contains(tekst.toUpper());
}

Currency ZaokraglijDoGroszy(Currency kwota) { return kwota.rounded(2); }

int SekundyOdPolnocy() {
  const QTime t = QTime::currentTime();
  return t.hour() * 3600 + t.minute() * 60 + t.second();
}

void UstawieniaFormatuKwot(int miejsca, QChar separatorTysiecy, FormatKwot& format) {
  format = FormatKwot{miejsca, separatorTysiecy, u'.'};
}

// The raw value has four decimal places. The absolute value is taken as -(r+1)+1 so that the most
// negative raw value does not overflow. For 12.3456 with two places it rounds to 123500, which is
// printed as "12" and then "3500" cut to "35". No thousands separator is used here.
QString KwotaJakoTekst(const FormatKwot& format, int miejsca, Currency kwota) {
  const int m = std::clamp(miejsca, 0, 4);
  const qint64 r = kwota.rounded(m).raw();
  const quint64 a = r < 0 ? quint64(-(r + 1)) + 1 : quint64(r);
  QString t = QString::number(a / 10000);
  if (m > 0) t += format.separatorDziesietny + QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0')).left(m);
  return r < 0 ? u'-' + t : t;
}

QString DataCzasJakoTekst(const QString& format, const QDateTime& czas) { return czas.toString(format); }

int WariantJakoLiczba(const QVariant& v, int domyslna) {
  // An empty value, or one that does not convert to a number, gives domyslna.
  if (!v.isValid() || v.isNull()) return domyslna;
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? n : domyslna;
}

Currency WariantJakoKwotaDomyslna(const QVariant& v, Currency domyslna) {
  if (!v.isValid() || v.isNull()) return domyslna;
  const QVariant k = Util::WariantJakoKwota(v);
  // Accepted only when Util gives back a Currency value; any other result gives domyslna.
  return k.metaType() == QMetaType::fromType<Currency>() ? k.value<Currency>() : domyslna;
}

// The first group of four or more digits is the year, and the first two shorter groups are taken
// as day and month. A text lacking any of the three, or giving a date that does not exist, returns
// false and leaves data invalid.
bool TekstNaDate(const QString& tekst, QDate& data) {
  data = QDate();
  static const QRegularExpression cyfry(QStringLiteral("[0-9]+"));
  int rok = -1, dzien = -1, miesiac = -1;
  bool rokPierwszy = false, pierwsza = true;
  for (auto it = cyfry.globalMatch(tekst); it.hasNext();) {
    const QString g = it.next().captured();
    if (g.size() >= 4) {
      if (rok < 0) {
        rok = g.toInt();
        rokPierwszy = pierwsza;
      }
    } else if (dzien < 0) {
      dzien = g.toInt();
    } else if (miesiac < 0) {
      miesiac = g.toInt();
    }
    pierwsza = false;
  }
  if (rok < 0 || dzien < 0 || miesiac < 0) return false;
  // "yyyy-MM-dd", the program's own form, has the month first after the year
  if (rokPierwszy) std::swap(dzien, miesiac);
  const QDate d(rok, miesiac, dzien);
  if (!d.isValid()) return false;
  data = d;
  return true;
}

QDate PoczatekOkresu(int rok, int okres) {
  // Period 0 is the whole year, 1 to 12 a month, and 13 to 16 the quarters, with 13 starting in
  // month 1 and 16 in month 10. Any other period gives an invalid date.
  if (okres == 0) return QDate(rok, 1, 1);
  if (okres >= 1 && okres <= 12) return QDate(rok, okres, 1);
  if (okres >= 13 && okres <= 16) return QDate(rok, (okres - 13) * 3 + 1, 1);
  return {};
}

QDate KoniecOkresu(int rok, int okres) {
  if (okres == 0) return QDate(rok, 12, 31);
  if (okres >= 1 && okres <= 12) {
    const QDate p(rok, okres, 1);
    return p.addDays(p.daysInMonth() - 1);
  }
  // A quarter ends on the last day of its third month: 14 ends in month 6.
  if (okres >= 13 && okres <= 16) {
    const QDate p(rok, (okres - 13) * 3 + 3, 1);
    return p.addDays(p.daysInMonth() - 1);
  }
  return {};
}

}  // namespace UtilRejestru
