/*
 * Shows and edits the pairs of a special group code and a paragraph group code kept in
 * KX_KODY_GRUP, with the details of each side's group read alongside through left joins.
 * TParagrafyGrupujaceDane owns the query and its insert, update and delete statements. The dialog
 * opens that query in its constructor, binds the grid to it and routes adding, deleting, editing
 * and refreshing through its buttons and an edit navigator. PokazOkno builds the dialog on the
 * main data module's connection and runs it modally.
 */
#include "zaangazowanie/dictionaries/ParagrafyGrupujaceOkno.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Nawigator.h"
#include "common/SzybkieSzukanie_f.h"
#include "common/Util.h"
#include "common/UtilOkna.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// The group's details, once for the special group (GFEJK_) and once for the paragraph group
// (GPAR_); left joins, so that a code without group is still listed.
QString kolumnyGrupy(const QString& alias, const QString& prefiks) {
  // Each of the seven fields becomes "alias.FIELD as prefixFIELD"; for alias "gf" and prefix
  // "GFEJK_", NAZWA gives "gf.NAZWA as GFEJK_NAZWA". The prefixes keep the two joined copies of
  // the same table apart.
  QStringList k;
  for (const char* pole : {"ID_GRPAR", "PRZEPLYW", "NAZWA", "DATA_OD", "DATA_DO", "PAR4GSET", "PAR4G"})
    k << QStringLiteral("%1.%2 as %3%2").arg(alias, QString::fromLatin1(pole), prefiks);
  return k.join(QStringLiteral(", "));
}

}  // namespace

TParagrafyGrupujaceDane::TParagrafyGrupujaceDane(db::Connection& polaczenie)
    : qryKodyGrup(std::make_unique<db::SqlQuery>(polaczenie)), zapis_(std::make_unique<db::UpdateSql>()) {
  qryKodyGrup->setName(QStringLiteral("qryKodyGrup"));
  // Ordered by the special code first and then by the paragraph code.
  qryKodyGrup->setSql(QStringLiteral("select kg.ID_KODY_GRUP, kg.KOD_GRPAR_FEJK, kg.KOD_GRPAR, ") +
                      kolumnyGrupy(QStringLiteral("gf"), QStringLiteral("GFEJK_")) + QStringLiteral(", ") +
                      kolumnyGrupy(QStringLiteral("gp"), QStringLiteral("GPAR_")) +
                      QStringLiteral(" from KX_KODY_GRUP kg"
                                     " left join KX_S_GRUPY_PAR_X gf on gf.KOD_GRPAR = kg.KOD_GRPAR_FEJK"
                                     " left join KX_S_GRUPY_PAR_X gp on gp.KOD_GRPAR = kg.KOD_GRPAR"
                                     " order by kg.KOD_GRPAR_FEJK, kg.KOD_GRPAR"));
  // a new pair goes without a key: the insert trigger gives it, RETURNING brings it back
  zapis_->insertSql = QStringLiteral(
      "insert into KX_KODY_GRUP (ID_KODY_GRUP, KOD_GRPAR, KOD_GRPAR_FEJK) "
      "values (:ID_KODY_GRUP, :KOD_GRPAR, :KOD_GRPAR_FEJK) returning ID_KODY_GRUP");
  // The row is found by OLD_ID_KODY_GRUP, so an edit that changes the key still updates the row it
  // started from.
  zapis_->modifySql = QStringLiteral(
      "update KX_KODY_GRUP set ID_KODY_GRUP = :ID_KODY_GRUP, KOD_GRPAR = :KOD_GRPAR, "
      "KOD_GRPAR_FEJK = :KOD_GRPAR_FEJK where ID_KODY_GRUP = :OLD_ID_KODY_GRUP");
  zapis_->deleteSql = QStringLiteral("delete from KX_KODY_GRUP where ID_KODY_GRUP = :OLD_ID_KODY_GRUP");
  // Posts, edits and deletes on qryKodyGrup run through these three statements, matched by
  // ID_KODY_GRUP.
  qryKodyGrup->setUpdateObject(zapis_.get());
  qryKodyGrup->setKeyFields(QStringLiteral("ID_KODY_GRUP"));
  // The prefixed columns come from the joined group table, and none of the statements write them,
  // so they are made read-only after every open.
  qryKodyGrup->afterOpen = [](db::Dataset& ds) {
    // the database fills the key, so the client must not ask for it
    ds.fieldByName(QStringLiteral("ID_KODY_GRUP")).setRequired(false);
    for (int i = 0; i < ds.fieldCount(); ++i)
      if (ds.field(i).name().startsWith(QLatin1String("GFEJK_")) || ds.field(i).name().startsWith(QLatin1String("GPAR_")))
        ds.field(i).setReadOnly(true);
  };
}

TParagrafyGrupujaceDane::~TParagrafyGrupujaceDane() { ZamknijCicho(); }

void TParagrafyGrupujaceDane::Otworz() { qryKodyGrup->open(); }

void TParagrafyGrupujaceDane::Zamknij() {
  try {
    qryKodyGrup->close();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("TParagrafyGrupujaceDane.Zamknij"));
  }
}

void TParagrafyGrupujaceDane::ZamknijCicho() {
  try {
    qryKodyGrup->close();
  } catch (...) {
    // closing on the way out
  }
}

