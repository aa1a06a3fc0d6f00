#pragma once
// What the request and execution print windows share: their framed groups and radio groups, and
// the page-number controls of the footer with the report variables they give.
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLayout;
class QWidget;
namespace report {
class Report;
}

// "Kreska oddzielająca", "Postać", "Tekst" and "Wyrównanie" of the page footer.
struct TNumeracjaStron {
  QGroupBox* ramka = nullptr;
  QCheckBox* cbPgFtNumSeparator = nullptr;
  QButtonGroup *rgPgFtNumFormat = nullptr, *rgPgFtNumText = nullptr, *rgPgFtNumAlign = nullptr;
};

namespace StopkaDruku {
QGroupBox* Ramka(const QString& tytul, QWidget* rodzic);
// Radio buttons of the items, numbered from 0, added to the layout; the given one chosen.
QButtonGroup* GrupaRadiowa(QWidget* rodzic, QLayout* l, const QStringList& pozycje, int wybrana);
// The controls in a frame of that title: separator ticked, no numbering, no text, to the right.
TNumeracjaStron NumeracjaStron(const QString& tytul, QWidget* rodzic);
// PgFtNum_IsNum, PgFtNum_IsSep, PgFtNum_Format, PgFtNum_Text and PgFtNum_Align.
void UstawZmienne(report::Report& r, const TNumeracjaStron& n);
// Display formats of the loaded template: objects tagged 1 (amounts) "%2.2n" with grosze, else
// "%2.0n"; objects tagged 2 (percentage indicators) the given format when there is one.
void FormatujKwoty(report::Report& r, bool grosze, const QString& formatWskaznikow = {});
// Prepares the report and shows it: the designer when the printer picture's counter reached 4
// (the counter starts again), else the preview.
void Pokaz(report::Report& r, QWidget* okno, int& licznikProjektanta);
}  // namespace StopkaDruku
