/*
 * Provides TDBRichEdit, a QTextEdit bound to a dataset field that stores its text as RTF, and
 * TRichEdytor, which wraps it with a toolbar, a second row of font controls, a paragraph ruler and
 * a context menu. TDBRichEdit shows the field when the link asks (RTF converted to HTML, anything
 * else as plain text). It writes the text back as RTF on focus loss or when the record is updated,
 * and typing first puts the dataset into edit mode. TRichEdytor's SelectionChange mirrors the
 * caret's format into every control under the odswieza_ guard; the controls apply changes by
 * merging a character format or setting the block format. File dialogs and address opening go
 * through replaceable static std::function hooks.
 */
#include "korvex/shell/RichEdytor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/db/Field.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Rtf.h"
#include "platform/sys/Cp1250.h"

// ------------------------------------------------------------------ TDBRichEdit

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("Tresc"));
  setTabChangesFocus(false);  // tabs are typed as text
  setAcceptRichText(true);
  setMouseTracking(true);
  // The link drives both directions: onShow refreshes the box when the field's data changes, and
  // onUpdateRecord commits pending edits before the record is written.
  link_.onShow = [this] { showValue(); };
  link_.onUpdateRecord = [this] { Zatwierdz(); };
  connect(this, &QTextEdit::textChanged, this, [this] {
    // unbound, the box is a plain editor (a file opened in it, a text of its caller)
    if (pokazuje_ || zmieniony_ || !link_.dataset()) return;
    // showValue returns early while zmieniony_ is set, so setting it before link_.edit() keeps any
    // refresh caused by entering edit mode from replacing the typed text.
    zmieniony_ = true;
    // If the dataset refuses edit mode, the keystroke is undone by showing the field's value
    // again.
    if (!link_.edit()) {
      zmieniony_ = false;
      showValue();
    }
  });
  showValue();
}

void TDBRichEdit::setField(db::Dataset* ds, const QString& fieldName) { link_.setField(ds, fieldName); }

// pokazuje_ marks programmatic changes so the textChanged handler ignores them. The document is
// replaced only when the text differs from the last one shown or stored, or when their emptiness
// disagrees, so re-showing the same value leaves the caret where it is.
void TDBRichEdit::showValue() {
  if (zmieniony_) return;
  db::Field* f = link_.field();
  const QString tekst = f && f->dataset().isActive() ? f->asString() : QString();
  pokazuje_ = true;
  if (tekst != pokazany_ || document()->isEmpty() != tekst.isEmpty()) {
    pokazany_ = tekst;
    if (report::isRtf(tekst))
      setHtml(report::rtfToHtml(tekst).html);
    else
      setPlainText(tekst);
    // a new text starts without the character format the previous one left at the caret
    if (tekst.isEmpty()) setCurrentCharFormat(QTextCharFormat());
  }
  // Read-only follows both the caller's lock and whether the link currently allows changes, and is
  // re-evaluated on every show.
  setReadOnly(tylkoOdczyt_ || !link_.canModify());
  pokazuje_ = false;
}

void TDBRichEdit::Zatwierdz() {
  if (!zmieniony_) return;
  zmieniony_ = false;
  // an emptied box leaves the field empty rather than an RTF frame around nothing
  const QString rtf = document()->isEmpty() ? QString() : report::documentToRtf(*document());
  // pokazany_ takes the written RTF, so a showValue following the write sees no difference and
  // leaves the document and caret alone.
  pokazany_ = rtf;
  link_.write([&](db::Field& f) { f.setText(rtf); });
}

void TDBRichEdit::UstawTylkoDoOdczytu(bool on) {
  tylkoOdczyt_ = on;
  setReadOnly(tylkoOdczyt_ || !link_.canModify());
}

void TDBRichEdit::focusOutEvent(QFocusEvent* e) {
  QTextEdit::focusOutEvent(e);
  // Leaving the box commits, so edits reach the field before another control or record is used.
  Zatwierdz();
}

void TDBRichEdit::insertFromMimeData(const QMimeData* source) {
  // pasted HTML brings pictures and tables the notes cannot keep: text with its formatting only
  if (source->hasHtml()) {
    // The HTML is passed through RTF and back, so only what the RTF converter keeps is inserted.
    QTextDocument tmp;
    tmp.setHtml(source->html());
    textCursor().insertHtml(report::rtfToHtml(report::documentToRtf(tmp)).html);
    return;
  }
  QTextEdit::insertFromMimeData(source);
}

