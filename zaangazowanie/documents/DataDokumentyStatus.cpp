// Status moves of the documents data module.
#include <QDateTime>
#include <QScopeGuard>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/dictionaries/CRUautonumer.h"
#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/documents/PrawoStatusu.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

// Moves a document along its status tree and writes what each move entails. UtworzOperacjeStatusu
// offers the listener, sluchacz_, every move whose ID_FROM equals the document's STATUS.
// ZmienStatus checks rights, asks for confirmation, checks the plan and WPF rules, and then calls
// ZmienStatusWTransakcji. That method writes commitments, an optional realisation sub-document,
// the status history and a CRU number inside one transaction. Afterwards the list is refreshed,
// the document is found again by its ID, and the offered moves are rebuilt.
const QString kNieZnaleziono = QStringLiteral("W trakcie zmiany statusu dokumentu nie znaleziono bieżącego dokumentu.");

}  // namespace

// The listener's moves are cleared first, so a closed tree or an empty list leaves no move on
// offer. The walk moves the QueryStatusTree cursor.
void TDataDokumenty::UtworzOperacjeStatusu() {
  if (!sluchacz_) return;
  sluchacz_->UsunOperacjeStatusu();
  if (!QueryStatusTree.isActive() || !QueryDok.isActive() || QueryDok.isEmpty()) return;
  const int status = QueryDok.fieldByName(QStringLiteral("STATUS")).asInteger();
  QueryStatusTree.first();
  while (!QueryStatusTree.eof()) {
    if (QueryStatusTree.fieldByName(QStringLiteral("ID_FROM")).asInteger() == status)
      sluchacz_->DodajOperacjeStatusu(QueryStatusTree.fieldByName(QStringLiteral("ID_TO")).asInteger(),
                                      QueryStatusTree.fieldByName(QStringLiteral("NAZWA")).asString());
    QueryStatusTree.next();
  }
}

bool TDataDokumenty::CzyPodwojoneWPF() {
  if (QueryDok.isEmpty()) return false;
  // True when the document carries ID_S_TYPY_WPF and at least one task booked on its terms has a
  // TYP_WPF.
  return db_.value(QStringLiteral("select count(*) from FK_DOKUMENTY d join FK_TERMINY t on d.ID=t.ID_DOKUMENTY "
                                  "join FK_DEKRETACJA dekr on t.ID=dekr.ID_TERMINY join KX_ZADANIA z on "
                                  "dekr.ID_ZADANIA=z.ID_ZADANIA where not (z.TYP_WPF is null) and not "
                                  "(d.ID_S_TYPY_WPF is null) and d.ID = :ID_DOKUMENTY"),
                   {{QStringLiteral("ID_DOKUMENTY"), QueryDok.fieldByName(QStringLiteral("ID")).value()}})
             .toInt() > 0;
}

// Writes a history row with the current time and the user (null when there is no listener), then
// the new STATUS. Inside ZmienStatusWTransakcji both statements share its transaction.
void TDataDokumenty::ZapiszStatus(int docelowy, qint64 idDokumentu) {
  const QVariant uzytkownik = sluchacz_ ? QVariant(qlonglong(sluchacz_->IdUzytkownika())) : QVariant();
  db_.execute(QStringLiteral("insert into FK_STATUSY (ID_S_STATUSY, ID_DOKUMENTY, ID_UZYTKOWNIK, CZAS_STATUSU) "
                             "values (:S, :D, :U, :C)"),
              {{QStringLiteral("S"), docelowy},
               {QStringLiteral("D"), qlonglong(idDokumentu)},
               {QStringLiteral("U"), uzytkownik},
               {QStringLiteral("C"), QDateTime::currentDateTime()}});
  db_.execute(QStringLiteral("update FK_DOKUMENTY set STATUS = :S where ID = :D"),
              {{QStringLiteral("S"), docelowy}, {QStringLiteral("D"), qlonglong(idDokumentu)}});
}

