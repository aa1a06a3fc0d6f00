#pragma once
// Release of the funds a commitment document's sub-documents no longer need: an annex of the
// superior document whose amounts of its year equal its sub-documents' and whose later years stay,
// closed at once.
#include "zaangazowanie/documents/WstawianieDokumentu.h"

class TSrodkowUwolnienie : public TDokumentuAneks {
 public:
  TSrodkowUwolnienie(db::Connection& polaczenie, qint64 idPoddokumentu);
  ~TSrodkowUwolnienie() override;

  // Finds the superior document of the sub-document (its current version; -1 when none).
  virtual void UstawPoddokument(qint64 idPoddokumentu);
  // The sub-documents use less than the superior in its year.
  virtual bool SrodkiIstnieja();
  // The superior and the current versions of all its sub-documents are approved.
  virtual bool UwolnicMozna();
  // Makes the annex and closes it (check, booking, status 2) as one transaction. False when the
  // closing refused it (KodOdmowy tells why); nothing is left of the annex then.
  virtual bool Uwolnij();
  qint64 Poddokument() const { return poddokument_; }
  int KodOdmowy() const { return kodOdmowy_; }

 protected:
  void UstawDate() override;
  QList<TerminZrodla> OtworzTerminyZrodla() override;
  QList<DekretacjaZrodla> OtworzDekretacjeZrodla(const TerminZrodla& termin) override;
  void UstawZrodloFinansowania(const TerminZrodla& termin, const DekretacjaZrodla& dekretacja, qint64 idDekretacji) override;

 private:
  // The superior's first-version key and the year of its date.
  void CzytajNadrzedny();
  QVariantMap ParametryNadrzednego() const;

  qint64 poddokument_ = -1;
  qint64 pierwotnyNadrzednego_ = -1;
  int rokNadrzednego_ = 0;
  int kodOdmowy_ = 0;
};
