#pragma once
#include <QString>
#include <QVector>

namespace db {
class Dataset;
}

// One execution column of a forecast version: its year, its period ('' the whole year, "k1" to
// "k4" the quarters, "pw" the expected execution) and the field of the execution rows that
// holds it.
struct TKolumnaWykonania {
  int Rok = 0;
  QString Okres;
  QString Pole;
};

// What the formula engine reads of the forecast's execution data: the execution rows (one per
// forecast row, with ID, ID_ALIAS and one currency field per execution column) and the
// execution columns of the version in their order. The module of execution data offers it.
class TDaneWykonaniaWPF {
 public:
  virtual ~TDaneWykonaniaWPF() = default;
  virtual db::Dataset& ZbiorWykonania() = 0;
  virtual QVector<TKolumnaWykonania> KolumnyWykonania() const = 0;
};
