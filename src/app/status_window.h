// The status window of long operations ("Paktwise Pro"): what is being done, on
// which file and routine, a step bar and an overall bar, memory, disk use and
// elapsed time refreshed by a timer, and the Idle/Resume, Cancel and Help buttons.
// Operations write its texts through app/status.h.
#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "app/winpos.h"

class QLabel;
class QPushButton;
class QTimer;
class QImage;

namespace kelm {

extern bool StatusWindowLoaded;
// Free disk space and memory (KB) when the window loaded, raised whenever more is free.
extern int32_t StatusDiskBaseline;
extern int32_t StatusMemoryBaseline;

// A bar the window draws into (the step bar "Progress" and the overall bar "AProgress").
class StatusBar : public QWidget {
 public:
  explicit StatusBar(QWidget* parent);
  // Sizes in twips.
  int32_t WidthTwips() const;
  int32_t HeightTwips() const;
  void Clear();
  void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, QColor color);
  void VLine(int32_t x, QColor color);
  void Print(int32_t x, int32_t y, const QString& text, QColor color);
  QColor ForeColor() const { return fore_; }
  QColor BackColor() const { return back_; }
  // The drawing, for tests.
  const QImage& Image() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void Ensure();
  QColor fore_, back_;
  QImage* image_ = nullptr;
};

class StatusWindow : public QWidget {
 public:
  StatusWindow();
  ~StatusWindow() override;

  // The squeeze graphic: into the overall bar when overall, else the step bar.
  void DrawProgressBar(bool overall, const QString& text, int32_t inset);
  // One tick of the refresh timer.
  void Tick();
  // The buttons: Idle / Resume, Cancel, Help.
  void IdleClick();
  void CancelClick();
  void HelpClick();

  bool Idling() const { return idle_ == 1; }
  QLabel* Lab(int i) const { return lab_[static_cast<size_t>(i)]; }
  QPushButton* Com(int i) const { return com_[static_cast<size_t>(i)]; }
  QTimer* Timer() const { return timer_; }
  StatusBar* ProgressBar() const { return progress_; }
  StatusBar* OverallBar() const { return aprogress_; }
  // The frame drawn around the action group (0) or the statistics group (1),
  // in twips relative to the window.
  FrameRect GroupFrame(int group) const;
  // Where the letters of a bar's squeeze graphic start (twips from its top):
  // centred on the bar's height as laid out.
  static int32_t BarTextTop(const StatusBar& bar);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FieldChanged(int field);
  void StepBarChanged();
  void OverallChanged();
  void Resume();
  void FillSnapshot(struct StatusSnapshot& s) const;

  std::array<QLabel*, 11> lab_{};
  QLabel* action_ = nullptr;
  QLabel* file_ = nullptr;
  QLabel* routine_ = nullptr;
  QLabel* complete_ = nullptr;
  QLabel* acomplete_ = nullptr;
  std::array<QLabel*, 2> lbl_{};
  StatusBar* progress_ = nullptr;
  StatusBar* aprogress_ = nullptr;
  std::array<QPushButton*, 3> com_{};
  QTimer* timer_ = nullptr;

  int32_t idle_ = 0, savedIdle_ = 0;
  bool savedTimerEnabled_ = false;
  bool blink_ = false;
  int32_t lastStepPercent_ = -1;
  int32_t prevStepPercent_ = 0;
  bool homeKnown_ = false;
  int32_t homeLeft_ = 0, homeTop_ = 0, homeHeight_ = 0;
  bool shrunk_ = false;
  int32_t textOffsetY_ = 0, letterWidth_ = 0;
  bool alternate_ = false;  // the idle step bar swings between 25 and 80
  bool flickering_ = false;
};

// The window, loaded on first use (nullptr when the program has no windows).
StatusWindow* StatusForm();
void ShowStatusWindow();
void UnloadStatusWindow();

// Free space in KB over the distinct file systems of the six folders Paths(0..5).
int64_t AllDisksRoom();

}  // namespace kelm
