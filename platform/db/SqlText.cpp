/*
 * Scans SQL text with one shared lexer, skipQuoted, which steps over string literals, quoted names
 * and both comment styles, so the other scanners only react to code outside them. firstKeyword
 * uses it to find a statement's leading word, and scopeOf turns that word into how much text
 * parseParams rewrites. parseParams replaces each :NAME by '?' and records one upper-case name per
 * '?'. splitScript walks a whole script with the same lexer, cuts it at the current terminator and
 * switches terminators when it meets a SET TERM statement.
 */
#include "platform/db/SqlText.h"

#include <QRegularExpression>

namespace db::SqlText {

// Doubling inner quotes lets the server read the original name back: A"B becomes "A""B".
QString quotedIdentifier(const QString& name) {
  QString s = name;
  s.replace(u'"', QStringLiteral("\"\""));
  return u'"' + s + u'"';
}

namespace {

// Digits and '$' cannot start a name, so ":1" is left in the text as written.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// When s[i] opens a string, quoted name or comment, returns the index just past it; else i.
qsizetype skipQuoted(const QString& s, qsizetype i) {
  const qsizetype n = s.size();
  const QChar c = s[i];
  // A doubled quote stays inside the literal: in 'it''s' the scan steps over both quotes and ends
  // past the last one. An unclosed literal or block comment runs to the end of the text.
  if (c == u'\'' || c == u'"') {
    qsizetype j = i + 1;
    while (j < n) {
      if (s[j] == c) {
        if (j + 1 < n && s[j + 1] == c) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    return n;
  }
  if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
    // A line comment ends just past its newline.
    qsizetype j = s.indexOf(u'\n', i);
    return j < 0 ? n : j + 1;
  }
  if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
    qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
    return j < 0 ? n : j + 2;
  }
  return i;
}

enum class ParamScope { All, Header, None };

ParamScope scopeOf(const QString& sql) {
  const QString kw = firstKeyword(sql);
  static const QStringList data = {QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("INSERT"),
                                   QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("MERGE")};
  // Data statements get all their parameters replaced. EXECUTE BLOCK is limited to its header.
  // EXECUTE followed by anything else counts as data. Every other keyword, DDL included, is left
  // alone.
  if (data.contains(kw)) return ParamScope::All;
  if (kw == QLatin1String("EXECUTE")) {
    static const QRegularExpression block(QStringLiteral("^\\s*EXECUTE\\s+BLOCK\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // after comments: firstKeyword already skipped them, look at the remaining text
    QString rest = sql;
    qsizetype i = 0;
    // The anchored pattern needs BLOCK to follow EXECUTE at the very start, so leading blanks and
    // comments are skipped again. A string literal is not a comment and stops the skip.
    while (i < rest.size()) {
      const qsizetype j = skipQuoted(rest, i);
      if (j != i && (rest[i] == u'-' || rest[i] == u'/')) {
        i = j;
        continue;
      }
      if (rest[i].isSpace()) {
        ++i;
        continue;
      }
      break;
    }
    return block.match(rest.mid(i)).hasMatch() ? ParamScope::Header : ParamScope::All;
  }
  return ParamScope::None;
}

}  // namespace

QString firstKeyword(const QString& sql) {
  qsizetype i = 0;
  const qsizetype n = sql.size();
  while (i < n) {
    const QChar c = sql[i];
    // Opening brackets are skipped with the blanks, so "(SELECT 1)" yields SELECT.
    if (c.isSpace() || c == u'(') {
      ++i;
      continue;
    }
    // A '-' or '/' that does not open a comment stops the scan, and the word comes back empty.
    if ((c == u'-' || c == u'/')) {
      const qsizetype j = skipQuoted(sql, i);
      if (j != i) {
        i = j;
        continue;
      }
    }
    break;
  }
  qsizetype j = i;
  while (j < n && isIdentChar(sql[j])) ++j;
  return sql.mid(i, j - i).toUpper();
}

ParsedSql parseParams(const QString& sql) {
  ParsedSql out;
  const ParamScope scope = scopeOf(sql);
  // Out of scope: the text is returned unchanged with no occurrences.
  if (scope == ParamScope::None) {
    out.text = sql;
    return out;
  }
  out.text.reserve(sql.size());
  const qsizetype n = sql.size();
  int depth = 0;
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    const qsizetype j = skipQuoted(sql, i);
    if (j != i) {
      out.text += QStringView(sql).mid(i, j - i);
      i = j;
      continue;
    }
    // Depth is counted so that an AS inside brackets, such as CAST(:A AS INT) in a parameter
    // default, does not end the header. The word-boundary checks keep words like ALIAS from
    // matching.
    if (scope == ParamScope::Header) {
      if (c == u'(') ++depth;
      if (c == u')') --depth;
      // the block's body starts at the first AS outside brackets
      if (depth == 0 && (c == u'A' || c == u'a') && i + 1 < n && (sql[i + 1] == u'S' || sql[i + 1] == u's') &&
          (i == 0 || !isIdentChar(sql[i - 1])) && (i + 2 >= n || !isIdentChar(sql[i + 2]))) {
        out.text += QStringView(sql).mid(i);
        return out;
      }
    }
    // Each use of a name gets its own occurrence. ":X ... :X" yields two '?' and two entries named
    // X.
    if (c == u':' && i + 1 < n && isIdentStart(sql[i + 1])) {
      qsizetype k = i + 1;
      while (k < n && isIdentChar(sql[k])) ++k;
      out.occurrences << sql.mid(i + 1, k - i - 1).toUpper();
      out.text += u'?';
      i = k;
      continue;
    }
    // A '?' already in the source keeps its place with an empty name, so occurrence indexes match
    // the server's parameter order.
    if (c == u'?') out.occurrences << QString();
    out.text += c;
    ++i;
  }
  return out;
}

QVector<ScriptStatement> splitScript(const QString& script) {
  QVector<ScriptStatement> out;
  QString term = QStringLiteral(";");
  static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const qsizetype n = script.size();
  qsizetype start = 0, i = 0;
  int line = 1, startLine = 1;
  bool hasCode = false;  // the current statement holds more than blanks and comments

  // The text is trimmed, and it is kept only if it held code. "SET TERM ^ ;" switches the
  // terminator to '^' and is not output. "SET TERM ; ^" later switches it back.
  auto finish = [&](qsizetype end) {
    const QString text = script.mid(start, end - start).trimmed();
    if (hasCode) {
      const auto m = setTerm.match(text);
      if (m.hasMatch())
        term = m.captured(1);
      else
        out.push_back({text, startLine});
    }
    hasCode = false;
  };

  while (i < n) {
    const QChar c = script[i];
    const qsizetype j = skipQuoted(script, i);
    if (j != i) {
      // Only literals and quoted names make a statement start. A comment alone leaves hasCode
      // false, so comment-only pieces are dropped.
      if (c == u'\'' || c == u'"') {
        if (!hasCode) {
          startLine = line;
          start = i;
        }
        hasCode = true;
      }
      // Counting newlines inside skipped regions keeps the start lines right after multi-line
      // comments or literals.
      line += int(QStringView(script).mid(i, j - i).count(u'\n'));
      i = j;
      continue;
    }
    // The terminator is matched case-insensitively, only outside quotes and comments.
    if (QStringView(script).mid(i).startsWith(term, Qt::CaseInsensitive)) {
      finish(i);
      i += term.size();
      start = i;
      continue;
    }
    if (c == u'\n') ++line;
    if (!c.isSpace()) {
      if (!hasCode) {
        startLine = line;
        // statement text starts here; comments before it are not part of it
        start = i;
      }
      hasCode = true;
    }
    ++i;
  }
  // Trailing text with no terminator still becomes a statement if it holds code.
  finish(n);
  return out;
}

}  // namespace db::SqlText
