/*
 * Builds the CRU contract number of a document from a mask stored on its document type. The type's
 * code, contract code and mask, and the unit's type, are read once into a cache. "^LICZNIK:nn^"
 * formulas are checked before any counter is taken. A counter per contract code is reserved in its
 * own committed transaction, retrying while other users hold the row. The tokens are then
 * substituted and the result is written to the document and to the documents merged into it. Set
 * the type, document and merge ids before Nadaj, and call Nadaj before Zapisz. Podglad renders a
 * mask with a fixed counter, and a non-modal window lists the mask tokens.
 */
#include "zaangazowanie/dictionaries/CRUautonumer.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

const QString kBladTytul = QStringLiteral(" BŁĄD ");
// This prefix matches both "^LICZNIK^" and "^LICZNIK:nn^". It decides whether a counter is needed
// at all, while kLicznikDlugi matches only the padded form.
const QString kLicznikIdent = QStringLiteral("^LICZNIK");
const QString kLicznikDlugi = QStringLiteral("^LICZNIK:");

// The dictionary row of a document type and of a unit.
struct Slowniki {
  // kod and kodUmowy are trimmed; the mask is kept exactly as stored.
  QString kod, kodUmowy, maska, typJb;
};

// The mask's "^LICZNIK:nn^" formulas, checked before a counter is reserved so that a wrong
// mask leaves no gap; the error box and a silent stop on the first wrong one.
void sprawdzFormulyLicznika(const QString& maska) {
  // Search position: after each formula the scan resumes past its closing "^". The match is
  // case-insensitive, so "^licznik:3^" is checked too.
  int od = 0;
  for (;;) {
    const int start = maska.indexOf(kLicznikDlugi, od, Qt::CaseInsensitive);
    if (start < 0) return;
    const int koniec = maska.indexOf(u'^', start + kLicznikDlugi.size());
    if (koniec < 0) {
      UtilRejestru::PokazBladTresc(
          QStringLiteral("Błędna formuła \"^LICZNIK:nn^\" w masce autonumeru CRU: brak zamykającego \"^\"."),
          kBladTytul);
      throw SilentAbort();
    }
    const QString nn = maska.mid(start + kLicznikDlugi.size(), koniec - start - kLicznikDlugi.size());
    bool ok = false;
    const int n = nn.toInt(&ok);
    // Examples: "05" passes as 5. "0", "-2" and "ab" stop with the error box.
    if (!ok || n <= 0) {
      UtilRejestru::PokazBladTresc(QStringLiteral("Błędna formuła \"^LICZNIK:nn^\" w masce autonumeru CRU: \"%1\" "
                                                  "nie jest dodatnią liczbą naturalną.")
                                       .arg(nn),
                                   kBladTytul);
      throw SilentAbort();
    }
    od = koniec + 1;
  }
}

// The number from a checked mask.
QString zbudujNumer(const QString& maska, const QString& kod, const QString& typJb, const QDate& data, int licznik) {
  // Example: mask "UM/^LICZNIK:4^/^ROK^", counter 7, year 2024 gives "UM/0007/2024". The year is
  // padded to four digits, so year 5 gives "0005" and ^ROK2^ gives "05".
  QString numer = maska;
  const QString rok = QString::number(data.year()).rightJustified(4, u'0');
  numer.replace(QStringLiteral("^KOD^"), kod, Qt::CaseInsensitive);
  numer.replace(QStringLiteral("^TYPJB^"), typJb, Qt::CaseInsensitive);
  numer.replace(QStringLiteral("^ROK^"), rok, Qt::CaseInsensitive);
  numer.replace(QStringLiteral("^ROK2^"), rok.right(2), Qt::CaseInsensitive);
  // "^LICZNIK^" cannot match the ":nn" form because it needs "^" right after the name, so the
  // plain counter goes in first and the loop below handles the padded ones.
  numer.replace(QStringLiteral("^LICZNIK^"), QString::number(licznik), Qt::CaseInsensitive);
  // Each pass replaces one formula, so the loop ends. A counter longer than nn goes in whole:
  // 12345 with ":3" stays "12345".
  for (;;) {
    const int start = numer.indexOf(kLicznikDlugi, 0, Qt::CaseInsensitive);
    if (start < 0) break;
    const int koniec = numer.indexOf(u'^', start + kLicznikDlugi.size());
    const int dlugosc = koniec < 0 ? 0 : numer.mid(start + kLicznikDlugi.size(), koniec - start - kLicznikDlugi.size()).toInt();
    // The mask was already checked, so a bad formula at this point came from substituted text. The
    // check shows the error and throws SilentAbort before the replace.
    if (koniec < 0 || dlugosc <= 0) sprawdzFormulyLicznika(numer);  // a code or unit type brought one in
    // Replaces from the opening "^" through the closing "^", both included.
    numer.replace(start, koniec - start + 1, QString::number(licznik).rightJustified(dlugosc, u'0'));
  }
  return numer;
}

}  // namespace

