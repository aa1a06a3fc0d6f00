/*
 * Edits a form layout that is stored as bytes in a blob field: a scroll panel holds TFieldEditor
 * children, and an inspector table on the left shows the selected one's name, geometry, DataField,
 * Description and Required flag. Wczytaj turns the field's bytes into editors through
 * UkladFormularza, and Zapisz writes the editors back the same way. In design mode the event
 * filter selects editors and drags them to move or resize, and every change is shown in the
 * inspector through PokazWlasciwosci. Edits typed into the inspector come back through
 * ZmienWlasciwosc, and pokazywanie_ stops the inspector's own refills from being read back as
 * edits.
 */
#include "zaangazowanie/dictionaries/FrameFieldDesigner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <algorithm>

#include "platform/db/Dataset.h"
#include "zaangazowanie/dictionaries/UkladFormularza.h"

namespace {

// Rows of the inspector in display order; wLiczba is the row count and matches the eight names in
// the constructor.
enum WierszInspektora { wNazwa, wLeft, wTop, wWidth, wHeight, wDataField, wDescription, wRequired, wLiczba };
constexpr int kRogZmiany = 8;  // pixels of the lower right corner that resize instead of moving

}  // namespace

TFrameFieldDesigner::TFrameFieldDesigner(QWidget* rodzic)
    : QWidget(rodzic), inspektor_(new QTableWidget(wLiczba, 2, this)), przewijanie_(new QScrollArea(this)),
      panel_(new QWidget) {
  auto* uklad = new QHBoxLayout(this);
  uklad->setContentsMargins(0, 0, 0, 0);
  inspektor_->setObjectName(QStringLiteral("Inspektor"));
  inspektor_->setFixedWidth(161);
  inspektor_->horizontalHeader()->hide();
  inspektor_->verticalHeader()->hide();
  inspektor_->horizontalHeader()->setStretchLastSection(true);
  const char* nazwy[] = {"Name", "Left", "Top", "Width", "Height", "DataField", "Description", "Required"};
  for (int i = 0; i < wLiczba; ++i) {
    auto* n = new QTableWidgetItem(QString::fromLatin1(nazwy[i]));
    // Name cells are read-only; the Required value is a checkbox with no text to edit.
    n->setFlags(Qt::ItemIsEnabled);
    inspektor_->setItem(i, 0, n);
    auto* w = new QTableWidgetItem;
    if (i == wRequired) w->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    inspektor_->setItem(i, 1, w);
  }
  inspektor_->resizeColumnToContents(0);
  connect(inspektor_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
    // Only the value column is handled, and never while PokazWlasciwosci is writing into it.
    if (!pokazywanie_ && it->column() == 1) ZmienWlasciwosc(it->row());
  });
  panel_->setObjectName(QStringLiteral("PanelProjektu"));
  panel_->setMinimumSize(600, 300);
  panel_->setAutoFillBackground(true);
  przewijanie_->setWidget(panel_);
  przewijanie_->setWidgetResizable(true);
  uklad->addWidget(inspektor_);
  uklad->addWidget(przewijanie_, 1);
  inspektor_->hide();
}

void TFrameFieldDesigner::WlaczProjektowanie() {
  projektowanie_ = true;
  inspektor_->show();
  for (TFieldEditor* e : Edytory()) UstawMyszDzieci(e);
}

void TFrameFieldDesigner::WylaczProjektowanie() {
  projektowanie_ = false;
  inspektor_->hide();
  for (TFieldEditor* e : Edytory()) UstawMyszDzieci(e);
}

void TFrameFieldDesigner::UstawMyszDzieci(TFieldEditor* e) {
  // while designing, the editor's own controls let the mouse through to the panel that is moved
  for (QWidget* w : e->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents, projektowanie_);
}

QList<TFieldEditor*> TFrameFieldDesigner::Edytory() const {
  // Direct children only, so the controls inside each editor are not counted as editors.
  return panel_->findChildren<TFieldEditor*>(QString(), Qt::FindDirectChildrenOnly);
}

void TFrameFieldDesigner::Wyczysc() {
  // Clears the selection first so that wybrany_ does not point at a deleted editor.
  Wybierz(nullptr);
  for (TFieldEditor* e : Edytory()) delete e;
}

