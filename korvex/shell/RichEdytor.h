#pragma once
#include <QFont>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <functional>

#include "platform/gui/FieldLink.h"

class QComboBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class QToolButton;

// A rich-text box bound to a text or memo field, which keeps RTF: the field's RTF (or plain
// text) is shown formatted; what the user types goes back as RTF when the box loses the focus,
// when the row is posted or when Zatwierdz is called. A left click on an http(s) or mailto
// address asks and then opens it; other addresses are not opened.
class TDBRichEdit : public QTextEdit {
 public:
  explicit TDBRichEdit(QWidget* parent = nullptr);

  void setField(db::Dataset* ds, const QString& fieldName);
  db::Dataset* dataSource() const { return link_.dataset(); }
  const QString& dataField() const { return link_.fieldName(); }
  // Writes pending changes into the field.
  void Zatwierdz();
  // Forced read-only (a file opened read-only); the field's own rules apply besides.
  void UstawTylkoDoOdczytu(bool on);

  // The address under a point of the viewport: a link of the text or an address written in it;
  // empty when none.
  QString AdresW(const QPoint& punkt) const;
  // Asks "Czy otworzyć adres ...?" and opens an http, https or mailto address; any other
  // address is refused. True when it was opened.
  static bool OtworzAdres(const QString& adres);
  // How an address is opened (the system's handler); tests put their own.
  static std::function<bool(const QUrl&)>& Otwieracz();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void showValue();

  gui::FieldLink link_;
  QString pokazany_;  // the field's value as last shown or written
  bool zmieniony_ = false;
  bool pokazuje_ = false;
  bool tylkoOdczyt_ = false;
};

// The shared rich-text editor: a toolbar (second row under "+"), a ruler with indent markers
// (under "R") and the bound rich-text box Tresc.
class TRichEdytor : public QWidget {
 public:
  explicit TRichEdytor(QWidget* owner);

  void SetDataSource(db::Dataset* ds);
  db::Dataset* GetDataSource() const { return Tresc->dataSource(); }
  void SetDataField(const QString& pole);
  const QString& GetDataField() const { return Tresc->dataField(); }
  QFont EditorFont() const { return Tresc->font(); }
  void SetEditorFont(const QFont& f);

  // The save command: a file chosen in the save dialog, "Czy nadpisać plik %s" for an existing
  // one (only Yes writes); RTF, or plain text for a .txt name.
  void FileSaveAs();
  // Loads a file chosen in the open dialog; read-only when asked.
  void FileOpen();
  void ZapiszDoPliku(const QString& plik);
  // Loads an RTF or text file; a larger file than a note holds is refused with a message.
  bool WczytajPlik(const QString& plik);
  static constexpr qint64 MaksRozmiarPliku = 2 * 1024 * 1024;
  // Prints the text with the document title "Notatka".
  void Drukuj();
  void Czcionka();

  // The file dialogs' answers (empty: cancelled); tests put their own.
  static std::function<QString(QWidget*)>& WyborPlikuZapisu();
  static std::function<QString(QWidget*, bool* tylkoDoOdczytu)>& WyborPlikuOdczytu();

  // Indent markers follow the selection (pixels from the ruler's left).
  int PozycjaZnacznika(int ktory) const;
  void UpuscZnacznik(int ktory, int lewy);  // 0 first, 1 left, 2 right indent

  QWidget* PnlEdytor = nullptr;
  QWidget* Ruler = nullptr;
  QLabel* LblRuler = nullptr;
  QWidget* RulerLine = nullptr;
  QLabel* FirstInd = nullptr;
  QLabel* LeftInd = nullptr;
  QLabel* RightInd = nullptr;
  TDBRichEdit* Tresc = nullptr;
  QToolButton *BoldButton = nullptr, *ItalicButton = nullptr, *UnderlineButton = nullptr;
  QToolButton *LeftAlign = nullptr, *CenterAlign = nullptr, *RightAlign = nullptr, *JustifyAlign = nullptr;
  QToolButton *BulletsButton = nullptr, *NumberButton = nullptr, *RulerButton = nullptr, *MoreButton = nullptr;
  QFontComboBox* FontName = nullptr;
  QSpinBox* FontSize = nullptr;
  QComboBox* ColorBox = nullptr;
  QMenu* RxPopupMenu1 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void utworzPasek();
  void utworzLinijke();
  void utworzMenu();
  void SelectionChange();
  void ustawZnak(const std::function<void(QTextCharFormat&)>& zmiana);
  void ustawWyrownanie(Qt::Alignment a);
  void ustawListe(bool punktory, bool numeracja);
  QWidget* drugiRzad_ = nullptr;
  bool odswieza_ = false;
  QLabel* przeciagany_ = nullptr;
  int polowaZnacznika_ = 0;
};
