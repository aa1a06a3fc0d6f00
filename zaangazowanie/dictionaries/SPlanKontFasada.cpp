/*
 * Implements the facade between the chart-of-accounts window and its two data modules. It
 * registers itself as listener of the window and of the chart data, and it passes the
 * classification datasets on as lookup sources. It carries out the window's commands: moving
 * between account levels, adding one account through a dialog, generating analytic sub-accounts
 * from the budget classification or from contractors, and adding the standard accounts. Errors are
 * shown in a box naming the error's class, while a silent abort shows nothing.
 */
#include <QScopeGuard>
#include <QString>

#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/dictionaries/DialogiPlanuKont.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/dictionaries/PlanKont.h"
#include "zaangazowanie/dictionaries/SStandard.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

const QString kCzekajPlanKont = QStringLiteral("Proszę czekać...");
const QString kCzekajTytulPlanKont = QStringLiteral("Proszę czekać");

void komunikatPlanuKont(const QString& tekst, const QString& tytul) {
  DlgBox::Komunikat(tekst, tytul, DlgBox::OK, 0, 2, 500, 400);
}

// The error box with the error's class name.
void pokazBladPlanuKont(const std::exception& e) {
  // An exception that is not an AppError is reported under the generic name "Exception".
  const auto* a = dynamic_cast<const AppError*>(&e);
  UtilRejestru::PokazBlad(&e, QString(), a ? a->className() : QStringLiteral("Exception"), QStringLiteral(" BŁĄD "));
}

// The wait box, closed whatever happens.
struct CzekaniePlanuKont {
  CzekaniePlanuKont() { DlgBox::PokazCzekaj(kCzekajPlanKont, kCzekajTytulPlanKont, 400, 200); }
  ~CzekaniePlanuKont() { DlgBox::ZamknijCzekaj(); }
  CzekaniePlanuKont(const CzekaniePlanuKont&) = delete;
  CzekaniePlanuKont& operator=(const CzekaniePlanuKont&) = delete;
};

// The generation of analytic accounts under the current account, with or without its dialog.
void GenerujKonta(db::SqlQuery& konta, db::Dataset& planKlasyfikacji, db::Dataset& kontrahenci, bool drzewo, bool pytaj,
                  IDataSKlasB& klasyfikacja) {
  try {
    // The account object is built from the current row, so the caller must have positioned the
    // dataset on the parent account first.
    TKonto konto(konta);
    TDialogAutoPlanKont dialog;
    if (pytaj) {
      // With the dialog shown, a cancel ends generation quietly. Without it, the dialog's defaults
      // are used and only the tree or linear choice comes from the caller.
      if (DialogiPlanuKont::Wykonaj(dialog) != QDialog::Accepted) return;
    } else {
      dialog.UstawDrzewo(drzewo);
    }
    // The wait box opens only after the dialog has closed, so it never covers the question.
    CzekaniePlanuKont czekaj;
    konto.Separator = dialog.Separator();
    // Generation from the classification builds either a nested tree or a flat list. Otherwise one
    // sub-account per contractor is added.
    if (dialog.WedlugKlasyfikacji()) {
      if (dialog.Drzewo())
        konto.GenerujStrukture(konta, planKlasyfikacji, klasyfikacja, true, dialog.ParagrafLaczony());
      else
        konto.GenerujLiniowo(konta, planKlasyfikacji, klasyfikacja, true, dialog.ParagrafLaczony());
    } else {
      konto.DodajKontaKontrahentow(konta, kontrahenci, true);
    }
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    pokazBladPlanuKont(e);
  }
}

}  // namespace

TSPlanKont::TSPlanKont(IFormSPlanKont* okno, IDataSKlasB& klasyfikacja, IDataSPlanKont& dane)
    : okno_(okno), klas_(klasyfikacja), dane_(dane) {
  // The window may be null, and every call on okno_ in this file checks it first.
  if (okno_) okno_->UstawSluchacza(this);
  // The classification module gets no listener.
  klas_.UstawSluchacza(nullptr);
  dane_.UstawSluchacza(this);
}

// The entry frees the window and the modules before the facade: nothing of theirs is touched here.
TSPlanKont::~TSPlanKont() = default;

db::Dataset& TSPlanKont::ZrodloDzialow() { return klas_.Dzialy(); }
db::Dataset& TSPlanKont::ZrodloRozdzialow() { return klas_.Rozdzialy(); }
db::Dataset& TSPlanKont::ZrodloParagrafow() { return klas_.Paragrafy(); }
db::Dataset& TSPlanKont::ZrodloCzwartychCyfr() { return klas_.CzwarteCyfry(); }
db::Dataset& TSPlanKont::ZrodloZadan() { return klas_.Zadania(); }

// Returns true and tells the user when the accounts dataset is closed or empty; callers then stop.
bool TSPlanKont::BrakKonta() {
  if (!dane_.Konta().isActive() || dane_.Konta().isEmpty()) {
    komunikatPlanuKont(QStringLiteral("Aktualnie nie wybrano żadnego konta do utworzenia struktury."), QStringLiteral("Brak konta"));
    return true;
  }
  return false;
}