TFieldEditor* TFrameFieldDesigner::NowyEdytor() {
  auto* e = new TFieldEditor(panel_);
  // The designer filters the editor's events; mouse tracking sends MouseMove with no button held,
  // which the cursor change depends on.
  e->installEventFilter(this);
  e->setMouseTracking(true);
  e->show();
  return e;
}

bool TFrameFieldDesigner::Wczytaj(const db::Field& pole) {
  Wyczysc();
  WylaczProjektowanie();
  // A field that is not a blob leaves the form empty but shown, and the call still returns true.
  if (pole.type() == db::FieldType::Blob) {
    QList<UkladFormularza::Pole> pola;
    try {
      pola = UkladFormularza::Wczytaj(pole.asBytes());
    } catch (const UkladFormularza::UszkodzonyUklad&) {
      hide();  // a layout that cannot be read shows no form at all
      return false;
    }
    for (const UkladFormularza::Pole& p : pola) {
      TFieldEditor* e = NowyEdytor();
      e->setObjectName(p.nazwa);
      // Stored sizes below the minimums are raised to kMinSzerokosc and kMinWysokosc.
      e->setGeometry(p.left, p.top, std::max(p.width, TFieldEditor::kMinSzerokosc),
                     std::max(p.height, TFieldEditor::kMinWysokosc));
      e->UstawDataField(p.dataField);
      e->UstawDescription(p.description);
      e->UstawRequired(p.required);
    }
  }
  // Every editor, loaded or not, gets the shared data source, is built, and takes the mouse
  // setting of the current mode, which is always off here.
  for (TFieldEditor* e : Edytory()) {
    e->UstawDataSource(dsPola_);
    e->Zbuduj();
    UstawMyszDzieci(e);
  }
  show();
  return true;
}

void TFrameFieldDesigner::Zapisz(db::Field& pole) {
  // Fields that are not blobs are left untouched; editors are written in the panel's child order.
  if (pole.type() != db::FieldType::Blob) return;
  QList<UkladFormularza::Pole> pola;
  for (TFieldEditor* e : Edytory()) {
    UkladFormularza::Pole p;
    p.nazwa = e->objectName();
    p.left = e->x();
    p.top = e->y();
    p.width = e->width();
    p.height = e->height();
    p.dataField = e->DataField();
    p.description = e->Description();
    p.required = e->Required();
    pola << p;
  }
  pole.setAsBytes(UkladFormularza::Zapisz(pola));
}

void TFrameFieldDesigner::DodajPole(const QString& kod, const QString& nazwa) {
  // a name of its own, so that the stream keeps the components apart
  int n = Edytory().size() + 1;
  while (panel_->findChild<QWidget*>(QStringLiteral("FieldEditor%1").arg(n))) ++n;
  TFieldEditor* e = NowyEdytor();
  e->setObjectName(QStringLiteral("FieldEditor%1").arg(n));
  // New editors go down one column in steps of kMinWysokosc + 8 and wrap every six: n 1 to 6 step
  // down from y 8, and n 7 goes back to y 8.
  e->move(8, 8 + (n - 1) % 6 * (TFieldEditor::kMinWysokosc + 8));
  e->resize(160, TFieldEditor::kMinWysokosc);
  e->UstawDataField(kod);
  e->UstawDescription(nazwa);
  e->UstawDataSource(dsPola_);
  e->Zbuduj();
  UstawMyszDzieci(e);
  Wybierz(e);
}

void TFrameFieldDesigner::Wybierz(TFieldEditor* edytor) {
  if (wybrany_) wybrany_->setFrameShape(QFrame::NoFrame);
  wybrany_ = edytor;
  if (wybrany_) {
    wybrany_->setFrameShape(QFrame::Box);
    // raise keeps the selected editor above any that overlap it, both for drawing and for clicks.
    wybrany_->raise();
  }
  PokazWlasciwosci();
}

