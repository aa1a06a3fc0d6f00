#pragma once
// The register's rows for tests and benchmarks: Korvex's seed builder with the documents, their
// terms and classification lines. A term takes the document made last, a line the term made last
// (see korvex/testing/Zasiew.h for the rules of keys and defaults).
#include "korvex/testing/Zasiew.h"

namespace kxtest {

class ZasiewRejestru : public Zasiew {
 public:
  using Zasiew::Zasiew;

  // A document kind (FK_S_DOKUMENTY) of a level.
  struct RodzajDokumentu {
    int id = 0;
    QString kod{};
    QVariant nazwa{};
    QVariant poziom = 1;  // ID_S_POZIOMY
    QVariant zaangazowanie = QStringLiteral("Ma");
    QVariantMap inne{};
  };
  // A document version (FK_DOKUMENTY): the chain's first when pierwotny is 0 (its own key).
  struct Dokument {
    int id = 0;
    int pierwotny = 0;
    QVariant rodzaj = 11;  // ID_S_DOKUMENTY
    QVariant jb{};           // none: the last unit
    QVariant numer{};
    QVariant data{};
    QVariant wersja = 0;
    QVariant status = 0;
    QVariant parent{};
    QVariant kontrahent{};
    QVariantMap inne{};
  };
  // A term of the last document (FK_TERMINY).
  struct Termin {
    int id = 0;
    std::optional<int> dokument{};  // none: the last document
    QVariant termin{};
    QVariant kwota{};
  };
  // A classification line of the last term (FK_DEKRETACJA).
  struct Dekretacja {
    int id = 0;
    std::optional<int> termin{};  // none: the last term
    QVariant dzial = QStringLiteral("600");
    QVariant rozdzial = QStringLiteral("60014");
    QVariant par = QStringLiteral("430");
    QVariant par4 = QStringLiteral("0");
    QVariant zadanie = 0;
    QVariant kwota{};
  };

  // A task of the unit as the register reads it: a level-0 expense task whose history row (its
  // own key) is valid in 2024-2080.
  ZasiewRejestru& zadanieOdRoku2024(int id, const QString& kod, int jb, int uchwala);
  ZasiewRejestru& rodzajDokumentu(const RodzajDokumentu& r);
  ZasiewRejestru& dokument(const Dokument& d);
  ZasiewRejestru& termin(const Termin& t);
  ZasiewRejestru& dekretacja(const Dekretacja& d);

  int idDokumentu() const { return dokument_; }
  int idTerminu() const { return termin_; }
  int idDekretacji() const { return dekretacja_; }

 private:
  int dokument_ = 0, termin_ = 0, dekretacja_ = 0;
};

}  // namespace kxtest