// State behind TCRUautonumer. The *Ust flags record whether a setter ran, so an unset id can be
// told apart from one set to 0. idJb has no such flag. limitMs and krokMs are the total wait and
// the pause between tries when the counter row is locked. podglad makes the counter a fixed value
// without touching the table.
class TCRUautonumerDane {
 public:
  explicit TCRUautonumerDane(db::Connection& c) : db_(c) {}

  db::Connection& db_;
  qint64 idDokumentu = 0, idScalenia = 0, idTypu = 0, idJb = 0;
  bool idDokumentuUst = false, idScaleniaUst = false, idTypuUst = false;
  QDate data;
  QString numer, maska, kod, typJb;
  int licznik = 0;
  bool podglad = false;
  std::optional<Slowniki> slowniki;  // open dictionaries
  int limitMs = 30000, krokMs = 2000;

  // Dropping the cache makes the next otwarte() read the dictionaries again.
  void Zamknij() { slowniki.reset(); }

  void OtworzSlowniki() {
    Zamknij();
    if (!idTypuUst)
      UtilRejestru::ZglosBladZPrzyczyna(
          QStringLiteral("Brak ustawienia wartości pola ID_S_DOKUMENTY w klasie TCRUautonumerDane"));
    Slowniki s;
    db::Statement typ(db_, QStringLiteral("select KOD, KOD_UMOWY_CRU, MASKA_NUMERU_CRU from FK_S_DOKUMENTY "
                                          "where ID = :ID_S_DOKUMENTY"));
    typ.setParam(QStringLiteral("ID_S_DOKUMENTY"), idTypu);
    typ.execute();
    // When the type row is not found, every field stays empty. An empty contract code then makes
    // Nadaj return without a number.
    if (typ.next()) {
      s.kod = typ.value(0).toString().trimmed();
      s.kodUmowy = typ.value(1).toString().trimmed();
      s.maska = typ.value(2).toString();
    }
    typ.close();
    s.typJb = db_.value(QStringLiteral("select TYP_JB from KX_S_JB where ID_JB = :ID_JB"),
                        {{QStringLiteral("ID_JB"), idJb}})
                  .toString()
                  .trimmed();
    slowniki = s;
  }

  // Loads once and then serves the cache. The id setters do not drop it, so after changing the
  // type or unit call Zamknij or OtworzSlowniki.
  const Slowniki& otwarte() {
    if (!slowniki) OtworzSlowniki();
    return *slowniki;
  }