TParagrafyGrupujaceOkno::TParagrafyGrupujaceOkno(QWidget* wlasciciel, QWidget* okno, db::Connection& polaczenie)
    : QDialog(okno ? okno : (wlasciciel ? wlasciciel : Util::UchwytAktywnegoOkna())),
      dane_(std::make_unique<TParagrafyGrupujaceDane>(polaczenie)) {
  setObjectName(QStringLiteral("ParagrafyGrupujaceOkno"));
  setWindowTitle(QStringLiteral("Paragrafy grupujące"));
  resize(520, 460);
  auto* uklad = new QVBoxLayout(this);
  GridKody = new gui::DbGrid(this);
  GridKody->setObjectName(QStringLiteral("GridKody"));
  GridKody->setWordWrap(true);
  uklad->addWidget(GridKody, 1);

  // The query is opened before the grid gets it, so the afterOpen rules are already in place when
  // the grid is bound.
  dane_->Otworz();
  db::Dataset& ds = *dane_->qryKodyGrup;
  GridKody->setDataset(&ds);
  // Only the pair's own two codes are grid columns; the group details stay in the dataset.
  GridKody->addColumn(QStringLiteral("KOD_GRPAR_FEJK"), QStringLiteral(" KOD GRUPY SPECJALNEJ "), 200);
  GridKody->addColumn(QStringLiteral("KOD_GRPAR"), QStringLiteral(" KOD GRUPY PARAGRAFÓW "), 200);
  GridKody->setCellStyle([this](db::Dataset&, const db::Field&, int kolumna, gui::CellStyle& s) {
    UtilRejestru::KolorWybranejBiezacejKomorki(GridKody, kolumna, s.selected, s.background);
  });
  // Lets eventFilter see the grid's key presses before the grid does.
  GridKody->installEventFilter(this);
  SzybkieSzukanie_f::Podlacz(GridKody);
  if (auto* dm = DataZaangazowanie()) dm->KolorujNaglowkiSiatek(this);

  auto* dol = new QHBoxLayout;
  btnNowy = new QToolButton(this);
  btnNowy->setObjectName(QStringLiteral("btnNowy"));
  btnNowy->setText(QStringLiteral("Nowy"));
  btnNowy->setToolTip(QStringLiteral("Nowy"));
  // The append runs inside gui::runGuarded, as the refresh and the delete do.
  connect(btnNowy, &QToolButton::clicked, this, [&ds] { gui::runGuarded([&ds] { ds.append(); }); });
  dol->addWidget(btnNowy);
  btnUsun = new QToolButton(this);
  btnUsun->setObjectName(QStringLiteral("btnUsun"));
  btnUsun->setText(QStringLiteral("Usuń"));
  btnUsun->setToolTip(QStringLiteral("Usuń"));
  connect(btnUsun, &QToolButton::clicked, this, [this] { btnUsunClick(); });
  dol->addWidget(btnUsun);
  // The navigator offers only edit, save and cancel; rows are added and removed through btnNowy
  // and btnUsun.
  NawigatorEdycji = new TNawigator(ds, {TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, this);
  NawigatorEdycji->przycisk(TNawigator::Edytuj)->setToolTip(QStringLiteral("Zmień"));
  NawigatorEdycji->przycisk(TNawigator::Zapisz)->setToolTip(QStringLiteral("Zatwierdź zmiany"));
  NawigatorEdycji->przycisk(TNawigator::Anuluj)->setToolTip(QStringLiteral("Anuluj zmiany"));
  dol->addWidget(NawigatorEdycji);
  btnOdswiez = new QToolButton(this);
  btnOdswiez->setObjectName(QStringLiteral("btnOdswiez"));
  btnOdswiez->setText(QStringLiteral("Odśwież"));
  btnOdswiez->setToolTip(QStringLiteral("Odśwież dane"));
  connect(btnOdswiez, &QToolButton::clicked, this, [&ds] { gui::runGuarded([&ds] { ds.refresh(); }); });
  dol->addWidget(btnOdswiez);
  dol->addStretch(1);
  btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
  btnZamknij->setToolTip(QStringLiteral("Zamknij okno"));
  // Keeps Enter from pressing Close while the focus is in the grid.
  btnZamknij->setAutoDefault(false);
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::close);
  dol->addWidget(btnZamknij);
  uklad->addLayout(dol);
}

TParagrafyGrupujaceOkno::~TParagrafyGrupujaceOkno() {
  // dane_ is freed before the QDialog base deletes the child grid, so the grid is unbound here and
  // never points at a freed dataset.
  if (GridKody) GridKody->setDataset(nullptr);
}

void TParagrafyGrupujaceOkno::btnUsunClick() {
  gui::runGuarded([this] {
    db::Dataset& ds = *dane_->qryKodyGrup;
    // A closed or empty dataset has no current row, so nothing is asked and nothing is removed.
    if (!ds.isActive() || ds.isEmpty()) return;
    // The row is removed only when Komunikat returns 6; any other answer leaves it as it was.
    if (DlgBox::Komunikat(QStringLiteral("Czy na pewno chcesz usunąć bieżący wiersz?"), QStringLiteral(" POTWIERDZENIE "),
                          DlgBox::Tak | DlgBox::Nie, 3, 1) == 6)
      ds.remove();
  });
}

bool TParagrafyGrupujaceOkno::eventFilter(QObject* obj, QEvent* e) {
  // rows are added and deleted only by the buttons
  if (obj == GridKody && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Insert and Ctrl+Delete are swallowed by returning true. Plain Delete and every other key
    // still reach the grid.
    if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)))
      return true;
  }
  return QDialog::eventFilter(obj, e);
}

namespace ParagrafyGrupujace {

void PokazOkno(QWidget* okno) {
  try {
    TDataZaangazowanie* dm = DataZaangazowanie();
    if (!dm) Util::ZglosBlad(QStringLiteral("Brak instancji głównego modułu danych."));
    // The dialog lives on the stack and is freed when exec returns.
    TParagrafyGrupujaceOkno o(nullptr, okno, dm->Connection);
    o.exec();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("ParagrafyGrupujace.PokazOkno"));
  }
}

}  // namespace ParagrafyGrupujace
