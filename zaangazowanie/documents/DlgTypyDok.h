#pragma once
#include <QDialog>
#include <QStringList>

class QListWidget;

namespace db {
class Connection;
}

// "Wybierz typ dokumentów": the menu types in a list; "OK" takes the selected one.
class TDialogTypyDok : public QDialog {
 public:
  TDialogTypyDok(QWidget* wlasciciel, const QStringList& typy);
  QListWidget* ListTypyDok;
};

// The picker of a document type for the menu command "Wybrany typ".
namespace DlgTypyDok {

// The index in the list of menu type names (SDokumenty::PobierzTypyDokumentow), -1 when cancelled.
int WybierzTyp(db::Connection& polaczenie);

}  // namespace DlgTypyDok
