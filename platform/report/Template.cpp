/*
 * Turns a report template's XML text into a Template in two passes. readXml first builds a tree of
 * XmlNode, keeping each element's attributes, its text and the line where it starts. Builder then
 * walks that tree from the root down: report, then variables and pages, then bands, data and
 * groups, then objects. For each element it creates one Reader, which fetches typed attributes
 * with defaults and records every name it was asked for, so that finish can reject any attribute
 * nobody read. Every fault throws ReportError naming the template and the element's line.
 * Builder::font_ is reset for each page and is the base font for the text and crosstab objects
 * under it.
 */
#include "platform/report/Template.h"

#include <QPageSize>
#include <QSet>
#include <QXmlStreamReader>

#include "platform/report/ReportError.h"

namespace report {
namespace {

// One parsed element; text holds every character run directly inside it joined together, so
// "a<b/>c" gives the parent the text "ac".
struct XmlNode {
  QString name;
  QXmlStreamAttributes attrs;
  QString text;
  qint64 line = 0;
  std::vector<XmlNode> children;
};

// Keeps the open elements on a stack. A closing tag moves the innermost element into its parent's
// children, or into root when no parent is open.
XmlNode readXml(const QString& xml, const QString& templ) {
  QXmlStreamReader r(xml);
  std::vector<XmlNode> stack;
  std::optional<XmlNode> root;
  while (!r.atEnd()) {
    switch (r.readNext()) {
      case QXmlStreamReader::DTD:
        // no document types: nothing outside the file may shape it
        throw ReportError(QStringLiteral("Błąd w szablonie „%1”, wiersz %2: deklaracja DOCTYPE jest niedozwolona.")
                              .arg(templ)
                              .arg(r.lineNumber()));
      case QXmlStreamReader::StartElement: {
        XmlNode n;
        n.name = r.name().toString();
        n.attrs = r.attributes();
        n.line = r.lineNumber();
        stack.push_back(std::move(n));
        break;
      }
      case QXmlStreamReader::Characters:
        // Characters outside any element are dropped, since there is no open node to hold them.
        if (!stack.empty()) stack.back().text += r.text();
        break;
      case QXmlStreamReader::EndElement: {
        XmlNode n = std::move(stack.back());
        stack.pop_back();
        if (stack.empty())
          root = std::move(n);
        else
          stack.back().children.push_back(std::move(n));
        break;
      }
      default:
        break;
    }
  }
  // After an error, atEnd turns true, so the loop ends and the error is reported here with the
  // line where reading stopped.
  if (r.hasError())
    throw ReportError(QStringLiteral("Błąd w szablonie „%1”, wiersz %2: %3.")
                          .arg(templ)
                          .arg(r.lineNumber())
                          .arg(r.errorString()));
  // Reached when no element was ever closed, so there is nothing to build.
  if (!root) throw ReportError(QStringLiteral("Szablon „%1” jest pusty.").arg(templ));
  return std::move(*root);
}

// Reads the attributes of one element and refuses the ones it does not know.
class Reader {
 public:
  // Holds references to the node and the template name, so it must not outlive either; each
  // Builder method makes it local.
  Reader(const XmlNode& n, const QString& templ) : n_(n), templ_(templ) {}

  [[noreturn]] void fail(const QString& what) const {
    throw ReportError(QStringLiteral("Błąd w szablonie „%1”, wiersz %2: %3.").arg(templ_).arg(n_.line).arg(what));
  }

