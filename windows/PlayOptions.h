#pragma once

#include <QDialog>

#include "host/Player.h"

class QCheckBox;
class QSpinBox;

namespace vorandelix::windows {

// How the user likes the list played, as last chosen in Play Options; the
// players' own ways until then.
host::PlayOptions LoadPlayOptions();
void SavePlayOptions(const host::PlayOptions& options);

// "Play Options": full screen, and the time each picture shows. OK keeps
// them for the next Play List, and for the next time the program runs.
class PlayOptionsDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit PlayOptionsDialog(QWidget* parent = nullptr);

  host::PlayOptions Options() const;

  QCheckBox* chkFullScreen = nullptr;
  QSpinBox* spnSeconds = nullptr;
};

// Opens Play Options over `parent` without waiting for it: a build under
// way goes on meanwhile. OK saves what it shows.
void ShowPlayOptions(QWidget* parent);

}  // namespace vorandelix::windows
