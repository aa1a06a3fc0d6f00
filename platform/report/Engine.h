#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/report/DataSource.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/PageModel.h"
#include "platform/report/Template.h"

namespace report {

using VariableHandler = std::function<std::optional<QVariant>(const QString& name)>;
using Function = std::function<QVariant(const QVariantList& args)>;

// What one preparation reads. Names of datasets, variables and functions are compared
// ignoring case; the maps are keyed by the upper-case name.
struct EngineInput {
  const Template* templ = nullptr;
  QHash<QString, std::pair<QString, DataSource*>> datasets;
  QHash<QString, QVariant> variables;
  VariableHandler variableHandler;
  QHash<QString, Function> functions;
};

// Lays the template out over the data into pages. Two passes when the template shows
// [TotalPages]. Throws ReportError naming a missing dataset, field, variable or function.
PreparedReport prepareReport(const EngineInput& input);

}  // namespace report
