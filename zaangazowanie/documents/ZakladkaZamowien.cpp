#include "zaangazowanie/documents/OknaDokumentowDodatkowe.h"

namespace OknaDokumentowDodatkowe {

std::unique_ptr<IZakladkaZamowien> UtworzZakladkeZamowien(QWidget*) { return nullptr; }

}  // namespace OknaDokumentowDodatkowe
