#pragma once
// Rows of a Korvex database for tests and benchmarks, written through one builder with the
// values most fixtures use, so a fixture names only what it varies:
//   kxtest::Zasiew z(DB());
//   const int a = z.jednostka("A").idJb();
//   z.akt(1, "KX", QDate(2024, 1, 10)).plan().linia({.wartosc = 100});
// A key left 0 is assigned by the database (its trigger) and read back; a key given is stored as
// it stands. A later row takes the unit, act, plan and document made last unless it names its
// own. A field left empty (an invalid QVariant) is not written, so the column keeps its
// default. Nothing is committed: the caller commits.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace db {
class Connection;
}  // namespace db

namespace kxtest {

class Zasiew {
 public:
  explicit Zasiew(db::Connection& c) : c_(c) {}

  // A unit of the dictionary (KX_S_JB).
  struct Jednostka {
    int id = 0;
    QString kod{};
    std::optional<QVariant> nazwa{};  // none: the code
    QVariant typ = QStringLiteral("U");
    QVariant od = QDate(2001, 1, 1);
    QVariant do_ = QDate(2080, 12, 31);
    QVariant rodzic = 0;
    QVariantMap inne{};  // further columns
  };
  // An act (KX_UCHWALY, or the table named).
  struct Akt {
    int id = 0;
    QVariant typ = QStringLiteral("KX");
    QVariant data{};
    QVariant rok = QStringLiteral("2024");
    QVariant status = 9;
    QVariant podtyp{};
    QVariant kolej{};
    QVariant nr{};
    std::optional<QVariant> dataUod{};  // none: the act's date
    QVariantMap inne{};
    QString tabela = QStringLiteral("KX_UCHWALY");
  };
  // A unit's plan version (KX_BUDZET_J, or the table named) of the last unit and act.
  struct Plan {
    int id = 0;
    std::optional<int> jb{};       // none: the last unit
    std::optional<int> uchwala{};  // none: the last act
    QVariant rok = QStringLiteral("2024");
    QVariant status = 9;
    QVariant wersja = 1;
    QVariantMap inne{};
    QString tabela = QStringLiteral("KX_BUDZET_J");
  };
  // A position of the last plan (KX_BUDZET_J_POZ, or the table named).
  struct Linia {
    int idd = 0;
    std::optional<int> plan{};  // none: the last plan
    QVariant zadanie = 0;
    QVariant dzial = QStringLiteral("750");
    QVariant rozdzial = QStringLiteral("75023");
    QVariant par = QStringLiteral("421");
    QVariant par4 = QStringLiteral("0");
    QVariant wartosc = 0;
    QVariant przeplyw = QStringLiteral("W");
    QVariantMap inne{};
    QString tabela = QStringLiteral("KX_BUDZET_J_POZ");
  };
  // A version of a task (KX_ZADANIA) of the last unit, valid in 2001-2080; the history dates are
  // the validity unless given.
  struct Zadanie {
    int id = 0;
    QVariant hist = 0;
    std::optional<QVariant> jb{};  // none: the last unit
    QString kod{};
    std::optional<QVariant> nazwa{};  // none: the code
    QVariant przeplyw = QStringLiteral("W");
    QVariant od = QDate(2001, 1, 1);
    QVariant do_ = QDate(2080, 12, 31);
    std::optional<QVariant> odH{}, doH{};
    QVariant uchwala = 0;
    QVariant rodzaj{};
    QVariant typPG{};
    QVariant rodzic{};  // ZAD_PARENT
    QVariantMap inne{};
  };

  // The budget year, when missing (KX_LATA).
  Zasiew& rok(const QString& rok);
  // The unit type, inserted or renamed (KX_S_JB_TYPY).
  Zasiew& typJednostki(const QString& typ, const QString& nazwa, const QVariant& rodzaj = {});
  Zasiew& jednostka(const Jednostka& j);
  Zasiew& jednostka(const QString& kod) { return jednostka(Jednostka{.kod = kod}); }
  Zasiew& akt(const Akt& a);
  Zasiew& akt(int id, const QString& typ, const QDate& data) { return akt(Akt{.id = id, .typ = typ, .data = data}); }
  Zasiew& plan(const Plan& p);
  Zasiew& plan() { return plan(Plan{}); }
  Zasiew& linia(const Linia& l);
  Zasiew& zadanie(const Zadanie& z);

  // Any other row: the columns given (empty ones left out); with a key column, its value 0 is
  // assigned by the database and the key is returned.
  qint64 wiersz(const QString& tabela, const QVariantMap& kolumny, const QString& klucz = {});

  // The keys made last.
  int idJb() const { return jb_; }
  int idUchwaly() const { return uchwala_; }
  int idSpraw() const { return plan_; }
  int idd() const { return idd_; }
  int idZadania() const { return zadanie_; }

  db::Connection& polaczenie() { return c_; }

 protected:
  // The columns of a row: the builder's own over the test's further ones.
  static QVariantMap zeInnymi(QVariantMap kolumny, const QVariantMap& inne);
  db::Connection& c_;

 private:
  int jb_ = 0, uchwala_ = 0, plan_ = 0, idd_ = 0, zadanie_ = 0;
};

}  // namespace kxtest
