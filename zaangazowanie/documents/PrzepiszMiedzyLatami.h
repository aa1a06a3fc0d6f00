#pragma once

class QWidget;

// Copying the documents that reach into a new budget year from a source year into a target year,
// and linking earlier copies to their sources. A year of 0 stands for the year of the main
// window (target) and the year before it (source).
namespace PrzepiszMiedzyLatami {

// Mode 1 copies by terms, mode 2 by marks; with the documents' procurement items.
void PrzepiszDokumenty(QWidget* wlasciciel, int tryb, int rokZrodlowy, int rokDocelowy);
// False when number duplicates stopped the linking.
bool PowiazKopie(QWidget* wlasciciel);

}  // namespace PrzepiszMiedzyLatami

namespace PrzepiszMiedzyLatamiBezCPV_d {

// The same copy without the procurement items.
void PrzepiszDokumentyBezCPV(QWidget* wlasciciel, int tryb, int rokZrodlowy, int rokDocelowy);

}  // namespace PrzepiszMiedzyLatamiBezCPV_d
