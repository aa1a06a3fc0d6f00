/*
 * Shows a caption above one data-aware editor for a field of a dataset. Zbuduj picks the editor by
 * the field's type and the frame's height, and builds it only once. The background stays white
 * until an editor exists, then takes the button colour. resizeEvent keeps the caption across the
 * full width at its hinted height and lets the editor fill the rest.
 */
#include "zaangazowanie/dictionaries/FieldEditor.h"

#include <QLabel>
#include <algorithm>
#include <QPalette>
#include <QResizeEvent>

#include "platform/db/Dataset.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbMemo.h"

TFieldEditor::TFieldEditor(QWidget* rodzic) : QFrame(rodzic), etykieta_(new QLabel(this)) {
  setFrameShape(QFrame::NoFrame);
  // The frame starts at its minimum size, and in that state Zbuduj builds a single-line editor.
  setMinimumSize(kMinSzerokosc, kMinWysokosc);
  resize(kMinSzerokosc, kMinWysokosc);
  setAutoFillBackground(true);
  etykieta_->setObjectName(QStringLiteral("Etykieta"));
  etykieta_->move(0, 0);
  Pomaluj(false);
}

QString TFieldEditor::Description() const { return etykieta_->text(); }

void TFieldEditor::UstawDescription(const QString& opis) {
  etykieta_->setText(opis);
  etykieta_->setToolTip(opis);
}

void TFieldEditor::Pomaluj(bool przycisk) {
  QPalette p = palette();
  p.setColor(QPalette::Window, przycisk ? p.color(QPalette::Button) : QColor(Qt::white));
  setPalette(p);
}

void TFieldEditor::Zbuduj() {
  db::Field* pole = dataSource_ && !dataField_.isEmpty() ? dataSource_->findField(dataField_) : nullptr;
  // With no source, an empty field name or an unknown field, nothing is built. Once an editor
  // exists, later calls change nothing, even if the source or field has changed.
  if (!pole || edytor_) {
    if (!edytor_) Pomaluj(false);
    return;
  }
  Pomaluj(true);
  const db::FieldType typ = pole->type();
  // Date and time fields get a date editor that shows "brak" for its special value.
  if (typ == db::FieldType::Date || typ == db::FieldType::Time || typ == db::FieldType::DateTime) {
    auto* data = new gui::DbDateEdit(this);
    data->setSpecialValueText(QStringLiteral("brak"));
    data->setField(dataSource_, dataField_);
    edytor_ = data;
  } else if (height() > kMinWysokosc) {
    auto* memo = new gui::DbMemo(this);
    memo->setField(dataSource_, dataField_);
    edytor_ = memo;
  } else {
    auto* linia = new gui::DbLineEdit(this);
    linia->setField(dataSource_, dataField_);
    edytor_ = linia;
  }
  edytor_->setObjectName(QStringLiteral("Edytor"));
  edytor_->show();
  // A null event lays out the new editor at once without passing a resize to QFrame.
  resizeEvent(nullptr);
}

void TFieldEditor::resizeEvent(QResizeEvent* e) {
  if (e) QFrame::resizeEvent(e);
  const int wysEtykiety = etykieta_->sizeHint().height();
  etykieta_->setGeometry(0, 0, width(), wysEtykiety);
  // When the caption is taller than the frame, the editor's height is clamped to 0.
  if (edytor_) edytor_->setGeometry(0, wysEtykiety, width(), std::max(0, height() - wysEtykiety));
}
