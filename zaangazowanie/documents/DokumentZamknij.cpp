/*
 * Closes one document through the status-change flow it inherits. The inherited plan check runs
 * first, then the check for WPF tasks counted twice, and the booking runs just before the status
 * is written.
 */
#include "zaangazowanie/documents/DokumentZamknij.h"

TDokumentZamknij::TDokumentZamknij(db::Connection& polaczenie, qint64 idDokumentu)
    : TDokumentuStanJesliPlan(polaczenie, idDokumentu),
      ksiegowanie_(std::make_unique<TKsiegowanie>(polaczenie, idDokumentu)),
      wpf_(std::make_unique<TDokumentuWpfPodwojony>(polaczenie, idDokumentu)) {
  UstawNowyStatus(StatusZamkniety);
}

TDokumentZamknij::~TDokumentZamknij() = default;

int TDokumentZamknij::Sprawdz() {
  const int kod = TDokumentuStanJesliPlan::Sprawdz();
  if (kod != KodZmianyStatusu::Dozwolona) return kod;
  // The WPF checker is pointed at the current document ID before each check.
  wpf_->UstawDokument(IdDokumentu());
  return wpf_->SaPodwojone() ? KodZmianyStatusu::PodwojoneWPF : KodZmianyStatusu::Dozwolona;
}

void TDokumentZamknij::PrzedZmiana() {
  // Skipped after UstawKsiegowanie(false); then only the status changes.
  if (ksieguj_) ksiegowanie_->Zaksieguj();
}
