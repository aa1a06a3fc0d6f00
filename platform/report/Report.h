#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>

#include "platform/report/DataSource.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include "platform/report/PageModel.h"
#include "platform/report/Template.h"

class QPrinter;
class QWidget;

namespace db {
class Dataset;
}

namespace report {

// One print: a template, the datasets, variables and functions the program gives it, and the
// prepared pages. A template computes only over what is given here: it has no access to files,
// processes or the database.
//
//   report::Report r;
//   r.load(reportsDir, "RptLog1.fr3");          // reads reports/RptLog1.xml
//   r.setDataset("Log", source);                  // a DataSource (or its adapter)
//   r.setVariable("naglowek", QStringLiteral("..."));
//   r.setFunction("GetImNaz", [](const QVariantList& a) { return ...; });
//   r.showPreview(parent);                        // or prepare() / print() / exportTo()
class Report {
 public:
  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // The file of a template in the reports folder. A name from a print-format file may end in
  // ".fr3" (our templates are the ".xml" files of the same name) and may name a subfolder
  // ("BZ/BZPlanDzialalnosci.fr3", "WPF\\WPF.fr3"). Throws ReportError when the name leaves the
  // folder or no such template exists.
  static QString templatePath(const QString& reportsDir, const QString& name);

  // Each load replaces the template; a failed load keeps the previous one.
  void load(const QString& reportsDir, const QString& name);
  void loadFile(const QString& path);
  void loadXml(const QString& xml, const QString& name);
  bool isLoaded() const { return templ_ != nullptr; }
  const QString& name() const { return name_; }
  const QString& path() const { return path_; }  // empty for a template given as text
  const QString& xml() const { return xml_; }
  // The loaded template, to adjust before preparing (formats of tagged objects, font sizes,
  // pages shown, fitting to the paper).
  Template& layout();

  // The source stays owned by the caller and must outlive the preparation.
  void setDataset(const QString& name, DataSource& source);
  // A query or memory table (read through a DatasetSource the report keeps).
  void setDataset(const QString& name, db::Dataset& dataset);
  void removeDataset(const QString& name);
  // Values the template reads by name; names are compared ignoring case.
  void setVariable(const QString& name, const QVariant& value);
  void clearVariables();
  // Asked for every variable that was not set; none leaves it to the template's own default.
  void setVariableHandler(VariableHandler handler);
  void setFunction(const QString& name, Function fn);

  // Lays the report out anew. Throws ReportError (missing template, dataset, field, variable).
  const PreparedReport& prepare();
  const PreparedReport& prepared() const { return prepared_; }

  // Prepares and shows the modal preview window.
  void showPreview(QWidget* parent = nullptr);
  // Prepares when nothing is prepared yet and prints on the printer.
  void print(QPrinter& printer);
  // Prepares when nothing is prepared yet and writes the file(s); returns the files written.
  QStringList exportTo(ExportFormat format, const QString& path);

  // Lays out another template over this report's data, leaving the prepared report as it is
  // (the template editor's live preview).
  PreparedReport prepareDraft(const Template& draft);

 private:
  PreparedReport run(const Template& t);

  std::unique_ptr<Template> templ_;
  QString name_, path_, xml_;
  QHash<QString, std::pair<QString, DataSource*>> datasets_;
  std::map<QString, std::unique_ptr<DataSource>> adapters_;  // DatasetSource each
  QHash<QString, QVariant> variables_;
  VariableHandler variableHandler_;
  QHash<QString, Function> functions_;
  PreparedReport prepared_;
  bool isPrepared_ = false;
};

}  // namespace report
