#include "common/Util.h"
#include "zaangazowanie/documents/OknaDokumentowDodatkowe.h"

// Stand-ins until the windows are in this version: the register's usual answer, nothing else.
namespace OknaDokumentowDodatkowe {

int Pliki(db::Connection&, qint64, bool, QWidget*) {
  Util::FunkcjaNiedostepna();
  return 2;
}

int ZrodlaFinansowania(TDataDokumenty&, bool, QWidget*) {
  Util::FunkcjaNiedostepna();
  return 2;
}

std::unique_ptr<IZakladkaZamowien> UtworzZakladkeZamowien(QWidget*) { return nullptr; }

}  // namespace OknaDokumentowDodatkowe
