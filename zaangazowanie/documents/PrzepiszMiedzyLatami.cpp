/*
 * Runs a year-to-year copy behind a wait box and reports any failure. Both copy entry points share
 * the template przepisz, which differs only in the data class and the error marker. The data
 * object is built on the main window's connection and carries out the chosen mode. PowiazKopie
 * only links earlier copies to their sources. When the main window data is not available, nothing
 * is done.
 */
#include "zaangazowanie/documents/PrzepiszMiedzyLatami.h"

#include "common/Util.h"
#include "zaangazowanie/documents/PrzepiszMiedzyLatamiDane.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/DlgBox.h"

namespace {

template <typename Dane>
void przepisz(QWidget* wlasciciel, int tryb, int rokZrodlowy, int rokDocelowy, const QString& znacznik) {
  TDataZaangazowanie* dz = DataZaangazowanie();
  if (!dz) return;
  DlgBox::PokazCzekaj(QStringLiteral("Tworzę dane dla przepisywania dokumentów..."), QStringLiteral("Proszę czekać..."),
                      500, 150);
  // Any exception from building or running the data object closes the wait box and passes the
  // marker to Util::OznaczBlad, so it does not propagate to the caller.
  try {
    Dane dane(dz->Connection, wlasciciel, rokZrodlowy, rokDocelowy);
    dane.Wykonaj(tryb);
  } catch (...) {
    DlgBox::ZamknijCzekaj();
    Util::OznaczBlad(znacznik);
  }
  DlgBox::ZamknijCzekaj();
}

}  // namespace

namespace PrzepiszMiedzyLatami {

void PrzepiszDokumenty(QWidget* wlasciciel, int tryb, int rokZrodlowy, int rokDocelowy) {
  przepisz<TPrzepiszMiedzyLatamiDane>(wlasciciel, tryb, rokZrodlowy, rokDocelowy, QStringLiteral("PML-Przepisz-6DS1QW"));
}

bool PowiazKopie(QWidget* wlasciciel) {
  TDataZaangazowanie* dz = DataZaangazowanie();
  if (!dz) return false;
  TPrzepiszMiedzyLatamiDane dane(dz->Connection, wlasciciel);
  return dane.PowiazKopieDanych();
}

}  // namespace PrzepiszMiedzyLatami

namespace PrzepiszMiedzyLatamiBezCPV_d {

void PrzepiszDokumentyBezCPV(QWidget* wlasciciel, int tryb, int rokZrodlowy, int rokDocelowy) {
  przepisz<TPrzepiszMiedzyLatamiBezCPV>(wlasciciel, tryb, rokZrodlowy, rokDocelowy,
                                        QStringLiteral("PMLB-Przepisz-2KV5NE"));
}

}  // namespace PrzepiszMiedzyLatamiBezCPV_d