  // A counter of the type's contract code, taken and committed in a short transaction of its
  // own, apart from the document's editing.
  void RezerwujLicznik() {
    // A preview never reads or changes the counter table.
    if (podglad) {
      licznik = 12345;
      return;
    }
    licznik = 0;
    const QString kodUmowy = otwarte().kodUmowy;
    db::Transaction tr(db_);
    const QVariantMap kodP{{QStringLiteral("KOD_UMOWY_CRU"), kodUmowy}};
    auto wykonaj = [&](const QString& sql) {
      db::Statement q(db_, sql, &tr);
      q.setParams(kodP);
      q.execute();
      // An update or insert yields no rows, so it returns a null value.
      const QVariant v = q.isOpen() && q.next() ? q.value(0) : QVariant();
      q.close();
      return v;
    };
    try {
      QElapsedTimer zegar;
      zegar.start();
      for (;;) {
        try {
          // The first number of a contract code inserts the row with 1. Later numbers add 1 to it.
          // A concurrent insert shows up as a unique violation and a concurrent update as a lock
          // conflict; both lead to a retry.
          if (wykonaj(QStringLiteral("select count(*) from FK_LICZNIKI_UMOW_CRU where KOD_UMOWY_CRU = :KOD_UMOWY_CRU"))
                  .toInt() > 0)
            wykonaj(QStringLiteral("update FK_LICZNIKI_UMOW_CRU set LICZNIK_CRU = LICZNIK_CRU + 1 "
                                   "where KOD_UMOWY_CRU = :KOD_UMOWY_CRU"));
          else
            wykonaj(QStringLiteral("insert into FK_LICZNIKI_UMOW_CRU (ID, KOD_UMOWY_CRU, LICZNIK_CRU) "
                                   "values (0, :KOD_UMOWY_CRU, 1)"));
          break;
        } catch (const db::DbError& e) {
          // another user holds the row (or has just made it): wait for it
          if (!e.isLockConflict() && !e.isUniqueViolation()) throw;
          // With the defaults of 30000 and 2000 ms this gives about fifteen two-second waits. Once
          // the time runs out, the transaction is rolled back and the error box is shown.
          if (zegar.elapsed() > limitMs) {
            tr.rollback();
            UtilRejestru::PokazBladTresc(QStringLiteral("Inny użytkownik blokuje możliwość aktualizacji licznika "
                                                        "umów CRU dla wybranego typu dokumentu."),
                                         kBladTytul);
            throw SilentAbort();
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(krokMs));
        }
      }
      // Read inside the same transaction, so it sees this session's own increment.
      licznik = wykonaj(QStringLiteral("select LICZNIK_CRU from FK_LICZNIKI_UMOW_CRU "
                                       "where KOD_UMOWY_CRU = :KOD_UMOWY_CRU"))
                    .toInt();
      // The counter is committed even if the document is never saved; OddajLicznik can give back
      // the last one.
      tr.commit();
    } catch (const SilentAbort&) {
      throw;
    } catch (...) {
      licznik = 0;
      try {
        if (tr.isActive()) tr.rollback();
      } catch (...) {
      }
      Util::OznaczBlad(QStringLiteral("TCRUautonumerDane.RezerwujLicznik: błąd odczytu/zapisu licznika umów CRU"));
    }
  }

  // The number from the mask with the code, unit type and date held; a counter is reserved only
  // when the mask has one.
  void ZbudujNumer() {
    numer.clear();
    licznik = 0;
    // Checking first means a wrong mask never uses up a counter.
    sprawdzFormulyLicznika(maska);
    if (maska.contains(kLicznikIdent, Qt::CaseInsensitive)) RezerwujLicznik();
    numer = zbudujNumer(maska, kod, typJb, data, licznik);
  }
};

TCRUautonumer::TCRUautonumer(db::Connection& polaczenie) : dane_(std::make_unique<TCRUautonumerDane>(polaczenie)) {}
// Closes quietly because a destructor must not let an exception out.
TCRUautonumer::~TCRUautonumer() { ZamknijCicho(); }

QDate TCRUautonumer::Data() const { return dane_->data; }
qint64 TCRUautonumer::IdDokumentu() const { return dane_->idDokumentu; }
qint64 TCRUautonumer::IdJb() const { return dane_->idJb; }
qint64 TCRUautonumer::IdSDokumenty() const { return dane_->idTypu; }
qint64 TCRUautonumer::IdScaleniaCru() const { return dane_->idScalenia; }
void TCRUautonumer::UstawIdDokumentu(qint64 id) {
  dane_->idDokumentu = id;
  dane_->idDokumentuUst = true;
}
void TCRUautonumer::UstawIdScaleniaCru(qint64 id) {
  dane_->idScalenia = id;
  dane_->idScaleniaUst = true;
}
void TCRUautonumer::UstawIdSDokumenty(qint64 id) {
  dane_->idTypu = id;
  dane_->idTypuUst = true;
}
void TCRUautonumer::UstawIdJb(qint64 id) { dane_->idJb = id; }
void TCRUautonumer::UstawDate(const QDate& data) { dane_->data = data; }
bool TCRUautonumer::MaKodUmowy() { return !dane_->otwarte().kodUmowy.isEmpty(); }
bool TCRUautonumer::MaMaske() { return !dane_->otwarte().maska.isEmpty(); }
QString TCRUautonumer::Numer() const { return dane_->numer; }
int TCRUautonumer::Licznik() const { return dane_->licznik; }
void TCRUautonumer::UstawLicznik(int licznik) { dane_->licznik = licznik; }
QString TCRUautonumer::Maska() const { return dane_->maska; }
void TCRUautonumer::UstawMaske(const QString& maska) { dane_->maska = maska; }
QString TCRUautonumer::Kod() const { return dane_->kod; }
void TCRUautonumer::UstawKod(const QString& kod) { dane_->kod = kod; }
QString TCRUautonumer::TypJb() const { return dane_->typJb; }
void TCRUautonumer::UstawTypJb(const QString& typJb) { dane_->typJb = typJb; }
// A negative limit becomes 0, so the first conflict fails at once without waiting. A step of 0 or
// less becomes 1 ms.
void TCRUautonumer::UstawCzekanie(int limitMs, int krokMs) {
  dane_->limitMs = std::max(0, limitMs);
  dane_->krokMs = std::max(1, krokMs);
}