// The dialog is always shown here; the tree flag passed along is true only when the structure
// setting is 0.
void TSPlanKont::GenerujStrukture() { DodajStrukture(true, struktura_ == 0); }

void TSPlanKont::GenerujStruktureBezDialogu(bool drzewo) {
  if (BrakKonta()) return;
  try {
    TKonto konto(dane_.Konta());
    konto.Separator = QStringLiteral("/");
    // Tree mode also needs the classification module. Linear mode builds the accounts from the
    // plan rows alone.
    if (drzewo)
      konto.GenerujStrukture(dane_.Konta(), dane_.PlanKlasyfikacji(), klas_, true, true);
    else
      konto.GenerujLiniowoZWierszy(dane_.Konta(), dane_.PlanKlasyfikacji(), true, true);
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    pokazBladPlanuKont(e);
  }
}

void TSPlanKont::DodajKontaStandardowe() {
  // The wait box stays open for the whole insert, including its transaction and refresh.
  CzekaniePlanuKont czekaj;
  TSStandard::Instancja().DodajKontaStandardowe(dane_);
}

void TSPlanKont::DodajKonto() {
  db::SqlQuery& konta = dane_.Konta();
  // The current level's parent is taken before the dataset is widened to all accounts and then
  // located in it. Parent 0, the top level, cannot get a new account here.
  const qint64 rodzic = dane_.Rodzic();
  dane_.PokazWszystkie(true);
  // Controls stay disabled while the cursor moves to the parent. The guard restores both the view
  // and the controls on every return path.
  konta.disableControls();
  const auto przywroc = qScopeGuard([this] {
    dane_.PokazWszystkie(false);
    dane_.Konta().enableControls();
  });
  if (rodzic == 0 || !konta.locate(QStringLiteral("ID"), rodzic)) {
    komunikatPlanuKont(QStringLiteral("Nie można utworzyć nowego konta na tym poziomie."), QStringLiteral("Nowe konto"));
    return;
  }
  // The sub-account is derived from the parent row located above, and its full code seeds the
  // dialog.
  TKonto nowe = TKonto(konta).UtworzPodkonto();
  TDialogNoweKonto dialog(nowe.KOD_FULL);
  const bool ok = DialogiPlanuKont::Wykonaj(dialog) == QDialog::Accepted;
  nowe.Separator = dialog.edSeparator->text();
  const QString kod = dialog.edKod->text().trimmed();
  // The code is appended even when the dialog was cancelled, but nothing is saved in that case.
  nowe.DodajKod(kod);
  if (!ok) return;
  // saving finds an account by its full code: a new one must neither be empty nor take an existing one's place
  if (kod.isEmpty()) {
    komunikatPlanuKont(QStringLiteral("Podaj kod nowego konta."), QStringLiteral("Nowe konto"));
    return;
  }
  if (nowe.Znajdz(konta)) {
    komunikatPlanuKont(QStringLiteral("Konto %1 już istnieje.").arg(nowe.KOD_FULL), QStringLiteral("Nowe konto"));
    return;
  }
  nowe.ZapiszIOdswiez(konta);
}

void TSPlanKont::DodajStrukture(bool pytaj, bool drzewo) {
  if (BrakKonta()) return;
  db::SqlQuery& konta = dane_.Konta();
  // The current account ID is remembered and located again after all accounts are shown. That way
  // generation starts from the same account even though the visible rows change.
  const qint64 id = konta.fieldByName(QStringLiteral("ID")).value().toLongLong();
  dane_.PokazWszystkie(true);
  // The guard restores the narrower view after generation, also when the dialog is cancelled.
  const auto przywroc = qScopeGuard([this] { dane_.PokazWszystkie(false); });
  konta.locate(QStringLiteral("ID"), id);
  GenerujKonta(konta, dane_.PlanKlasyfikacji(), dane_.Kontrahenci(), drzewo, pytaj, klas_);
}

void TSPlanKont::PokazSubkonta() {
  // Entering sub-accounts needs a window and a non-empty list. The ID the window returns for the
  // entered account becomes the new parent.
  if (!okno_ || dane_.Konta().isEmpty()) return;
  dane_.UstawRodzica(okno_->WejdzDoKonta(dane_.Konta()));
}

void TSPlanKont::WyjdzWyzej() {
  if (okno_) dane_.UstawRodzica(okno_->WyjdzPoziomWyzej());
}

void TSPlanKont::PokazDzieci(qint64 idRodzica) { dane_.UstawRodzica(idRodzica); }

void TSPlanKont::ZmianaJednostki() {
  if (okno_) okno_->WyjdzDoKorzenia();
  // Parent 0 shows the top level of the newly chosen unit.
  dane_.UstawRodzica(0);
}

void TSPlanKont::UstawPusty(bool pusty) {
  if (okno_) okno_->UstawPusty(pusty);
}
