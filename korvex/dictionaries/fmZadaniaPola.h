#pragma once
#include <QAbstractButton>
#include <QComboBox>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/gui/FieldLink.h"

// A choice (radio buttons or a list) bound to a field: the item whose value the field holds is
// shown; the user's choice puts the row into edit and writes its value. Button values sit in
// their "wartosc" property, list values in the items' data.
class TWyborPola {
 public:
  TWyborPola(db::Dataset* ds, const QString& pole, std::vector<QAbstractButton*> przyciski,
             std::function<void()> poZmianie = {})
      : przyciski_(std::move(przyciski)), poZmianie_(std::move(poZmianie)) {
    link.onShow = [this] { pokaz(); };
    for (QAbstractButton* b : przyciski_)
      QObject::connect(b, &QAbstractButton::clicked, b, [this, b] { zapisz(b->property("wartosc")); });
    link.setField(ds, pole);
  }
  TWyborPola(db::Dataset* ds, const QString& pole, QComboBox* lista, std::function<void()> poZmianie = {})
      : lista_(lista), poZmianie_(std::move(poZmianie)) {
    link.onShow = [this] { pokaz(); };
    QObject::connect(lista, &QComboBox::activated, lista, [this](int i) { zapisz(lista_->itemData(i)); });
    link.setField(ds, pole);
  }
  ~TWyborPola() { link.setDataset(nullptr); }

  QVariant wartosc() const {
    db::Field* f = link.field();
    return f ? f->value() : QVariant();
  }
  void pokaz() {
    const QVariant v = wartosc();
    const QString t = v.isNull() ? QString() : v.toString().trimmed();
    if (lista_) {
      int i = -1;
      for (int k = 0; k < lista_->count() && !v.isNull(); ++k)
        if (lista_->itemData(k).toString().trimmed() == t) i = k;
      lista_->setCurrentIndex(i);
      return;
    }
    for (QAbstractButton* b : przyciski_) {
      const bool wybrany = !v.isNull() && b->property("wartosc").toString() == t;
      if (b->isChecked() != wybrany) {
        const bool wylaczny = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(wybrany);
        b->setAutoExclusive(wylaczny);
      }
    }
  }
  bool zapisz(const QVariant& v) {
    const bool ok = link.write([&](db::Field& f) { f.setValue(v); });
    pokaz();
    if (ok && poZmianie_) poZmianie_();
    return ok;
  }

  gui::FieldLink link;

 private:
  std::vector<QAbstractButton*> przyciski_;
  QComboBox* lista_ = nullptr;
  std::function<void()> poZmianie_;
};