  bool has(const char* name) const { return n_.attrs.hasAttribute(QLatin1String(name)); }
  // Marks the name as used even when it is absent, so finish accepts it. A present but empty
  // attribute returns the empty string, not def.
  QString str(const char* name, const QString& def = {}) {
    used_.insert(QLatin1String(name));
    return has(name) ? n_.attrs.value(QLatin1String(name)).toString() : def;
  }
  double num(const char* name, double def) {
    if (!has(name)) {
      used_.insert(QLatin1String(name));
      return def;
    }
    bool ok = false;
    const double v = str(name).trimmed().toDouble(&ok);
    if (!ok) fail(QStringLiteral("atrybut %1 nie jest liczbą").arg(QLatin1String(name)));
    return v;
  }
  // Trimmed and lower-cased first, so " Yes " gives true; any other word fails. fail never
  // returns, so the function never ends without a value.
  bool flag(const char* name, bool def) {
    if (!has(name)) {
      used_.insert(QLatin1String(name));
      return def;
    }
    const QString v = str(name).trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes")) return true;
    if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no")) return false;
    fail(QStringLiteral("atrybut %1 przyjmuje true albo false").arg(QLatin1String(name)));
  }
  // An empty value or "none" gives an invalid QColor, which an object's fill reads as transparent.
  // Anything else must be a colour QColor::fromString knows, such as a name or a #rrggbb form.
  QColor color(const char* name, const QColor& def) {
    if (!has(name)) {
      used_.insert(QLatin1String(name));
      return def;
    }
    const QString v = str(name).trimmed();
    if (v.isEmpty() || v == QLatin1String("none")) return QColor();
    QColor c = QColor::fromString(v);
    if (!c.isValid()) fail(QStringLiteral("nieznany kolor „%1”").arg(v));
    return c;
  }
  // An absent attribute gives no expression at all, which callers use to tell "not given" apart
  // from a given one.
  std::optional<Expression> expr(const char* name) {
    if (!has(name)) {
      used_.insert(QLatin1String(name));
      return std::nullopt;
    }
    return parse(str(name));
  }
  // Re-throws an expression's parse error through fail, so the message gains the template name and
  // this element's line.
  Expression parse(const QString& text) const {
    try {
      return Expression::parse(text);
    } catch (const ReportError& e) {
      fail(e.message());
    }
  }
  // Values match exactly after trimming, case included: orientation="Landscape" fails where
  // "landscape" passes.
  template <typename E>
  E choice(const char* name, E def, std::initializer_list<std::pair<const char*, E>> values) {
    if (!has(name)) {
      used_.insert(QLatin1String(name));
      return def;
    }
    const QString v = str(name).trimmed();
    for (const auto& [text, e] : values)
      if (v == QLatin1String(text)) return e;
    fail(QStringLiteral("nieznana wartość „%1” atrybutu %2").arg(v, QLatin1String(name)));
  }
  // Must run after every read of the element. For that reason the builders read attributes they
  // only want to accept, such as "name" on the root or an absent "margins".
  void finish() const {
    for (const auto& a : n_.attrs) {
      if (!used_.contains(a.name().toString()))
        fail(QStringLiteral("nieznany atrybut %1 elementu <%2>").arg(a.name().toString(), n_.name));
    }
  }

 private:
  const XmlNode& n_;
  const QString& templ_;
  QSet<QString> used_;
};

// Turns the root XmlNode into a Template; font_ carries the current page's base font down to that
// page's objects.
class Builder {
 public:
  explicit Builder(const QString& name) : templ_(name) {}

  // title falls back to the template's name. Only <variables> and <page> may sit under the root.
  Template build(const XmlNode& root) {
    Template t;
    t.name = templ_;
    if (root.name != QLatin1String("report")) fail(root, QStringLiteral("główny element musi być <report>"));
    Reader r(root, templ_);
    t.title = r.str("title", templ_);
    t.scaleToPage = r.flag("scaleToPage", false);
    r.str("name");
    r.finish();
    for (const XmlNode& c : root.children) {
      if (c.name == QLatin1String("variables")) {
        for (const XmlNode& v : c.children) {
          if (v.name != QLatin1String("variable")) fail(v, QStringLiteral("oczekiwano <variable>"));
          Reader vr(v, templ_);
          VariableDef def;
          def.name = vr.str("name");
          if (def.name.isEmpty()) vr.fail(QStringLiteral("zmienna bez nazwy"));
          vr.finish();
          // A variable's default value is its element's trimmed text parsed as an expression; a
          // variable whose text is empty has no default.
          if (!v.text.trimmed().isEmpty()) def.defaultValue = vr.parse(v.text.trimmed());
          t.variables.push_back(std::move(def));
        }
      } else if (c.name == QLatin1String("page")) {
        t.pages.push_back(page(c));
      } else {
        fail(c, QStringLiteral("nieznany element <%1>").arg(c.name));
      }
    }
    if (t.pages.empty()) fail(root, QStringLiteral("szablon nie ma żadnej strony"));
    return t;
  }

 private:
  // Makes a throwaway Reader only to report the fault at that node's line.
  [[noreturn]] void fail(const XmlNode& n, const QString& what) const { Reader(n, templ_).fail(what); }

