#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QProgressBar;
class QWidget;

// The wait window: a stay-on-top box with a message and an optional progress bar. Its messages
// form a stack, so a nested operation's message gives way to the outer one when it ends.
class TfrmCzekajObliczenia : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCzekajObliczenia(QWidget* parent = nullptr);

  QLabel* lblKomunikat;
  QProgressBar* pbPostep;
  QStringList Stos;
};

namespace fmCzekajObliczenia {

inline const QString DomyslnyTekst = QStringLiteral("Proszę czekać na zakończenie obliczeń.");

// The one window, or nullptr.
TfrmCzekajObliczenia* frmCzekajObliczenia();

bool PokazCzekaj(const QString& komunikat, bool pokazPasek = false);
bool PokazCzekajBlokuj(QWidget* okno, const QString& komunikat, bool pokazPasek = false);
void ZamknijCzekaj(QWidget* okno = nullptr);
bool CofnijCzekaj();
bool ZmienTekstCzekaj(const QString& komunikat);
bool UstawKrokiCzekaj(int kroki);
bool KrokCzekaj();

// Pushes a message for its lifetime and pops it at the end, also when an exception passes.
class Czekaj {
 public:
  explicit Czekaj(const QString& komunikat, bool pokazPasek = false) { PokazCzekaj(komunikat, pokazPasek); }
  ~Czekaj() { CofnijCzekaj(); }
  Czekaj(const Czekaj&) = delete;
  Czekaj& operator=(const Czekaj&) = delete;
};

}  // namespace fmCzekajObliczenia
