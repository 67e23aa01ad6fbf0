// The placement picture window.
#include "app/ui/Place.h"
#include "app/Texts.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "app/PlaceDrawing.h"
#include "app/Texts.h"
#include "link/ui/Com.h"
#include "platform/ui/Dialogs.h"
#include "platform/Paths.h"

TPlace1* Place1 = nullptr;

TPlace1::TPlace1(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("安放位置"));
  setFixedSize(175, 255);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  Image1 = new QLabel(this);
  Image1->setGeometry(16, 8, app::PlacePictureWidth, app::PlacePictureHeight);
  Image1->installEventFilter(this);
  canvas_ = QImage(app::PlacePictureWidth, app::PlacePictureHeight, QImage::Format_RGB32);
  canvas_.fill(Qt::white);
  ShowCanvas();
}

TPlace1::~TPlace1() {
  if (Place1 == this) Place1 = nullptr;
}

std::string TPlace1::PictureFolder() {
  return (TVi3::Model == ModelWux || TVi3::Model == ModelXafo) ? "Place2\\" : "Place\\";
}

bool TPlace1::ShowPicture(const std::string& name) {
  const std::string relative = PictureFolder() + name;
  std::optional<std::string> found = platform::FindNoCase(platform::ProgramDir(), relative);
  if (!found) {
    ShowNote(app::texts::kPlacePictureMissing + platform::ProgramPath(relative));
    return false;
  }
  QImage picture;
  if (!picture.load(QString::fromStdString(*found))) {
    ShowNote(app::texts::kPlacePictureUnreadable + *found);
    return false;
  }
  note_.clear();
  QPainter painter(&canvas_);
  painter.drawImage(0, 0, picture);
  painter.end();
  ShowCanvas();
  return true;
}

void TPlace1::ShowNote(const std::string& note) {
  note_ = note;
  canvas_.fill(Qt::white);
  QPainter painter(&canvas_);
  painter.setPen(Qt::black);
  painter.drawText(canvas_.rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWrapAnywhere,
                   QString::fromStdString(note));
  painter.end();
  ShowCanvas();
}

void TPlace1::DrawSocket(int firstRow, int pinCount, int /*spare*/, int pinOneEnd) {
  note_.clear();
  app::PlaceSocket socket;
  socket.upsideDown = TVi3::Model == ModelWux || TVi3::Model == ModelXafo || TVi3::Model == ModelYomi;
  socket.pins48 = TVi3::Model == ModelQuib || TVi3::Model == ModelDrux || TVi3::Model == ModelPelt;
  canvas_ = platform::RenderImage(app::DrawPlacement(socket, firstRow, pinCount, pinOneEnd))
                .convertToFormat(QImage::Format_RGB32);
  ShowCanvas();
}

void TPlace1::ShowCanvas() { Image1->setPixmap(QPixmap::fromImage(canvas_)); }

void TPlace1::mousePressEvent(QMouseEvent* event) {
  close();
  QDialog::mousePressEvent(event);
}

bool TPlace1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
    close();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CreatePlace1(QWidget* owner) {
  if (!Place1) Place1 = new TPlace1(owner);
}

// The link object's wrappers: draw, then show the window modally.
void ShowPlacementPicture(const std::string& name) {
  if (!Place1) return;
  Place1->ShowPicture(name);  // a missing file is noted in the window
  platform::RunModal(*Place1);
}

void ShowPlacementSocket(int firstRow, int pinCount, int ignored, int pinOneEnd) {
  if (!Place1) return;
  Place1->DrawSocket(firstRow, pinCount, ignored, pinOneEnd);
  platform::RunModal(*Place1);
}
