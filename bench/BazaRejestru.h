#pragma once
// What the benchmarks of the register share: a Korvex database upgraded to its version with the
// register's tables put in, and the units' documents seeded in it.
#include <QFile>
#include <QString>
#include <cstdio>

#include "bench/BazaKorvexa.h"
#include "platform/db/Connection.h"
#include "zaangazowanie/shell/InstalacjaRejestru.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/testing/ZasiewRejestru.h"

namespace bench {

// Upgrades the database at the path (its boxes go to the service in place), opens the connection
// on it and installs the register, the question answered "Tak"; false when the installation
// stopped. The connection is left in auto-commit.
inline bool ZainstalujRejestr(db::Connection& c, const QString& sciezka) {
  {
    TdtmMain dm;
    OtworzZaktualizowana(dm, sciezka);
    dm.DB.close();
  }
  c.open(Parametry(sciezka));
  c.setAutoCommit(true);
  Rejestr::RozmowaInstalacji rozmowa;
  rozmowa.pytanie = [](const QString&, const QString&) { return true; };
  rozmowa.komunikat = [](const QString& t) { std::printf("%s\n", qPrintable(t)); };
  return Rejestr::SprawdzSchematRejestru(c, rozmowa) == Rejestr::WynikInstalacji::Gotowa;
}

// Seeded in the database on the connection (not committed): the unit type GM, the document kind
// 11 "Umowa", the plan resolution 701 of 2025 and the plan 801 of status 9 of the first unit with
// 50 expense positions of that value in 600/60014. Then the units from the first key, coded with
// the prefix, each with chains of three versions of documents of 2025 (the first unit
// `dokumentyPierwszej` of them, every other `dokumentyPozostalych`), each version with 4 terms
// of 3 classification lines.
inline void ZasiejDokumenty(db::Connection& c, int pierwszaJednostka, int jednostki, int dokumentyPierwszej,
                            int dokumentyPozostalych, const QString& przedrostek, double wartoscPozycji) {
  kxtest::ZasiewRejestru z(c);
  z.typJednostki(QStringLiteral("GM"), QStringLiteral("Gmina"), 0);
  z.rodzajDokumentu({.id = 11, .kod = QStringLiteral("UM"), .nazwa = QStringLiteral("Umowa")})
      .akt({.id = 701, .rok = QStringLiteral("2025"), .status = {}, .dataUod = QDate(2025, 1, 1)})
      .plan({.id = 801, .jb = pierwszaJednostka, .rok = QStringLiteral("2025"), .wersja = {}});
  c.execute(QStringLiteral(
                "EXECUTE BLOCK (K NUMERIC(18, 2) = :K) AS DECLARE P INTEGER = 0; BEGIN WHILE (P < 50) DO BEGIN "
                "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
                "VALUES (0, 801, 0, '600', '60014', CAST(401 + :P AS CHAR(3)), '0', :K, 'W'); P = P + 1; END END"),
            {{QStringLiteral("K"), wartoscPozycji}});
  c.execute(QStringLiteral(
                "EXECUTE BLOCK (PIERWSZA INTEGER = :PIERWSZA, ILE_J INTEGER = :ILE_J, NAJW INTEGER = :NAJW, "
                "RESZTA INTEGER = :RESZTA, PRZED VARCHAR(8) = :PRZED) AS "
                "DECLARE J INTEGER; DECLARE N INTEGER; DECLARE W INTEGER; DECLARE T INTEGER; DECLARE L INTEGER; "
                "DECLARE ID_D INTEGER; DECLARE ID_P INTEGER; DECLARE ID_T INTEGER; DECLARE D DATE; "
                "BEGIN J = 0; WHILE (J < ILE_J) DO BEGIN "
                "  INSERT INTO KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA) VALUES (:PIERWSZA + :J, 0, :PRZED || :J, "
                "'GM', 'Jednostka ' || :J); "
                "  N = 0; WHILE (N < IIF(J = 0, NAJW, RESZTA)) DO BEGIN "
                "    W = MOD(N, 3); D = DATEADD(MOD(N / 3, 360) DAY TO DATE '2025-01-01'); "
                "    INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, STATUS) "
                "    VALUES (0, IIF(:W = 0, 0, :ID_P), 11, :PIERWSZA + :J, 'D/' || :J || '/' || :N, :D, :W, 0) "
                "    RETURNING ID INTO :ID_D; "
                "    IF (W = 0) THEN ID_P = ID_D; "
                "    T = 0; WHILE (T < 4) DO BEGIN "
                "      INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (0, :ID_D, DATEADD(:T MONTH TO :D), 30) "
                "      RETURNING ID INTO :ID_T; "
                "      L = 0; WHILE (L < 3) DO BEGIN "
                "        INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                "        VALUES (0, :ID_T, '600', '60014', CAST(401 + MOD(:N + :T * 3 + :L, 50) AS CHAR(3)), '0', 0, 10); "
                "        L = L + 1; END "
                "      T = T + 1; END "
                "    N = N + 1; END "
                "  J = J + 1; END "
                "END"),
            {{QStringLiteral("PIERWSZA"), pierwszaJednostka},
             {QStringLiteral("ILE_J"), jednostki},
             {QStringLiteral("NAJW"), dokumentyPierwszej},
             {QStringLiteral("RESZTA"), dokumentyPozostalych},
             {QStringLiteral("PRZED"), przedrostek}});
}

// Undoes the logged user's settings and rights, closes the connection and removes the database.
inline void ZamknijRejestr(db::Connection& c, const QString& sciezka) {
  UstawUstawienia(nullptr);
  dmUprawnienia::ZamknijPrawaZalogowanego();
  dmUprawnienia::ZwolnijModul();
  c.close();
  QFile::remove(sciezka);
}

}  // namespace bench
