#include "zaangazowanie/dictionaries/CRUautonumer.h"

#include <QWidget>

class TCRUautonumerDane {
 public:
  QDate data;
  qint64 idDokumentu = 0, idScalenia = 0, idTypu = 0, idJb = 0;
  QString numer, maska, kod, typJb;
  int licznik = 0;
};

TCRUautonumer::TCRUautonumer(db::Connection&) : dane_(std::make_unique<TCRUautonumerDane>()) {}
TCRUautonumer::~TCRUautonumer() = default;

QDate TCRUautonumer::Data() const { return dane_->data; }
qint64 TCRUautonumer::IdDokumentu() const { return dane_->idDokumentu; }
qint64 TCRUautonumer::IdJb() const { return dane_->idJb; }
qint64 TCRUautonumer::IdSDokumenty() const { return dane_->idTypu; }
qint64 TCRUautonumer::IdScaleniaCru() const { return dane_->idScalenia; }
void TCRUautonumer::UstawIdDokumentu(qint64 id) { dane_->idDokumentu = id; }
void TCRUautonumer::UstawIdScaleniaCru(qint64 id) { dane_->idScalenia = id; }
void TCRUautonumer::UstawIdSDokumenty(qint64 id) { dane_->idTypu = id; }
void TCRUautonumer::UstawIdJb(qint64 id) { dane_->idJb = id; }
void TCRUautonumer::UstawDate(const QDate& data) { dane_->data = data; }
bool TCRUautonumer::MaKodUmowy() { return false; }
bool TCRUautonumer::MaMaske() { return false; }
QString TCRUautonumer::Numer() const { return dane_->numer; }
int TCRUautonumer::Licznik() const { return dane_->licznik; }
void TCRUautonumer::UstawLicznik(int licznik) { dane_->licznik = licznik; }
QString TCRUautonumer::Maska() const { return dane_->maska; }
void TCRUautonumer::UstawMaske(const QString& maska) { dane_->maska = maska; }
QString TCRUautonumer::Kod() const { return dane_->kod; }
void TCRUautonumer::UstawKod(const QString& kod) { dane_->kod = kod; }
QString TCRUautonumer::TypJb() const { return dane_->typJb; }
void TCRUautonumer::UstawTypJb(const QString& typJb) { dane_->typJb = typJb; }
void TCRUautonumer::Zamknij() {}
void TCRUautonumer::ZamknijCicho() {}
void TCRUautonumer::OtworzSlowniki() {}
void TCRUautonumer::Nadaj() {}
void TCRUautonumer::Zapisz() {}
void TCRUautonumer::Podglad() { dane_->numer.clear(); }
void TCRUautonumer::OddajLicznik() {}

namespace TSDokumentyHelpCRU {
QWidget* Pokaz(QWidget*) { return nullptr; }
}  // namespace TSDokumentyHelpCRU
