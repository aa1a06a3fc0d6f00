// Loads the shipped budget classification into a database:
//   kx_klasyfikacja <database> <file>
// The database is a file path (embedded engine) or host/port:path; the login is SYSDBA unless
// ISC_USER says otherwise, the password comes from ISC_PASSWORD (never from the command line).
// Exit codes: 0 loaded, 1 the file or the database refused (nothing written), 2 usage.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "korvex/tools/WczytanieKlasyfikacji.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/sys/AppError.h"

namespace {

void wypisz(FILE* f, const QString& tekst) {
  const QByteArray b = (tekst + QLatin1Char('\n')).toLocal8Bit();
  std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), f);
}

int uruchom(const QString& baza, const QString& plik) {
  db::ConnectParams params = db::ConnectParams::fromDatabaseString(baza);
  const QString user = qEnvironmentVariable("ISC_USER");
  if (!user.isEmpty()) params.user = user;
  params.password = qEnvironmentVariable("ISC_PASSWORD");
  try {
    // read and check the whole file before attaching
    const WczytanieKlasyfikacji::Klasyfikacja k = WczytanieKlasyfikacji::Odczytaj(plik);
    db::Connection conn;
    conn.open(params);
    WczytanieKlasyfikacji::Zapisz(conn, k, QFileInfo(plik).fileName());
    conn.close();
    wypisz(stdout, QStringLiteral("Klasyfikacja budżetowa wczytana: %1.").arg(WczytanieKlasyfikacji::Podsumowanie(k)));
    return 0;
  } catch (const db::DbError& e) {
    wypisz(stderr, QStringLiteral("Błąd bazy danych %1: %2").arg(params.databaseString(), e.text()));
  } catch (const AppError& e) {
    wypisz(stderr, e.message());
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    wypisz(stderr, QStringLiteral("Użycie: kx_klasyfikacja <baza danych> <plik klasyfikacji>"));
    return 2;
  }
  const int kod = uruchom(args[1], args[2]);
  db::shutdownClient();
  return kod;
}
