/*
 * Entry routines here only call Util::FunkcjaNiedostepna. UtworzSumyZobowiazan builds the
 * debt-sums dialog through the factory held in fabrykaSum when one is set. Otherwise it returns
 * TSumyNiedostepne, whose Pokaz reports Niedostepne and leaves sumy untouched.
 */
#include "korvex/credits/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmKredyt {
void PokazRejestrZobowiazan() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmKredyt

namespace fmKredyt {
namespace {

class TSumyNiedostepne : public TSumyZobowiazan {
 public:
  TWynikSum Pokaz(const QDate&, const QVector<TZakresSumy>&, QVector<TSumaWiersza>&) override {
    Util::FunkcjaNiedostepna();
    return TWynikSum::Niedostepne;
  }
};

std::function<std::unique_ptr<TSumyZobowiazan>()>& fabrykaSum() {
  // A function-local static is built on first use, so setting it never depends on the order of
  // static initialization.
  static std::function<std::unique_ptr<TSumyZobowiazan>()> f;
  return f;
}

}  // namespace

std::unique_ptr<TSumyZobowiazan> UtworzSumyZobowiazan() {
  if (fabrykaSum()) return fabrykaSum()();
  return std::make_unique<TSumyNiedostepne>();
}

void UstawSumyZobowiazan(std::function<std::unique_ptr<TSumyZobowiazan>()> fabryka) { fabrykaSum() = std::move(fabryka); }

}  // namespace fmKredyt
