#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace db {
class Connection;
}

// Status change of one stored document by SQL, with an optional check that may refuse it.
// Check codes: 0 allowed, 2 the plan would be overrun, 3 tasks counted twice in the WPF.
namespace KodZmianyStatusu {
constexpr int Dozwolona = 0;
constexpr int PrzekroczonyPlan = 2;
constexpr int PodwojoneWPF = 3;
}  // namespace KodZmianyStatusu

// The change itself: the history row and the new STATUS, written together.
class TDokumentuStan {
 public:
  TDokumentuStan(db::Connection& polaczenie, qint64 idDokumentu);
  virtual ~TDokumentuStan();
  TDokumentuStan(const TDokumentuStan&) = delete;
  TDokumentuStan& operator=(const TDokumentuStan&) = delete;

  virtual void UstawDokument(qint64 idDokumentu);
  virtual int Sprawdz() { return KodZmianyStatusu::Dozwolona; }
  // Runs after a passed check, before the history row (the closing books here).
  virtual void PrzedZmiana() {}
  // Rights of the user to the document and its unit, the check, the work before the change, the
  // history row and the status: one transaction, rolled back whole on a failure. A refused check
  // writes nothing. The check code.
  int Wykonaj();

  qint64 IdDokumentu() const { return id_; }
  int NowyStatus() const { return nowyStatus_; }

 protected:
  void UstawNowyStatus(int status) { nowyStatus_ = status; }
  db::Connection& db_;

 private:
  void SprawdzUprawnienia();
  qint64 id_ = 0;
  int nowyStatus_ = 0;
};

// The templates of the plan check: three sub-selects over the checked decree (alias by marker).
class TDekretacjiKolumny {
 public:
  virtual ~TDekretacjiKolumny() = default;
  virtual QStringList SzablonWyzej() const = 0;
  virtual QStringList SzablonPoziom() const = 0;
  virtual QStringList SzablonNizej() const = 0;
  // Every marker of the fixed list replaced by its fixed word (all occurrences, any letter case);
  // nothing else of a template is ever substituted: values go as parameters.
  static QStringList PodstawKolumny(const QStringList& linie);
};

// The sums of the plan of the unit, of the level and of the documents below.
class TDekretacjiKolumny1 : public TDekretacjiKolumny {
 public:
  QStringList SzablonWyzej() const override;
  QStringList SzablonPoziom() const override;
  QStringList SzablonNizej() const override;
};

// The plan-overrun check of a document: each decree line of the document's year against the
// adopted plan and the commitments of its level and below.
class TPlanuPrzekroczenie {
 public:
  TPlanuPrzekroczenie(db::Connection& polaczenie, qint64 idDokumentu);
  virtual ~TPlanuPrzekroczenie();
  TPlanuPrzekroczenie(const TPlanuPrzekroczenie&) = delete;
  TPlanuPrzekroczenie& operator=(const TPlanuPrzekroczenie&) = delete;

  void UstawDokument(qint64 idDokumentu) { id_ = idDokumentu; }
  // 0: the year of the document's date.
  void UstawRok(int rok) { rok_ = rok; }
  // The document or its superior document is a zeroed result.
  bool CzyZerowany();
  // ZaPPln on and not zeroed.
  bool CzySprawdzac();
  // The statement as built from the templates.
  QString ZbudujSQL() const;
  virtual QVariantMap UstawParametrySQL() = 0;
  bool Przekroczony();

 protected:
  db::Connection& db_;
  qint64 id_ = 0;
  int rok_ = 0;
  std::unique_ptr<TDekretacjiKolumny> kolumny_;
};

class TPlanuPrzekroczenie1 : public TPlanuPrzekroczenie {
 public:
  TPlanuPrzekroczenie1(db::Connection& polaczenie, qint64 idDokumentu);
  QVariantMap UstawParametrySQL() override;
};

// The change refused when a top-level document would overrun the plan; lower levels pass.
class TDokumentuStanJesliPlan : public TDokumentuStan {
 public:
  TDokumentuStanJesliPlan(db::Connection& polaczenie, qint64 idDokumentu);
  ~TDokumentuStanJesliPlan() override;
  // Reads the document's level: 1 gets the plan checker, 2 and 3 none, any other level raises
  // "Nieznany poziom dokumentu!".
  void UstawDokument(qint64 idDokumentu) override;
  int Sprawdz() override;
  // The type's ID_S_POZIOMY of the document (0 when it has none).
  int PoziomDokumentu();

 private:
  std::unique_ptr<TPlanuPrzekroczenie> plan_;
};

// Decrees on WPF tasks in a document of a WPF type (the task's history row of the document's date).
class TDokumentuWpfPodwojony {
 public:
  TDokumentuWpfPodwojony(db::Connection& polaczenie, qint64 idDokumentu) : db_(polaczenie), id_(idDokumentu) {}
  void UstawDokument(qint64 idDokumentu) { id_ = idDokumentu; }
  bool SaPodwojone();

 private:
  db::Connection& db_;
  qint64 id_;
};
