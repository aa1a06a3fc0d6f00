/*
 * Reads the list of act print templates from FRM.ini and prepares a report for the current act.
 * WczytajFormatki walks the numbered keys of section Uchwala until the first empty one.
 * PrzygotujWydruk loads the chosen template and hands it a one-row copy of the act's current field
 * values through BiezacyAkt. It also registers a date-in-words function and sets the page-footer
 * variables from TStopka.
 */
#include "korvex/budget/fmUchwalyDruk.h"

#include <QDir>
#include <memory>

#include "korvex/budget/fmUchwalyDane.h"
#include "korvex/shell/AI_Date.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "platform/sys/IniFile.h"

namespace {

// The act as the report sees it: one row, read when the print is prepared.
class BiezacyAkt : public report::DataSource {
 public:
  // Names are stored upper-cased and value() upper-cases its argument, so the report finds a field
  // whatever case it asks in. The values are copied into the map here, so moving the dataset after
  // preparing does not change what is printed.
  explicit BiezacyAkt(db::Dataset& ds) {
    for (int i = 0; i < ds.fieldCount(); ++i) {
      nazwy_ << ds.field(i).name().toUpper();
      wartosci_.insert(ds.field(i).name().toUpper(), ds.field(i).value());
    }
    // Adds the installation's word for an act (Forma::Nom) in capitals, so a template can name the
    // act without a dataset field for it.
    nazwy_ << QStringLiteral("NAZWA_AKTU");
    wartosci_.insert(QStringLiteral("NAZWA_AKTU"), fmUchwaly::Slowo(fmUchwaly::Forma::Nom).toUpper());
  }
  void first() override { wiersz_ = 0; }
  void next() override { ++wiersz_; }
  // After first() the source is not at its end; one next() ends it, which gives exactly the single
  // row that recordCount reports.
  bool eof() const override { return wiersz_ > 0; }
  QStringList fieldNames() const override { return nazwy_; }
  QVariant value(const QString& pole) const override { return wartosci_.value(pole.toUpper()); }
  int recordCount() const override { return 1; }

 private:
  QStringList nazwy_;
  QVariantMap wartosci_;
  int wiersz_ = 0;
};

}  // namespace

namespace fmUchwaly {

QList<TFormatka> WczytajFormatki(const QString& frmPath) {
  QList<TFormatka> out;
  const sys::IniFile ini(QDir(frmPath).filePath(QStringLiteral("FRM.ini")));
  // For example, Frf0 and Frf1 set and Frf2 empty give two entries, LP 0 and 1. A gap ends the
  // scan, so keys after it are ignored, and a missing Frf_oN leaves Opis empty.
  for (int n = 0;; ++n) {
    const QString fmt = ini.value(QStringLiteral("Uchwala"), QStringLiteral("Frf%1").arg(n), QString());
    if (fmt.isEmpty()) break;
    out << TFormatka{n, fmt, ini.value(QStringLiteral("Uchwala"), QStringLiteral("Frf_o%1").arg(n), QString())};
  }
  return out;
}

void PrzygotujWydruk(report::Report& raport, const QString& frmPath, const QString& fmt, db::Dataset& akt,
                     const TStopka& stopka) {
  raport.load(frmPath, fmt + QStringLiteral(".fr3"));
  auto zrodlo = std::make_shared<BiezacyAkt>(akt);
  // the report keeps a reference: the source lives as long as the report's handlers
  raport.setDataset(QStringLiteral("Uchwala"), *zrodlo);
  // A call with no argument or a null one gives an empty string; any other argument is read as a
  // date and written in words.
  raport.setFunction(QStringLiteral("A_DateToStr"), [zrodlo](const QVariantList& a) -> QVariant {
    return a.isEmpty() || a[0].isNull() ? QString() : AI_Date::DataSlownie(a[0].toDate());
  });
  // Numbering is switched on for every postac except 0 ("brak numeracji"); the format variable
  // still gets the raw index.
  raport.setVariable(QStringLiteral("PgFtNum_IsNum"), stopka.postac != 0);
  raport.setVariable(QStringLiteral("PgFtNum_IsSep"), stopka.kreska);
  raport.setVariable(QStringLiteral("PgFtNum_Format"), stopka.postac);
  raport.setVariable(QStringLiteral("PgFtNum_Text"), stopka.tekst);
  raport.setVariable(QStringLiteral("PgFtNum_Align"), stopka.wyrownanie);
}

}  // namespace fmUchwaly
