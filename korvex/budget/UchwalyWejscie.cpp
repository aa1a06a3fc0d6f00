#include <QApplication>
#include <memory>

#include "korvex/budget/Wejscia.h"
#include "korvex/budget/fmUchwaly.h"

namespace fmUchwaly {

void PokazUchwaly(int tryb) {
  std::unique_ptr<TfrmUchwaly> okno;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Przywroc {
      ~Przywroc() { QApplication::restoreOverrideCursor(); }
    } przywroc;
    okno = std::make_unique<TfrmUchwaly>(tryb);
  }
  okno->exec();
}

}  // namespace fmUchwaly