void TFrameFieldDesigner::PokazWlasciwosci() {
  pokazywanie_ = true;
  TFieldEditor* e = wybrany_;
  // With nothing selected, every row is emptied and Required is unchecked.
  auto ustaw = [this](int w, const QString& t) { inspektor_->item(w, 1)->setText(t); };
  ustaw(wNazwa, e ? e->objectName() : QString());
  ustaw(wLeft, e ? QString::number(e->x()) : QString());
  ustaw(wTop, e ? QString::number(e->y()) : QString());
  ustaw(wWidth, e ? QString::number(e->width()) : QString());
  ustaw(wHeight, e ? QString::number(e->height()) : QString());
  ustaw(wDataField, e ? e->DataField() : QString());
  ustaw(wDescription, e ? e->Description() : QString());
  inspektor_->item(wRequired, 1)->setCheckState(e && e->Required() ? Qt::Checked : Qt::Unchecked);
  pokazywanie_ = false;
}

void TFrameFieldDesigner::ZmienWlasciwosc(int wiersz) {
  TFieldEditor* e = wybrany_;
  if (!e) return;
  const QString t = inspektor_->item(wiersz, 1)->text().trimmed();
  bool ok = false;
  // Text that is not a number leaves the geometry rows unchanged; sizes below the minimums are
  // raised.
  const int n = t.toInt(&ok);
  QRect g = e->geometry();
  switch (wiersz) {
    case wNazwa:
      if (!t.isEmpty()) e->setObjectName(t);
      break;
    case wLeft: if (ok) g.moveLeft(n); break;
    case wTop: if (ok) g.moveTop(n); break;
    case wWidth: if (ok) g.setWidth(std::max(n, TFieldEditor::kMinSzerokosc)); break;
    case wHeight: if (ok) g.setHeight(std::max(n, TFieldEditor::kMinWysokosc)); break;
    case wDataField: e->UstawDataField(t); break;
    case wDescription: e->UstawDescription(t); break;
    case wRequired: e->UstawRequired(inspektor_->item(wiersz, 1)->checkState() == Qt::Checked); break;
    default: break;
  }
  // The geometry is set for every row, and the refill then shows the values as they were applied;
  // for example, a typed width of 5 shows as kMinSzerokosc.
  e->setGeometry(g);
  PokazWlasciwosci();
}

bool TFrameFieldDesigner::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  auto* e = qobject_cast<TFieldEditor*>(obiekt);
  // Outside design mode, or for objects that are not editors, events pass through untouched.
  if (!e || !projektowanie_) return QWidget::eventFilter(obiekt, zdarzenie);
  switch (zdarzenie->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(zdarzenie);
      if (m->button() != Qt::LeftButton) break;
      Wybierz(e);
      start_ = m->globalPosition().toPoint();
      geometriaStartu_ = e->geometry();
      const QPoint p = m->position().toPoint();
      // For example, for a 160 by 24 editor a press at (155, 20) resizes, since 155 >= 152 and 20
      // >= 16; a press at (100, 20) moves it.
      zmianaRozmiaru_ = p.x() >= e->width() - kRogZmiany && p.y() >= e->height() - kRogZmiany;
      ciagniecie_ = true;
      return true;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(zdarzenie);
      if (!ciagniecie_) {
        const QPoint p = m->position().toPoint();
        const bool rog = p.x() >= e->width() - kRogZmiany && p.y() >= e->height() - kRogZmiany;
        e->setCursor(rog ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
        return true;
      }
      // The offset is measured in global coordinates from the press, because the editor itself
      // moves under the mouse while it is dragged.
      const QPoint d = m->globalPosition().toPoint() - start_;
      if (zmianaRozmiaru_)
        e->resize(std::max(geometriaStartu_.width() + d.x(), TFieldEditor::kMinSzerokosc),
                  std::max(geometriaStartu_.height() + d.y(), TFieldEditor::kMinWysokosc));
      else
        e->move(std::max(0, geometriaStartu_.x() + d.x()), std::max(0, geometriaStartu_.y() + d.y()));
      PokazWlasciwosci();
      return true;
    }
    case QEvent::MouseButtonRelease:
      ciagniecie_ = false;
      // Press, move and release are all consumed, so the editor never reacts to them while
      // designing.
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(obiekt, zdarzenie);
}
