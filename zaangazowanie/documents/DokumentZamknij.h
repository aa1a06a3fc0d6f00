#pragma once
#include <memory>

#include "zaangazowanie/documents/Ksiegowanie.h"
#include "zaangazowanie/documents/ZmianaStatusuPlan.h"

// Closing a stored document: status 2 after the plan check (code 2) and the check of WPF tasks
// counted twice (code 3), its commitment booked on the off-balance accounts just before the
// status is written. Wykonaj runs it all as one transaction (a savepoint inside the caller's):
// a refused check writes nothing, a failure (no rights, a decree whose task has no history row
// on the document's date, no account for a classification) raises its message and leaves
// nothing written.
class TDokumentZamknij : public TDokumentuStanJesliPlan {
 public:
  static constexpr int StatusZamkniety = 2;

  TDokumentZamknij(db::Connection& polaczenie, qint64 idDokumentu);
  ~TDokumentZamknij() override;

  // On at creation; off: the status only.
  void UstawKsiegowanie(bool ksieguj) { ksieguj_ = ksieguj; }
  int Sprawdz() override;
  void PrzedZmiana() override;

 private:
  bool ksieguj_ = true;
  std::unique_ptr<TKsiegowanie> ksiegowanie_;
  std::unique_ptr<TDokumentuWpfPodwojony> wpf_;
};
