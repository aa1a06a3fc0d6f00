#pragma once
#include "platform/db/MemTable.h"

// A memory table of a forecast version: its year or period fields change with the version.
class TTabelaWPF : public db::MemTable {
 public:
  // Closes the table and drops its fields and rows.
  void UsunPola() {
    close();
    clearFields();
  }
};