QString TDBRichEdit::AdresW(const QPoint& punkt) const {
  const QString kotwica = anchorAt(punkt);
  if (!kotwica.isEmpty()) return kotwica;
  const QTextCursor c = cursorForPosition(punkt);
  const QString linia = c.block().text();
  const int poz = c.positionInBlock();
  static const QRegularExpression adres(
      QStringLiteral("(?:https?://|mailto:|www\\.)[^\\s<>\"]+"), QRegularExpression::CaseInsensitiveOption);
  for (auto it = adres.globalMatch(linia); it.hasNext();) {
    const auto m = it.next();
    if (poz >= m.capturedStart() && poz <= m.capturedEnd()) {
      QString a = m.captured();
      while (!a.isEmpty() && QStringLiteral(".,;:)!?").contains(a.back())) a.chop(1);
      if (a.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) a.prepend(QLatin1String("http://"));
      return a;
    }
  }
  return {};
}

// Replaceable opener, by default the desktop's URL handler. An empty function makes OtworzAdres
// return false after the confirmation.
std::function<bool(const QUrl&)>& TDBRichEdit::Otwieracz() {
  static std::function<bool(const QUrl&)> f = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
  return f;
}

bool TDBRichEdit::OtworzAdres(const QString& adres) {
  const QUrl url(adres.trimmed(), QUrl::StrictMode);
  const QString schemat = url.scheme().toLower();
  // Only http or https with a host, or mailto with a path, parsed in strict mode, get as far as
  // the question; anything else, such as file: or a malformed address, is refused without asking.
  const bool dozwolony = url.isValid() && ((schemat == QLatin1String("http") || schemat == QLatin1String("https"))
                                               ? !url.host().isEmpty()
                                               : schemat == QLatin1String("mailto") && !url.path().isEmpty());
  if (!dozwolony) return false;
  if (gui::messageBox().show(QStringLiteral("Czy otworzyć adres %1?").arg(url.toDisplayString()),
                             QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return false;
  return Otwieracz() && Otwieracz()(url);
}

void TDBRichEdit::mouseReleaseEvent(QMouseEvent* e) {
  QTextEdit::mouseReleaseEvent(e);
  // Only a plain left click opens an address; a click that ends a selection leaves it alone.
  if (e->button() != Qt::LeftButton || textCursor().hasSelection()) return;
  const QString a = AdresW(e->position().toPoint());
  if (!a.isEmpty()) OtworzAdres(a);
}

void TDBRichEdit::mouseMoveEvent(QMouseEvent* e) {
  QTextEdit::mouseMoveEvent(e);
  // The hand cursor appears wherever AdresW finds an address, so it matches what a click would
  // open.
  viewport()->setCursor(AdresW(e->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

// ------------------------------------------------------------------ TRichEdytor

namespace {

QToolButton* przycisk(QWidget* rodzic, QLayout* uklad, const QString& nazwa, const QString& tekst,
                      const QString& podpowiedz, bool przelacznik = false) {
  // Buttons take no focus, so clicking them leaves the caret and selection in the editor, where
  // the formatting applies.
  auto* b = new QToolButton(rodzic);
  b->setObjectName(nazwa);
  b->setText(tekst);
  b->setToolTip(podpowiedz);
  b->setCheckable(przelacznik);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  uklad->addWidget(b);
  return b;
}

// Indents in points as the ruler counts them; the document keeps pixels (4/3 per point).
double naPunkty(double px) { return px * 3.0 / 4.0; }
// Inverse of naPunkty: 30 pt gives 40 px, and 40 px gives back 30 pt.
double naPiksele(double pt) { return pt * 4.0 / 3.0; }

// Colours in the order ColorBox lists them. The item data holds the QColor that SelectionChange
// looks up, and index 0 is the fallback for a colour not listed here.
const std::pair<const char*, QColor> kKolory[] = {
    {"Czarny", QColor(0, 0, 0)},          {"Bordowy", QColor(128, 0, 0)},     {"Zielony", QColor(0, 128, 0)},
    {"Oliwkowy", QColor(128, 128, 0)},    {"Granatowy", QColor(0, 0, 128)},   {"Fioletowy", QColor(128, 0, 128)},
    {"Morski", QColor(0, 128, 128)},      {"Szary", QColor(128, 128, 128)},   {"Srebrny", QColor(192, 192, 192)},
    {"Czerwony", QColor(255, 0, 0)},      {"Limonkowy", QColor(0, 255, 0)},   {"Żółty", QColor(255, 255, 0)},
    {"Niebieski", QColor(0, 0, 255)},     {"Fuksja", QColor(255, 0, 255)},    {"Turkusowy", QColor(0, 255, 255)},
    {"Biały", QColor(255, 255, 255)}};

// Width of each ruler marker label; half of it is the offset UpuscZnacznik adds to a marker's left
// edge.
constexpr int kSzerokoscZnacznika = 9;

// Lines of a paragraph in its alignment: the buttons' glyphs, whatever fonts the system has.
QIcon ikonaWyrownania(Qt::Alignment a) {
  QPixmap p(16, 14);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QPen(Qt::black, 1));
  const int dlugosci[] = {14, 9, 14, 9};
  for (int i = 0; i < 4; ++i) {
    // Justified lines all span 14 px, while the others alternate 14 and 9. For right alignment
    // with d = 9, x = 15 - 9 = 6, so the line runs from 6 to 14.
    const int d = a == Qt::AlignJustify ? 14 : dlugosci[i];
    const int x = a == Qt::AlignRight ? 15 - d : a == Qt::AlignHCenter ? (16 - d) / 2 : 1;
    g.drawLine(x, 2 + i * 3, x + d - 1, 2 + i * 3);
  }
  return QIcon(p);
}

}  // namespace

std::function<QString(QWidget*)>& TRichEdytor::WyborPlikuZapisu() {
  // The dialog's own overwrite question is switched off because FileSaveAs asks its own.
  static std::function<QString(QWidget*)> f = [](QWidget* w) {
    return QFileDialog::getSaveFileName(w, QString(), QString(),
                                        QStringLiteral("Rich Text Files (*.RTF *.rtf);;Text Files (*.TXT *.txt)"),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
  };
  return f;
}

std::function<QString(QWidget*, bool*)>& TRichEdytor::WyborPlikuOdczytu() {
  // Reports through tylko whether the file is to be opened read-only; the default dialog answers
  // false whenever a file is chosen.
  static std::function<QString(QWidget*, bool*)> f = [](QWidget* w, bool* tylko) {
    QFileDialog d(w);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilters({QStringLiteral("Rich Text Files (*.RTF *.rtf)"), QStringLiteral("Text Files (*.TXT *.txt)")});
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
    if (tylko) *tylko = false;
    return d.selectedFiles().constFirst();
  };
  return f;
}

TRichEdytor::TRichEdytor(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("RichEdytor"));
  auto* uklad = new QVBoxLayout(this);
  uklad->setContentsMargins(0, 0, 0, 0);
  uklad->setSpacing(0);
  // Tresc is created before the toolbar and menu because their buttons and actions connect
  // straight to it.
  Tresc = new TDBRichEdit(this);
  utworzPasek();
  utworzLinijke();
  uklad->addWidget(PnlEdytor);
  uklad->addWidget(Ruler);
  uklad->addWidget(Tresc, 1);
  utworzMenu();
  // Any caret, selection or text change refreshes the controls from the format at the caret.
  connect(Tresc, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
  connect(Tresc, &QTextEdit::selectionChanged, this, [this] { SelectionChange(); });
  connect(Tresc, &QTextEdit::textChanged, this, [this] { SelectionChange(); });
  // An initial sync, so the font box, size and markers match the empty document.
  SelectionChange();
}

void TRichEdytor::utworzPasek() {
  // Builds two rows: the first holds the file, clipboard, style, alignment and list buttons; the
  // second, hidden until MoreButton is toggled, holds font, size and colour.
  PnlEdytor = new QWidget(this);
  PnlEdytor->setObjectName(QStringLiteral("PnlEdytor"));
  auto* pion = new QVBoxLayout(PnlEdytor);
  pion->setContentsMargins(0, 0, 0, 0);
  pion->setSpacing(0);
  auto* pierwszy = new QWidget(PnlEdytor);
  auto* r1 = new QHBoxLayout(pierwszy);
  r1->setContentsMargins(2, 0, 2, 0);
  r1->setSpacing(1);
  drugiRzad_ = new QWidget(PnlEdytor);
  auto* r2 = new QHBoxLayout(drugiRzad_);
  r2->setContentsMargins(2, 0, 2, 0);
  r2->setSpacing(2);
  pion->addWidget(pierwszy);
  pion->addWidget(drugiRzad_);

  connect(przycisk(pierwszy, r1, QStringLiteral("OpenButton"), QStringLiteral("Otwórz"), QStringLiteral("Otwórz")),
          &QToolButton::clicked, this, [this] { FileOpen(); });
  connect(przycisk(pierwszy, r1, QStringLiteral("SaveButton"), QStringLiteral("Zapisz"), QStringLiteral("Zapisz")),
          &QToolButton::clicked, this, [this] { FileSaveAs(); });
  connect(przycisk(pierwszy, r1, QStringLiteral("PrintButton"), QStringLiteral("Drukuj"),
                   QStringLiteral("Wydruk zawartości edytora")),
          &QToolButton::clicked, this, [this] { Drukuj(); });
  connect(przycisk(pierwszy, r1, QStringLiteral("CutButton"), QStringLiteral("Wytnij"), QStringLiteral("Wytnij")),
          &QToolButton::clicked, Tresc, &QTextEdit::cut);
  connect(przycisk(pierwszy, r1, QStringLiteral("CopyButton"), QStringLiteral("Kopiuj"), QStringLiteral("Kopiuj")),
          &QToolButton::clicked, Tresc, &QTextEdit::copy);
  connect(przycisk(pierwszy, r1, QStringLiteral("PasteButton"), QStringLiteral("Wklej"), QStringLiteral("Wklej")),
          &QToolButton::clicked, Tresc, &QTextEdit::paste);
  connect(przycisk(pierwszy, r1, QStringLiteral("UndoButton"), QStringLiteral("Cofnij"), QStringLiteral("Cofnij")),
          &QToolButton::clicked, Tresc, &QTextEdit::undo);
  r1->addSpacing(6);

  BoldButton = przycisk(pierwszy, r1, QStringLiteral("BoldButton"), QStringLiteral("B"), QStringLiteral("Pogrubienie"), true);
  ItalicButton =
      przycisk(pierwszy, r1, QStringLiteral("ItalicButton"), QStringLiteral("I"), QStringLiteral("Kursywa"), true);
  UnderlineButton = przycisk(pierwszy, r1, QStringLiteral("UnderlineButton"), QStringLiteral("U"),
                             QStringLiteral("Podkreślenie"), true);
  QFont f = BoldButton->font();
  f.setBold(true);
  BoldButton->setFont(f);
  f = ItalicButton->font();
  f.setItalic(true);
  ItalicButton->setFont(f);
  f = UnderlineButton->font();
  f.setUnderline(true);
  UnderlineButton->setFont(f);
  // Each style button merges only its own property into the selection, leaving the other character
  // properties as they are.
  connect(BoldButton, &QToolButton::clicked, this,
          [this](bool on) { ustawZnak([on](QTextCharFormat& c) { c.setFontWeight(on ? QFont::Bold : QFont::Normal); }); });
  connect(ItalicButton, &QToolButton::clicked, this,
          [this](bool on) { ustawZnak([on](QTextCharFormat& c) { c.setFontItalic(on); }); });
  connect(UnderlineButton, &QToolButton::clicked, this,
          [this](bool on) { ustawZnak([on](QTextCharFormat& c) { c.setFontUnderline(on); }); });
  r1->addSpacing(6);

  LeftAlign = przycisk(pierwszy, r1, QStringLiteral("LeftAlign"), QStringLiteral("⯇"), QStringLiteral("Do lewej"), true);
  CenterAlign =
      przycisk(pierwszy, r1, QStringLiteral("CenterAlign"), QStringLiteral("≡"), QStringLiteral("Do środka"), true);
  RightAlign =
      przycisk(pierwszy, r1, QStringLiteral("RightAlign"), QStringLiteral("⯈"), QStringLiteral("Do prawej"), true);
  JustifyAlign =
      przycisk(pierwszy, r1, QStringLiteral("JustifyAlign"), QStringLiteral("☰"), QStringLiteral("Wyjustuj"), true);
  JustifyAlign->hide();
  LeftAlign->setIcon(ikonaWyrownania(Qt::AlignLeft));
  CenterAlign->setIcon(ikonaWyrownania(Qt::AlignHCenter));
  RightAlign->setIcon(ikonaWyrownania(Qt::AlignRight));
  JustifyAlign->setIcon(ikonaWyrownania(Qt::AlignJustify));
  connect(LeftAlign, &QToolButton::clicked, this, [this] { ustawWyrownanie(Qt::AlignLeft); });
  connect(CenterAlign, &QToolButton::clicked, this, [this] { ustawWyrownanie(Qt::AlignHCenter); });
  connect(RightAlign, &QToolButton::clicked, this, [this] { ustawWyrownanie(Qt::AlignRight); });
  connect(JustifyAlign, &QToolButton::clicked, this, [this] { ustawWyrownanie(Qt::AlignJustify); });
  BulletsButton =
      przycisk(pierwszy, r1, QStringLiteral("BulletsButton"), QStringLiteral("•"), QStringLiteral("Wypunktowanie"), true);
  // Turning bullets on creates a disc list; turning them off takes the caret's paragraph out of
  // its list.
  connect(BulletsButton, &QToolButton::clicked, this, [this](bool on) { ustawListe(on, false); });
  NumberButton =
      przycisk(pierwszy, r1, QStringLiteral("NumberButton"), QStringLiteral("1."), QStringLiteral("Numerowanie"), true);
  NumberButton->hide();
  // With bullets on, the current paragraph gets a decimal list; with bullets off, the call only
  // removes any list.
  connect(NumberButton, &QToolButton::clicked, this,
          [this] { ustawListe(BulletsButton->isChecked(), BulletsButton->isChecked()); });
  r1->addSpacing(6);
  RulerButton = przycisk(pierwszy, r1, QStringLiteral("RulerButton"), QStringLiteral("R"), QStringLiteral("Linijka"), true);
  connect(RulerButton, &QToolButton::toggled, this, [this](bool on) { Ruler->setVisible(on); });
  MoreButton =
      przycisk(pierwszy, r1, QStringLiteral("MoreButton"), QStringLiteral("+"), QStringLiteral("Więcej przycisków"), true);
  connect(MoreButton, &QToolButton::toggled, this, [this](bool on) { drugiRzad_->setVisible(on); });
  r1->addStretch(1);

  FontName = new QFontComboBox(drugiRzad_);
  FontName->setObjectName(QStringLiteral("FontName"));
  FontName->setFocusPolicy(Qt::ClickFocus);
  r2->addWidget(FontName);
  // odswieza_ blocks the echo: SelectionChange sets this box from the caret, and without the guard
  // that would reapply the font to the selection.
  connect(FontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
    if (odswieza_) return;
    Tresc->setFocus();
    ustawZnak([&](QTextCharFormat& c) { c.setFontFamilies({font.family()}); });
  });
  FontSize = new QSpinBox(drugiRzad_);
  FontSize->setObjectName(QStringLiteral("FontSize"));
  FontSize->setRange(1, 200);
  r2->addWidget(FontSize);
  // Same guard as the font box. Focus returns to the editor first, so typing continues there.
  connect(FontSize, &QSpinBox::valueChanged, this, [this](int v) {
    if (odswieza_) return;
    Tresc->setFocus();
    ustawZnak([v](QTextCharFormat& c) { c.setFontPointSize(v); });
  });
  ColorBox = new QComboBox(drugiRzad_);
  ColorBox->setObjectName(QStringLiteral("ColorBox"));
  for (const auto& [nazwa, kolor] : kKolory) {
    QPixmap p(12, 12);
    p.fill(kolor);
    ColorBox->addItem(QIcon(p), QString::fromUtf8(nazwa), kolor);
  }
  r2->addWidget(ColorBox);
  // activated fires only on a user's choice, not when SelectionChange sets the index, so no guard
  // is needed.
  connect(ColorBox, &QComboBox::activated, this, [this](int i) {
    Tresc->setFocus();
    const QColor k = ColorBox->itemData(i).value<QColor>();
    ustawZnak([k](QTextCharFormat& c) { c.setForeground(k); });
  });
  r2->addStretch(1);
  drugiRzad_->hide();
}

void TRichEdytor::utworzLinijke() {
  // Builds the hidden ruler: a label of ticks, a grey line that eventFilter stretches on resize,
  // and three draggable markers for the first-line, left and right indents.
  Ruler = new QWidget(this);
  Ruler->setObjectName(QStringLiteral("Ruler"));
  Ruler->setFixedHeight(26);
  LblRuler = new QLabel(Ruler);
  LblRuler->setObjectName(QStringLiteral("LblRuler"));
  QString kreski;
  // A hundred tab-colon pairs, with each tab turned into four spaces, give a tick every fifth
  // character.
  for (int i = 0; i < 100; ++i) kreski += QStringLiteral("\t:");
  LblRuler->setText(kreski.replace(u'\t', QLatin1String("    ")));
  LblRuler->move(12, 0);
  RulerLine = new QWidget(Ruler);
  RulerLine->setObjectName(QStringLiteral("RulerLine"));
  RulerLine->setStyleSheet(QStringLiteral("background: gray;"));
  RulerLine->setGeometry(4, 14, 100, 1);
  auto znacznik = [this](const QString& nazwa, const QString& znak, int y) {
    auto* l = new QLabel(znak, Ruler);
    l->setObjectName(nazwa);
    l->setStyleSheet(QStringLiteral("color: maroon;"));
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(0, y, kSzerokoscZnacznika, 10);
    l->setCursor(Qt::SizeHorCursor);
    l->installEventFilter(this);
    return l;
  };
  FirstInd = znacznik(QStringLiteral("FirstInd"), QStringLiteral("▼"), 4);
  LeftInd = znacznik(QStringLiteral("LeftInd"), QStringLiteral("▲"), 15);
  RightInd = znacznik(QStringLiteral("RightInd"), QStringLiteral("|"), 10);
  Ruler->installEventFilter(this);
  Ruler->hide();
}

void TRichEdytor::utworzMenu() {
  // The editor's context menu; its actions call the same slots as the toolbar buttons.
  RxPopupMenu1 = new QMenu(this);
  RxPopupMenu1->setObjectName(QStringLiteral("RxPopupMenu1"));
  QMenu* plik = RxPopupMenu1->addMenu(QStringLiteral("Plik"));
  plik->addAction(QStringLiteral("Otwórz"), this, [this] { FileOpen(); });
  plik->addAction(QStringLiteral("Zapisz"), this, [this] { FileSaveAs(); });
  plik->addAction(QStringLiteral("Drukuj"), this, [this] { Drukuj(); });
  RxPopupMenu1->addAction(QStringLiteral("Wytnij"), Tresc, &QTextEdit::cut);
  RxPopupMenu1->addAction(QStringLiteral("Kopiuj"), Tresc, &QTextEdit::copy);
  RxPopupMenu1->addAction(QStringLiteral("Wklej"), Tresc, &QTextEdit::paste);
  RxPopupMenu1->addAction(QStringLiteral("Cofnij"), Tresc, &QTextEdit::undo);
  RxPopupMenu1->addSeparator();
  RxPopupMenu1->addAction(QStringLiteral("Czcionka"), this, [this] { Czcionka(); });
  RxPopupMenu1->addAction(QStringLiteral("Drukuj"), this, [this] { Drukuj(); });
  Tresc->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in viewport coordinates and is mapped to the screen for popup.
  connect(Tresc, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { RxPopupMenu1->popup(Tresc->viewport()->mapToGlobal(p)); });
}

// Each setter keeps the other half of the binding, so SetDataSource and SetDataField can be called
// in either order.
void TRichEdytor::SetDataSource(db::Dataset* ds) { Tresc->setField(ds, Tresc->dataField()); }
void TRichEdytor::SetDataField(const QString& pole) { Tresc->setField(Tresc->dataSource(), pole); }
void TRichEdytor::SetEditorFont(const QFont& f) {
  Tresc->setFont(f);
  // Both the widget and the document get the font, so text without its own font uses it, and so do
  // SelectionChange's fallbacks.
  Tresc->document()->setDefaultFont(f);
  SelectionChange();
}

void TRichEdytor::ustawZnak(const std::function<void(QTextCharFormat&)>& zmiana) {
  // Starting from an empty format means only what the lambda sets is merged; the selection keeps
  // the rest of its formatting.
  QTextCharFormat c;
  zmiana(c);
  Tresc->mergeCurrentCharFormat(c);
}

void TRichEdytor::ustawWyrownanie(Qt::Alignment a) {
  Tresc->setAlignment(a);
  SelectionChange();
}

void TRichEdytor::ustawListe(bool punktory, bool numeracja) {
  QTextCursor c = Tresc->textCursor();
  // One edit block, so the change undoes in a single step. Turning bullets off clears the block's
  // list index and indent, making it an ordinary paragraph.
  c.beginEditBlock();
  if (QTextList* l = c.currentList(); l && !punktory) {
    QTextBlockFormat b = c.blockFormat();
    l->remove(c.block());
    b.setObjectIndex(-1);
    b.setIndent(0);
    c.setBlockFormat(b);
  } else if (punktory) {
    c.createList(numeracja ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
  }
  c.endEditBlock();
  SelectionChange();
}

void TRichEdytor::SelectionChange() {
  // odswieza_ is held for the whole refresh, so the font and size boxes' change signals do not
  // write back into the text.
  odswieza_ = true;
  const QTextCharFormat c = Tresc->currentCharFormat();
  const QFont f = c.font();
  // A format without a family falls back to the document's default family. A format without a
  // point size falls back to the default size, and to 10 when that is unset as well.
  FontName->setCurrentFont(QFont(c.fontFamilies().toStringList().value(0, Tresc->document()->defaultFont().family())));
  const double pt = c.fontPointSize() > 0 ? c.fontPointSize() : Tresc->document()->defaultFont().pointSizeF();
  FontSize->setValue(pt > 0 ? int(std::lround(pt)) : 10);
  // Text without a foreground brush shows as black; a colour not in kKolory selects index 0.
  const QColor kolor = c.foreground().style() != Qt::NoBrush ? c.foreground().color() : QColor(Qt::black);
  const int i = ColorBox->findData(kolor);
  ColorBox->setCurrentIndex(i >= 0 ? i : 0);
  BoldButton->setChecked(c.fontWeight() >= QFont::Bold);
  ItalicButton->setChecked(c.fontItalic());
  UnderlineButton->setChecked(c.fontUnderline());
  const Qt::Alignment a = Tresc->alignment();
  // Left is checked whenever no centre, right or justify bit is set, so an unset alignment also
  // shows as left.
  LeftAlign->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
  CenterAlign->setChecked(a & Qt::AlignHCenter);
  RightAlign->setChecked(a & Qt::AlignRight);
  JustifyAlign->setChecked(a & Qt::AlignJustify);
  const QTextList* l = Tresc->textCursor().currentList();
  BulletsButton->setChecked(l != nullptr);
  NumberButton->setChecked(l && l->format().style() == QTextListFormat::ListDecimal);
  // the markers follow the paragraph also while the ruler is hidden
  FirstInd->move(PozycjaZnacznika(0), FirstInd->y());
  LeftInd->move(PozycjaZnacznika(1), LeftInd->y());
  RightInd->move(PozycjaZnacznika(2), RightInd->y());
  odswieza_ = false;
}

// Computes a marker's x from the caret's block format. With a left margin of 40 px and a text
// indent of -20 px, both values are 15 pt; the first-line marker lands at trunc(15*4/3)+8 = 28 and
// the left one at trunc(30*4/3)+8 = 48. With no right margin, the right marker sits at width - 8.
int TRichEdytor::PozycjaZnacznika(int ktory) const {
  const QTextBlockFormat b = Tresc->textCursor().blockFormat();
  const double pierwszy = naPunkty(b.leftMargin() + b.textIndent());
  const double lewy = naPunkty(-b.textIndent());
  const double prawy = naPunkty(b.rightMargin());
  switch (ktory) {
    case 0: return int(std::trunc(pierwszy * 4 / 3)) + 8;
    case 1: return int(std::trunc((lewy + pierwszy) * 4 / 3)) + 8;
    default: return Ruler->contentsRect().width() - int(std::trunc((prawy + 6) * 4 / 3));
  }
}

// Turns a dropped marker's x back into block margins. The left margin always lands at the left
// marker's point, and the text indent is the first-line point minus it. With LeftInd at 44 and
// FirstInd at 20: left = trunc(36*0.75) = 27 pt and first = trunc(12*0.75) = 9 pt, giving a left
// margin of 36 px and a text indent of -24 px.
void TRichEdytor::UpuscZnacznik(int ktory, int lewy) {
  const int polowa = kSzerokoscZnacznika / 2;
  QLabel* z = ktory == 0 ? FirstInd : ktory == 1 ? LeftInd : RightInd;
  z->move(lewy, z->y());
  QTextCursor c = Tresc->textCursor();
  QTextBlockFormat b = c.blockFormat();
  double pierwszy = naPunkty(b.leftMargin() + b.textIndent());
  if (ktory == 0) pierwszy = std::trunc((FirstInd->x() + polowa - 12) * 3.0 / 4);
  if (ktory <= 1) {
    // the left marker keeps its place on screen when the first-line marker moves
    const double lewyWciecie = std::trunc((LeftInd->x() + polowa - 12) * 3.0 / 4) - pierwszy;
    b.setLeftMargin(std::max(0.0, naPiksele(pierwszy + lewyWciecie)));
    b.setTextIndent(naPiksele(-lewyWciecie));
  } else {
    // With a ruler width of 400 and RightInd at 380: trunc(22*0.75) - 6 = 10 pt, a right margin of
    // about 13.3 px. A negative result is clamped to 0.
    const double prawy = std::trunc((Ruler->contentsRect().width() + polowa - RightInd->x() - 2) * 3.0 / 4) - 6;
    b.setRightMargin(std::max(0.0, naPiksele(prawy)));
  }
  c.setBlockFormat(b);
  Tresc->setTextCursor(c);
  // SelectionChange snaps every marker to the position the stored margins give, which can differ
  // from the drop point by the truncation.
  SelectionChange();
}

// Handles the ruler's resize by stretching the line, and the three markers' drags: a press centres
// the marker on the mouse and records it, a move follows the mouse, and a release commits. Events
// are consumed only for the marker being dragged; objects other than the markers go to the base
// filter.
bool TRichEdytor::eventFilter(QObject* obj, QEvent* e) {
  if (obj == Ruler && e->type() == QEvent::Resize) {
    RulerLine->setFixedWidth(std::max(0, Ruler->contentsRect().width() - 2 * RulerLine->x()));
    RulerLine->resize(std::max(0, Ruler->contentsRect().width() - 2 * RulerLine->x()), 1);
    return false;
  }
  auto* z = qobject_cast<QLabel*>(obj);
  if (!z || (z != FirstInd && z != LeftInd && z != RightInd)) return QWidget::eventFilter(obj, e);
  if (e->type() == QEvent::MouseButtonPress) {
    const auto* m = static_cast<QMouseEvent*>(e);
    polowaZnacznika_ = z->width() / 2;
    przeciagany_ = z;
    z->move(z->mapToParent(m->position().toPoint()).x() - polowaZnacznika_, z->y());
    return true;
  }
  if (e->type() == QEvent::MouseMove && przeciagany_ == z) {
    const auto* m = static_cast<QMouseEvent*>(e);
    z->move(z->mapToParent(m->position().toPoint()).x() - polowaZnacznika_, z->y());
    return true;
  }
  if (e->type() == QEvent::MouseButtonRelease && przeciagany_ == z) {
    przeciagany_ = nullptr;
    UpuscZnacznik(z == FirstInd ? 0 : z == LeftInd ? 1 : 2, z->x());
    return true;
  }
  return false;
}

void TRichEdytor::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The right marker's position depends on the ruler's width, so the markers are recomputed on
  // every resize.
  SelectionChange();
}

void TRichEdytor::FileSaveAs() {
  const QString plik = WyborPlikuZapisu() ? WyborPlikuZapisu()(this) : QString();
  if (plik.isEmpty()) return;
  // An existing file is overwritten only after Yes; No and Cancel both abandon the save.
  if (QFileInfo::exists(plik) &&
      gui::messageBox().show(QStringLiteral("Czy nadpisać plik %1").arg(plik), QStringLiteral("POTWIERDZENIE"),
                             gui::MsgButtons::YesNoCancel) != gui::MsgButton::Yes)
    return;
  ZapiszDoPliku(plik);
}

void TRichEdytor::ZapiszDoPliku(const QString& plik) {
  QFile f(plik);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    gui::messageBox().show(QStringLiteral("Nie można zapisać pliku %1:\n%2").arg(plik, f.errorString()),
                           QStringLiteral("BŁĄD"));
    return;
  }
  // Any name not ending in .txt, including one without an extension, is saved as RTF.
  const bool tekst = plik.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
  // plain text files go out in the code page of the programs' other text files
  const QByteArray dane = tekst ? Cp1250::encode(Tresc->toPlainText().replace(u'\n', QLatin1String("\r\n")))
                                : report::documentToRtf(*Tresc->document()).toLatin1();
  // A short write is reported with the device's error text; the partly written file is left in
  // place.
  if (f.write(dane) != dane.size())
    gui::messageBox().show(QStringLiteral("Nie można zapisać pliku %1:\n%2").arg(plik, f.errorString()),
                           QStringLiteral("BŁĄD"));
}

void TRichEdytor::FileOpen() {
  bool tylko = false;
  const QString plik = WyborPlikuOdczytu() ? WyborPlikuOdczytu()(this, &tylko) : QString();
  if (plik.isEmpty()) return;
  // The read-only flag from the dialog applies only after a successful load; focus returns to the
  // editor either way.
  if (WczytajPlik(plik)) Tresc->UstawTylkoDoOdczytu(tylko);
  Tresc->setFocus();
}

bool TRichEdytor::WczytajPlik(const QString& plik) {
  QFile f(plik);
  if (!f.open(QIODevice::ReadOnly)) {
    gui::messageBox().show(QStringLiteral("Nie można otworzyć pliku %1:\n%2").arg(plik, f.errorString()),
                           QStringLiteral("BŁĄD"));
    return false;
  }
  // a note is a few pages: a larger file would hold the window for minutes while it is laid out
  // (read no further than the limit: a device has no size)
  const QByteArray dane = f.read(MaksRozmiarPliku + 1);
  // Reading one byte past the limit tells an over-limit file apart from one exactly at it. The
  // size shown is the larger of the file size and the bytes read, in MB with one decimal and a
  // comma: 3670016 bytes shows as "3,5".
  if (dane.size() > MaksRozmiarPliku) {
    const qint64 rozmiar = std::max<qint64>(f.size(), dane.size());
    gui::messageBox().show(QStringLiteral("Plik %1 jest za duży (%2 MB).\nNotatka może mieć najwyżej %3 MB.")
                               .arg(plik,
                                    QString::number(double(rozmiar) / (1024 * 1024), 'f', 1).replace(u'.', u','),
                                    QString::number(MaksRozmiarPliku / (1024 * 1024))),
                           QStringLiteral("BŁĄD"));
    return false;
  }
  // Only the first 64 bytes decide whether the file is RTF. Other text is tried as strict UTF-8
  // and, on any decoding error, read as Windows-1250 instead.
  if (report::isRtf(QString::fromLatin1(dane.left(64)))) {
    Tresc->setHtml(report::rtfFileToHtml(dane).html);
  } else {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString t = utf8.decode(dane);
    if (utf8.hasError()) t = Cp1250::decode(dane);
    Tresc->setPlainText(t);
  }
  return true;
}

void TRichEdytor::Drukuj() {
  // Prints the whole document once the system print dialog is accepted; cancelling prints nothing.
  QPrinter drukarka;
  drukarka.setDocName(QStringLiteral("Notatka"));
  QPrintDialog dialog(&drukarka, this);
  if (dialog.exec() != QDialog::Accepted) return;
  Tresc->document()->print(&drukarka);
}

void TRichEdytor::Czcionka() {
  // The dialog starts from the caret's format with the family and size shown in the boxes, and the
  // whole chosen font is then merged into the selection.
  QTextCharFormat c = Tresc->currentCharFormat();
  QFont start = c.font();
  start.setFamily(FontName->currentFont().family());
  start.setPointSize(FontSize->value());
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, start, this, QStringLiteral("Czcionka"));
  if (!ok) return;
  QTextCharFormat n;
  n.setFont(f);
  Tresc->mergeCurrentCharFormat(n);
  SelectionChange();
}