void TCRUautonumer::Zamknij() {
  try {
    dane_->Zamknij();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TCRUautonumer.Zamknij"));
  }
}

// Unlike Zamknij, swallows failures, for use from the destructor.
void TCRUautonumer::ZamknijCicho() {
  try {
    dane_->Zamknij();
  } catch (...) {
    // closing on the way out
  }
}

void TCRUautonumer::OtworzSlowniki() {
  try {
    dane_->OtworzSlowniki();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TCRUautonumer.OtworzSlowniki"));
  }
}

// Always a real reservation. The mask, code and unit type come from the dictionaries and overwrite
// anything set through UstawMaske, UstawKod or UstawTypJb. No contract code or no mask leaves the
// number empty.
void TCRUautonumer::Nadaj() {
  TCRUautonumerDane& d = *dane_;
  try {
    d.podglad = false;
    d.numer.clear();
    d.licznik = 0;
    const Slowniki& s = d.otwarte();
    if (s.kodUmowy.isEmpty()) return;
    d.maska = s.maska;
    if (d.maska.isEmpty()) return;
    if (!d.idDokumentuUst)
      UtilRejestru::ZglosBladZPrzyczyna(
          QStringLiteral("Brak ustawienia wartości pola ID_DOKUMENTY w klasie TCRUautonumerDane"));
    if (!d.idScaleniaUst)
      UtilRejestru::ZglosBladZPrzyczyna(
          QStringLiteral("Brak ustawienia wartości pola ID_SCALENIA_CRU w klasie TCRUautonumerDane"));
    // Example: document 7 merged into 5 takes row 5's number and counter and reserves nothing. If
    // row 5 is missing, the number stays empty.
    if (d.idDokumentu != 0 && d.idScalenia != 0 && d.idDokumentu != d.idScalenia) {
      // merged into another contract: its number and counter
      db::Statement q(d.db_, QStringLiteral("select ID, ID_SCALENIA_CRU, NUMER_CRU, LICZNIK_NUMERU_CRU "
                                            "from FK_DOKUMENTY where ID = :ID_SCALENIA_CRU"));
      q.setParam(QStringLiteral("ID_SCALENIA_CRU"), d.idScalenia);
      q.execute();
      if (q.next()) {
        d.numer = q.value(2).toString();
        d.licznik = q.value(3).toInt();
      }
      q.close();
      return;
    }
    d.kod = s.kod;
    d.typJb = s.typJb;
    d.ZbudujNumer();
  } catch (const SilentAbort&) {
    throw;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TCRUautonumer.Nadaj"));
  }
}

