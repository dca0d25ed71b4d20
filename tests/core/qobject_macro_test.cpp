// Every QObject subclass of the application and the program declares Q_OBJECT, so that its
// meta-object is its own: qobject_cast, its class name in logs and tests, and its signals all
// depend on it. A class is a QObject when its first base is one: a Qt class (all but the few that
// are not QObjects) or a class of these sources that declares Q_OBJECT itself.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace brumelo {
namespace {

struct ClassDeclaration {
  QString file;
  QString name;
  QString base;
  bool declaresMacro = false;
};

// The Qt classes used as a first base that are no QObjects.
bool isPlainQtClass(const QString& base) {
  static const QSet<QString> plain{QStringLiteral("QAccessibleWidget"), QStringLiteral("QAccessibleObject"),
                                   QStringLiteral("QAccessibleInterface"), QStringLiteral("QRunnable"),
                                   QStringLiteral("QEvent"), QStringLiteral("QKeyEvent"),
                                   QStringLiteral("QGraphicsEffect"), QStringLiteral("QStyleOption")};
  return plain.contains(base);
}

std::vector<ClassDeclaration> classDeclarations() {
  std::vector<ClassDeclaration> classes;
  // A class with a body and a public first base; the macro is looked for at the body's start.
  static const QRegularExpression declaration(QStringLiteral(
      R"(^[ \t]*(?:class|struct)[ \t]+(\w+)(?:[ \t]+final)?[ \t]*:[ \t]*public[ \t]+([\w:]+)[^;{]*\{([^}]{0,200}))"),
      QRegularExpression::MultilineOption);
  for (const char* folder : {"app", "host"}) {
    const QString root = QStringLiteral(BRUMELO_SOURCE_DIR "/") + QLatin1String(folder);
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(file.readAll());
      for (auto match = declaration.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const QString base = found.captured(2).section(QStringLiteral("::"), -1);
        classes.push_back({path.mid(root.size() - int(qstrlen(folder))), found.captured(1), base,
                           found.captured(3).contains(QStringLiteral("Q_OBJECT"))});
      }
    }
  }
  return classes;
}

TEST(QObjectMacroTest, EveryQObjectSubclassDeclaresQObject) {
  const std::vector<ClassDeclaration> classes = classDeclarations();
  ASSERT_GT(classes.size(), 100u);  // the sources were found
  QSet<QString> declared;
  for (const ClassDeclaration& c : classes) {
    if (c.declaresMacro) declared.insert(c.name);
  }
  QStringList missing;
  for (const ClassDeclaration& c : classes) {
    const bool qtBase = c.base.startsWith(QLatin1Char('Q')) && c.base.size() > 1 && c.base[1].isUpper();
    const bool qobject = (qtBase && !isPlainQtClass(c.base)) || declared.contains(c.base);
    if (qobject && !c.declaresMacro) missing << c.file + QStringLiteral(": ") + c.name + QStringLiteral(" : ") + c.base;
  }
  EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), "");
}

}  // namespace
}  // namespace brumelo
