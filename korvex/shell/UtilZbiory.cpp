// Dataset, statement and window helpers of the toolbox.
#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>

#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/UtilDane.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace Util {

QString TekstPolaDoNul(const db::Field& pole) { return TekstDoNul(pole.asString()); }

void ZapamietajZdarzenia(db::Dataset& ds, TDataSetPostZdarzeniaX& z) {
  // std::exchange saves each handler and leaves null in the dataset, so none of the five runs
  // until PrzywrocZdarzenia.
  z.afterScroll = std::exchange(ds.afterScroll, nullptr);
  z.beforeEdit = std::exchange(ds.beforeEdit, nullptr);
  z.afterEdit = std::exchange(ds.afterEdit, nullptr);
  z.beforePost = std::exchange(ds.beforePost, nullptr);
  z.afterPost = std::exchange(ds.afterPost, nullptr);
}

void PrzywrocZdarzenia(db::Dataset& ds, const TDataSetPostZdarzeniaX& z) {
  // Handlers assigned in between are overwritten with the saved ones.
  ds.afterScroll = z.afterScroll;
  ds.beforeEdit = z.beforeEdit;
  ds.afterEdit = z.afterEdit;
  ds.beforePost = z.beforePost;
  ds.afterPost = z.afterPost;
}

void WstrzymajZbior(db::Dataset& ds, TDataSetPostZdarzeniaX& z) {
  ds.disableControls();
  ZapamietajZdarzenia(ds, z);
  z.zakladka = ds.bookmark();
}

void WznowZbior(db::Dataset& ds, const TDataSetPostZdarzeniaX& z) {
  try {
    // The row is sought while the handlers are still cleared, so the return to it runs no
    // afterScroll; a null, invalid or failing bookmark leaves the cursor where it is.
    if (!z.zakladka.isNull() && ds.bookmarkValid(z.zakladka)) ds.gotoBookmark(z.zakladka);
  } catch (...) {
  }
  PrzywrocZdarzenia(ds, z);
  // Controls come back last, once the handlers and the row are in place.
  ds.enableControls();
}

namespace {
// Floating fields count as amounts alongside currency ones.
bool jestKwota(const db::Field& f) { return f.type() == db::FieldType::Currency || f.type() == db::FieldType::Float; }
}  // namespace

void UsunWalidacjeKwot(db::Dataset& ds) {
  try {
    // An error stops the loop, and the fields before the failing one keep the change.
    for (int i = 0; i < ds.fieldCount(); ++i)
      if (jestKwota(ds.field(i))) ds.field(i).onValidate = nullptr;
  } catch (...) {
    gui::messageBox().show(QStringLiteral("Błąd w trakcie usuwania parametrów edycji pól kwotowych"), QString(),
                           gui::MsgIcon::Error);
  }
}

void UstawWalidacjeKwot(db::Dataset& ds, const WalidacjaPola& obsluga) {
  try {
    for (int i = 0; i < ds.fieldCount(); ++i)
      if (jestKwota(ds.field(i))) ds.field(i).onValidate = obsluga;
  } catch (...) {
    gui::messageBox().show(QStringLiteral("Błąd w trakcie ustawiania parametrów edycji pól kwotowych"), QString(),
                           gui::MsgIcon::Error);
  }
}

namespace {
void ustawFormat(db::Dataset& ds, db::FieldType typ, const TekstPola& obslugaTekstu) {
  for (int i = 0; i < ds.fieldCount(); ++i) {
    db::Field& f = ds.field(i);
    if (f.type() != typ) continue;
    f.setDisplayFormat(QStringLiteral(",0.00"));
    f.setEditFormat(QStringLiteral("#0.00"));
    // An empty handler leaves a field's existing onSetText as it was.
    if (obslugaTekstu) f.onSetText = obslugaTekstu;
  }
}
}  // namespace

void UstawFormatKwot(db::Dataset& ds, const TekstPola& obslugaTekstu) {
  ustawFormat(ds, db::FieldType::Currency, obslugaTekstu);
}
void UstawFormatLiczb(db::Dataset& ds, const TekstPola& obslugaTekstu) {
  ustawFormat(ds, db::FieldType::Float, obslugaTekstu);
}

