#pragma once
#include <QString>
#include <QStringList>

class TAktualizacjaBazy;

// The resolution and plan procedures of the second group of the upgrade, which later steps
// create again when they are missing.
namespace AktualizacjaBazy080 {

// GET_UCHWALY_PRZED_U, GET_UCHWALY_DO_U, GET_UCHWALY_NA_DZIEN.
QStringList ProceduryUchwal();
// GET_PLAN_PRZED_U, _DO_U, _NA_DZIEN and their GET_PLAN_ZF_ forms.
QStringList ProceduryPlanu();
// The CREATE PROCEDURE statement of one of them.
QString DefinicjaProcedury(const QString& nazwa);
// Creates those of the nine that are missing, committed.
void UtworzProceduryPlanu(TAktualizacjaBazy& a);

// The statement ("CREATE" or "CREATE OR ALTER") of ZADANIE_AND_PARENT: a task and at most that
// many ancestors, nearest first (the walk also ends at a task that is its own parent, has parent
// 0 or whose parent is missing), the name of the width given.
QString ProceduraZadanieIRodzice(const QString& polecenie, int poziomy, int dlugoscNazwy);

}  // namespace AktualizacjaBazy080
