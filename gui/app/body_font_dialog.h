// Dialog 1551: the face, size and colours of the body pane, with samples.
#pragma once

#include <QColor>
#include <QDialog>

class QComboBox;
class QLabel;

namespace mirl {

class Application;

class BodyFontDialog : public QDialog {
  Q_OBJECT

 public:
  BodyFontDialog(Application& app, QWidget* parent);

  // Face name and size in tenths of a point.
  void SetFont(const QString& face, int tenths);
  void SetColors(const QColor& text, const QColor& background);
  QString Face() const;
  int SizeTenths() const;
  QColor TextColor() const { return text_; }
  QColor BackgroundColor() const { return background_; }

 private:
  void ChooseColor(bool background);
  void UpdateSamples();

  Application& app_;
  QComboBox* face_ = nullptr;
  QComboBox* size_ = nullptr;
  QLabel* latin_sample_ = nullptr;
  QLabel* color_sample_ = nullptr;
  QColor text_;
  QColor background_;
};

}  // namespace mirl
