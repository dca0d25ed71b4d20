// Every include of the application library points down the layers: presentation → domain → data
// → the shared layers → core. An include is read as the compiler finds it — quoted or in angle
// brackets, beside the including file or from app/, through "../" — and one that reaches another
// feature's screens through a header it may include is found too. Which library a file belongs to
// is the linker's to hold (cmake/AppLayers.cmake); this test names the file and line.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace brumelo {
namespace {

// The layer a file of app/ belongs to: "core", "models", …, "features/<name>/<part>", or "root"
// for the library's entry.
QString layerOf(const QString& path) {
  const QStringList parts = path.split(QLatin1Char('/'));
  if (parts.size() == 1) return QStringLiteral("root");
  if (parts[0] == QLatin1String("features") && parts.size() >= 4) return parts.mid(0, 3).join(QLatin1Char('/'));
  if (parts[0] == QLatin1String("features")) return parts.mid(0, 2).join(QLatin1Char('/'));
  return parts[0];
}

// What each shared layer may include besides itself.
const std::map<QString, QSet<QString>>& sharedArrows() {
  static const std::map<QString, QSet<QString>> arrows{
      {QStringLiteral("core"), {}},
      {QStringLiteral("models"), {QStringLiteral("core")}},
      {QStringLiteral("data"), {QStringLiteral("core"), QStringLiteral("models")}},
      {QStringLiteral("l10n"), {QStringLiteral("core"), QStringLiteral("models")}},
      {QStringLiteral("theme"), {QStringLiteral("core"), QStringLiteral("l10n")}},
      {QStringLiteral("services"),
       {QStringLiteral("core"), QStringLiteral("models"), QStringLiteral("data"), QStringLiteral("l10n")}},
      {QStringLiteral("shared"),
       {QStringLiteral("core"), QStringLiteral("models"), QStringLiteral("l10n"), QStringLiteral("theme")}},
      {QStringLiteral("widgets"),
       {QStringLiteral("core"), QStringLiteral("models"), QStringLiteral("l10n"), QStringLiteral("theme"),
        QStringLiteral("shared")}},
  };
  return arrows;
}

int partRank(const QString& part) {
  if (part == QLatin1String("data")) return 0;
  if (part == QLatin1String("domain")) return 1;
  if (part == QLatin1String("presentation")) return 2;
  return -1;
}

// A state or view model of another feature may be read by a screen; its screens and widgets not.
bool isPresentationState(const QString& target) {
  static const QRegularExpression state(QStringLiteral("_(view_model|ui_state|state|intent|providers?)\\.h$"));
  return state.match(target).hasMatch();
}

// Why `from` may not include `target`, or empty when it may.
QString arrowFault(const QString& from, const QString& target) {
  const QString source = layerOf(from);
  const QString dest = layerOf(target);
  if (source == dest || source == QLatin1String("root")) return {};
  if (dest == QLatin1String("root")) return QStringLiteral("the library's entry is included by nothing");
  const auto shared = sharedArrows().find(source);
  if (shared != sharedArrows().end()) {
    if (shared->second.contains(dest)) return {};
    return source + QStringLiteral(" may not include ") + dest;
  }
  const QStringList s = source.split(QLatin1Char('/'));
  if (s.size() < 3 || partRank(s[2]) < 0)
    return QStringLiteral("feature files live in data/, domain/ or presentation/");
  // Every shared layer is below the features.
  if (sharedArrows().count(dest)) return {};
  const QStringList d = dest.split(QLatin1Char('/'));
  if (d.size() < 3 || partRank(d[2]) < 0)
    return QStringLiteral("feature files live in data/, domain/ or presentation/");
  const bool sameFeature = s[1] == d[1];
  if (partRank(d[2]) > partRank(s[2])) return s[2] + QStringLiteral(" may not include ") + d[2];
  if (sameFeature || d[2] != QLatin1String("presentation")) return {};
  if (s[1] == QLatin1String("main")) return {};  // the composition root puts the screens together
  if (isPresentationState(target)) return {};
  return QStringLiteral("only features/main composes another feature's screens");
}

QString featureOf(const QString& path) {
  const QStringList parts = path.split(QLatin1Char('/'));
  return parts.size() >= 3 && parts[0] == QLatin1String("features") ? parts[1] : QString();
}

struct Include {
  QString file;
  int line = 0;
  QString target;  // the included file, relative to app/ ("../…" when it lies outside)
};

// The file an include directive names, as the compiler finds it: a quoted name beside the
// including file first, then (quoted or not) from app/. Nothing for Qt's, the system's and
// generated headers.
std::optional<QString> resolveInclude(const QDir& app, const QString& from, const QString& spelled, bool quoted) {
  QStringList candidates;
  if (quoted) candidates << QFileInfo(from).path() + QLatin1Char('/') + spelled;
  candidates << spelled;
  for (const QString& candidate : candidates) {
    const QString clean = QDir::cleanPath(candidate);
    if (QFileInfo(app.filePath(clean)).isFile()) return clean;
  }
  return std::nullopt;
}

std::vector<Include> libraryIncludes(const QString& appDir) {
  static const QRegularExpression directive(QStringLiteral("^\\s*#\\s*include\\s*([\"<])([^\">]+)[\">]"));
  const QDir app(appDir);
  std::vector<Include> includes;
  QDirIterator it(appDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    const QString relative = app.relativeFilePath(path);
    int number = 0;
    while (!file.atEnd()) {
      ++number;
      const auto match = directive.match(QString::fromUtf8(file.readLine()));
      if (!match.hasMatch()) continue;
      const bool quoted = match.captured(1) == QLatin1String("\"");
      if (auto target = resolveInclude(app, relative, match.captured(2), quoted)) {
        includes.push_back({relative, number, *target});
      }
    }
  }
  return includes;
}

// The faults of `includes`: each include checked by arrowFault, and each header of another
// feature's presentation that a file reaches through one it may include (a view model that
// pulls in its screen).
QStringList includeFaults(const std::vector<Include>& includes) {
  std::map<QString, std::vector<const Include*>> byFile;
  for (const Include& include : includes) byFile[include.file].push_back(&include);
  QStringList faults;
  const auto where = [](const Include& include) {
    return QStringLiteral("app/%1:%2: includes %3").arg(include.file).arg(include.line).arg(include.target);
  };
  for (const Include& include : includes) {
    if (include.target.startsWith(QLatin1String("../"))) {
      faults << where(include) + QStringLiteral(" — outside the library");
      continue;
    }
    if (const QString fault = arrowFault(include.file, include.target); !fault.isEmpty()) {
      faults << where(include) + QStringLiteral(" — ") + fault;
      continue;
    }
    const QString source = layerOf(include.file);
    const QString dest = layerOf(include.target);
    if (source == dest || !dest.endsWith(QLatin1String("/presentation")) ||
        featureOf(include.file) == QLatin1String("main") || layerOf(include.file) == QLatin1String("root")) {
      continue;
    }
    // Another feature's state or view model: what it includes of its own presentation must be
    // state too.
    std::set<QString> seen{include.target};
    std::vector<std::pair<QString, QString>> open{{include.target, include.target}};
    while (!open.empty()) {
      const auto [header, chain] = open.back();
      open.pop_back();
      for (const Include* next : byFile[header]) {
        if (!seen.insert(next->target).second || layerOf(next->target) != dest) continue;
        const QString through = chain + QStringLiteral(" → ") + next->target;
        if (!isPresentationState(next->target)) {
          faults << where(include) + QStringLiteral(" — reaches another feature's screens: ") + through;
        }
        open.emplace_back(next->target, through);
      }
    }
  }
  faults.sort();
  return faults;
}

// A cycle among the features other than the composition root, as "a → b → a", or empty.
QString featureCycle(const std::vector<Include>& includes) {
  std::map<QString, std::set<QString>> graph;
  for (const Include& include : includes) {
    const QString from = featureOf(include.file);
    const QString to = featureOf(include.target);
    if (from.isEmpty() || to.isEmpty() || from == to || from == QLatin1String("main")) continue;
    graph[from].insert(to);
  }
  std::map<QString, int> state;  // 1 on the path, 2 done
  QStringList path;
  std::function<QString(const QString&)> visit = [&](const QString& node) -> QString {
    state[node] = 1;
    path << node;
    for (const QString& next : graph[node]) {
      if (state[next] == 1) return (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" → "));
      if (state[next] == 0) {
        if (QString cycle = visit(next); !cycle.isEmpty()) return cycle;
      }
    }
    path.removeLast();
    state[node] = 2;
    return {};
  };
  for (const auto& [node, edges] : graph) {
    if (state[node] == 0) {
      if (QString cycle = visit(node); !cycle.isEmpty()) return cycle;
    }
  }
  return {};
}

