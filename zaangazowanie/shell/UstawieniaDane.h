#pragma once
#include "platform/db/SqlQuery.h"
#include "zaangazowanie/shell/FBZQuery.h"

// What the options window needs beside TUstawienia: the statuses at which a document may get its
// CRU contract number, and the CONF row 541301 that keeps the choice.
class TUstawieniaDane {
 public:
  // Opens both queries.
  explicit TUstawieniaDane(db::Connection& polaczenie);
  virtual ~TUstawieniaDane();
  TUstawieniaDane(const TUstawieniaDane&) = delete;
  TUstawieniaDane& operator=(const TUstawieniaDane&) = delete;

  db::ReadOnlySqlQuery CRUnazwyStatusowDokumentow;
  TFBZQuery CRU_CONFstatusAutonumeru;
  TFBZUpdateSQL CRU_CONFstatusAutonumeruUpdate;

  // Posts what is being edited in either query and closes both; errors are marked and raised.
  virtual void Zapisz();
  // The same with every error ignored.
  virtual void Zamknij();
};
