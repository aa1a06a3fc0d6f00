#pragma once

class QWidget;

// Entry of the import of documents from the office-mail exchange database (setting
// BazaLotusa) for the unit chosen in the main window.
namespace ImportZLotusa {

void UruchomImportZLotusa(QWidget* oknoGlowne);

}  // namespace ImportZLotusa
