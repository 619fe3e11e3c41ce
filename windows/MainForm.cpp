#include "MainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "FindBar.h"
#include "engine/EngineView.h"
#include "FolderChooser.h"
#include "ListView.h"
#include "PatternBox.h"
#include "PreviewPane.h"
#include "ResultsPanel.h"
#include "Twips.h"

namespace vorandelix::windows {
namespace {

template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QLatin1String(name));
  return object;
}

}  // namespace

void MainForm::SetUp(QMainWindow* window, FolderChooser* folderChooser, host::FileSystem& files) {
  chooser = folderChooser;

  const auto button = [](const char* name, const QString& caption, const QString& tip) {
    auto* b = Named(new QPushButton(caption), name);
    b->setToolTip(tip);
    b->setMinimumSize(Px(1215), Px(375));
    return b;
  };
  cmdProcess = button("cmdProcess", tr("&New List"),
                      tr("Create a new list, erasing any files that are already "
                                      "listed below"));
  cmdAddFiles = button("cmdAddFiles", tr("&Append List"),
                       tr("Add more files to those listed below"));
  cmdSave = button("cmdSave", tr("&Save List"),
                   tr("Save resulting list to a text file"));

  frmInclude = Named(new QGroupBox(tr("Include:")), "frmInclude");
  frmInclude->setToolTip(tr("Select which sub-folders you want to scan for files"));
  const auto check = [&](const char* name, const QString& caption, const QString& tip) {
    auto* box = Named(new QCheckBox(caption, frmInclude), name);
    box->setToolTip(tip);
    return box;
  };
  // Each box has a letter of its own in the window: the buttons have N, A
  // and S, the menus F, E and H, the find bar I, the order O and its seed D.
  chkIncludeParent = check("chkIncludeParent", tr("&Parent Folder"),
                           tr("Include files from the parent folder"));
  chkInclude1Level = check("chkInclude1Level", tr("&1 level deep"),
                           tr("Include all sub-folders one level deep"));
  chkInclude2Level = check("chkInclude2Level", tr("&2 levels deep"),
                           tr("Include all sub-folders two levels deep"));
  chkInclude3Level = check("chkInclude3Level", tr("&3 levels deep"),
                           tr("Include all sub-folders three levels deep"));
  chkIncludeSubdirectories =
      check("chkIncludeSubdirectories", tr("A&ll Sub-Folders"),
            tr("Include all sub-folders at all levels deep"));
  chkInclude1Level->setChecked(true);

  lblFileType = Named(new QLabel(tr("File types to include:")), "lblFileType");
  cmbFileType = new PatternBox;
  lblFileType->setBuddy(cmbFileType);
  // A long pattern typed in does not widen the column.
  cmbFileType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbFileType->setMinimumContentsLength(6);
  cmbFileType->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Names of folders neither listed nor entered, in the pattern's syntax.
  lblLeaveOut = Named(new QLabel(tr("Lea&ve out folders:")), "lblLeaveOut");
  txtLeaveOut = Named(new QLineEdit(QString::fromUtf8(engine::kDefaultLeaveOut.data(),
                                                      static_cast<qsizetype>(
                                                          engine::kDefaultLeaveOut.size()))),
                      "txtLeaveOut");
  txtLeaveOut->setToolTip(tr("Folders with these names are neither listed nor entered, at any "
                             "level: names separated by semicolons, * and ? as in the file "
                             "pattern; empty leaves nothing out"));
  txtLeaveOut->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  txtLeaveOut->setCursorPosition(0);
  lblLeaveOut->setBuddy(txtLeaveOut);
  // The order of what a build adds. The entries' data are the engine's
  // orders.
  lblOrder = Named(new QLabel(tr("&Order:")), "lblOrder");
  cmbOrder = Named(new QComboBox, "cmbOrder");
  cmbOrder->addItem(tr("By name"), static_cast<int>(engine::ListOrder::Name));
  cmbOrder->addItem(tr("By date taken"), static_cast<int>(engine::ListOrder::Taken));
  cmbOrder->addItem(tr("By date taken, folder by folder"),
                    static_cast<int>(engine::ListOrder::FolderTaken));
  cmbOrder->addItem(tr("Shuffled"), static_cast<int>(engine::ListOrder::Shuffle));
  cmbOrder->setToolTip(tr("The order of the files a build adds: by folder and name; by the "
                          "date each picture was taken (its modification time when it has "
                          "none), across folders or within each folder; or shuffled"));
  cmbOrder->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbOrder->setMinimumContentsLength(6);
  cmbOrder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lblOrder->setBuddy(cmbOrder);
  lblSeed = Named(new QLabel(tr("See&d:")), "lblSeed");
  txtSeed = Named(new QLineEdit, "txtSeed");
  // Up to 19 digits: every such number is a seed.
  txtSeed->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,19}")), txtSeed));
  txtSeed->setPlaceholderText(tr("new each time"));
  txtSeed->setToolTip(tr("The same seed shuffles the same files the same way again; empty "
                         "draws a new seed for each build, shown in Results"));
  txtSeed->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  txtSeed->setEnabled(false);
  lblSeed->setBuddy(txtSeed);
  lblSeed->setEnabled(false);
  frmResults = new ResultsPanel;

  rtxList = Named(new ListView, "rtxList");
  rtxList->setToolTip(tr("This is the list of files that Vorandelix produces.  "
                                      "Right-click to edit before saving"));
  frmPreview = Named(new PreviewPane(files), "frmPreview");
  frmPreview->setToolTip(tr("The picture of the file on the caret's line"));
  frmFind = Named(new FindBar(*rtxList), "frmFind");

  // --- Layout --------------------------------------------------------------
  auto* includeLayout = new QVBoxLayout(frmInclude);
  includeLayout->setContentsMargins(Px(120), Px(60), Px(60), Px(60));
  includeLayout->setSpacing(0);
  for (QCheckBox* box : {chkIncludeParent, chkInclude1Level, chkInclude2Level, chkInclude3Level,
                         chkIncludeSubdirectories}) {
    includeLayout->addWidget(box);
  }
  includeLayout->addStretch(1);
  frmInclude->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(Px(225));
  buttons->addWidget(cmdProcess);
  buttons->addWidget(cmdAddFiles);
  buttons->addWidget(cmdSave);

  auto* fileType = new QVBoxLayout;
  fileType->setSpacing(Px(45));
  fileType->addWidget(lblFileType);
  fileType->addWidget(cmbFileType);
  // The order and the seed each on one row, their labels beside them, so
  // that Results keeps the room the figures of a build need.
  auto* orderRows = new QGridLayout;
  orderRows->setHorizontalSpacing(Px(60));
  orderRows->setVerticalSpacing(Px(45));
  orderRows->addWidget(lblOrder, 0, 0);
  orderRows->addWidget(cmbOrder, 0, 1);
  orderRows->addWidget(lblSeed, 1, 0);
  orderRows->addWidget(txtSeed, 1, 1);
  orderRows->setColumnStretch(1, 1);
  fileType->addLayout(orderRows);
  fileType->addWidget(frmResults, 1);

  // Under the boxes that choose what is included, what is left out.
  auto* include = new QVBoxLayout;
  include->setSpacing(Px(45));
  include->addWidget(frmInclude, 1);
  include->addWidget(lblLeaveOut);
  include->addWidget(txtLeaveOut);

  auto* settings = new QHBoxLayout;
  settings->setSpacing(Px(105));
  settings->addLayout(include);
  settings->addLayout(fileType);
  settings->addStretch(1);

  // The column keeps the width it starts with, whatever its widgets come to
  // hold, so the buttons stay where they are.
  frmSettings = Named(new QWidget, "frmSettings");
  auto* column = new QVBoxLayout(frmSettings);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Px(105));
  column->addLayout(buttons);
  column->addLayout(settings, 1);
  frmSettings->setFixedWidth(frmSettings->sizeHint().width());
  frmSettings->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(Px(225));
  top->addWidget(chooser, 1);
  top->addWidget(frmSettings, 0);
  auto* settingsArea = Named(new QWidget, "frmTop");
  settingsArea->setLayout(top);

  // The list, and the preview beside it in a third of the width; dragging
  // the bar between them to the right closes the preview, never the list.
  splListArea = Named(new QSplitter(Qt::Horizontal), "splListArea");
  splListArea->addWidget(rtxList);
  splListArea->addWidget(frmPreview);
  splListArea->setCollapsible(0, false);
  splListArea->setCollapsible(1, true);
  splListArea->setStretchFactor(0, 2);
  splListArea->setStretchFactor(1, 1);
  frmListArea = Named(new QWidget, "frmListArea");
  auto* listArea = new QVBoxLayout(frmListArea);
  listArea->setContentsMargins(0, 0, 0, 0);
  listArea->setSpacing(Px(45));
  listArea->addWidget(splListArea, 1);
  listArea->addWidget(frmFind);

  // The settings above, the list below, and between them a bar the user
  // can drag. The settings keep the height they need, whatever the size
  // of the window: the height it gains goes to the list and the preview.
  splList = Named(new QSplitter(Qt::Vertical), "splList");
  splList->setChildrenCollapsible(false);
  splList->addWidget(settingsArea);
  splList->addWidget(frmListArea);
  splList->setStretchFactor(0, 0);
  splList->setStretchFactor(1, 1);

  auto* central = Named(new QWidget, "frmClient");
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(Px(120), Px(60), Px(120), Px(105));
  layout->addWidget(splList);
  window->setCentralWidget(central);

  // --- Keyboard order ------------------------------------------------------
  QWidget* order[] = {cmdProcess,         cmdAddFiles,      cmdSave,
                      chooser->Drives(),  chooser->PathField(), chooser->Tree(),
                      cmbFileType,        rtxList,          frmFind->Field(),
                      chkIncludeParent,
                      chkInclude1Level,   chkInclude2Level, chkInclude3Level,
                      chkIncludeSubdirectories, txtLeaveOut,
                      // Last, so that the keys people learnt reach the
                      // list as they did.
                      cmbOrder,           txtSeed};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(order[i], order[i + 1]);
  }

  // --- Menus ---------------------------------------------------------------
  const auto item = [](QMenu* menu, const char* name, const QString& caption,
                       const QKeySequence& key) {
    QAction* action = Named(menu->addAction(caption), name);
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
  };
  // Every entry of a menu has a letter of its own.
  mnuFile = Named(window->menuBar()->addMenu(tr("&File")), "mnuFile");
  mnuProcess = item(mnuFile, "mnuProcess", tr("&Generate New List"),
                    QKeySequence(Qt::Key_F5));
  mnuAppend = item(mnuFile, "mnuAppend", tr("Append &Existing List"),
                   QKeySequence(Qt::Key_F6));
  Named(mnuFile->addSeparator(), "mnuSep2");
  mnuOpen = item(mnuFile, "mnuOpen", tr("&Open List..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  mnuSave = item(mnuFile, "mnuSave", tr("&Save List"),
                 QKeySequence(Qt::CTRL | Qt::Key_S));
  // Ctrl+A is the list's and the text fields' select-all.
  mnuSaveAs = item(mnuFile, "mnuSaveAs", tr("Save List &As..."),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  mnuPlay = item(mnuFile, "mnuPlay", tr("&Play List"), QKeySequence(Qt::Key_F9));
  mnuPlayTop = item(mnuFile, "mnuPlayTop", tr("Play List from the &Top"),
                    QKeySequence(Qt::SHIFT | Qt::Key_F9));
  mnuPlayOptions = item(mnuFile, "mnuPlayOptions", tr("Pla&y Options..."), QKeySequence());
  Named(mnuFile->addSeparator(), "mnuSep1");
  // Ctrl+Z is Exit only where no text field claims it for its own undo;
  // the window shows it beside Exit only there (see frmVorandelix::ShowEditKeys).
  mnuExit = item(mnuFile, "mnuExit", tr("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Z));

  // Undo and Redo act on the list from anywhere. Their keys are the list's
  // own, so they are shown only while the list has the focus.
  mnuEdit = Named(window->menuBar()->addMenu(tr("&Edit")), "mnuEdit");
  mnuUndo = item(mnuEdit, "mnuUndo", tr("&Undo"), {});
  mnuRedo = item(mnuEdit, "mnuRedo", tr("&Redo"), {});
  for (QAction* edit : {mnuUndo, mnuRedo}) {
    edit->setShortcutContext(Qt::WidgetShortcut);
    rtxList->addAction(edit);
  }
  Named(mnuEdit->addSeparator(), "mnuSep3");
  // Find (Ctrl+F), Find Next (F3) and Find Previous (Shift+F3) act from
  // anywhere in the window.
  mnuEdit->addActions(frmFind->Actions());

  mnuHelp = Named(window->menuBar()->addMenu(tr("&Help")), "mnuHelp");
  mnuHelp2 = item(mnuHelp, "mnuHelp2", tr("Help"), QKeySequence(Qt::Key_F1));
  mnuAbout = item(mnuHelp, "mnuAbout", tr("About"), QKeySequence(Qt::Key_F2));

  // The window of the first layout (a client area of 8070 by 5640 twips
  // under the menu bar), made larger to suit the screen it opens on.
  const QSize designed(Px(8070), Px(5640) + window->menuBar()->sizeHint().height());
  const QScreen* screen = window->screen();
  const QSize size =
      screen == nullptr ? designed : FirstWindowSize(designed, screen->availableGeometry().size());
  window->resize(size);

  // The settings start at the height they ask for, less on a small
  // window, but never less than the buttons and the boxes need; the list
  // has the rest.
  const int split = size.height() - window->menuBar()->sizeHint().height() -
                    layout->contentsMargins().top() - layout->contentsMargins().bottom() -
                    splList->handleWidth();
  const int settingsHeight = std::max(settingsArea->minimumSizeHint().height(),
                                      std::min(settingsArea->sizeHint().height(), split * 2 / 5));
  splList->setSizes({settingsHeight, split - settingsHeight});
}

QSize FirstWindowSize(QSize designed, QSize available) {
  // The share of the screen a new window takes, in its own proportions.
  constexpr double kShare = 0.7;
  double scale = std::min(kShare * available.width() / designed.width(),
                          kShare * available.height() / designed.height());
  // Never smaller than the first layout, unless the screen is.
  scale = std::max(scale, 1.0);
  const QSize scaled(static_cast<int>(std::lround(designed.width() * scale)),
                     static_cast<int>(std::lround(designed.height() * scale)));
  return scaled.boundedTo(available);
}

}  // namespace vorandelix::windows