void TDataDokumenty::ZmienStatus(int docelowy) {
  try {
    // Pending edits are saved first, so the move works on the stored row. The ID is taken
    // afterwards because later steps move the cursor.
    ZapiszZmiany(0);
    if (!QueryDok.isActive() || QueryDok.isEmpty()) return;
    const QVariant id = QueryDok.fieldByName(QStringLiteral("ID")).value();
    // the operation checks the rights itself, not only the window's buttons
    const QString prawo = PrawoStatusu(docelowy);
    // edycjaJednostki_ must be set. An empty right name from PrawoStatusu leaves that flag as the
    // only check.
    if (!edycjaJednostki_ ||
        (!prawo.isEmpty() && !dmUprawnienia::JakiekolwiekUprawnienie(dmUprawnienia::PoziomUprawnienia(prawo)))) {
      DlgBox::Komunikat(QStringLiteral("Brak uprawnień użytkownika do zmiany statusu dokumentu."),
                        QStringLiteral(" OSTRZEŻENIE "), DlgBox::OK, 0, 2);
      return;
    }
    // the question of the first tree row to the target
    if (!QueryStatusTree.locate(QStringLiteral("ID_TO"), docelowy)) return;
    // The confirmation text and caption come from the tree row. Anything other than a dialog
    // return of 6 cancels the move.
    if (DlgBox::Komunikat(QueryStatusTree.fieldByName(QStringLiteral("POTWIERDZENIE")).asString(),
                          QueryStatusTree.fieldByName(QStringLiteral("NAZWA")).asString(), DlgBox::Tak | DlgBox::Nie,
                          3, 1) != 6)
      return;
    // Only targets 1 to 3 are checked against the plan.
    if (docelowy >= 1 && docelowy <= 3 && !SprawdzPlanDokumentu()) {
      DlgBox::Komunikat(QStringLiteral("Nie można wykonać operacji. Przekroczono kwotę planu"),
                        QStringLiteral(" OSTRZEŻENIE "), DlgBox::OK, 0, 2);
      return;
    }
    // The document is found again by its saved ID before the WPF check and the transaction read
    // the current row.
    if (!QueryDok.locate(QStringLiteral("ID"), id)) throw AppError(kNieZnaleziono + QStringLiteral(" (4)"));
    if (docelowy == 2 && CzyPodwojoneWPF()) {
      DlgBox::Komunikat(QStringLiteral("Do bieżącego dokumentu WPF przypisane są zadania WPF.\n\nNie można zatwierdzić "
                                       "dokumentu."),
                        QStringLiteral("Podwojone znaczniki WPF"), DlgBox::OK, 1, 2);
      return;
    }
    // Refreshing may move the cursor, so the document is found again before the moves are rebuilt
    // for its new status.
    ZmienStatusWTransakcji(docelowy, id.toLongLong());
    OdswiezDokumenty();
    if (!QueryDok.locate(QStringLiteral("ID"), id)) throw AppError(kNieZnaleziono + QStringLiteral(" (4)"));
    UtworzOperacjeStatusu();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TDataDokumenty.ZmienStatus"));
  }
}

