/*
 * Lists the %NAME% macros of a query's SQL lines and builds the working SQL with their values.
 * UstawSQL stores the source and lists the macros; UstawMakro fills the values, then WstawMakra
 * builds roboczy_, which KopiujSQL copies out.
 */
#include "korvex/shell/SQLMakra.h"

#include "korvex/shell/UtilZbiory.h"

namespace {
const QChar kZnak(u'%');
const QString kMiejsceListy = QStringLiteral("SQLMakra-Lista-7Q2K");
const QString kMiejsceWstaw = QStringLiteral("SQLMakra-Wstaw-3H8D");
}  // namespace

TSQLMakra::TSQLMakra(QString nazwaZapytania) : nazwa_(std::move(nazwaZapytania)) {}

void TSQLMakra::UstawSQL(const QStringList& zrodlo) {
  zrodlo_ = zrodlo;
  UtworzListeMakr();
}

void TSQLMakra::UtworzListeMakr() {
  if (zrodlo_.isEmpty()) return;
  try {
    // The working text starts as the raw source, and clearing makra_ drops every value set before
    // the rebuild.
    roboczy_ = zrodlo_;
    makra_.clear();
    for (const QString& linia : zrodlo_) {
      const QString l = linia.toUpper();
      qsizetype i = l.indexOf(kZnak);
      while (i >= 0) {
        const qsizetype j = l.indexOf(kZnak, i + 1);
        if (j < 0) Util::ZglosBlad(kMiejsceListy);
        // For "WHERE %A%=1": i=6, j=8, so the name is "A", and the search resumes after the
        // closing '%'.
        const QString nazwa = l.mid(i + 1, j - i - 1);
        // A repeated name keeps its first place in the list, and each value starts empty.
        if (!MakroWgNazwy(nazwa)) makra_.emplace_back(nazwa, QString());
        i = l.indexOf(kZnak, j + 1);
      }
    }
  } catch (AppError& e) {
    e.setMessage(kMiejsceListy + QStringLiteral("\r\nBłąd w trakcie tworzenia listy makr (\"") + nazwa_ +
                 QStringLiteral("\").\r\n") + e.message());
    throw;
  }
}

void TSQLMakra::WstawMakra() {
  if (zrodlo_.isEmpty()) return;
  try {
    QString tekst = zrodlo_.join(u'\n');
    // A value containing '\n' becomes extra lines after the split, and an empty value removes the
    // macro from the text.
    for (const auto& [nazwa, wartosc] : makra_) tekst.replace(kZnak + nazwa + kZnak, wartosc, Qt::CaseInsensitive);
    roboczy_ = tekst.split(u'\n');
  } catch (AppError& e) {
    e.setMessage(kMiejsceWstaw + QStringLiteral("\r\nBłąd w trakcie wstawiania makr w SQL (\"") + nazwa_ +
                 QStringLiteral("\").\r\n") + e.message());
    throw;
  }
}

void TSQLMakra::KopiujSQL(QStringList& cel) const { cel = roboczy_; }

// The returned pointer is invalidated when UtworzListeMakr clears or grows makra_.
QString* TSQLMakra::MakroWgNazwy(const QString& nazwa) {
  const QString n = nazwa.toUpper();
  for (auto& m : makra_)
    if (m.first == n) return &m.second;
  return nullptr;
}

bool TSQLMakra::UstawMakro(const QString& nazwa, const QString& wartosc) {
  QString* m = MakroWgNazwy(nazwa);
  if (!m) return false;
  *m = wartosc;
  return true;
}

QStringList TSQLMakra::NazwyMakr() const {
  QStringList out;
  for (const auto& m : makra_) out << m.first;
  return out;
}
