#pragma once
// What the attachments, sources and procurement windows share.
#include <QString>
#include <exception>

#include "platform/sys/AppError.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace OknaDodatkowe {

// Inside a catch: the error box with the message and the class of the error being handled.
inline void PokazBlad() {
  try {
    throw;
  } catch (const AppError& e) {
    UtilRejestru::PokazBiezacyBlad(e.message(), e.className());
  } catch (const std::exception& e) {
    UtilRejestru::PokazBiezacyBlad(QString::fromUtf8(e.what()), QStringLiteral("Exception"));
  } catch (...) {
    UtilRejestru::PokazBiezacyBlad(QStringLiteral("Nieznany błąd"), QStringLiteral("Exception"));
  }
}

}  // namespace OknaDodatkowe