  // Case does not matter for the paper name, because it is upper-cased first. Landscape swaps the
  // sides before width and height are read, so explicit sizes win. For example, A4 landscape is
  // 297×210, and adding width="200" makes it 200×210.
  PageDef page(const XmlNode& n) {
    PageDef p;
    Reader r(n, templ_);
    p.name = r.str("name");
    const QString paper = r.str("paper", QStringLiteral("A4")).toUpper();
    static const std::pair<const char*, QPageSize::PageSizeId> papers[] = {
        {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5}, {"LETTER", QPageSize::Letter}};
    bool known = false;
    for (const auto& [text, id] : papers) {
      if (paper == QLatin1String(text)) {
        p.size = QPageSize(id).size(QPageSize::Millimeter);
        known = true;
      }
    }
    if (!known) r.fail(QStringLiteral("nieznany format papieru „%1”").arg(paper));
    const bool landscape = r.choice("orientation", false, {{"portrait", false}, {"landscape", true}});
    if (landscape) p.size.transpose();
    p.size.setWidth(r.num("width", p.size.width()));
    p.size.setHeight(r.num("height", p.size.height()));
    // Either one number for all four sides or four in the order left, top, right, bottom. "5"
    // gives 5 on every side; "5,10" fails.
    if (r.has("margins")) {
      const QStringList m = r.str("margins").split(u',');
      bool ok = m.size() == 4 || m.size() == 1;
      double v[4];
      for (int i = 0; ok && i < 4; ++i) v[i] = m[m.size() == 1 ? 0 : i].trimmed().toDouble(&ok);
      if (!ok) r.fail(QStringLiteral("marginesy to jedna liczba albo cztery: lewy, górny, prawy, dolny"));
      p.margins = QMarginsF(v[0], v[1], v[2], v[3]);
    } else {
      r.str("margins");
    }
    // The printable area must be larger than zero: with a 20 mm wide page, margins of 10 and 10
    // already fail.
    if (p.size.width() <= p.margins.left() + p.margins.right() || p.size.height() <= p.margins.top() + p.margins.bottom())
      r.fail(QStringLiteral("strona jest mniejsza niż jej marginesy"));
    p.printIf = r.expr("printIf");
    p.visible = r.flag("visible", true);
    // Has to be set before the children are built, because object() takes font_ as the base of
    // every text font on this page.
    font_ = FontSpec();
    font_.family = r.str("font", font_.family);
    font_.size = r.num("fontSize", font_.size);
    r.finish();
    // Each band kind is kept once; a second <pageHeader> replaces the first. <data> elements pile
    // up in order.
    for (const XmlNode& c : n.children) {
      const QString& e = c.name;
      if (e == QLatin1String("reportTitle"))
        p.title = band(c);
      else if (e == QLatin1String("reportSummary"))
        p.summary = band(c);
      else if (e == QLatin1String("pageHeader"))
        p.pageHeader = band(c);
      else if (e == QLatin1String("pageFooter"))
        p.pageFooter = band(c);
      else if (e == QLatin1String("columnHeader"))
        p.columnHeader = band(c);
      else if (e == QLatin1String("data"))
        p.data.push_back(data(c));
      else
        fail(c, QStringLiteral("nieznany element <%1> strony").arg(e));
    }
    return p;
  }

  // name defaults to the dataset. Field lists are split on ';', with empty items skipped and the
  // rest trimmed, so "a; b;" gives a and b. Both lists must have the same count, since they pair
  // up by position.
  DataDef data(const XmlNode& n) {
    DataDef d;
    Reader r(n, templ_);
    d.dataset = r.str("dataset");
    if (d.dataset.isEmpty()) r.fail(QStringLiteral("pasmo danych bez atrybutu dataset"));
    d.name = r.str("name", d.dataset);
    d.keepTogether = r.flag("keepTogether", false);
    d.printIfDetailEmpty = r.flag("printIfDetailEmpty", true);
    const auto fields = [](const QString& s) {
      QStringList out;
      for (const QString& f : s.split(u';', Qt::SkipEmptyParts)) out << f.trimmed();
      return out;
    };
    d.masterFields = fields(r.str("masterFields"));
    d.detailFields = fields(r.str("detailFields"));
    if (d.masterFields.size() != d.detailFields.size())
      r.fail(QStringLiteral("masterFields i detailFields muszą mieć tyle samo pól"));
    r.finish();
    for (const XmlNode& c : n.children) {
      const QString& e = c.name;
      if (e == QLatin1String("header"))
        d.header = band(c);
      else if (e == QLatin1String("row"))
        d.row = band(c);
      else if (e == QLatin1String("footer"))
        d.footer = band(c);
      else if (e == QLatin1String("group"))
        d.groups.push_back(group(c));
      else if (e == QLatin1String("data"))
        d.details.push_back(data(c));
      else
        fail(c, QStringLiteral("nieznany element <%1> pasma danych").arg(e));
    }
    // Checked after the children are read, because <row> may come after header, group or nested
    // data elements.
    if (!d.row) fail(n, QStringLiteral("pasmo danych „%1” nie ma elementu <row>").arg(d.name));
    return d;
  }