void TDataDokumenty::ZmienStatusWTransakcji(int docelowy, qint64 id) {
  TUstawienia* ustawienia = Ustawienia();
  const QVariant typ = QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).value();
  // When the document type is not found, poziom is 0 and zaangazowanie is empty, so the
  // sub-document branch is skipped.
  const bool typZnany = SDokumenty.locate(QStringLiteral("ID"), typ);
  const int poziom = typZnany ? SDokumenty.fieldByName(QStringLiteral("ID_S_POZIOMY")).asInteger() : 0;
  const QString zaangazowanie = typZnany ? SDokumenty.fieldByName(QStringLiteral("ZAANGAZOWANIE")).asString() : QString();
  const QVariant numerCru = QueryDok.fieldByName(QStringLiteral("NUMER_CRU")).value();
  const QVariant idScalenia = QueryDok.fieldByName(QStringLiteral("ID_SCALENIA_CRU")).value();
  const QVariant idJb = QueryDok.fieldByName(QStringLiteral("ID_JB")).value();
  const QDate data = QueryDok.fieldByName(QStringLiteral("DATA_DOK")).asDate();
  // what the move writes (sub-document, bookings, history, status, contract number) is kept
  // whole or not at all
  Rejestr::JednaTransakcja(db_, [&] {
    if (docelowy == 2) {
      // The realisation sub-document is attempted only for target 2, with GenerujRealizacje on,
      // type level 2 and ZAANGAZOWANIE other than "Wn".
      if (ustawienia && ustawienia->GenerujRealizacje && poziom == 2 && zaangazowanie != QLatin1String("Wn")) {
        const int dzieci = db_.value(QStringLiteral("select count(*) from FK_S_DOK_TREE where ID_PARENT = :T"),
                                     {{QStringLiteral("T"), typ}})
                               .toInt();
        // Without child types in FK_S_DOK_TREE the user is only warned, and the move still goes
        // on.
        if (dzieci == 0) {
          DlgBox::Komunikat(
              QStringLiteral("W opcjach administracji programu zaznaczono opcję generowania dokumentu realizacji w trakcie "
                             "zatwierdzania dokumentu zobowiązania.\nBieżący dokument nie posiada wprowadzonych "
                             "pod-dokumentów w słowniku hierarchii dokumentów!\nPod-dokument realizacji nie zostanie "
                             "utworzony."),
              QStringLiteral(" OSTRZEŻENIE "), DlgBox::OK, 0, 2);
        } else if (sluchacz_) {
          // the plan checks stay off while the realisation is made
          const bool zaPPD = ustawienia->ZaPPD, zaPPln = ustawienia->ZaPPln;
          ustawienia->ZaPPD = ustawienia->ZaPPln = false;
          // The guard restores both flags on every exit from the block, including when an
          // exception is thrown.
          const auto przywroc = qScopeGuard([ustawienia, zaPPD, zaPPln] {
            ustawienia->ZaPPD = zaPPD;
            ustawienia->ZaPPln = zaPPln;
          });
          const qint64 pod = sluchacz_->Poddokument();
          // A sub-document with ID 1 or more gets its commitment and its own status 2 record
          // before the parent does.
          if (pod > 0) {
            sluchacz_->FiltrujKlasyfikacje(ustawienia && ustawienia->StrukturaPlanuKont == 0);
            sluchacz_->GenerujZaangazowanie(pod);
            ZapiszStatus(docelowy, pod);
          }
        }
      }
      // The parent's commitment is generated after the sub-document's.
      if (sluchacz_) {
        sluchacz_->FiltrujKlasyfikacje(ustawienia && ustawienia->StrukturaPlanuKont == 0);
        sluchacz_->GenerujZaangazowanie(id);
      }
    } else if (docelowy == 7 && sluchacz_) {
      sluchacz_->UsunZaangazowanieDokumentu(id);
    }
    // The status is written for every target.
    ZapiszStatus(docelowy, id);
    // A CRU number is assigned only when the target equals StatusNumeruCRU and the document has no
    // number yet. It also needs both a contract code and a mask.
    if (ustawienia && docelowy == ustawienia->StatusNumeruCRU && numerCru.toString().isEmpty()) {
      TCRUautonumer numerator(db_);
      numerator.UstawIdDokumentu(id);
      numerator.UstawIdScaleniaCru(idScalenia.toLongLong());
      numerator.UstawIdSDokumenty(typ.toLongLong());
      numerator.UstawIdJb(idJb.toLongLong());
      numerator.UstawDate(data);
      numerator.OtworzSlowniki();
      if (numerator.MaKodUmowy() && numerator.MaMaske()) {
        numerator.Nadaj();
        try {
          numerator.Zapisz();
        } catch (...) {
          // If saving fails, the drawn counter value is handed back, and the exception is rethrown
          // so the whole move fails.
          numerator.OddajLicznik();
          throw;
        }
      }
    }
  });
}
