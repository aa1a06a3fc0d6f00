/*
 * Holds one template and everything the program gives it, prepares it into pages and passes those
 * pages to the preview, the printer or an export. loadXml builds the Template before touching any
 * member, so a load that throws leaves the previous template in place. Datasets, variables and
 * functions are keyed by their upper-cased names. run copies them into an EngineInput for
 * prepareReport while a Hold brackets the preparation for the datasets read through adapters.
 * print and exportTo reuse prepared pages, while prepare and showPreview always lay the report out
 * again.
 */
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/report/DatasetSource.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/Render.h"

namespace report {

Report::Report() = default;
Report::~Report() = default;

// Examples: "WPF\\WPF.fr3" becomes "WPF/WPF.xml", "Log" becomes "Log.xml" and "a.txt" becomes
// "a.txt.xml".
QString Report::templatePath(const QString& reportsDir, const QString& nameIn) {
  QString name = nameIn.trimmed();
  name.replace(u'\\', u'/');
  if (name.isEmpty()) throw ReportError(QStringLiteral("Nie podano nazwy szablonu wydruku."));
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix == QLatin1String("fr3"))
    name = name.chopped(4) + QStringLiteral(".xml");
  else if (suffix != QLatin1String("xml"))
    name += QStringLiteral(".xml");
  // canonicalPath is empty when the folder does not exist.
  const QString root = QDir(reportsDir).canonicalPath();
  if (root.isEmpty())
    throw ReportError(QStringLiteral("Brak folderu szablonów wydruku „%1”.").arg(QDir::toNativeSeparators(reportsDir)));
  const QString full = QDir::cleanPath(root + u'/' + name);
  // cleanPath folds "..", so "../x" ends up outside root and fails the prefix test. The '/' after
  // root keeps a sibling folder whose name starts with root's name from matching.
  if (QDir::isAbsolutePath(name) || !full.startsWith(root + u'/'))
    throw ReportError(QStringLiteral("Nieprawidłowa nazwa szablonu wydruku „%1”.").arg(nameIn));
  const QString real = QFileInfo(full).canonicalFilePath();
  if (real.isEmpty() || !QFileInfo(real).isFile())
    throw ReportError(QStringLiteral("Brak szablonu wydruku „%1” (plik %2).").arg(nameIn, QDir::toNativeSeparators(full)));
  // Checked again after canonicalFilePath resolves symbolic links, whose targets may lie outside
  // the folder.
  if (!real.startsWith(root + u'/'))
    throw ReportError(QStringLiteral("Nieprawidłowa nazwa szablonu wydruku „%1”.").arg(nameIn));
  return real;
}

void Report::load(const QString& reportsDir, const QString& name) { loadFile(templatePath(reportsDir, name)); }

void Report::loadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw ReportError(QStringLiteral("Brak szablonu wydruku „%1”: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
  const QString xml = QString::fromUtf8(f.readAll());
  loadXml(xml, QFileInfo(path).completeBaseName());
  // Set after loadXml, which clears it.
  path_ = path;
}

void Report::loadXml(const QString& xml, const QString& name) {
  auto t = std::make_unique<Template>(Template::fromXml(xml, name));
  templ_ = std::move(t);
  name_ = name;
  xml_ = xml;
  path_.clear();
  isPrepared_ = false;
  prepared_ = PreparedReport();
}

Template& Report::layout() {
  if (!templ_) throw ReportError(QStringLiteral("Nie wczytano szablonu wydruku."));
  return *templ_;
}

void Report::setDataset(const QString& name, DataSource& source) { datasets_.insert(name.toUpper(), {name, &source}); }
void Report::setDataset(const QString& name, db::Dataset& dataset) {
  // Replaces, and so destroys, any adapter already kept under that name before registering the new
  // one.
  auto& adapter = adapters_[name.toUpper()];
  adapter = std::make_unique<DatasetSource>(dataset);
  setDataset(name, *adapter);
}

void Report::removeDataset(const QString& name) {
  datasets_.remove(name.toUpper());
  adapters_.erase(name.toUpper());
}
void Report::setVariable(const QString& name, const QVariant& value) { variables_.insert(name.toUpper(), value); }
void Report::clearVariables() { variables_.clear(); }
void Report::setVariableHandler(VariableHandler handler) { variableHandler_ = std::move(handler); }
void Report::setFunction(const QString& name, Function fn) { functions_.insert(name.toUpper(), std::move(fn)); }

PreparedReport Report::run(const Template& t) {
  EngineInput in;
  in.templ = &t;
  in.datasets = datasets_;
  in.variables = variables_;
  in.variableHandler = variableHandler_;
  in.functions = functions_;
  // the program's datasets go back to their rows, also when the preparation fails
  struct Hold {
    // hold(false) goes to a dataset that is the master of another given dataset, hold(true) to
    // every other one. The casts rely on adapters_ holding only the DatasetSource objects that
    // setDataset creates.
    explicit Hold(std::map<QString, std::unique_ptr<DataSource>>& adapters) : adapters_(adapters) {
      for (auto& [name, a] : adapters_) {
        auto& source = static_cast<DatasetSource&>(*a);
        bool master = false;
        for (auto& [other, b] : adapters_)
          if (static_cast<DatasetSource&>(*b).dataset().masterSource() == &source.dataset()) master = true;
        source.hold(!master);
      }
    }
    // Runs also when prepareReport throws, so every adapter is released either way.
    ~Hold() {
      for (auto& [name, a] : adapters_) static_cast<DatasetSource&>(*a).release();
    }
    std::map<QString, std::unique_ptr<DataSource>>& adapters_;
  } hold(adapters_);
  return prepareReport(in);
}

PreparedReport Report::prepareDraft(const Template& draft) { return run(draft); }

const PreparedReport& Report::prepare() {
  if (!templ_) throw ReportError(QStringLiteral("Nie wczytano szablonu wydruku."));
  // A failed run throws before the assignment, so the earlier pages and isPrepared_ stay as they
  // were.
  prepared_ = run(*templ_);
  isPrepared_ = true;
  return prepared_;
}

void Report::showPreview(QWidget* parent) {
  prepare();
  ReportPreview preview(prepared_, templ_->scaleToPage, parent);
  preview.exec();
}

void Report::print(QPrinter& printer) {
  if (!isPrepared_) prepare();
  printReport(prepared_, printer, templ_->scaleToPage);
}

QStringList Report::exportTo(ExportFormat format, const QString& path) {
  if (!isPrepared_) prepare();
  return exportReport(prepared_, format, path);
}

}  // namespace report
