#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "platform/db/MemTable.h"

class TdtmMain;
namespace report {
class Report;
}

// The repair of tasks that duplicate the code of another task of the same level, unit and flow
// (tasks older than the duplicate rules of the tasks dictionary): every duplicating task gets a
// new code, the task with the lowest identifier keeps its own, and the changes are listed.
class TZadaniaDuplikaty {
 public:
  // The duplicate key of a task row, empty values as 0 or the empty text.
  struct Klucz {
    int LEVEL_NO = 0;
    QString KOD_Z;
    int ID_JB = 0;
    QString PRZEPLYW;
  };

  explicit TZadaniaDuplikaty(TdtmMain& dm);
  virtual ~TZadaniaDuplikaty();
  TZadaniaDuplikaty(const TZadaniaDuplikaty&) = delete;
  TZadaniaDuplikaty& operator=(const TZadaniaDuplikaty&) = delete;

  // A free code for the task: the old code with "~", "~1", "~2" ... (cut to the column's width);
  // the last candidate when all are taken.
  virtual QString WyznaczKod(int idZadania, const Klucz& klucz);
  // Whether another task (its versions aside) has the candidate code under the key's level,
  // unit and flow.
  virtual bool KodZajety(int idZadania, const Klucz& klucz, const QString& kandydat);
  virtual void Zamknij();
  virtual void ZamknijCicho();
  // The repair; then the list of changed codes is shown when there is any.
  virtual void Wykonaj();

  // The changed codes: LEVEL_NO, LEVEL_NAME, ID_JB, KOD_JB, KOD_Z (old), KOD_Z_zmieniony (new);
  // the dataset "ListaZmienionychKodow" of the print.
  db::MemTable ListaZmienionychKodow;
  int SzerokoscKodu = 15;

  // Prepares the print of the list on the report (the template of the reports folder).
  void PrzygotujWydruk(report::Report& r);

 private:
  struct Duplikat {
    int ID_ZADANIA;
    Klucz klucz;
  };
  std::vector<Duplikat> listaDuplikatow();
  std::vector<int> duplikatyDanegoZadania(int idZadania, const Klucz& klucz);
  void pokazListe();

  TdtmMain& dm_;
};

namespace ZadaniaDuplikaty {

// Both duplicate triggers of the tasks dictionary exist and are active (recreated when either is
// missing). On an error: its box, then a silent abort.
void UaktywnijWyzwalacze();
// Runs the repair. On an error: its box, then a silent abort.
void PoprawDuplikaty();
// Switches both duplicate triggers on or off: -1 when either is missing, else the state asked
// for (1 on, 0 off).
int UstawWyzwalaczeDuplikatow(bool aktywne);

// The name of the list's template in the reports folder.
inline const QString SzablonListy = QStringLiteral("ListaZmienionychKodowDuplikatowZadan.fr3");
// The reports folder when no main window gives one (tests).
void UstawFolderSzablonow(const QString& folder);
// What shows the prepared list: by default the shell's rule for prints (the switch zqv asks
// for the template editor).
using PokazListy = std::function<void(report::Report&)>;
void UstawPokazListy(PokazListy pokaz);

}  // namespace ZadaniaDuplikaty
