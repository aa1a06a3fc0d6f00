/*
 * Builds a ScriptError as an AppError with class name EScriptError, keeping its kind and place.
 */
#include "platform/script/ScriptError.h"

namespace script {

ScriptError::ScriptError(Kind kind, const QString& message, int line, int column)
    : AppError(message, QStringLiteral("EScriptError")), kind_(kind), line_(line), column_(column) {}

}  // namespace script
