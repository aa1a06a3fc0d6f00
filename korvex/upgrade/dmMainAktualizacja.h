#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <exception>

#include "common/WyzwalaczeKluczy.h"

// Routines of the core data module's unit that upgrade steps call, on the connection of the
// live core data module. None of them commits the caller's other work away from a step: they
// commit what they create, as the steps do.
namespace dmMain {

// The end date the upgrade writes for what is valid without end.
inline const QDate OtwartyKoniec{2080, 12, 31};

// The credit register's base tables with their indexes, generator, key trigger and dictionary
// rows. Each object and row is created only when missing, so a second run changes nothing.
// Returns 0.
int UtworzTabeleKredytow();

// The forecast's tables of indexed indicators and models. 1 when they exist afterwards (at once
// when the first of them already exists); 0 when a statement failed, after a rollback.
int UtworzTabeleWskaznikowWPF();

// Widens KX_ZADANIA.NAZWA to 350 and KOD_RADIX to 12 characters where they are shorter (the
// views over the table are kept). On an error: its box, then a silent abort.
void PoszerzKolumnyZadan();

// ---- the schema objects of the later steps

// Statement tables, the budget parts table and the column rows of the statements; each object
// created when missing. False after a rollback when a statement failed; then przyczyna, when
// given, holds the error that stopped it.
bool UtworzTabeleSprawozdan(std::exception_ptr* przyczyna = nullptr);

// The budget parts table when missing, filled from the file CzB.dat when it is empty. A file
// that cannot be read: rollback, the warning "Nie wypełniono tabeli S_CZESCI_B", false.
bool UtworzCzesciBudzetowe();

// The file of the budget parts: CzB.dat in the program folder of the main window, else beside
// the executable, else in the folder set below. Empty when none of them holds it.
QString PlikCzesciBudzetowych();
// A folder searched first (tests: the checkout's data folder); empty: only the two above.
void UstawFolderCzesciBudzetowych(const QString& folder);
QString FolderCzesciBudzetowych();

// The six paragraph groups of subsidies and their paragraphs. A group (or its paragraphs) that
// exists already is left as it is, with a warning when asked for. Always true.
bool UtworzGrupyDotacji(bool zOstrzezeniami = true);
// One group with its code and name unless it exists; its key (0 when not found).
int UtworzGrupeDotacji(const QString& kod, const QString& nazwa, bool zOstrzezeniami = true);

// Drops the sixteen old indices of tasks, measures and goals that still exist.
void UsunStareIndeksy();

// The rules of the unit column of the tasks dictionary and its duplicate rules; the key
// triggers of all tables; the rights entries of the task budget; the unit mapping table of the
// plan checker. Each shows its error box and aborts silently on a failure.
void ZablokujZeroJBZadan();
void UstawJBZadanNotNull();
void UtworzWyzwalaczeKluczy();
void OdnowWyzwalaczeDuplikatowZadan();
void OdnowWyzwalaczJBZadan();
void AktualizujUprawnieniaBZ();
void UtworzTabeleMapowaniaJB();

using KluczeTabel::WyzwalaczKlucza;
using KluczeTabel::WyzwalaczeKluczy;

}  // namespace dmMain
