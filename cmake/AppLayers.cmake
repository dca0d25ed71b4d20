# Which files of app/ belong to the screen library; every other file of app/ is the domain's.
# Paths relative to app/: the screen folders, every feature's presentation/, and the few files
# that put the domain's interfaces on widgets while they live beside domain code.
set(BRUMELO_SCREEN_PATHS
  "(theme|widgets|core/router)/|features/[^/]+/presentation/|main_desktop\\.|shared/category_icons\\.|core/dialog_wait\\.|core/guarded_application\\.|core/platform/qt_platform_services\\.|core/currency/thousands_separator_input_formatter\\.|core/currency/whole_amount_validator\\.|l10n/widget_localizations\\.|l10n/failure_text\\.")
# Qt Widgets headers, the other way a file shows it needs the screen side.
set(BRUMELO_WIDGET_HEADERS
  "<(QtWidgets/|QtCharts/|QApplication|QWidget|QDialog|QAbstract(Button|ItemView|ScrollArea|Spin|Slider)|QLabel|QPushButton|QToolButton|QLineEdit|QTextEdit|QPlainTextEdit|QComboBox|QCheckBox|QRadioButton|QScrollArea|QScrollBar|QStackedWidget|QTableView|QTreeView|QListView|QHeaderView|QMainWindow|QMenu|QAction|QShortcut|QBoxLayout|QVBoxLayout|QHBoxLayout|QGridLayout|QFormLayout|QLayout|QFrame|QSpinBox|QDateEdit|QCalendarWidget|QFileDialog|QMessageBox|QStyle|QKeyEvent|QMouseEvent|QFocusEvent|QPainter|QPixmap|QImage|QIcon|QScreen|QWindow|QKeySequence|QClipboard|QGuiApplication)[>.]")

# Splits `sources` (absolute paths of test files) into those that reach the screens and the rest:
# a file reaches them when it includes a screen-side header of app/, a Qt Widgets header, or a
# header of `sources` that does.
function(brumelo_split_by_layer out_domain out_screen)
  set(sources ${ARGN})
  set(screen "")
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    set(screen_names "")
    foreach(file ${screen})
      get_filename_component(name ${file} NAME)
      string(REPLACE "." "\\." name "${name}")
      list(APPEND screen_names "${name}")
    endforeach()
    list(JOIN screen_names "|" screen_regex)
    foreach(file ${sources})
      if(file IN_LIST screen)
        continue()
      endif()
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
      foreach(line ${lines})
        if(line MATCHES "[\"<](${BRUMELO_SCREEN_PATHS})" OR line MATCHES "${BRUMELO_WIDGET_HEADERS}"
           OR (screen_regex AND line MATCHES "[\"/](${screen_regex})\""))
          list(APPEND screen ${file})
          set(changed TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(domain ${sources})
  if(screen)
    list(REMOVE_ITEM domain ${screen})
  endif()
  set(${out_domain} ${domain} PARENT_SCOPE)
  set(${out_screen} ${screen} PARENT_SCOPE)
endfunction()
