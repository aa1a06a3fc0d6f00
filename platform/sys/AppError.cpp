/*
 * Keeps a UTF-8 copy of the message so what() can return it; setMessage refreshes that copy.
 */
#include "platform/sys/AppError.h"

AppError::AppError(QString message, QString className)
    : message_(std::move(message)), className_(std::move(className)), utf8_(message_.toUtf8()) {}

void AppError::setMessage(QString message) {
  message_ = std::move(message);
  utf8_ = message_.toUtf8();
}
