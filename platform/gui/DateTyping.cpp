#include "platform/gui/DateTyping.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace gui {

namespace {

const char* const kWpisane = "kxDateTyped";  // the keys of the typing under way, on the edit
const char* const kSledzenie = "kxDateTracking";  // its keyboard tracking before the typing

bool tylkoData(const QDateTimeEdit* e) { return !(e->displayedSections() & QDateTimeEdit::TimeSections_Mask); }

bool pusta(const QDateTimeEdit* e) { return !e->specialValueText().isEmpty() && e->date() == e->minimumDate(); }

// The date of the typed text in the field's format, or of its digits alone when the format's
// sections are of fixed width.
QDate dataWpisana(const QDateTimeEdit* e, const QString& t) {
  const QString format = e->displayFormat();
  QDate d = QDate::fromString(t, format);
  if (d.isValid()) return d;
  bool cyfry = !t.isEmpty();
  for (const QChar c : t) cyfry = cyfry && c.isDigit();
  if (!cyfry) return {};
  QString z;
  qsizetype i = 0;
  for (const QChar c : format) {
    if (c.isLetter()) {
      if (i >= t.size()) return {};
      z += t[i++];
    } else {
      z += c;
    }
  }
  return i == t.size() && z.size() == format.size() ? QDate::fromString(z, format) : QDate();
}

class DateTypingFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* o, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::FocusOut) return false;
    auto* e = qobject_cast<QDateTimeEdit*>(o);
    if (!e || !tylkoData(e)) return false;
    QLineEdit* le = e->findChild<QLineEdit*>();
    if (!le) return false;
    const bool trwa = e->property(kWpisane).isValid();
    if (ev->type() == QEvent::FocusOut) {
      if (trwa) zakoncz(e);
      return false;
    }
    auto* k = static_cast<QKeyEvent*>(ev);
    if (e->isReadOnly() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      if (trwa) zakoncz(e);
      return false;
    }
    const QString znak = k->text();
    const bool drukowany = znak.size() == 1 && znak[0].isPrint() && !znak[0].isSpace();
    if (!trwa) {
      // a whole date begins at the start of the field
      const bool odPoczatku = (le->hasSelectedText() ? le->selectionStart() : le->cursorPosition()) == 0;
      const bool calosc = le->hasSelectedText() && le->selectedText() == le->text();
      if (!drukowany || !znak[0].isDigit() || !(pusta(e) || calosc || odPoczatku)) return false;
      pokaz(e, le, znak);
      return true;
    }
    QString t = e->property(kWpisane).toString();
    if (k->key() == Qt::Key_Backspace) {
      t.chop(1);
      pokaz(e, le, t);
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      e->setProperty(kWpisane, QVariant());
      e->setKeyboardTracking(e->property(kSledzenie).toBool());
      le->setText(pusta(e) ? e->specialValueText() : e->locale().toString(e->date(), e->displayFormat()));
      return true;
    }
    if (!drukowany) {
      zakoncz(e);  // Enter, Tab, an arrow: the date typed so far, when it is one
      return false;
    }
    if (znak[0].isDigit() || e->displayFormat().contains(znak[0])) pokaz(e, le, t + znak);
    return true;
  }

 private:
  void pokaz(QDateTimeEdit* e, QLineEdit* le, const QString& t) {
    if (!e->property(kWpisane).isValid()) {
      // the keys are no date until the last: Qt must not take a part of them ("2027-02-3") as one
      e->setProperty(kSledzenie, e->keyboardTracking());
      e->setKeyboardTracking(false);
    }
    e->setProperty(kWpisane, t);
    le->setText(t);
    le->setCursorPosition(int(t.size()));
    // a whole date in the format, or all its digits: the typing is over
    const QString format = e->displayFormat();
    if (dataWpisana(e, t).isValid() && (t.size() >= format.size() || !QDate::fromString(t, format).isValid())) zakoncz(e);
  }

  void zakoncz(QDateTimeEdit* e) {
    const QString t = e->property(kWpisane).toString();
    e->setProperty(kWpisane, QVariant());
    e->setKeyboardTracking(e->property(kSledzenie).toBool());
    const QDate d = dataWpisana(e, t);
    const QDate przed = e->date();
    if (d.isValid() && d >= e->minimumDate() && d <= e->maximumDate()) e->setDate(d);
    if (e->date() == przed) {
      // nothing set: the field shows its date again, not the keys
      if (QLineEdit* le = e->findChild<QLineEdit*>())
        le->setText(pusta(e) ? e->specialValueText() : e->locale().toString(e->date(), e->displayFormat()));
    }
  }
};

}  // namespace

QObject* dateTypingFilter() {
  static DateTypingFilter* filtr = new DateTypingFilter(qApp);
  return filtr;
}

void installDateTyping(QApplication& app) { app.installEventFilter(dateTypingFilter()); }

}  // namespace gui
