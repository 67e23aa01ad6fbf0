#pragma once
// The placement picture: where and which way round a chip goes into the
// socket, either as a picture file from the model's picture folder or as a
// drawing of the socket (app/PlaceDrawing.h). Shown modally by the link
// object's wrappers; a click closes it.
#include <QDialog>
#include <QImage>
#include <string>

class QLabel;

class TPlace1 : public QDialog {
  Q_OBJECT
 public:
  explicit TPlace1(QWidget* owner = nullptr);
  ~TPlace1() override;

  // Draws the picture file `name` from the model's picture folder ("Place2"
  // on the Wux and Xafo models, "Place" on the others), found without regard
  // to case. A missing or unreadable file is said in the window itself: the
  // picture area shows the note with the file's path (Note()) instead of
  // the previous chip's picture. Returns true when the picture was drawn.
  bool ShowPicture(const std::string& name);
  // Draws the socket with the chip (firstRow 1 to 20, pinCount 8 to 40,
  // pinOneEnd 0 or 1; spare is not used).
  void DrawSocket(int firstRow, int pinCount, int spare, int pinOneEnd);

  // The picture folder of the programmer in use, with a trailing "\".
  static std::string PictureFolder();

  QLabel* Image1 = nullptr;
  // What Image1 shows (tests read it).
  const QImage& Canvas() const { return canvas_; }
  // The note drawn in place of a picture that could not be shown ("" when
  // the window shows a picture or a socket).
  const std::string& Note() const { return note_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowCanvas();
  void ShowNote(const std::string& note);
  QImage canvas_;
  std::string note_;
};

extern TPlace1* Place1;

// Creates Place1 at start-up.
void CreatePlace1(QWidget* owner);

// The placement picture by file name, or a drawn socket, shown modally (the
// family windows reach them through their host).
void ShowPlacementPicture(const std::string& name);
void ShowPlacementSocket(int firstRow, int pinCount, int ignored, int pinOneEnd);