TEST(IncludeArrowsTest, TheRulesTellAllowedFromForbidden) {
  const struct {
    const char* from;
    const char* target;
    bool allowed;
  } cases[] = {
      {"models/expense.h", "core/row.h", true},
      {"core/row.h", "models/expense.h", false},
      {"data/expense_database.cpp", "features/sync/data/sync_push_service.h", false},
      {"core/currency/currency_detection.h", "l10n/texts.h", false},
      {"services/category_service.cpp", "data/database.h", true},
      {"widgets/category_icon.cpp", "services/category_service.h", false},
      {"features/expense/presentation/a.cpp", "features/expense/data/b.h", true},
      {"features/expense/data/b.cpp", "features/expense/presentation/a.h", false},
      {"features/expense/domain/b.cpp", "features/budget/domain/c.h", true},
      {"features/account/presentation/x.cpp", "features/sync/presentation/sync_view_model.h", true},
      {"features/account/presentation/x.cpp", "features/expense/presentation/entry_screen.h", false},
      {"features/main/presentation/x.cpp", "features/expense/presentation/entry_screen.h", true},
      {"features/expense/data/b.cpp", "main_desktop.h", false},
      {"main_desktop.cpp", "features/main/presentation/app.h", true},
      {"features/budget/budget.h", "core/row.h", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arrowFault(QString::fromLatin1(c.from), QString::fromLatin1(c.target)).isEmpty(), c.allowed)
        << c.from << " → " << c.target;
  }
  // Read as the compiler finds them: in angle brackets, through "../", beside the file.
  QTemporaryDir dir;
  const QDir app(dir.path());
  for (const char* path : {"core/row.h", "models/expense.h", "features/a/presentation/a_view_model.h",
                           "features/a/presentation/a_screen.h", "features/b/presentation/b.cpp"}) {
    app.mkpath(QFileInfo(app.filePath(QLatin1String(path))).path());
    QFile(app.filePath(QLatin1String(path))).open(QIODevice::WriteOnly);
  }
  const auto write = [&](const char* path, const char* text) {
    QFile file(app.filePath(QLatin1String(path)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  write("core/row.h", "#include <models/expense.h>\n#include \"../models/expense.h\"\n#include <QString>\n");
  write("features/a/presentation/a_view_model.h", "#include \"a_screen.h\"\n");
  write("features/b/presentation/b.cpp", "#include \"features/a/presentation/a_view_model.h\"\n");
  const QStringList faults = includeFaults(libraryIncludes(dir.path()));
  EXPECT_EQ(faults, (QStringList{
                        QStringLiteral("app/core/row.h:1: includes models/expense.h — core may not include models"),
                        QStringLiteral("app/core/row.h:2: includes models/expense.h — core may not include models"),
                        QStringLiteral("app/features/b/presentation/b.cpp:1: includes "
                                       "features/a/presentation/a_view_model.h — reaches another feature's screens: "
                                       "features/a/presentation/a_view_model.h → features/a/presentation/a_screen.h"),
                    }))
      << faults.join(QLatin1Char('\n')).toStdString();

  const std::vector<Include> circle{{"features/a/data/x.cpp", 1, "features/b/data/y.h"},
                                    {"features/b/domain/y.cpp", 1, "features/a/data/x.h"}};
  EXPECT_EQ(featureCycle(circle), QStringLiteral("a → b → a"));
}

TEST(IncludeArrowsTest, EveryIncludeOfTheLibraryPointsDown) {
  const QString appDir = QStringLiteral(BRUMELO_SOURCE_DIR "/app");
  const std::vector<Include> includes = libraryIncludes(appDir);
  ASSERT_FALSE(includes.empty()) << "no sources under " << appDir.toStdString();
  const QStringList faults = includeFaults(includes);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(featureCycle(includes), QString());
}

}  // namespace
}  // namespace brumelo
