#pragma once

class QWidget;

// Entry of the import from a CSV file of the electronic document system "EZD E-Instytucje".
namespace ImportEZD_f {

void UruchomImportEZD(QWidget* oknoGlowne, QWidget* wlasciciel);

}  // namespace ImportEZD_f