  // Unlike a band's printIf, the condition is required: a group has nothing to break on without
  // it.
  GroupDef group(const XmlNode& n) {
    GroupDef g;
    Reader r(n, templ_);
    g.name = r.str("name");
    auto cond = r.expr("condition");
    if (!cond) r.fail(QStringLiteral("grupa bez warunku (atrybut condition)"));
    g.condition = *cond;
    g.keepTogether = r.flag("keepTogether", false);
    g.startNewPage = r.flag("startNewPage", false);
    r.finish();
    for (const XmlNode& c : n.children) {
      if (c.name == QLatin1String("header"))
        g.header = band(c);
      else if (c.name == QLatin1String("footer"))
        g.footer = band(c);
      else
        fail(c, QStringLiteral("nieznany element <%1> grupy").arg(c.name));
    }
    return g;
  }

  // Any child other than <child> is taken as an object, so an unknown element name here is
  // reported by object(). A <child> is read recursively as a full band.
  Band band(const XmlNode& n) {
    Band b;
    Reader r(n, templ_);
    b.name = r.str("name");
    b.height = r.num("height", 0);
    if (b.height < 0) r.fail(QStringLiteral("ujemna wysokość pasma"));
    b.printIf = r.expr("printIf");
    b.pageBreakBefore = r.flag("pageBreakBefore", false);
    b.pageBreakAfter = r.flag("pageBreakAfter", false);
    b.repeat = r.flag("repeat", false);
    b.printOnFirstPage = r.flag("printOnFirstPage", true);
    b.printOnLastPage = r.flag("printOnLastPage", true);
    r.finish();
    for (const XmlNode& c : n.children) {
      if (c.name == QLatin1String("child"))
        b.children.push_back(band(c));
      else
        b.objects.push_back(object(c));
    }
    return b;
  }

  // Common to every object kind: missing sizes default to 0, and tag is cut to an int, so "2.7"
  // gives 2.
  void geometry(Reader& r, ReportObject& o) {
    o.name = r.str("name");
    o.rect = QRectF(r.num("left", 0), r.num("top", 0), r.num("width", 0), r.num("height", 0));
    o.tag = int(r.num("tag", 0));
    o.printIf = r.expr("printIf");
    o.stretch = r.choice("stretch", StretchMode::None,
                         {{"none", StretchMode::None}, {"grow", StretchMode::Grow}, {"max", StretchMode::Max}});
  }

  // Starts from the page font and lets each attribute override it; a size of zero or below fails.
  FontSpec font(Reader& r, const FontSpec& base) {
    FontSpec f = base;
    f.family = r.str("font", f.family);
    f.size = r.num("size", f.size);
    if (f.size <= 0) r.fail(QStringLiteral("rozmiar czcionki musi być dodatni"));
    f.bold = r.flag("bold", f.bold);
    f.italic = r.flag("italic", f.italic);
    f.underline = r.flag("underline", f.underline);
    return f;
  }

  // Like Reader::parse, but for text templates, so a parse fault carries this element's line.
  TextTemplate textOf(const Reader& r, const QString& text, bool expressions) const {
    try {
      return TextTemplate::parse(text, expressions);
    } catch (const ReportError& e) {
      r.fail(e.message());
    }
  }