qint64 NastepnaWartoscGeneratora(const QString& generator) {
  TdtmMain* dm = &GlownyModulDanych();
  return NastepnaWartoscGeneratora(dm->DB, generator);
}

void OtworzZbior2(db::ReadOnlySqlQuery& q, const QString& wlasciciel) { OtworzZbior(q, wlasciciel); }

bool WykonajSQLRaz(const QString& sql, bool ponownieZglaszaj, bool pokazujKomunikaty) {
  TUtilDane u;
  u.PonownieZglaszaj = ponownieZglaszaj;
  u.PokazujKomunikaty = pokazujKomunikaty;
  // A fresh object on the core connection; the other flags keep their defaults, so nothing is
  // committed and the text is cleared after the run.
  return u.WykonajSQL(sql);
}

void SiatkaTylkoDoOdczytu(gui::DbGrid* siatka, bool tylkoDoOdczytu) {
  if (siatka) siatka->setReadOnly(tylkoDoOdczytu);
}

void WlaczKontrolki(QWidget* kontrolka, bool wlaczone) {
  if (!kontrolka) return;
  // findChildren searches recursively, so every descendant changes but the widget itself does not.
  for (QWidget* w : kontrolka->findChildren<QWidget*>()) w->setEnabled(wlaczone);
}

void ZaznaczBezZdarzenia(QAbstractButton* pole, bool zaznaczone) {
  if (!pole) return;
  // Blocks the button's signals until the function returns, so its toggled handlers do not run.
  const QSignalBlocker blokada(pole);
  pole->setChecked(zaznaczone);
}

// Null when no window of the program is active.
QWidget* AktywnyFormularz() { return QApplication::activeWindow(); }

}  // namespace Util

TDataSetStatus::TDataSetStatus(db::Dataset& tabela) : tabela_(tabela) {}

void TDataSetStatus::Wstrzymaj() {
  // A second call while suspended returns here, so the saved handlers are not overwritten with the
  // nulls left by the first call.
  if (stan_ == -1) return;
  Util::WstrzymajZbior(tabela_, zapis_);
  OdlaczWalidacjeKwot();
  stan_ = -1;
}

void TDataSetStatus::Wznow() {
  // Returns when already resumed; the validation is attached again before the handlers and the row
  // come back.
  if (stan_ == 1) return;
  PodlaczWalidacjeKwot();
  Util::WznowZbior(tabela_, zapis_);
  stan_ = 1;
}

// Overwrites the bookmark that Wstrzymaj saved, so Wznow returns to this row instead.
void TDataSetStatus::ZapamietajZakladke() { zapis_.zakladka = tabela_.bookmark(); }

void TDataSetStatus::PrzywrocZakladke() {
  try {
    if (!zapis_.zakladka.isNull() && tabela_.bookmarkValid(zapis_.zakladka)) tabela_.gotoBookmark(zapis_.zakladka);
  } catch (...) {
    // a row deleted meanwhile leaves the cursor where it is
  }
}

void TDataSetStatus::OdlaczWalidacjeKwot() {
  if (ObslugaWalidacji) Util::UsunWalidacjeKwot(tabela_);
}

void TDataSetStatus::PodlaczWalidacjeKwot() {
  if (ObslugaWalidacji) Util::UstawWalidacjeKwot(tabela_, ObslugaWalidacji);
}

void TDataSetStatus::SprawdzKwote(db::Field& pole) {
  // Only non-null currency fields are checked, and reading the value as currency is the test.
  if (pole.type() != db::FieldType::Currency || pole.isNull()) return;
  try {
    (void)pole.asCurrency();
  } catch (...) {
    gui::messageBox().show(QStringLiteral("Wartość liczby poza dopuszczalnym zakresem\r\nlub niepoprawna postać liczby"),
                           QString(), gui::MsgIcon::Error);
    // After its own message it throws SilentAbort, which TUtilDane::ObsluzBlad passes on without a
    // second message.
    throw SilentAbort();
  }
}