void TCRUautonumer::Zapisz() {
  TCRUautonumerDane& d = *dane_;
  try {
    // With no number, nothing is written.
    if (d.numer.isEmpty()) return;
    if (!d.idDokumentuUst)
      UtilRejestru::ZglosBladZPrzyczyna(
          QStringLiteral("Brak ustawienia wartości pola ID_DOKUMENTY w klasie TCRUautonumerDane"));
    const QVariantMap id{{QStringLiteral("ID_DOKUMENTY"), d.idDokumentu}};
    // The number can only go to a document that is already stored.
    if (d.db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY where ID = :ID_DOKUMENTY"), id).toInt() == 0)
      UtilRejestru::ZglosBladZPrzyczyna(
          QStringLiteral("Próba zapisu autonumeru CRU w nowym jeszcze niezapisanym dokumencie"));
    QVariantMap p = id;
    p.insert(QStringLiteral("NUMER_CRU"), d.numer);
    p.insert(QStringLiteral("LICZNIK_NUMERU_CRU"), d.licznik);
    // Also writes every document whose ID_SCALENIA_CRU points at this one, so merged documents
    // carry the same number and counter.
    d.db_.execute(QStringLiteral("update FK_DOKUMENTY set NUMER_CRU = :NUMER_CRU, LICZNIK_NUMERU_CRU = :LICZNIK_NUMERU_CRU "
                                 "where ID = :ID_DOKUMENTY or ID_SCALENIA_CRU = :ID_DOKUMENTY"),
                  p);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TCRUautonumer.Zapisz"));
  }
}

// Renders the mask as currently set, not the dictionary's, with counter 12345. Empty code, unit
// type or date are filled in. For example, "^KOD^/^LICZNIK:6^/^ROK2^" with no code in 2024 gives
// "JakisKod/012345/24".
void TCRUautonumer::Podglad() {
  TCRUautonumerDane& d = *dane_;
  try {
    d.podglad = true;
    d.numer.clear();
    d.licznik = 0;
    if (d.maska.isEmpty()) return;
    const QDate zapisana = d.data;
    const QString kod = d.kod, typJb = d.typJb;
    if (!d.data.isValid()) d.data = QDate::currentDate();
    if (d.kod.isEmpty()) d.kod = QStringLiteral("JakisKod");
    if (d.typJb.isEmpty()) d.typJb = QStringLiteral("JakisTypJB");
    // The destructor puts back the caller's date, code and unit type on every exit, including when
    // ZbudujNumer throws SilentAbort. Only numer and licznik keep the preview values.
    struct Przywroc {
      TCRUautonumerDane& d;
      QDate data;
      QString kod, typJb;
      ~Przywroc() {
        d.data = data;
        d.kod = kod;
        d.typJb = typJb;
      }
    } przywroc{d, zapisana, kod, typJb};
    d.ZbudujNumer();
  } catch (const SilentAbort&) {
    throw;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TCRUautonumer.Podglad"));
  }
}

void TCRUautonumer::OddajLicznik() {
  TCRUautonumerDane& d = *dane_;
  std::optional<db::Transaction> tr;
  try {
    const QString kodUmowy = d.otwarte().kodUmowy;
    // Uses d.licznik, so it must still hold the counter Nadaj reserved, or the one set through
    // UstawLicznik.
    tr.emplace(d.db_);
    // back only when it was the last one given and no document of the code still carries it
    db::Statement q(d.db_,
                    QStringLiteral("update FK_LICZNIKI_UMOW_CRU set LICZNIK_CRU = LICZNIK_CRU - 1 "
                                   "where KOD_UMOWY_CRU = :KOD_UMOWY_CRU and LICZNIK_CRU = :LICZNIK_CRU "
                                   "and not exists (select 1 from FK_DOKUMENTY dok join FK_S_DOKUMENTY typ "
                                   "on typ.ID = dok.ID_S_DOKUMENTY where typ.KOD_UMOWY_CRU = :KOD_UMOWY_CRU "
                                   "and dok.LICZNIK_NUMERU_CRU = :LICZNIK_CRU)"),
                    &*tr);
    q.setParam(QStringLiteral("KOD_UMOWY_CRU"), kodUmowy);
    q.setParam(QStringLiteral("LICZNIK_CRU"), d.licznik);
    q.execute();
    tr->commit();
  } catch (const std::exception& e) {
    try {
      if (tr && tr->isActive()) tr->rollback();
    } catch (...) {
    }
    UtilRejestru::PokazBlad(&e, QString(), QStringLiteral("Cofnięcie licznika autonumeru CRU zakończone niepowodzeniem"),
                            kBladTytul);
  }
}

namespace TSDokumentyHelpCRU {

// Opens the non-modal help for mask tokens and returns it without waiting. With a parent, the
// parent owns the window. Without one, it deletes itself when closed.
QWidget* Pokaz(QWidget* wlasciciel) {
  QWidget* rodzic = wlasciciel ? wlasciciel : QApplication::activeWindow();
  auto* okno = new QDialog(rodzic, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  okno->setObjectName(QStringLiteral("SDokumentyHelpCRU"));
  okno->setWindowTitle(QStringLiteral("Lista identyfikatorów w masce autonumeru umowy CRU"));
  okno->setModal(false);
  if (!rodzic) okno->setAttribute(Qt::WA_DeleteOnClose);
  auto* uklad = new QVBoxLayout(okno);
  auto* tekst = new QTextBrowser(okno);
  tekst->setObjectName(QStringLiteral("Tekst"));
  QPalette p = tekst->palette();
  // Tooltip colours set the help apart from the data windows.
  p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
  p.setColor(QPalette::Text, QApplication::palette().color(QPalette::ToolTipText));
  tekst->setPalette(p);
  tekst->setHtml(QStringLiteral(
      "<p><b>TO OKNO MOŻESZ POZOSTAWIĆ OTWARTE</b><br>"
      "Możesz je przesunąć w dowolne miejsce ekranu i kontynuować wprowadzanie danych w oknie typów dokumentów.</p>"
      "<p>Ciągi znaków występujące w polu maski numeru CRU zamieniane w trakcie generowania numeru "
      "na wartości pobrane z bazy danych:</p>"
      "<p><b>^KOD^</b> – wartość z kolumny „Kod” w oknie typów dokumentów.</p>"
      "<p><b>^TYPJB^</b> – typ jednostki budżetowej ze słownika jednostek programu Korvex.</p>"
      "<p><b>^ROK^</b> – 4-cyfrowy rok z daty dokumentu nadanej w momencie utworzenia dokumentu.</p>"
      "<p><b>^ROK2^</b> – 2-cyfrowy rok z daty dokumentu nadanej w momencie utworzenia dokumentu.</p>"
      "<p><b>^LICZNIK^</b> – pierwsza wolna wartość licznika umów dla danego kodu umowy CRU.</p>"
      "<p><b>^LICZNIK:nn^</b> – jak wyżej, nn to minimalna liczba znaków licznika: krótszy licznik "
      "jest uzupełniany zerami z lewej strony, dłuższy wstawiany w całości.</p>"
      "<p>Uwagi:<br>– każdy kod umowy CRU ma własny licznik;<br>"
      "– kilka typów dokumentów może mieć ten sam kod umowy CRU i wtedy korzysta z jednego licznika;<br>"
      "– znak „^” jest znakiem specjalnym maski i może być użyty wyłącznie w powyższych identyfikatorach.</p>"));
  uklad->addWidget(tekst);
  okno->setMinimumSize(613, 447);
  // as tall as its text needs at the least width, measured on a copy: the browser lays its own
  // text out at the width of a viewport not yet shown; never taller than the screen
  std::unique_ptr<QTextDocument> miara(tekst->document()->clone());
  miara->setTextWidth(613 - 40);
  // Example: text 900 px tall at a width of 573 gives 940. On a screen with 800 px available, it
  // becomes max(447, 740) = 740.
  int wysokosc = std::max(447, int(miara->size().height()) + 40);
  const QScreen* ekran = rodzic ? rodzic->screen() : QGuiApplication::primaryScreen();
  const QRect obszar = ekran ? ekran->availableGeometry() : QRect();
  if (obszar.isValid()) wysokosc = std::min(wysokosc, std::max(447, obszar.height() - 60));
  okno->resize(613, wysokosc);
  if (rodzic) {
    // Centred on the parent, then clamped to the available area. The std::max keeps clamp's bounds
    // ordered when the window is larger than the area. Without a parent the window is not moved.
    QPoint lewyGorny = rodzic->geometry().center() - okno->rect().center();
    if (obszar.isValid()) {
      lewyGorny.setX(std::clamp(lewyGorny.x(), obszar.left(), std::max(obszar.left(), obszar.right() - okno->width())));
      lewyGorny.setY(std::clamp(lewyGorny.y(), obszar.top(), std::max(obszar.top(), obszar.bottom() - okno->height())));
    }
    okno->move(lewyGorny);
  }
  okno->show();
  return okno;
}

}  // namespace TSDokumentyHelpCRU