  // The element name picks the kind. Only the attributes of that kind are read, so an attribute of
  // another kind, such as weight on <text>, is left unread and rejected by finish.
  ReportObject object(const XmlNode& n) {
    ReportObject o;
    Reader r(n, templ_);
    const QString& e = n.name;
    geometry(r, o);
    if (e == QLatin1String("text") || e == QLatin1String("rich")) {
      o.kind = e == QLatin1String("text") ? ReportObject::Kind::Text : ReportObject::Kind::Rich;
      o.font = font(r, font_);
      o.color = r.color("color", Qt::black);
      o.fill = r.color("fill", QColor());
      // Horizontal and vertical alignment are separate attributes, OR-ed into one Qt::Alignment.
      const Qt::Alignment h = r.choice("align", Qt::Alignment(Qt::AlignLeft),
                                       {{"left", Qt::AlignLeft},
                                        {"center", Qt::AlignHCenter},
                                        {"right", Qt::AlignRight},
                                        {"justify", Qt::AlignJustify}});
      const Qt::Alignment v = r.choice("valign", Qt::Alignment(Qt::AlignTop),
                                       {{"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}});
      o.align = h | v;
      o.wrap = r.flag("wrap", true);
      try {
        o.format = DisplayFormat::parse(r.str("format"));
      } catch (const ReportError& err) {
        r.fail(err.message());
      }
      o.hideZeros = r.flag("hideZeros", false);
      // "all" sets all four sides; otherwise each letter sets one side, so "lb" draws left and
      // bottom. Any other letter fails.
      const QString frame = r.str("frame", QStringLiteral("none")).trimmed();
      if (frame == QLatin1String("all")) {
        o.frame.left = o.frame.top = o.frame.right = o.frame.bottom = true;
      } else if (frame != QLatin1String("none")) {
        for (QChar c : frame) {
          if (c == u'l')
            o.frame.left = true;
          else if (c == u't')
            o.frame.top = true;
          else if (c == u'r')
            o.frame.right = true;
          else if (c == u'b')
            o.frame.bottom = true;
          else
            r.fail(QStringLiteral("ramka to all, none albo litery l, t, r, b"));
        }
      }
      o.frame.width = r.num("frameWidth", o.frame.width);
      o.frame.color = r.color("frameColor", Qt::black);
      // One number sets both paddings; two set x then y. "1" gives 1 and 1, "1,2" gives 1 and 2,
      // "1,2,3" fails.
      if (r.has("padding")) {
        const QStringList p = r.str("padding").split(u',');
        bool ok1 = false, ok2 = true;
        o.padX = p.value(0).trimmed().toDouble(&ok1);
        o.padY = p.size() > 1 ? p[1].trimmed().toDouble(&ok2) : o.padX;
        if (!ok1 || !ok2 || p.size() > 2) r.fail(QStringLiteral("padding to jedna albo dwie liczby"));
      } else {
        r.str("padding");
      }
      const bool expressions = r.flag("expressions", true);
      // A text attribute replaces the element's text. The second str call marks "text" as used
      // even when it is absent.
      QString content = n.text.trimmed();
      if (r.has("text")) content = r.str("text");
      r.str("text");
      o.text = textOf(r, content, expressions);
    } else if (e == QLatin1String("line") || e == QLatin1String("rect")) {
      o.kind = e == QLatin1String("line") ? ReportObject::Kind::Line : ReportObject::Kind::Rect;
      o.weight = r.num("weight", o.weight);
      o.color = r.color("color", Qt::black);
      o.fill = r.color("fill", QColor());
    } else if (e == QLatin1String("picture")) {
      o.kind = ReportObject::Kind::Picture;
      o.source = r.expr("source");
      o.keepAspect = r.flag("keepAspect", true);
      // The element's text is base64 image data. When it is empty, no embedded image is set; bytes
      // QImage cannot load fail.
      const QByteArray data = QByteArray::fromBase64(n.text.trimmed().toLatin1());
      if (!data.isEmpty() && !o.image.loadFromData(data)) r.fail(QStringLiteral("obraz w szablonie jest uszkodzony"));
    } else if (e == QLatin1String("crosstab")) {
      o.kind = ReportObject::Kind::CrossTab;
      auto ct = std::make_shared<CrossTabDef>();
      ct->dataset = r.str("dataset");
      if (ct->dataset.isEmpty()) r.fail(QStringLiteral("tabela przestawna bez atrybutu dataset"));
      // Fetches a required expression attribute and fails with its name when it is missing.
      const auto need = [&](const char* a) {
        auto x = r.expr(a);
        if (!x) r.fail(QStringLiteral("tabela przestawna bez atrybutu %1").arg(QLatin1String(a)));
        return *x;
      };
      ct->row = need("row");
      ct->column = need("column");
      ct->cell = need("cell");
      ct->aggregate = r.choice("aggregate", AggFunc::Sum,
                               {{"sum", AggFunc::Sum},
                                {"count", AggFunc::Count},
                                {"min", AggFunc::Min},
                                {"max", AggFunc::Max},
                                {"avg", AggFunc::Avg}});
      try {
        ct->cellFormat = DisplayFormat::parse(r.str("format"));
        ct->columnFormat = DisplayFormat::parse(r.str("columnFormat"));
      } catch (const ReportError& err) {
        r.fail(err.message());
      }
      ct->font = font(r, font_);
      ct->rowHeaderWidth = r.num("rowHeaderWidth", ct->rowHeaderWidth);
      ct->columnWidth = r.num("columnWidth", ct->columnWidth);
      ct->rowHeight = r.num("rowHeight", ct->rowHeight);
      if (ct->rowHeaderWidth <= 0 || ct->columnWidth <= 0 || ct->rowHeight <= 0)
        r.fail(QStringLiteral("wymiary tabeli przestawnej muszą być dodatnie"));
      ct->rowTotals = r.flag("rowTotals", false);
      ct->columnTotals = r.flag("columnTotals", false);
      ct->totalCaption = r.str("totalCaption", ct->totalCaption);
      ct->corner = r.str("corner");
      const std::initializer_list<std::pair<const char*, SortOrder>> sorts = {
          {"none", SortOrder::None}, {"asc", SortOrder::Ascending}, {"desc", SortOrder::Descending}};
      ct->rowSort = r.choice("rowSort", SortOrder::None, sorts);
      ct->columnSort = r.choice("columnSort", SortOrder::Ascending, sorts);
      ct->headerFill = r.color("headerFill", ct->headerFill);
      o.crossTab = std::move(ct);
    } else {
      r.fail(QStringLiteral("nieznany element <%1>").arg(e));
    }
    // Runs after every kind-specific read, so finish sees the complete list of accepted names.
    r.finish();
    // Lines may have any width, since they run by width and height; crosstabs size themselves.
    // Other objects need a width above zero, while a height of zero is allowed.
    if (o.kind != ReportObject::Kind::CrossTab && o.kind != ReportObject::Kind::Line &&
        (o.rect.width() <= 0 || o.rect.height() < 0))
      r.fail(QStringLiteral("obiekt musi mieć dodatnią szerokość"));
    return o;
  }

  QString templ_;
  FontSpec font_;
};

}  // namespace

// The whole text is parsed as XML before anything is built, so syntax faults come out ahead of
// template faults.
Template Template::fromXml(const QString& xml, const QString& name) {
  const XmlNode root = readXml(xml, name);
  return Builder(name).build(root);
}

// Finds the first page whose name matches without regard to case, or returns nullptr. The pointer
// stays valid only while pages is not resized.
PageDef* Template::page(const QString& name) {
  for (PageDef& p : pages)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

// Visits the objects of every kind, in print order: title, page header, column header, each data
// tree, summary, then page footer. In a data tree the order is header, row, footer, group headers
// and footers, then the nested details.
void Template::forEachObject(const std::function<void(ReportObject&)>& f) {
  // A std::function rather than auto, so the lambda can call itself for nested child bands; a
  // band's own objects come before its children's.
  std::function<void(Band&)> inBand = [&](Band& b) {
    for (ReportObject& o : b.objects) f(o);
    for (Band& c : b.children) inBand(c);
  };
  const auto opt = [&](std::optional<Band>& b) {
    if (b) inBand(*b);
  };
  std::function<void(DataDef&)> inData = [&](DataDef& d) {
    opt(d.header);
    opt(d.row);
    opt(d.footer);
    for (GroupDef& g : d.groups) {
      opt(g.header);
      opt(g.footer);
    }
    for (DataDef& dd : d.details) inData(dd);
  };
  for (PageDef& p : pages) {
    opt(p.title);
    opt(p.pageHeader);
    opt(p.columnHeader);
    for (DataDef& d : p.data) inData(d);
    opt(p.summary);
    opt(p.pageFooter);
  }
}

}  // namespace report
